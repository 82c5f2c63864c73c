#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::data {

enum class JsonToken { None, ObjectStart, ObjectEnd, ArrayStart, ArrayEnd, PropertyName, Int, Long, Double, String, Boolean, Null };

// A pull reader of JSON tokens. Comments (// and /* */) are allowed; trailing commas, NaN and
// other extensions are not. Integers that fit 32 bits are Int, other integers that fit 64 bits
// signed are Long, everything else (fractions, exponents, larger integers) is Double.
// The whole text is tokenised up front; tokens before a fault are still delivered, then Read()
// returns false and HasError() tells why. Nesting deeper than MaxDepth is a fault.
class JsonReader {
public:
    static constexpr int MaxDepth = 512;

    explicit JsonReader(std::string_view text);

    // Moves to the next token; false at the end of the text or at a fault.
    bool Read();

    JsonToken Token() const { return _token; }
    // The text of a String or PropertyName token (empty for other tokens).
    const std::string& StringValue() const { return _string; }
    // Numeric tokens convert to the asked type, saturating (and truncating a fraction); other
    // tokens read as 0 / false.
    int32_t IntValue() const;
    int64_t LongValue() const;
    double DoubleValue() const;
    bool BoolValue() const;

    // Set once Read() has reached the fault; the message ends with " at offset N" (bytes).
    bool HasError() const { return _hasError; }
    const std::string& Error() const { return _error; }
    size_t ErrorOffset() const { return _errorOffset; }

    // Containers open around the current token: 0 for a root value and for the start and end
    // of the root container, 1 for its members, and so on.
    int Depth() const { return _depth; }

private:
    struct Handler;
    // One token as stored by the tokeniser (strings refer into the decoded buffer).
    struct Entry {
        JsonToken token;
        uint32_t length;  // string bytes
        union {
            int64_t integer;
            double real;
            bool boolean;
            size_t offset;  // string start in the buffer
        };
    };

    std::string _buffer;  // the text, decoded in place by the tokeniser
    std::vector<Entry> _entries;
    size_t _next = 0;

    JsonToken _token = JsonToken::None;
    const Entry* _current = nullptr;
    std::string _string;
    int _depth = 0;
    int _openContainers = 0;

    // The tokeniser's fault, reported once Read() gets there.
    std::string _pendingError;
    size_t _pendingOffset = 0;
    bool _hasPendingError = false;

    std::string _error;
    size_t _errorOffset = 0;
    bool _hasError = false;
};

}  // namespace platform::data
