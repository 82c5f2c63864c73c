/*
 * Scans JSON text into tokens, one for each successful Read(). Read() skips whitespace and
 * comments, then lets _expect, the state left by the previous token, decide which bytes may
 * follow. The scanning methods store the token with its value and move the state on, through
 * ValueDone() once a value is complete. _open and _isObject form a stack of open containers, from
 * which ValueDone() learns whether a member, an element or the end comes next. A fault goes
 * through Fail() and is final: later calls of Read() return false at once.
 */
#include "platform/data/json_reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text/number_format.h"

namespace platform::data {
namespace {

constexpr std::string_view kDocumentEmpty = "The document is empty";
constexpr std::string_view kRootNotSingular = "The document root must not be followed by other values";
constexpr std::string_view kValueInvalid = "Invalid value";
constexpr std::string_view kMissName = "Missing a name for object member";
constexpr std::string_view kMissColon = "Missing a colon after a name of object member";
constexpr std::string_view kMissCommaOrCurly = "Missing a comma or '}' after an object member";
constexpr std::string_view kMissCommaOrSquare = "Missing a comma or ']' after an array element";
constexpr std::string_view kInvalidHex = "Incorrect hex digit after \\u escape in string";
constexpr std::string_view kInvalidSurrogate = "The surrogate pair in string is invalid";
constexpr std::string_view kInvalidEscape = "Invalid escape character in string";
constexpr std::string_view kMissQuotationMark = "Missing a closing quotation mark in string";
constexpr std::string_view kNumberTooBig = "Number too big to be stored in double";
constexpr std::string_view kMissFraction = "Miss fraction part in number";
constexpr std::string_view kMissExponent = "Miss exponent in number";
constexpr std::string_view kSyntaxError = "Unspecific syntax error";
// The number is spelled out here, so it has to change together with JsonReader::MaxDepth.
constexpr std::string_view kTooDeep = "Nesting deeper than 512 levels";

// The lowest and the highest bit of every byte of a word.
constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

template <typename T>
T SaturatingTruncate(double value) {
    // Taken from the minimum because the maximum may not be exact as a double: 2^63-1 would round
    // up to 2^63.
    constexpr double limit = -static_cast<double>(std::numeric_limits<T>::min());  // 2^(bits-1), exact
    if (std::isnan(value)) return 0;
    // Casting a double that is out of range is undefined, so both ends are settled before the
    // cast. The limit itself is one past the maximum, hence >=: for int32_t, 2147483648.0
    // saturates, while 2147483647.9 goes on and truncates to 2147483647.
    if (value >= limit) return std::numeric_limits<T>::max();
    if (value < -limit) return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

// The power of ten of the first significant digit of a well-formed number that does not fit
// a double (so it has one): above zero it overflowed, below it underflowed.
int64_t DecimalMagnitude(std::string_view number) {
    const size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    size_t i = number[0] == '-' ? 1 : 0;
    // Starts at the count of integer digits; the loop then takes one off for each digit up to and
    // including the first nonzero one. For 123e400 that is 3, then 2, and the exponent makes it
    // 402. For 0.001e-400 it is 1, then -3 after four digits, and the result is -403.
    int64_t power = static_cast<int64_t>(std::min(number.find_first_not_of("0123456789", i), number.size()) - i);
    for (; i < exponentAt; ++i) {
        if (number[i] == '.') continue;
        --power;
        if (number[i] != '0') break;
    }
    int64_t exponent = 0;
    size_t e = exponentAt + 1;
    const bool negative = e < number.size() && number[e] == '-';
    if (e < number.size() && (number[e] == '-' || number[e] == '+')) ++e;
    // Growth stops at 2^40, so a long run of exponent digits cannot overflow. The caller needs
    // only the sign of the result.
    for (; e < number.size() && exponent < (int64_t{1} << 40); ++e) exponent = exponent * 10 + (number[e] - '0');
    return power + (negative ? -exponent : exponent);
}

// The lead byte holds the length and the top bits, and each byte after it holds six more: U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned codepoint) {
    if (codepoint < 0x80) {
        out += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        out += static_cast<char>(0xC0 | (codepoint >> 6));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codepoint >> 12));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codepoint >> 18));
        out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

// Four hex digits at `at`, or -1.
int ReadHex4(const char* at, const char* end) {
    // Must come first, as the loop reads four bytes without looking at the end.
    if (end - at < 4) return -1;
    int value = 0;
    for (const char* p = at; p < at + 4; ++p) {
        const char c = *p;
        value <<= 4;
        if (IsDigit(c)) value += c - '0';
        else if (c >= 'a' && c <= 'f') value += c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') value += c - 'A' + 10;
        else return -1;
    }
    return value;
}

}  // namespace

// Returns false so that a caller can report and leave in one statement. With the token reset to
// None, the value getters read as 0 or false after a fault.
bool JsonReader::Fail(std::string_view what, size_t offset) {
    _hasError = true;
    _errorOffset = offset;
    _error.assign(what);
    _error += " at offset ";
    text::AppendPaddedInt(_error, static_cast<int64_t>(offset), 1);
    _token = JsonToken::None;
    _depth = 0;
    return false;
}

// Expects _cur on a slash. It takes a whole run of comments with the whitespace between them, so
// on success _cur is at the end or on a byte that is neither space nor slash.
bool JsonReader::SkipComments() {
    while (Peek() == '/') {
        ++_cur;
        if (Peek() == '*') {
            ++_cur;
            for (;;) {
                const char c = Peek();
                // An unclosed block comment is a fault. Peek() gives '\0' for a NUL byte as well,
                // so one inside the comment counts as the end of the text.
                if (c == '\0') return Fail(kSyntaxError);
                ++_cur;
                if (c == '*' && Peek() == '/') {
                    ++_cur;
                    break;
                }
            }
        } else if (Peek() == '/') {
            // The end of the text closes a line comment as well as a newline does, without a
            // fault.
            while (Peek() != '\0' && *_cur++ != '\n') {}
        } else {
            return Fail(kSyntaxError);
        }
        while (_cur < _end && IsSpace(*_cur)) ++_cur;
    }
    return true;
}

inline bool JsonReader::SkipSpace() {
    while (_cur < _end) {
        const char c = *_cur;
        // Where char is signed, bytes from 0x80 up are negative and do not stop here; they fall to
        // the last branch below, which stops too.
        if (c > ' ') break;
        if (c == ' ')
            SkipSpaces();
        else if (c == '\n' || c == '\r' || c == '\t')
            ++_cur;
        else
            break;
    }
    return _cur == _end || *_cur != '/' || SkipComments();
}

// Indents and the space after a colon or a comma are found a word at a time, not by a branch
// on each byte.
inline void JsonReader::SkipSpaces() {
    while (_end - _cur >= 8) {
        uint64_t word;
        std::memcpy(&word, _cur, 8);
        // Spaces become zero bytes, so the first set bit lies in the first byte that is not a
        // space. The first byte in memory is the lowest one on a little-endian machine and the
        // highest on a big-endian one, hence the two counts. Three spaces before a letter leave 24
        // to 31 zero bits, and dividing by 8 gives 3.
        const uint64_t others = word ^ (kOnes * ' ');
        if (others != 0) {
            const int bits = std::endian::native == std::endian::little ? std::countr_zero(others) : std::countl_zero(others);
            _cur += bits / 8;
            return;
        }
        _cur += 8;
    }
    while (_cur < _end && *_cur == ' ') ++_cur;
}

// Each call reads the separator that follows the last token, if any, and then the next token.
bool JsonReader::Read() {
    // Cleared first, since the old view may point into _unescaped, which this call may overwrite.
    _string = {};
    if (_hasError || !SkipSpace()) return false;
    const char c = Peek();
    switch (_expect) {
        case Expect::Root:
            // A closing or separating mark where the root should start reads as no document.
            if (c == '\0' || c == ']' || c == '}' || c == ',' || c == ':') return Fail(kDocumentEmpty);
            return ReadValue(c);
        case Expect::FirstMember:
            if (c == '}') return Close(JsonToken::ObjectEnd);
            return ReadName();
        case Expect::AfterMember:
            if (c == '}') return Close(JsonToken::ObjectEnd);
            if (c != ',') return Fail(kMissCommaOrCurly);
            ++_cur;
            // After a comma a name is required, so {"a":1,} fails at the closing brace with a
            // missing name.
            return SkipSpace() && ReadName();
        case Expect::Colon:
            if (c != ':') return Fail(kMissColon);
            ++_cur;
            return SkipSpace() && ReadElement();
        case Expect::FirstElement:
            if (c == ']') return Close(JsonToken::ArrayEnd);
            return ReadElement();
        case Expect::AfterElement:
            if (c == ']') return Close(JsonToken::ArrayEnd);
            if (c != ',') return Fail(kMissCommaOrSquare);
            ++_cur;
            // A ']' after the comma ends up in ReadNumber() and fails as an invalid value, which
            // rules out a trailing comma here too.
            return SkipSpace() && ReadElement();
        case Expect::End:
            // Compares positions because Peek() cannot tell a NUL byte from the end; a NUL after
            // the root is still a fault. At the true end _expect stays as it is, so further calls
            // return false again with no error set.
            if (_cur < _end) return Fail(kRootNotSingular);
            _token = JsonToken::None;
            _depth = 0;
            return false;
    }
    return false;
}

inline bool JsonReader::ReadName() {
    if (Peek() != '"') return Fail(kMissName);
    return ReadString(JsonToken::PropertyName);
}

// A mark where the value should start fails as a number does, with an invalid value.
inline bool JsonReader::ReadElement() { return ReadValue(Peek()); }

inline bool JsonReader::ReadValue(char c) {
    switch (c) {
        case '{': return Open(JsonToken::ObjectStart, true);
        case '[': return Open(JsonToken::ArrayStart, false);
        case '"': return ReadString(JsonToken::String);
        case 't': return ReadLiteral("true", JsonToken::Boolean, true);
        case 'f': return ReadLiteral("false", JsonToken::Boolean, false);
        case 'n': return ReadLiteral("null", JsonToken::Null, false);
        // Any other byte goes to the number scanner, which reports it as an invalid value if no
        // number can start with it.
        default: return ReadNumber();
    }
}

inline void JsonReader::ValueDone() {
    // At this point _open no longer counts a container that has just closed, so its end gets the
    // same depth as its start. The tokens of {"a":[1]} have the depths 0, 1, 1, 2, 1, 0.
    _depth = _open;
    if (_open == 0)
        _expect = Expect::End;
    else
        _expect = _isObject[static_cast<size_t>(_open - 1)] ? Expect::AfterMember : Expect::AfterElement;
}

bool JsonReader::Open(JsonToken token, bool object) {
    // Guards the write to _isObject, which has MaxDepth slots: 512 nested arrays pass and the
    // 513th fails at its own bracket.
    if (_open == MaxDepth) return Fail(kTooDeep);
    ++_cur;
    _token = token;
    _depth = _open;
    _isObject[static_cast<size_t>(_open++)] = object;
    _expect = object ? Expect::FirstMember : Expect::FirstElement;
    return true;
}

bool JsonReader::Close(JsonToken token) {
    ++_cur;
    // The kind needs no check: Read() accepts '}' only in the member states and ']' only in the
    // element states, which follow the top of the stack. The count must drop before ValueDone(),
    // since the closed container is now a complete value of its parent.
    --_open;
    _token = token;
    ValueDone();
    return true;
}

bool JsonReader::ReadLiteral(std::string_view word, JsonToken token, bool value) {
    // The fault lies at the first byte that differs.
    for (char expected : word) {
        // Only the word itself is compared. For "truex" the Boolean is delivered, and the next
        // Read() fails at the x.
        if (Peek() != expected) return Fail(kValueInvalid);
        ++_cur;
    }
    _token = token;
    _boolean = value;
    ValueDone();
    return true;
}

bool JsonReader::ReadString(JsonToken token) {
    const char* const start = ++_cur;
    // Most texts have no escapes: they are handed out where they lie. Eight bytes at a time
    // up to the first that may be a quote, a backslash or a control byte.
    while (_end - _cur >= 8) {
        uint64_t word;
        std::memcpy(&word, _cur, 8);
        const uint64_t quotes = word ^ (kOnes * '"'), backslashes = word ^ (kOnes * '\\');
        // A byte that equals a mark is zero after the XOR, and subtracting one from zero while the
        // byte's own top bit is clear sets that top bit. The last term finds bytes below 0x20 in
        // the same way, and bytes from 0x80 up pass, so UTF-8 text is not held up. A borrow can
        // flag the neighbour of a real match too, which does no harm, as the word then goes to the
        // byte loop anyway.
        const uint64_t special = ((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes) |
                                 ((word - kOnes * 0x20) & ~word);
        if (special & kHighs) break;
        _cur += 8;
    }
    for (;; ++_cur) {
        if (_cur == _end) return Fail(kMissQuotationMark);
        const char c = *_cur;
        if (c == '"' || c == '\\') break;
        // A NUL is treated as the end of the text, so the quotation mark is what is missing; other
        // control bytes may not appear unescaped in JSON. The cast keeps bytes from 0x80 up from
        // looking negative and so below 0x20.
        if (static_cast<unsigned char>(c) < 0x20) return Fail(c == '\0' ? kMissQuotationMark : kInvalidEscape);
    }
    if (*_cur == '"') {
        _string = std::string_view(start, static_cast<size_t>(_cur - start));
        return StringDone(token);
    }
    // Decoded text differs from the source and cannot be a view of it. The part before the first
    // backslash is copied as it stands.
    _unescaped.assign(start, _cur);
    for (;;) {
        if (_cur == _end) return Fail(kMissQuotationMark);
        const char c = *_cur;
        if (c == '"') break;
        if (static_cast<unsigned char>(c) < 0x20) return Fail(c == '\0' ? kMissQuotationMark : kInvalidEscape);
        if (c != '\\') {
            _unescaped += c;
            ++_cur;
            continue;
        }
        // Faults in an escape are reported at its backslash, which _cur has left by then.
        const size_t escape = Offset();
        ++_cur;
        switch (Peek()) {
            case '"': _unescaped += '"'; break;
            case '\\': _unescaped += '\\'; break;
            case '/': _unescaped += '/'; break;
            case 'b': _unescaped += '\b'; break;
            case 'f': _unescaped += '\f'; break;
            case 'n': _unescaped += '\n'; break;
            case 'r': _unescaped += '\r'; break;
            case 't': _unescaped += '\t'; break;
            case 'u': {
                ++_cur;
                int codepoint = ReadHex4(_cur, _end);
                if (codepoint < 0) return Fail(kInvalidHex, escape);
                _cur += 4;
                // A high surrogate is half of a character and must be followed directly by an
                // escaped low one.
                if (codepoint >= 0xD800 && codepoint <= 0xDBFF) {
                    if (_end - _cur < 2 || _cur[0] != '\\' || _cur[1] != 'u') return Fail(kInvalidSurrogate, escape);
                    const int low = ReadHex4(_cur + 2, _end);
                    if (low < 0) return Fail(kInvalidHex, escape);
                    if (low < 0xDC00 || low > 0xDFFF) return Fail(kInvalidSurrogate, escape);
                    _cur += 6;
                    // Each half supplies ten bits. For D83D and DE00 that is 0x3D << 10 | 0x200,
                    // or 0xF600, and adding 0x10000 gives U+1F600.
                    codepoint = (((codepoint - 0xD800) << 10) | (low - 0xDC00)) + 0x10000;
                }
                AppendUtf8(_unescaped, static_cast<unsigned>(codepoint));
                // The hex digits are already behind _cur, so the step shared by the one-letter
                // escapes must be skipped.
                continue;
            }
            default: return Fail(kInvalidEscape, escape);
        }
        ++_cur;
    }
    // The view is taken only now, because appending may move the buffer.
    _string = _unescaped;
    return StringDone(token);
}

inline bool JsonReader::StringDone(JsonToken token) {
    ++_cur;  // the closing quote
    _token = token;
    if (token == JsonToken::String) {
        ValueDone();
    } else {
        // A name is not a complete value, so it bypasses ValueDone() and leaves the colon due.
        _depth = _open;
        _expect = Expect::Colon;
    }
    return true;
}

// The exact double of a decimal whose significant digits fit 2^53 and whose power of ten is
// exact too: one correctly rounded product or quotient of two exact doubles is the nearest
// double to the text. False when the text needs the full conversion.
bool FastDecimal(uint64_t significand, int64_t power, bool negative, double& value) {
    // 1e22 is the largest power of ten that a double holds exactly.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (significand > (uint64_t{1} << 53) || power < -22 || power > 22) return false;
    const double digits = static_cast<double>(significand);
    // Negative powers divide, because 0.01 has no exact double and multiplying by it would round
    // twice. 1.25 arrives as 125 with power -2 and becomes 125 / 100.
    value = power < 0 ? digits / kPowers[-power] : digits * kPowers[power];
    // Negating last keeps the sign of zero, so -0.0 reads as negative zero.
    if (negative) value = -value;
    return true;
}

// Checks the grammar in one pass and gathers the digits and the power of ten as it goes. It then
// takes the cheapest exact conversion: the digits themselves for an integer, FastDecimal() for a
// short decimal, and std::from_chars over the same text for the rest.
bool JsonReader::ReadNumber() {
    const char* const start = _cur;
    const char* const end = _end;
    const char* p = _cur;
    const auto digitAt = [end](const char* at) { return at < end && IsDigit(*at); };
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    // The digits as they are scanned, while they fit; `dropped` when one did not.
    uint64_t significand = 0;
    bool dropped = false;
    const auto scanDigits = [&] {
        for (; digitAt(p); ++p) {
            // Below 2^59 another digit still fits, as ten times that is about 5.8e18, under the
            // signed 64-bit maximum of about 9.2e18.
            if (significand < (uint64_t{1} << 59))
                significand = significand * 10 + static_cast<unsigned>(*p - '0');
            else
                dropped = true;
        }
    };
    if (p < end && *p == '0') {
        // A leading zero stands alone: 012 gives the Int 0, and the next Read() fails at the 1.
        ++p;
    } else if (digitAt(p)) {
        scanDigits();
    } else {
        _cur = p;
        return Fail(kValueInvalid);
    }
    bool integral = true;
    int64_t power = 0;
    if (p < end && *p == '.') {
        ++p;
        // Moved up so that Fail() points at the place where the digit is missing.
        _cur = p;
        if (!digitAt(p)) return Fail(kMissFraction);
        const char* const fraction = p;
        scanDigits();
        power = -static_cast<int64_t>(p - fraction);
        integral = false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) ++p;
        _cur = p;
        if (!digitAt(p)) return Fail(kMissExponent);
        int64_t exponent = 0;
        for (; digitAt(p); ++p)
            if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
        power += negativeExponent ? -exponent : exponent;
        integral = false;
    }
    _cur = p;
    if (integral && !dropped && significand < (uint64_t{1} << 59)) {
        // A minus before a plain 0 is lost here, as an integer has no negative zero.
        _integer = negative ? -static_cast<int64_t>(significand) : static_cast<int64_t>(significand);
    } else if (!integral && !dropped && FastDecimal(significand, power, negative, _real)) {
        _token = JsonToken::Double;
        ValueDone();
        return true;
    } else if (!integral || std::from_chars(start, _cur, _integer).ec != std::errc()) {
        // Integers beyond 64 bits land here too.
        if (std::from_chars(start, _cur, _real).ec != std::errc()) {
            // std::from_chars reports too large and too small alike as out of range, so the
            // magnitude decides: 1e400 is a fault, while -1e-400 becomes -0.0. The fault is placed
            // at the start of the number, since _cur is already past it.
            if (DecimalMagnitude(std::string_view(start, static_cast<size_t>(_cur - start))) > 0)
                return Fail(kNumberTooBig, static_cast<size_t>(start - _begin));
            _real = negative ? -0.0 : 0.0;
        }
        _token = JsonToken::Double;
        ValueDone();
        return true;
    }
    // Only integral text gets this far; 1.0 and 1e3 have returned as Double. 2147483647 is an Int
    // and 2147483648 a Long.
    const bool fitsInt = _integer >= std::numeric_limits<int32_t>::min() && _integer <= std::numeric_limits<int32_t>::max();
    _token = fitsInt ? JsonToken::Int : JsonToken::Long;
    ValueDone();
    return true;
}

int32_t JsonReader::IntValue() const {
    switch (_token) {
        case JsonToken::Int:
        case JsonToken::Long:
            // Clamps where a plain cast would wrap: 3000000000 reads as 2147483647.
            if (_integer < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
            if (_integer > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
            return static_cast<int32_t>(_integer);
        case JsonToken::Double: return SaturatingTruncate<int32_t>(_real);
        default: return 0;
    }
}

int64_t JsonReader::LongValue() const {
    switch (_token) {
        case JsonToken::Int:
        case JsonToken::Long: return _integer;
        // 2.9 reads as 2, and 1e300 as the largest int64_t.
        case JsonToken::Double: return SaturatingTruncate<int64_t>(_real);
        default: return 0;
    }
}

}  // namespace platform::data
