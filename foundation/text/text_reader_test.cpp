/*
 * Checks the reader on short literal texts: the tokens returned, the line count, the state left
 * behind and the exact messages logged. An empty Errors() after a false answer shows that the
 * failure was a silent one. The texts are named strings because the reader keeps their address and
 * its overloads for temporaries are deleted. Several tests step over a character by hand, since a
 * failed read leaves the reader standing in front of it.
 */
#include "foundation/text/text_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/test_support.h"

namespace VexloEngine::IO {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// googletest builds a new fixture object for every test, so each one starts with its own capture.
class TextReaderTest : public ::testing::Test {
protected:
    std::vector<std::string> Errors() const { return log.Messages(); }

    testing::LogCapture log;
};

TEST_F(TextReaderTest, ReadsKeyValuePairsAcrossLinesAndSkipsComments) {
    const std::string text = "a=1\nb='x y' // note";
    TextReader reader(text);
    std::string key, value;
    ASSERT_TRUE(reader.ReadSimpleKeyValuePair('=', key, value));
    EXPECT_EQ(key, "a");
    EXPECT_EQ(value, "1");
    ASSERT_TRUE(reader.ReadSimpleKeyValuePair('=', key, value));
    EXPECT_EQ(key, "b");
    EXPECT_EQ(value, "x y");
    // The third call skips the trailing comment as white space, finds no key and answers false
    // without a message, which is how a caller notices the end of the pairs.
    EXPECT_FALSE(reader.ReadSimpleKeyValuePair('=', key, value));
    EXPECT_EQ(reader._pLineNumber(), 2);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(TextReaderTest, WhiteSpaceAroundTheSeparatorDoesNotMatter) {
    // Copying each literal into a std::string gives the reader a named object that lives as long
    // as the pass.
    for (const std::string text : {"key=value", "key = value", "  key\t=\n value  ", "key=\"value\""}) {
        SCOPED_TRACE(text);
        TextReader reader(text);
        std::string key, value;
        ASSERT_TRUE(reader.ReadSimpleKeyValuePair('=', key, value));
        EXPECT_EQ(key, "key");
        EXPECT_EQ(value, "value");
    }
    // A key without its separator, or with nothing after it.
    const std::string noSeparator = "key value";
    TextReader reader(noSeparator);
    std::string key, value;
    // The reader finds "value" where the separator should be and gives up silently.
    EXPECT_FALSE(reader.ReadSimpleKeyValuePair('=', key, value));
    EXPECT_THAT(Errors(), IsEmpty());
    const std::string noValue = "key=";
    reader.SetText(noValue);
    // Once the separator has been read a value is required, so this failure is logged, unlike the
    // one above.
    EXPECT_FALSE(reader.ReadSimpleKeyValuePair('=', key, value));
    EXPECT_THAT(Errors(), ElementsAre("[TextReader] ReadSimpleValue: Unexpected eof"));
}

TEST_F(TextReaderTest, QuotedStringsDecodeEscapesAndKeepTheOtherQuote) {
    const std::string text = R"("a\"b\tc\\d\qe'f" 'g"h')";
    TextReader reader(text);
    std::string str;
    ASSERT_TRUE(reader.ReadQuotedString(str));
    EXPECT_EQ(str, "a\"b\tc\\dqe'f");
    EXPECT_THAT(Errors(), ElementsAre("[TextReader] ReadChars: Unexpected escaped char: q"));
    ASSERT_TRUE(reader.ReadQuotedString(str));
    EXPECT_EQ(str, "g\"h");
    EXPECT_FALSE(reader._pIsInQuotedString());
}

TEST_F(TextReaderTest, UnclosedQuoteLeavesTheReaderInsideUntilSetText) {
    const std::string text = "\"abc";
    TextReader reader(text);
    std::string str;
    EXPECT_FALSE(reader.ReadQuotedString(str));
    EXPECT_EQ(str, "abc");
    EXPECT_TRUE(reader._pIsInQuotedString());
    // The quoted state is still set, so the word reader refuses before it moves. The position in
    // the message is 4: the opening quote and three letters have been consumed.
    EXPECT_FALSE(reader.ReadUnquotedWord(str));
    EXPECT_THAT(Errors(), ElementsAre("[TextReader] ReadQuotedString: Failed to find closing quote",
                                    "[TextReader] ReadUnquotedWord: Unexpected reader state: TextReader { pos=4, line=1 }"));

    const std::string next = "word";
    reader.SetText(next);
    EXPECT_FALSE(reader._pIsInBracketsQuotesOrComment());
    EXPECT_EQ(reader._pLineNumber(), 1);
    EXPECT_TRUE(reader.ReadUnquotedWord(str));
    EXPECT_EQ(str, "word");
}

TEST_F(TextReaderTest, BracketedStringEndsAtTheFirstMatchingCloseBracket) {
    // Nesting is not counted: the ")" after b closes the first "(", which leaves "c)" to be read
    // as other tokens.
    const std::string text = " (a(b)c) [x{y}] ";
    TextReader reader(text);
    std::string str;
    ASSERT_TRUE(reader.ReadBracketedString(str));
    EXPECT_EQ(str, "a(b");
    ASSERT_TRUE(reader.ReadUnquotedWord(str));
    EXPECT_EQ(str, "c");
    // The stray ")" is no bracketed string.
    EXPECT_FALSE(reader.ReadBracketedString(str));
    // The failed read has not consumed the ")", so it must be stepped over before the next bracket
    // can be found.
    reader.ConsumeCurrentChar();
    ASSERT_TRUE(reader.ReadBracketedString(str));
    EXPECT_EQ(str, "x{y}");

    const std::string unclosed = "{abc";
    reader.SetText(unclosed);
    EXPECT_FALSE(reader.ReadBracketedString(str));
    EXPECT_TRUE(reader._pIsInBracketedString());
    EXPECT_THAT(Errors(), ElementsAre("[TextReader] ReadBracketedString: Failed to find closing bracket"));
}

TEST_F(TextReaderTest, LineEndingsCountOncePerPair) {
    struct Case {
        std::string text;
        int lines;
    };
    // The last case shows that a pair is used up once: "\n\r" is one ending and the "\n" after it
    // starts another, which makes three lines.
    const Case cases[] = {{"a\r\nb", 2}, {"a\n\rb", 2}, {"a\nb", 2},      {"a\rb", 2},
                          {"a\n\nb", 3}, {"a\r\rb", 3}, {"\r\n\r\n", 3}, {"\n\r\n", 3}};
    for (const Case& c : cases) {
        TextReader reader(c.text);
        // No text in the table contains a zero character, so this reads to the end and passes
        // every line ending.
        reader.ReadChars('\0', false, false, nullptr);
        EXPECT_EQ(reader._pLineNumber(), c.lines) << "case " << &c - cases;
    }
    const std::string text = "\n";
    TextReader reader(text);
    // The first call counts the line ending, taking the line from 1 to 2. The second call and the
    // one made inside ConsumeCurrentChar find the same position already counted.
    reader.CheckNewLine();
    reader.CheckNewLine();
    EXPECT_EQ(reader._pLineNumber(), 2);
    reader.ConsumeCurrentChar();
    EXPECT_EQ(reader._pLineNumber(), 2);
}

TEST_F(TextReaderTest, WordsAndIdentifiersUseTheirOwnCharacterSets) {
    const std::string text = "path/to.file-1 next";
    TextReader reader(text);
    std::string word;
    ASSERT_TRUE(reader.ReadUnquotedWord(word));
    EXPECT_EQ(word, "path/to.file-1");

    // Slash and minus belong to words but not to identifiers, so the same kind of text falls into
    // several pieces here.
    const std::string identifiers = "a.b_2/c-d 12";
    reader.SetText(identifiers);
    ASSERT_TRUE(reader.ReadIdentifier(word));
    EXPECT_EQ(word, "a.b_2");
    EXPECT_FALSE(reader.ReadIdentifier(word));  // at the slash
    reader.ConsumeCurrentChar();
    ASSERT_TRUE(reader.ReadIdentifier(word));
    EXPECT_EQ(word, "c");
    EXPECT_FALSE(reader.ReadIdentifier(word));  // at the minus
    reader.ConsumeCurrentChar();
    ASSERT_TRUE(reader.ReadIdentifier(word));
    EXPECT_EQ(word, "d");
    ASSERT_TRUE(reader.ReadIdentifier(word));
    EXPECT_EQ(word, "12");  // no letter needed first
}

// The slash is a word character, so the word goes on through "//", which also sets the line
// comment state. The space is no word character and stops the read there, with the state still
// set.
TEST_F(TextReaderTest, UnquotedWordRunsIntoALineComment) {
    const std::string text = "ab//cd ef";
    TextReader reader(text);
    std::string word;
    ASSERT_TRUE(reader.ReadUnquotedWord(word));
    EXPECT_EQ(word, "ab//cd");
    EXPECT_TRUE(reader._pIsInLineComment());
}

TEST_F(TextReaderTest, WhitespaceSkipsCommentsOnlyWhenAsked) {
    const std::string text = "  // line\n /* block\n */ value";
    TextReader reader(text);
    // With comments not skipped, the read stops at the first slash, because it is not white space.
    reader.ReadWhitespace(false);
    EXPECT_TRUE(reader.IsCurrentString("//"));
    reader.ReadWhitespace(true);
    EXPECT_TRUE(reader.IsCurrentString("value"));
    EXPECT_FALSE(reader._pIsInComment());
    // One line ending follows the line comment and one lies inside the block comment; skipped text
    // counts too, so the line is 3.
    EXPECT_EQ(reader._pLineNumber(), 3);
}

TEST_F(TextReaderTest, CommentReadersReturnTheCommentText) {
    const std::string text = "  // hello\n/* a\nb */ rest";
    TextReader reader(text);
    std::string comment;
    ASSERT_TRUE(reader.ReadLineComment(comment));
    EXPECT_EQ(comment, " hello");
    EXPECT_TRUE(reader.IsCurrentString("\n"));  // the line ending is left
    // The line ending left by the previous read is skipped as white space before the block
    // comment.
    ASSERT_TRUE(reader.ReadBlockComment(comment));
    EXPECT_EQ(comment, " a\nb ");
    // At "rest" there is no comment mark; both readers answer false without logging.
    EXPECT_FALSE(reader.ReadLineComment(comment));
    EXPECT_FALSE(reader.ReadBlockComment(comment));
    EXPECT_THAT(Errors(), IsEmpty());

    const std::string unclosed = "/* open";
    reader.SetText(unclosed);
    EXPECT_FALSE(reader.ReadBlockComment(comment));
    EXPECT_EQ(comment, " open");
    EXPECT_TRUE(reader._pIsInBlockComment());
    EXPECT_THAT(Errors(), ElementsAre("[TextReader] ReadBlockComment: Failed to find comment end"));
}

// Without a text the token readers find no character but still pass the state check, so they fail
// silently. Only ReadSimpleValue logs, and only when it is told that a missing value is an error.
TEST_F(TextReaderTest, ReaderWithoutTextReadsNothing) {
    TextReader reader;
    // The starting value 'x' shows that a failed call overwrites its output with zero.
    char c = 'x';
    EXPECT_FALSE(reader.HasCurrentChar(c));
    EXPECT_EQ(c, '\0');
    EXPECT_FALSE(reader.IsCurrentString(""));
    std::string out, key;
    EXPECT_FALSE(reader.ReadQuotedString(out));
    EXPECT_FALSE(reader.ReadBracketedString(out));
    EXPECT_FALSE(reader.ReadUnquotedWord(out));
    EXPECT_FALSE(reader.ReadIdentifier(out));
    EXPECT_FALSE(reader.ReadSimpleKeyValuePair('=', key, out));
    EXPECT_FALSE(reader.ReadLineComment(out));
    EXPECT_FALSE(reader.ReadBlockComment(out));
    EXPECT_FALSE(reader.ReadSimpleValue(false, out));
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_FALSE(reader.ReadSimpleValue(true, out));
    EXPECT_THAT(Errors(), ElementsAre("[TextReader] ReadSimpleValue: Unexpected eof"));
    EXPECT_EQ(reader.ToString(), "TextReader { pos=-1, line=1 }");
}

TEST_F(TextReaderTest, ConsumingPastTheEndIsHarmless) {
    const std::string text = "a";
    TextReader reader(text);
    reader.ConsumeCurrentString(3);
    char c;
    EXPECT_FALSE(reader.HasCurrentChar(c));
    // The position is 3 and the length 1. An empty string would match at exactly the end, but not
    // beyond it.
    EXPECT_FALSE(reader.IsCurrentString(""));
    EXPECT_FALSE(reader.IsCurrentString("a"));
    std::string word;
    EXPECT_FALSE(reader.ReadUnquotedWord(word));
}

// No text is needed, as these methods work on the flags alone.
TEST_F(TextReaderTest, StateChangesRefuseToRepeat) {
    TextReader reader;
    reader.EndLineComment();
    reader.BeginBlockComment();
    reader.BeginBlockComment();
    reader.EndQuotedString();
    EXPECT_FALSE(reader.IsStringQuoteChar('"'));
    EXPECT_FALSE(reader.IsCloseBracketChar(')'));
    // The flags are independent: the bracketed state can be entered although the block comment
    // state is still set.
    reader.BeginBracketedString('[');
    EXPECT_TRUE(reader.IsCloseBracketChar(']'));
    EXPECT_FALSE(reader.IsCloseBracketChar(')'));
    EXPECT_THAT(Errors(), ElementsAre("[TextReader] EndLineComment: Not in line comment",
                                    "[TextReader] BeginBlockComment: Already in block comment",
                                    "[TextReader] EndQuotedString: Not in quoted string",
                                    "[TextReader] IsStringQuoteChar: Not in quoted string",
                                    "[TextReader] IsCloseBracketChar: Not in bracketed string"));
}

TEST_F(TextReaderTest, ReadCharsFormsStopAtTheirDelimiters) {
    const std::string text = "abc,def;ghi END tail";
    TextReader reader(text);
    std::string out;
    // The temporary array lives until the end of this statement, which is long enough for the
    // span.
    reader.ReadChars(std::span<const char>(std::array{',', ';'}), false, false, &out);
    EXPECT_EQ(out, "abc");
    reader.ConsumeCurrentChar();
    const std::array<std::string_view, 2> ends{"END", ";"};
    reader.ReadChars(std::span<const std::string_view>(ends), false, false, &out);
    EXPECT_EQ(out, "def");
    reader.ConsumeCurrentChar();
    // The type is spelled out because a bare literal would also fit the span of characters.
    reader.ReadChars(std::string_view("END"), false, false, &out);
    EXPECT_EQ(out, "ghi ");
    reader.ReadChars(std::function<bool(char)>([](char c) { return c == ' '; }), false, false, &out);
    EXPECT_EQ(out, "END");
    // This form gets no character; the test asks the reader itself about its current position.
    reader.ReadChars(std::function<bool()>([&] { return reader.IsCurrentString("t"); }), false, false, &out);
    EXPECT_EQ(out, " ");
}

}  // namespace
}  // namespace VexloEngine::IO
