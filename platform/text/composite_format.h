#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/text/culture.h"
#include "platform/text/number_format.h"

namespace platform::text {

// A type that writes itself with a format and a culture, as DateTime and TimeSpan do.
template <typename T>
concept SelfFormatting = requires(const T& value, std::string_view format, const Culture& culture) {
    { value.ToString(format, culture) } -> std::convertible_to<std::string>;
};

// One argument of a composite format, type-erased without allocating. It refers to the value it
// was made from, so it lives only as a call argument (Format("{0}", x) and friends).
class FormatArg {
public:
    template <NumericInteger T>
    FormatArg(T value)
        : kind_(Kind::Integer),
          isSigned_(std::is_signed_v<T>),
          byteWidth_(static_cast<uint8_t>(sizeof(T))),
          integer_(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value))) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}
    FormatArg(float value) : kind_(Kind::Float), float_(value) {}
    FormatArg(bool value) : kind_(Kind::Bool), bool_(value) {}
    FormatArg(char value) : kind_(Kind::Char), char_(value) {}
    FormatArg(std::string_view value) : kind_(Kind::Text), text_(value) {}
    FormatArg(const std::string& value) : kind_(Kind::Text), text_(value) {}
    FormatArg(const char* value) : kind_(Kind::Text), text_(value ? std::string_view(value) : std::string_view()) {}

    template <SelfFormatting T>
    FormatArg(const T& value)
        : kind_(Kind::Object), object_{&value, [](std::string& out, const void* object, std::string_view format,
                                                  const Culture& culture) {
              out += static_cast<const T*>(object)->ToString(format, culture);
          }} {}

    // Writes the value with an item format ("F1", "dd-MM-yy"); texts, bools and characters
    // ignore the format.
    void AppendTo(std::string& out, std::string_view format, const Culture& culture) const;

private:
    enum class Kind : uint8_t { Integer, Double, Float, Bool, Char, Text, Object };
    struct ObjectRef {
        const void* object;
        void (*append)(std::string& out, const void* object, std::string_view format, const Culture& culture);
    };

    Kind kind_;
    bool isSigned_ = false;
    uint8_t byteWidth_ = 0;
    union {
        uint64_t integer_;
        double double_;
        float float_;
        bool bool_;
        char char_;
        std::string_view text_;
        ObjectRef object_;
    };
};

// .NET composite formatting: "{index[,alignment][:format]}" items, "{{" and "}}" for braces.
// A positive alignment pads on the left, a negative one on the right, counted in UTF-16 units.
// Where .NET throws (a malformed item, an index without an argument) this logs an error and
// gives the format text unchanged.
void AppendComposite(std::string& out, const Culture& culture, std::string_view format,
                     std::span<const FormatArg> args);
std::string FormatComposite(const Culture& culture, std::string_view format, std::initializer_list<FormatArg> args);
std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args);

template <typename... Args>
std::string Format(const Culture& culture, std::string_view format, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    std::string out;
    AppendComposite(out, culture, format, list);
    return out;
}

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    return Format(Culture::Current(), format, args...);
}

}  // namespace platform::text
