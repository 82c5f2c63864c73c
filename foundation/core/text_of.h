#pragma once
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

// The text a value shows as when it is joined into messages and lists: numbers in the current
// culture, enumerations by member name, bools as "True"/"False", engine objects as
// "name (Type)", and anything with a ToString() member through it.
template <typename T>
std::string TextOf(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_convertible_v<const V&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        return value ? std::string(value) : std::string();
    } else if constexpr (std::is_same_v<V, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_same_v<V, bool>) {
        return platform::text::ToString(value);
    } else if constexpr (std::is_arithmetic_v<V>) {
        return platform::text::ToString(value);
    } else if constexpr (std::is_enum_v<V>) {
        return platform::ToString(value);
    } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<platform::Object, std::remove_pointer_t<V>>) {
        if (!value) return "null";
        const platform::TypeInfo* type = platform::Types::TypeOf(*value);
        return value->Name() + " (" + (type ? type->ShortName() : std::string("Object")) + ")";
    } else {
        static_assert(requires { { value.ToString() } -> std::convertible_to<std::string>; },
                      "TextOf needs a text, a number, an enumeration, an engine object or a ToString()");
        return value.ToString();
    }
}

}  // namespace VexloEngine
