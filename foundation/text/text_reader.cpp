/*
 * Reads words, identifiers, quoted and bracketed strings, key/value pairs and comments from a text
 * in memory, moving forward only. ReadCharsLoop does the work: the ReadChars forms differ only in
 * the delimiter test they hand to it, and the readers of enclosed tokens set a state, run the loop
 * and then end that state themselves. The position, the line count and the four state flags are
 * shared by all of them. Since the flags outlive a call, a token left unclosed makes later token
 * readers refuse until the state is ended or SetText is called. A false result does not move the
 * position back.
 */
#include "foundation/text/text_reader.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/log.h"
#include "platform/text/composite_format.h"
#include "platform/text/convert.h"

namespace VexloEngine::IO {

namespace {

bool IsLineEnding(char c) { return c == '\n' || c == '\r'; }

// The whole UTF-8 sequence that starts at text[pos], so that a log line never ends mid-character.
std::string_view SequenceAt(std::string_view text, size_t pos) {
    // The lead byte tells the length: 0xE2, for instance, is at least 0xE0 and gives 3. ASCII and
    // continuation bytes give 1.
    auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return text.substr(pos, std::min(length, text.size() - pos));
}

}  // namespace

void TextReader::SetText(const std::string& text) {
    _text = &text;
    _length = platform::text::SaturateCast<int32_t>(text.size());
    _pos = 0;
    _lineNumber = 1;
    _lastNewLineCharPos = -1;
    _lastNewLineChar = '\0';
    _isInLineComment = false;
    _isInBlockComment = false;
    _isInQuotedString = false;
    _stringQuoteChar = '\0';
    _isInBracketedString = false;
    _bracketTypeIndex = -1;
}

// Goes back to the default members: _pos becomes -1, not 0, and every read finds nothing.
void TextReader::SetText(std::nullptr_t) {
    *this = TextReader();
}

std::string TextReader::ToString() const {
    return platform::text::Format("TextReader {{ pos={0}, line={1} }}", _pos, _lineNumber);
}

bool TextReader::IsOneOf(char c, std::span<const char> these) {
    return std::find(these.begin(), these.end(), c) != these.end();
}

// No text, a negative position and a position at or past the end all answer false. charOut is then
// set to zero, so the caller's old value does not survive.
bool TextReader::HasCurrentChar(char& charOut) const {
    if (_text == nullptr || _pos < 0 || _pos >= _length) {
        charOut = '\0';
        return false;
    }
    charOut = (*_text)[static_cast<size_t>(_pos)];
    return true;
}

// The tests run in this order so that _length - _pos is not negative when it is cast to an
// unsigned type. At exactly the end an empty str still matches; one byte further it does not.
bool TextReader::IsCurrentString(std::string_view str) const {
    if (_text == nullptr || _pos < 0 || _pos > _length || str.size() > static_cast<size_t>(_length - _pos))
        return false;
    return std::string_view(*_text).substr(static_cast<size_t>(_pos), str.size()) == str;
}

// The line check must come first, since it looks at the character being left. The position may run
// past the end of the text; the test against INT32_MAX prevents signed overflow.
void TextReader::ConsumeCurrentChar() {
    CheckNewLine();
    if (_pos < INT32_MAX) ++_pos;
}

void TextReader::ConsumeCurrentString(int32_t strLen) {
    for (int32_t i = 0; i < strLen; ++i) ConsumeCurrentChar();
}

// Only the first half of a pair is recorded. In "\r\n\r\n" position 0 is counted, 1 pairs with it,
// 2 is not adjacent to 0 and counts again, and 3 pairs with 2: the line goes from 1 to 3.
void TextReader::CheckNewLine() {
    char c;
    if (!HasCurrentChar(c) || !IsLineEnding(c)) return;
    // A second call at the same position must not count the line again.
    if (_lastNewLineCharPos == _pos) return;
    // Two equal characters are two line endings, so a pair needs different ones. At position 0 the
    // start value -1 looks adjacent, but the zero in _lastNewLineChar fits neither branch.
    bool pairsWithLast = _lastNewLineCharPos == _pos - 1 &&
                         ((_lastNewLineChar == '\r' && c == '\n') || (_lastNewLineChar == '\n' && c == '\r'));
    if (pairsWithLast) return;
    ++_lineNumber;
    _lastNewLineChar = c;
    _lastNewLineCharPos = _pos;
}

// Like the other Begin and End methods, this only switches the state and neither checks nor moves
// the position. A call that does not fit the current state is logged and changes nothing.
void TextReader::BeginLineComment() {
    if (_isInLineComment) {
        platform::Log::Error("[TextReader] BeginLineComment: Already in line comment");
        return;
    }
    _isInLineComment = true;
}

void TextReader::EndLineComment() {
    if (!_isInLineComment) {
        platform::Log::Error("[TextReader] EndLineComment: Not in line comment");
        return;
    }
    _isInLineComment = false;
}

void TextReader::BeginBlockComment() {
    if (_isInBlockComment) {
        platform::Log::Error("[TextReader] BeginBlockComment: Already in block comment");
        return;
    }
    _isInBlockComment = true;
}

void TextReader::EndBlockComment() {
    if (!_isInBlockComment) {
        platform::Log::Error("[TextReader] EndBlockComment: Not in block comment");
        return;
    }
    _isInBlockComment = false;
}

// The quote character is kept so that the other kind of quote is ordinary text inside the string.
void TextReader::BeginQuotedString(char quoteChar) {
    if (_isInQuotedString) {
        platform::Log::Error("[TextReader] BeginQuotedString: Already in quoted string");
        return;
    }
    _isInQuotedString = true;
    _stringQuoteChar = quoteChar;
}

void TextReader::EndQuotedString() {
    if (!_isInQuotedString) {
        platform::Log::Error("[TextReader] EndQuotedString: Not in quoted string");
        return;
    }
    _isInQuotedString = false;
    _stringQuoteChar = '\0';
}

bool TextReader::IsStringQuoteChar(char c) const {
    if (!_isInQuotedString) {
        platform::Log::Error("[TextReader] IsStringQuoteChar: Not in quoted string");
        return false;
    }
    return c == _stringQuoteChar;
}

void TextReader::BeginBracketedString(char openBracketChar) {
    if (_isInBracketedString) {
        platform::Log::Error("[TextReader] BeginBracketedString: Already in bracketed string");
        return;
    }
    auto it = std::find(OPEN_BRACKET_CHARS.begin(), OPEN_BRACKET_CHARS.end(), openBracketChar);
    _isInBracketedString = true;
    // A character that opens no bracket still enters the state, but with index -1, which no close
    // bracket matches. For '[' the index is 1, which selects ']'.
    _bracketTypeIndex = it == OPEN_BRACKET_CHARS.end() ? -1 : static_cast<int32_t>(it - OPEN_BRACKET_CHARS.begin());
}

void TextReader::EndBracketedString() {
    if (!_isInBracketedString) {
        platform::Log::Error("[TextReader] EndBracketedString: Not in bracketed string");
        return;
    }
    _isInBracketedString = false;
    _bracketTypeIndex = -1;
}

bool TextReader::IsCloseBracketChar(char c) const {
    if (!_isInBracketedString) {
        platform::Log::Error("[TextReader] IsCloseBracketChar: Not in bracketed string");
        return false;
    }
    return _bracketTypeIndex >= 0 && c == CLOSE_BRACKET_CHARS[static_cast<size_t>(_bracketTypeIndex)];
}

// For an escape, c is the decoded character and not the one in the text. The line count is
// unaffected, since ConsumeCurrentChar looks at the text itself.
void TextReader::TakeChar(char c, std::string* charsOut) {
    if (charsOut != nullptr) charsOut->push_back(c);
    ConsumeCurrentChar();
}

template <typename DelimTest>
void TextReader::ReadCharsLoop(const DelimTest& isDelim, bool invertDelim, bool ignoreComments,
                               std::string* charsOut) {
    if (charsOut != nullptr) charsOut->clear();
    char c;
    while (HasCurrentChar(c)) {
        // The test runs for every character, before the state is looked at.
        bool delim = isDelim() != invertDelim;
        if (_isInLineComment) {
            if (IsLineEnding(c)) {
                // The line ending is ordinary text, whether or not comments are skipped.
                if (delim) return;
                // The line ending is kept even when the comment is dropped, so "a//x\nb" yields
                // "a\nb" and the two lines do not merge.
                TakeChar(c, charsOut);
                EndLineComment();
            } else if (ignoreComments) {
                ConsumeCurrentChar();
            } else {
                if (delim) return;
                TakeChar(c, charsOut);
            }
        } else if (_isInBlockComment) {
            if (IsCurrentString(BLOCK_COMMENT_END)) {
                if (!ignoreComments) {
                    if (delim) return;
                    if (charsOut != nullptr) charsOut->append(BLOCK_COMMENT_END);
                }
                // The 2 is the length of the comment mark, here and in the other calls with a
                // fixed 2; it must change if the mark constants do.
                ConsumeCurrentString(2);
                EndBlockComment();
            } else if (ignoreComments) {
                ConsumeCurrentChar();
            } else {
                if (delim) return;
                TakeChar(c, charsOut);
            }
        } else if (_isInQuotedString) {
            // Delimiters count inside quotes as well. ReadQuotedString depends on this to stop at
            // its closing quote before the loop consumes it.
            if (delim) return;
            if (c == '\\') {
                // The escaped character is consumed in the same pass and so is never tested as a
                // delimiter, which lets \" stand inside a double-quoted string. A backslash that
                // ends the text adds nothing to the output.
                ConsumeCurrentChar();
                char escaped;
                if (HasCurrentChar(escaped)) {
                    char meaning = ESCAPED_CHARS(escaped);
                    if (meaning == '\0') {
                        platform::Log::Error(std::string("[TextReader] ReadChars: Unexpected escaped char: ") +
                                             std::string(SequenceAt(*_text, static_cast<size_t>(_pos))));
                        // An unknown escape drops the backslash and keeps the character. Of a
                        // multi-byte character only the first byte is taken here; the others
                        // follow as ordinary characters in the next passes.
                        meaning = escaped;
                    }
                    TakeChar(meaning, charsOut);
                }
            } else {
                TakeChar(c, charsOut);
                if (c == _stringQuoteChar) EndQuotedString();
            }
        } else if (_isInBracketedString) {
            if (delim) return;
            // Quotes, comment marks and further open brackets have no meaning here, so the first
            // matching close bracket ends the state, whatever the nesting.
            TakeChar(c, charsOut);
            if (IsCloseBracketChar(c)) EndBracketedString();
        } else if (IsCurrentString(LINE_COMMENT_START) || IsCurrentString(BLOCK_COMMENT_START)) {
            bool isLine = IsCurrentString(LINE_COMMENT_START);
            if (!ignoreComments) {
                if (delim) return;
                if (charsOut != nullptr) charsOut->append(isLine ? LINE_COMMENT_START : BLOCK_COMMENT_START);
            }
            ConsumeCurrentString(2);
            if (isLine) BeginLineComment();
            else BeginBlockComment();
        } else {
            if (delim) return;
            TakeChar(c, charsOut);
            if (IsOneOf(c, STRING_QUOTE_CHARS)) BeginQuotedString(c);
            else if (IsOneOf(c, OPEN_BRACKET_CHARS)) BeginBracketedString(c);
        }
    }
}

void TextReader::ReadChars(const std::function<bool()>& isDelimFn, bool invertDelim, bool ignoreComments,
                           std::string* charsOut) {
    // An empty function counts as a test that is never true: the read runs to the end of the text.
    ReadCharsLoop([&] { return isDelimFn ? isDelimFn() : false; }, invertDelim, ignoreComments, charsOut);
}

void TextReader::ReadChars(char delim, bool invertDelim, bool ignoreComments, std::string* charsOut) {
    ReadCharsLoop(
        [&] {
            char c;
            return HasCurrentChar(c) && c == delim;
        },
        invertDelim, ignoreComments, charsOut);
}

void TextReader::ReadChars(std::span<const char> delims, bool invertDelim, bool ignoreComments,
                           std::string* charsOut) {
    ReadCharsLoop(
        [&] {
            char c;
            return HasCurrentChar(c) && IsOneOf(c, delims);
        },
        invertDelim, ignoreComments, charsOut);
}

void TextReader::ReadChars(std::string_view delim, bool invertDelim, bool ignoreComments, std::string* charsOut) {
    // An empty delim matches at every character, so outside a skipped comment the read stops at
    // once.
    ReadCharsLoop([&] { return IsCurrentString(delim); }, invertDelim, ignoreComments, charsOut);
}

void TextReader::ReadChars(std::span<const std::string_view> delims, bool invertDelim, bool ignoreComments,
                           std::string* charsOut) {
    ReadCharsLoop(
        [&] { return std::any_of(delims.begin(), delims.end(), [&](std::string_view d) { return IsCurrentString(d); }); },
        invertDelim, ignoreComments, charsOut);
}

void TextReader::ReadChars(const std::function<bool(char)>& isDelimChar, bool invertDelim, bool ignoreComments,
                           std::string* charsOut) {
    ReadCharsLoop(
        [&] {
            char c;
            return HasCurrentChar(c) && isDelimChar && isDelimChar(c);
        },
        invertDelim, ignoreComments, charsOut);
}

// The token readers call this before they move, so a refused call leaves position and state as
// they were.
bool TextReader::CheckPlainState(std::string_view operation) const {
    if (!_pIsInBracketsQuotesOrComment()) return true;
    platform::Log::Error("[TextReader] " + std::string(operation) + ": Unexpected reader state: " + ToString());
    return false;
}

// The white space set is the inverted delimiter, so the loop stops at the first character outside
// it. When comments are skipped, an unfinished one runs to the end of the text and leaves its
// state set.
void TextReader::ReadWhitespace(bool commentsAreWhitespace) {
    ReadChars(std::span<const char>(WHITE_SPACE_CHARS), true, commentsAreWhitespace, nullptr);
}

bool TextReader::ReadQuotedString(std::string& strOut) {
    strOut.clear();
    if (!CheckPlainState("ReadQuotedString")) return false;
    ReadWhitespace(true);
    char quote;
    if (!HasCurrentChar(quote) || !IsOneOf(quote, STRING_QUOTE_CHARS)) return false;
    // The opening quote must go first: were it still current, the loop would take it for the
    // closing one and return nothing.
    ConsumeCurrentChar();
    BeginQuotedString(quote);
    ReadChars(quote, false, false, &strOut);
    char c;
    // Without a closing quote, strOut keeps what was read and the quoted state stays set.
    if (!HasCurrentChar(c) || c != quote) {
        platform::Log::Error("[TextReader] ReadQuotedString: Failed to find closing quote");
        return false;
    }
    ConsumeCurrentChar();
    EndQuotedString();
    return true;
}

bool TextReader::ReadBracketedString(std::string& strOut) {
    strOut.clear();
    if (!CheckPlainState("ReadBracketedString")) return false;
    ReadWhitespace(true);
    char open;
    if (!HasCurrentChar(open)) return false;
    auto it = std::find(OPEN_BRACKET_CHARS.begin(), OPEN_BRACKET_CHARS.end(), open);
    if (it == OPEN_BRACKET_CHARS.end()) return false;
    // Both bracket arrays share one index, so their order must stay in step.
    char close = CLOSE_BRACKET_CHARS[static_cast<size_t>(it - OPEN_BRACKET_CHARS.begin())];
    ConsumeCurrentChar();
    BeginBracketedString(open);
    ReadChars(close, false, false, &strOut);
    char c;
    if (!HasCurrentChar(c) || c != close) {
        platform::Log::Error("[TextReader] ReadBracketedString: Failed to find closing bracket");
        return false;
    }
    ConsumeCurrentChar();
    EndBracketedString();
    return true;
}

bool TextReader::ReadUnquotedWord(std::string& wordOut) {
    wordOut.clear();
    if (!CheckPlainState("ReadUnquotedWord")) return false;
    ReadWhitespace(true);
    ReadCharsLoop(
        [&] {
            char c;
            return HasCurrentChar(c) && IsUnquotedWordChar(c);
        },
        true, false, &wordOut);
    return !wordOut.empty();
}

// No slash, quote or bracket belongs to the identifier set, and the loop tests the delimiter
// before it opens a comment or string, so reading the name cannot change the state.
bool TextReader::ReadIdentifier(std::string& identOut) {
    identOut.clear();
    if (!CheckPlainState("ReadIdentifier")) return false;
    ReadWhitespace(true);
    ReadCharsLoop(
        [&] {
            char c;
            return HasCurrentChar(c) && IsIdentifierChar(c);
        },
        true, false, &identOut);
    return !identOut.empty();
}

// An empty quoted value is a success: '' gives true and an empty valueOut. An empty unquoted word
// is a failure.
bool TextReader::ReadSimpleValue(bool isNoValueError, std::string& valueOut) {
    valueOut.clear();
    if (!CheckPlainState("ReadSimpleValue")) return false;
    ReadWhitespace(true);
    char c;
    if (!HasCurrentChar(c)) {
        if (isNoValueError) platform::Log::Error("[TextReader] ReadSimpleValue: Unexpected eof");
        return false;
    }
    if (IsOneOf(c, STRING_QUOTE_CHARS)) {
        if (ReadQuotedString(valueOut)) return true;
        platform::Log::Error("[TextReader] ReadSimpleValue: Failed to read quoted string value");
        return false;
    }
    bool read = ReadUnquotedWord(valueOut);
    if (!read && isNoValueError) platform::Log::Error("[TextReader] ReadSimpleValue: Failed to read unquoted word value");
    return read;
}

// In the plain state a missing key or separator is not logged, but a missing value is. For "key
// value" the answer is false, keyOut holds "key" and the position is at "value".
bool TextReader::ReadSimpleKeyValuePair(char keyValueSeparatorChar, std::string& keyOut, std::string& valueOut) {
    keyOut.clear();
    valueOut.clear();
    if (!CheckPlainState("ReadSimpleKeyValuePair")) return false;
    if (!ReadIdentifier(keyOut)) return false;
    ReadWhitespace(true);
    char c;
    if (!HasCurrentChar(c) || c != keyValueSeparatorChar) return false;
    ConsumeCurrentChar();
    return ReadSimpleValue(true, valueOut);
}

bool TextReader::ReadLineComment(std::string& commentOut) {
    commentOut.clear();
    if (!CheckPlainState("ReadLineComment")) return false;
    // Comments must not count as white space here, or the one to be read would be skipped.
    ReadWhitespace(false);
    if (!IsCurrentString(LINE_COMMENT_START)) return false;
    ConsumeCurrentString(2);
    BeginLineComment();
    ReadChars(std::span<const char>(LINE_ENDING_CHARS), false, false, &commentOut);
    // The loop stops before the line ending or at the end of the text, with the state still set in
    // both cases, so a comment on the last line needs no line ending.
    EndLineComment();
    return true;
}

bool TextReader::ReadBlockComment(std::string& commentOut) {
    commentOut.clear();
    if (!CheckPlainState("ReadBlockComment")) return false;
    ReadWhitespace(false);
    if (!IsCurrentString(BLOCK_COMMENT_START)) return false;
    ConsumeCurrentString(2);
    BeginBlockComment();
    ReadChars(BLOCK_COMMENT_END, false, false, &commentOut);
    // The loop also returns at the end of the text, so only this test tells a closed comment from
    // an open one.
    if (!IsCurrentString(BLOCK_COMMENT_END)) {
        platform::Log::Error("[TextReader] ReadBlockComment: Failed to find comment end");
        return false;
    }
    ConsumeCurrentString(2);
    EndBlockComment();
    return true;
}

}  // namespace VexloEngine::IO
