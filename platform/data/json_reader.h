#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::data {

enum class JsonToken { None, ObjectStart, ObjectEnd, ArrayStart, ArrayEnd, PropertyName, Int, Long, Double, String, Boolean, Null };

// A pull reader of JSON tokens. Comments (// and /* */) are allowed; trailing commas, NaN and
// other extensions are not. Integers that fit 32 bits are Int, other integers that fit 64 bits
// signed are Long, everything else (fractions, exponents, larger integers) is Double, read
// exactly (the nearest double to the decimal text; beyond the largest double it is a fault,
// below the smallest it is zero). Bytes inside strings are not checked as
// UTF-8. Each Read() scans one token; tokens before a fault are delivered, then Read() returns
// false and HasError() tells why. Nesting deeper than MaxDepth is a fault.
class JsonReader {
public:
    static constexpr int MaxDepth = 512;

    // Reads the text in place: it must outlive the reader.
    explicit JsonReader(std::string_view text) : _begin(text.data()), _cur(_begin), _end(_begin + text.size()) {}
    explicit JsonReader(const char* text) : JsonReader(std::string_view(text)) {}
    // Keeps the text itself.
    explicit JsonReader(std::string&& text)
        : _owned(std::move(text)), _begin(_owned.data()), _cur(_begin), _end(_begin + _owned.size()) {}
    JsonReader(const JsonReader&) = delete;
    JsonReader& operator=(const JsonReader&) = delete;

    // Moves to the next token; false at the end of the text or at a fault.
    bool Read();

    JsonToken Token() const { return _token; }
    // The text of a String or PropertyName token (empty for other tokens). It points into the
    // source text, or into the reader for a text with escapes, and is valid until the next Read().
    std::string_view StringValue() const { return _string; }
    // Numeric tokens convert to the asked type, saturating (and truncating a fraction); other
    // tokens read as 0 / false.
    int32_t IntValue() const;
    int64_t LongValue() const;
    double DoubleValue() const {
        if (_token == JsonToken::Double) return _real;
        return _token == JsonToken::Int || _token == JsonToken::Long ? static_cast<double>(_integer) : 0.0;
    }
    bool BoolValue() const { return _token == JsonToken::Boolean && _boolean; }

    // Set once Read() has reached the fault; the message ends with " at offset N" (bytes).
    bool HasError() const { return _hasError; }
    const std::string& Error() const { return _error; }
    size_t ErrorOffset() const { return _errorOffset; }

    // Containers open around the current token: 0 for a root value and for the start and end
    // of the root container, 1 for its members, and so on.
    int Depth() const { return _depth; }

private:
    // What the grammar allows next.
    enum class Expect : std::uint8_t {
        Root,          // the root value
        FirstMember,   // after '{': a name or '}'
        Colon,         // after a name: ':' and a value
        AfterMember,   // ',' and a name, or '}'
        FirstElement,  // after '[': a value or ']'
        AfterElement,  // ',' and a value, or ']'
        End            // nothing but whitespace and comments
    };

    // The next byte; a NUL byte ends the text as its end does.
    char Peek() const { return _cur < _end ? *_cur : '\0'; }
    size_t Offset() const { return static_cast<size_t>(_cur - _begin); }
    // False at a fault in a comment.
    bool SkipSpace();
    void SkipSpaces();
    bool SkipComments();
    bool ReadName();
    // A value where an array element or a member's value is due.
    bool ReadElement();
    bool ReadValue(char c);
    // A String or PropertyName token.
    bool ReadString(JsonToken token);
    bool StringDone(JsonToken token);
    bool ReadNumber();
    bool ReadLiteral(std::string_view word, JsonToken token, bool value);
    bool Open(JsonToken token, bool object);
    bool Close(JsonToken token);
    // The state after a complete value at the current nesting.
    void ValueDone();
    bool Fail(std::string_view what, size_t offset);
    bool Fail(std::string_view what) { return Fail(what, Offset()); }

    std::string _owned;
    const char* _begin;
    const char* _cur;
    const char* _end;
    Expect _expect = Expect::Root;
    int _open = 0;                          // containers open after the current token
    std::array<bool, MaxDepth> _isObject{};  // per open container

    JsonToken _token = JsonToken::None;
    int _depth = 0;
    std::string_view _string;
    std::string _unescaped;  // a string with escapes, decoded
    int64_t _integer = 0;
    double _real = 0.0;
    bool _boolean = false;

    std::string _error;
    size_t _errorOffset = 0;
    bool _hasError = false;
};

}  // namespace platform::data
