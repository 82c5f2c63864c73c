#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::data {

// Writes JSON text, compact or pretty (4-space indent, "name": value, one member or element
// per line, empty containers as {} and []). Every call checks the structure: a property name
// outside an object or twice in a row, a value in an object without a name, an end that does
// not match, or a second root value is logged and ignored (the call returns false).
// Doubles are the shortest text that reads back the same bits; integral ones keep ".0" and
// very large or small ones use an exponent ("1e21", "5e-324"). NaN and infinities are not JSON:
// they are logged and written as null. Strings escape quote, backslash and control characters
// (\b \f \n \r \t, others as \u00XX); other bytes, UTF-8 included, are written as they are.
class JsonWriter {
public:
    explicit JsonWriter(bool pretty = false);
    ~JsonWriter();
    // A moved-from writer may only be assigned to or destroyed.
    JsonWriter(JsonWriter&&) noexcept;
    JsonWriter& operator=(JsonWriter&&) noexcept;

    bool WriteObjectStart();
    bool WriteObjectEnd();
    bool WriteArrayStart();
    bool WriteArrayEnd();
    bool WritePropertyName(std::string_view name);
    bool Write(int32_t value);
    bool Write(int64_t value);
    bool Write(uint64_t value);
    bool Write(double value);
    bool Write(bool value);
    bool Write(std::string_view value);
    bool Write(const char* value);  // null pointer writes null
    bool WriteNull();

    const std::string& Text() const;
    // One root value has been written completely.
    bool IsComplete() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform::data
