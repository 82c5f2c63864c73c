#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace VexloEngine::IO {

// Forward-only tokenizer over one text in memory, for small hand-written config-like formats.
// It tracks the line number and whether the position is inside a line comment, a block comment,
// a quoted string or a bracketed string; those states carry over between reads. The text is not
// copied: it must outlive the reader's use of it. Positions count bytes of the UTF-8 text; every
// character with a meaning here is ASCII. Problems are logged and answered with false.
class TextReader {
public:
    static constexpr std::string_view LOG_TAG = "[TextReader] ";
    static constexpr std::array<char, 4> WHITE_SPACE_CHARS{' ', '\t', '\n', '\r'};
    static constexpr std::array<char, 2> LINE_ENDING_CHARS{'\n', '\r'};
    static constexpr std::array<char, 3> OPEN_BRACKET_CHARS{'(', '[', '{'};
    // Position i closes the open bracket at position i.
    static constexpr std::array<char, 3> CLOSE_BRACKET_CHARS{')', ']', '}'};
    static constexpr std::array<char, 2> STRING_QUOTE_CHARS{'\'', '"'};
    static constexpr std::array<char, 4> UNQUOTED_WORD_SYMBOLS{'_', '-', '/', '.'};
    static constexpr std::array<char, 2> IDENTIFIER_SYMBOLS{'_', '.'};
    static constexpr std::string_view LINE_COMMENT_START = "//";
    static constexpr std::string_view BLOCK_COMMENT_START = "/*";
    static constexpr std::string_view BLOCK_COMMENT_END = "*/";
    // The character after a backslash -> the character it stands for; 0 when not escapable.
    static constexpr char ESCAPED_CHARS(char c) {
        switch (c) {
            case 't': return '\t';
            case 'n': return '\n';
            case 'r': return '\r';
            case '"': return '"';
            case '\'': return '\'';
            case '\\': return '\\';
            default: return '\0';
        }
    }

    TextReader() = default;
    explicit TextReader(const std::string& text) { SetText(text); }
    explicit TextReader(std::nullptr_t) {}
    // The reader keeps a reference: a temporary text would be gone before it is read.
    explicit TextReader(const std::string&& text) = delete;

    void SetText(const std::string& text);
    void SetText(std::nullptr_t);
    void SetText(const std::string&& text) = delete;

    int32_t _pLineNumber() const { return _lineNumber; }
    bool _pIsInLineComment() const { return _isInLineComment; }
    bool _pIsInBlockComment() const { return _isInBlockComment; }
    bool _pIsInQuotedString() const { return _isInQuotedString; }
    bool _pIsInBracketedString() const { return _isInBracketedString; }
    bool _pIsInComment() const { return _isInLineComment || _isInBlockComment; }
    bool _pIsInBracketsQuotesOrComment() const {
        return _isInLineComment || _isInBlockComment || _isInQuotedString || _isInBracketedString;
    }

    // "TextReader { pos=12, line=3 }"
    std::string ToString() const;

    // Letters and digits are the ASCII ranges only.
    static bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static bool IsNumeric(char c) { return c >= '0' && c <= '9'; }
    static bool IsAlphaNumeric(char c) { return IsAlpha(c) || IsNumeric(c); }
    static bool IsHex(char c) { return IsNumeric(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
    static bool IsOneOf(char c, std::span<const char> these);
    static bool IsAlphaNumericOrOneOf(char c, std::span<const char> these) {
        return IsAlphaNumeric(c) || IsOneOf(c, these);
    }
    static bool IsUnquotedWordChar(char c) { return IsAlphaNumericOrOneOf(c, UNQUOTED_WORD_SYMBOLS); }
    static bool IsIdentifierChar(char c) { return IsAlphaNumericOrOneOf(c, IDENTIFIER_SYMBOLS); }

    bool HasCurrentChar(char& charOut) const;
    // Ordinal; str may not run past the end of the text.
    bool IsCurrentString(std::string_view str) const;
    void ConsumeCurrentChar();
    void ConsumeCurrentString(int32_t strLen);
    // Counts the current character when it ends a line; CR LF and LF CR count once.
    void CheckNewLine();

    void BeginLineComment();
    void EndLineComment();
    void BeginBlockComment();
    void EndBlockComment();
    void BeginQuotedString(char quoteChar);
    void EndQuotedString();
    bool IsStringQuoteChar(char c) const;
    void BeginBracketedString(char openBracketChar);
    void EndBracketedString();
    bool IsCloseBracketChar(char c) const;

    // The general reading loop: reads until the delimiter test is true at the position (false
    // with invertDelim), honouring and updating the comment and string states. charsOut, when
    // given, is cleared and receives what was read (escapes decoded inside quoted strings).
    void ReadChars(const std::function<bool()>& isDelimFn, bool invertDelim, bool ignoreComments,
                   std::string* charsOut);
    void ReadChars(char delim, bool invertDelim, bool ignoreComments, std::string* charsOut);
    void ReadChars(std::span<const char> delims, bool invertDelim, bool ignoreComments, std::string* charsOut);
    void ReadChars(std::string_view delim, bool invertDelim, bool ignoreComments, std::string* charsOut);
    void ReadChars(std::span<const std::string_view> delims, bool invertDelim, bool ignoreComments,
                   std::string* charsOut);
    void ReadChars(const std::function<bool(char)>& isDelimChar, bool invertDelim, bool ignoreComments,
                   std::string* charsOut);

    // Token readers. All but ReadWhitespace fail (logged) unless the reader is in the plain state;
    // their outputs are cleared first.
    void ReadWhitespace(bool commentsAreWhitespace);
    bool ReadQuotedString(std::string& strOut);
    bool ReadBracketedString(std::string& strOut);
    bool ReadUnquotedWord(std::string& wordOut);
    bool ReadIdentifier(std::string& identOut);
    bool ReadSimpleValue(bool isNoValueError, std::string& valueOut);
    bool ReadSimpleKeyValuePair(char keyValueSeparatorChar, std::string& keyOut, std::string& valueOut);
    bool ReadLineComment(std::string& commentOut);
    bool ReadBlockComment(std::string& commentOut);

private:
    template <typename DelimTest>
    void ReadCharsLoop(const DelimTest& isDelim, bool invertDelim, bool ignoreComments, std::string* charsOut);
    // Appends c (when an output is given) and moves past it.
    void TakeChar(char c, std::string* charsOut);
    // Logs "<operation>: Unexpected reader state: ..." and answers false outside the plain state.
    bool CheckPlainState(std::string_view operation) const;

    const std::string* _text = nullptr;
    int32_t _length = 0;
    int32_t _pos = -1;
    int32_t _lineNumber = 1;
    int32_t _lastNewLineCharPos = -1;
    char _lastNewLineChar = '\0';
    bool _isInLineComment = false;
    bool _isInBlockComment = false;
    bool _isInQuotedString = false;
    char _stringQuoteChar = '\0';
    bool _isInBracketedString = false;
    int32_t _bracketTypeIndex = -1;
};

}  // namespace VexloEngine::IO
