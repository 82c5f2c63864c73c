/*
 * Passes well-placed write calls on to a RapidJSON writer that appends to one string. A stack of
 * open containers knows for each whether it is an object and whether a name waits for its value; a
 * flag records that the root value is finished. Scalar values go through a shared sequence of
 * check, write and record, while starts and ends push and pop the stack. A refused call logs an
 * error, leaves text and stack as they were and returns false.
 */
#include "platform/data/json_writer.h"

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace platform::data {
namespace {

// RapidJSON output stream appending to a std::string.
struct StringSink {
    using Ch = char;
    std::string* text;
    void Put(char c) { text->push_back(c); }
    void Flush() {}
};

using CompactWriter = rapidjson::Writer<StringSink>;
using PrettyWriter = rapidjson::PrettyWriter<StringSink>;
using AnyWriter = std::variant<CompactWriter, PrettyWriter>;

// The returned writer keeps the address of `sink`, so the sink must outlive it and stay where it
// is.
AnyWriter MakeWriter(bool pretty, StringSink& sink) {
    if (pretty) return AnyWriter(std::in_place_index<1>, sink);  // 4-space indent by default
    return AnyWriter(std::in_place_index<0>, sink);
}

}  // namespace

// RapidJSON asserts on misuse (and writes broken text without asserts), so every call is
// checked against our own record of the open containers first.
struct JsonWriter::Impl {
    struct Frame {
        bool object;
        // A name has been written and its value is still due; stays false in arrays.
        bool namePending;
    };

    std::string text;
    // Declaration order matters: the sink points at `text` and the writer at the sink, so each
    // must exist before the next. Impl sits behind a unique_ptr, which keeps these addresses valid
    // when a JsonWriter is moved.
    StringSink sink{&text};
    AnyWriter writer;
    std::vector<Frame> frames;
    bool rootDone = false;

    explicit Impl(bool pretty) : writer(MakeWriter(pretty, sink)) {}

    static bool Fail(std::string_view message) {
        Log::Error(message);
        return false;
    }

    // May a value (or a container start) go here now?
    bool CheckValue(std::string_view operation) const {
        if (frames.empty()) {
            if (rootDone) return Fail(std::string("[JsonWriter] ").append(operation).append(": the root value is already complete"));
            return true;
        }
        if (frames.back().object && !frames.back().namePending)
            return Fail(std::string("[JsonWriter] ").append(operation).append(": a value in an object needs a property name first"));
        return true;
    }

    void ValueWritten() {
        if (frames.empty())
            rootDone = true;
        else
            frames.back().namePending = false;
    }

    // `call` must accept both writer types, because std::visit is compiled for each of them, and
    // must write exactly one value, since one is recorded afterwards.
    template <typename Call>
    bool Value(std::string_view operation, Call call) {
        if (!CheckValue(operation)) return false;
        std::visit(call, writer);
        ValueWritten();
        return true;
    }

    bool Start(std::string_view operation, bool object) {
        if (!CheckValue(operation)) return false;
        std::visit([object](auto& w) { object ? w.StartObject() : w.StartArray(); }, writer);
        // The parent's name is used up here, before push_back makes the new container the last
        // frame. A root container counts as done only when End() closes it.
        if (!frames.empty()) frames.back().namePending = false;
        frames.push_back(Frame{object, false});
        return true;
    }

    bool End(std::string_view operation, bool object) {
        if (frames.empty() || frames.back().object != object)
            return Fail(std::string("[JsonWriter] ").append(operation).append(object ? ": no object is open" : ": no array is open"));
        if (frames.back().namePending)
            return Fail(std::string("[JsonWriter] ").append(operation).append(": the last property name has no value"));
        std::visit([object](auto& w) { object ? w.EndObject() : w.EndArray(); }, writer);
        frames.pop_back();
        // A nested container needs no further record, as Start() already cleared the parent's
        // pending name.
        if (frames.empty()) rootDone = true;
        return true;
    }

    static bool CheckLength(std::string_view operation, std::string_view value) {
        // RapidJSON takes lengths as SizeType, and the casts at the calls would cut a larger size
        // down to a wrong one.
        if (value.size() <= std::numeric_limits<rapidjson::SizeType>::max()) return true;
        return Fail(std::string("[JsonWriter] ").append(operation).append(": the text is too long"));
    }
};

JsonWriter::JsonWriter(bool pretty) : _impl(std::make_unique<Impl>(pretty)) {}
JsonWriter::~JsonWriter() = default;
JsonWriter::JsonWriter(JsonWriter&&) noexcept = default;
JsonWriter& JsonWriter::operator=(JsonWriter&&) noexcept = default;

bool JsonWriter::WriteObjectStart() { return _impl->Start("WriteObjectStart", true); }
bool JsonWriter::WriteObjectEnd() { return _impl->End("WriteObjectEnd", true); }
bool JsonWriter::WriteArrayStart() { return _impl->Start("WriteArrayStart", false); }
bool JsonWriter::WriteArrayEnd() { return _impl->End("WriteArrayEnd", false); }

bool JsonWriter::WritePropertyName(std::string_view name) {
    if (_impl->frames.empty() || !_impl->frames.back().object)
        return Impl::Fail("[JsonWriter] WritePropertyName: a property name outside an object");
    if (_impl->frames.back().namePending)
        return Impl::Fail("[JsonWriter] WritePropertyName: the last property name has no value");
    if (!Impl::CheckLength("WritePropertyName", name)) return false;
    std::visit([name](auto& w) { w.Key(name.data(), static_cast<rapidjson::SizeType>(name.size())); }, _impl->writer);
    _impl->frames.back().namePending = true;
    return true;
}

bool JsonWriter::Write(int32_t value) {
    return _impl->Value("Write", [value](auto& w) { w.Int(value); });
}

bool JsonWriter::Write(int64_t value) {
    return _impl->Value("Write", [value](auto& w) { w.Int64(value); });
}

bool JsonWriter::Write(uint64_t value) {
    return _impl->Value("Write", [value](auto& w) { w.Uint64(value); });
}

bool JsonWriter::Write(double value) {
    if (!std::isfinite(value)) {
        // A misplaced NaN must be refused like any other value, not replaced by a null. In a valid
        // place the null uses up a pending name, although the call returns false.
        if (!_impl->CheckValue("Write")) return false;
        Impl::Fail("[JsonWriter] Write: NaN and infinity are not JSON numbers; written as null");
        WriteNull();
        return false;
    }
    // The stored-number text; ".0" keeps an integral value a double when it is read back.
    std::string text = text::RoundTripText(value);
    // 100 becomes 100.0, while a text with a point or an exponent already reads back as a double.
    // RawValue then copies the text as it stands, so RapidJSON's own number formatting plays no
    // part.
    if (text.find_first_of(".E") == std::string::npos) text += ".0";
    return _impl->Value("Write", [&text](auto& w) {
        w.RawValue(text.data(), text.size(), rapidjson::kNumberType);
    });
}

bool JsonWriter::Write(bool value) {
    return _impl->Value("Write", [value](auto& w) { w.Bool(value); });
}

bool JsonWriter::Write(std::string_view value) {
    if (!Impl::CheckLength("Write", value)) return false;
    return _impl->Value("Write", [value](auto& w) { w.String(value.data(), static_cast<rapidjson::SizeType>(value.size())); });
}

// Without this overload a literal would pick Write(bool), because pointer to bool is a standard
// conversion and ranks before the one to string_view.
bool JsonWriter::Write(const char* value) { return value ? Write(std::string_view(value)) : WriteNull(); }

bool JsonWriter::WriteNull() {
    return _impl->Value("WriteNull", [](auto& w) { w.Null(); });
}

const std::string& JsonWriter::Text() const { return _impl->text; }
bool JsonWriter::IsComplete() const { return _impl->rootDone; }

}  // namespace platform::data
