#include "platform/data/json_reader.h"

#include <cmath>
#include <limits>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "platform/text/number_format.h"

namespace platform::data {
namespace {

// Full precision so that every double the writer emits reads back to the same bits.
constexpr unsigned ParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseCommentsFlag | rapidjson::kParseFullPrecisionFlag;

std::string FaultMessage(std::string_view what, size_t offset) {
    if (!what.empty() && what.back() == '.') what.remove_suffix(1);
    std::string message(what);
    message += " at offset ";
    text::AppendPaddedInt(message, static_cast<int64_t>(offset), 1);
    return message;
}

template <typename T>
T SaturatingTruncate(double value) {
    constexpr double limit = -static_cast<double>(std::numeric_limits<T>::min());  // 2^(bits-1), exact
    if (std::isnan(value)) return 0;
    if (value >= limit) return std::numeric_limits<T>::max();
    if (value < -limit) return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

}  // namespace

// Records every token; the iterative parser keeps its own heap stack, and the depth check here
// stops runaway nesting before it grows without bound.
struct JsonReader::Handler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Handler> {
    std::vector<Entry>& entries;
    const char* base;
    int depth = 0;
    bool tooDeep = false;

    Handler(std::vector<Entry>& entries, const char* base) : entries(entries), base(base) {}

    void Push(JsonToken token) { entries.push_back(Entry{token, 0, {0}}); }
    bool PushInteger(int64_t value) {
        bool fitsInt = value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
        entries.push_back(Entry{fitsInt ? JsonToken::Int : JsonToken::Long, 0, {value}});
        return true;
    }
    bool PushText(JsonToken token, const char* text, rapidjson::SizeType length) {
        Entry entry{token, length, {0}};
        entry.offset = static_cast<size_t>(text - base);
        entries.push_back(entry);
        return true;
    }
    bool Open(JsonToken token) {
        if (depth == MaxDepth) {
            tooDeep = true;
            return false;
        }
        ++depth;
        Push(token);
        return true;
    }
    bool Close(JsonToken token) {
        --depth;
        Push(token);
        return true;
    }

    bool Null() {
        Push(JsonToken::Null);
        return true;
    }
    bool Bool(bool value) {
        Entry entry{JsonToken::Boolean, 0, {0}};
        entry.boolean = value;
        entries.push_back(entry);
        return true;
    }
    bool Int(int value) { return PushInteger(value); }
    bool Uint(unsigned value) { return PushInteger(value); }
    bool Int64(int64_t value) { return PushInteger(value); }
    bool Uint64(uint64_t value) {
        if (value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return PushInteger(static_cast<int64_t>(value));
        return Double(static_cast<double>(value));
    }
    bool Double(double value) {
        Entry entry{JsonToken::Double, 0, {0}};
        entry.real = value;
        entries.push_back(entry);
        return true;
    }
    // In-situ parsing hands out strings inside the buffer, so no copy is needed here.
    bool String(const char* text, rapidjson::SizeType length, bool) { return PushText(JsonToken::String, text, length); }
    bool Key(const char* text, rapidjson::SizeType length, bool) { return PushText(JsonToken::PropertyName, text, length); }
    bool StartObject() { return Open(JsonToken::ObjectStart); }
    bool EndObject(rapidjson::SizeType) { return Close(JsonToken::ObjectEnd); }
    bool StartArray() { return Open(JsonToken::ArrayStart); }
    bool EndArray(rapidjson::SizeType) { return Close(JsonToken::ArrayEnd); }
};

JsonReader::JsonReader(std::string_view text) : _buffer(text) {
    rapidjson::InsituStringStream stream(_buffer.data());
    Handler handler(_entries, _buffer.data());
    _entries.reserve(_buffer.size() / 8);  // typical texts hold a token per 5 to 10 bytes
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<ParseFlags>(stream, handler);
    if (result.IsError()) {
        _hasPendingError = true;
        _pendingOffset = result.Offset();
        _pendingError = FaultMessage(handler.tooDeep ? "Nesting deeper than 512 levels"
                                                     : rapidjson::GetParseError_En(result.Code()),
                                     _pendingOffset);
    } else if (stream.Tell() != _buffer.size()) {
        // The parser takes a NUL byte for the end of the text; anything after it is extra.
        _hasPendingError = true;
        _pendingOffset = stream.Tell();
        _pendingError = FaultMessage(rapidjson::GetParseError_En(rapidjson::kParseErrorDocumentRootNotSingular),
                                     _pendingOffset);
    }
}

bool JsonReader::Read() {
    if (_next == _entries.size()) {
        _token = JsonToken::None;
        _current = nullptr;
        _string.clear();
        _depth = 0;
        if (_hasPendingError && !_hasError) {
            _hasError = true;
            _error = std::move(_pendingError);
            _errorOffset = _pendingOffset;
        }
        return false;
    }
    _current = &_entries[_next++];
    _token = _current->token;
    switch (_token) {
        case JsonToken::ObjectStart:
        case JsonToken::ArrayStart: _depth = _openContainers++; break;
        case JsonToken::ObjectEnd:
        case JsonToken::ArrayEnd: _depth = --_openContainers; break;
        default: _depth = _openContainers; break;
    }
    if (_token == JsonToken::String || _token == JsonToken::PropertyName)
        _string.assign(_buffer.data() + _current->offset, _current->length);
    else
        _string.clear();
    return true;
}

int32_t JsonReader::IntValue() const {
    switch (_token) {
        case JsonToken::Int:
        case JsonToken::Long:
            if (_current->integer < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
            if (_current->integer > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
            return static_cast<int32_t>(_current->integer);
        case JsonToken::Double: return SaturatingTruncate<int32_t>(_current->real);
        default: return 0;
    }
}

int64_t JsonReader::LongValue() const {
    switch (_token) {
        case JsonToken::Int:
        case JsonToken::Long: return _current->integer;
        case JsonToken::Double: return SaturatingTruncate<int64_t>(_current->real);
        default: return 0;
    }
}

double JsonReader::DoubleValue() const {
    switch (_token) {
        case JsonToken::Int:
        case JsonToken::Long: return static_cast<double>(_current->integer);
        case JsonToken::Double: return _current->real;
        default: return 0.0;
    }
}

bool JsonReader::BoolValue() const { return _token == JsonToken::Boolean && _current->boolean; }

}  // namespace platform::data
