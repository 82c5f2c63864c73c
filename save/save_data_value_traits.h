/*
 * Gives templated save code a compile-time path from a C++ type to the matching backend call. The
 * general template is only declared, so using a type without a specialisation fails to compile
 * instead of reaching a wrong slot. Date and time has a handwritten specialisation because its
 * access goes through extension helpers and not through a backend member.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "save/save_data_backend.h"
#include "save/save_data_group.h"

namespace VexloEngine {

// How each value type of the store maps onto a backend's typed slots, its key-list type and the
// name its operations carry in messages ("SetInt").
template <typename T>
struct SaveValueTraits;

// Name is used both as text and as part of a method name: Int yields "Int", GetInt and SetInt. A
// new row therefore needs a backend method pair of that name and a matching EValueType entry.
#define VEXLO_SAVE_VALUE_TRAITS(CppType, Name, Type)                                                        \
    template <>                                                                                              \
    struct SaveValueTraits<CppType> {                                                                        \
        static constexpr std::string_view NAME = #Name;                                                      \
        static constexpr SaveDataGroup::EValueType TYPE = SaveDataGroup::EValueType::Type;                   \
        static CppType Get(ISaveDataBackend& backend, std::string_view key, CppType defaultValue) {          \
            return backend.Get##Name(key, defaultValue);                                                     \
        }                                                                                                    \
        static void Set(ISaveDataBackend& backend, std::string_view key, const CppType& value) {             \
            backend.Set##Name(key, value);                                                                   \
        }                                                                                                    \
    };

// The type must match exactly. Strings are optional so that null can be stored, and a plain
// std::string has no row.
VEXLO_SAVE_VALUE_TRAITS(bool, Bool, BOOL)
VEXLO_SAVE_VALUE_TRAITS(int32_t, Int, INT)
VEXLO_SAVE_VALUE_TRAITS(int64_t, Long, LONG)
VEXLO_SAVE_VALUE_TRAITS(uint64_t, ULong, ULONG)
VEXLO_SAVE_VALUE_TRAITS(float, Float, FLOAT)
VEXLO_SAVE_VALUE_TRAITS(double, Double, DOUBLE)
VEXLO_SAVE_VALUE_TRAITS(std::optional<std::string>, String, STRING)
#undef VEXLO_SAVE_VALUE_TRAITS

template <>
struct SaveValueTraits<platform::text::DateTime> {
    static constexpr std::string_view NAME = "DateTime";
    static constexpr SaveDataGroup::EValueType TYPE = SaveDataGroup::EValueType::DATE_TIME;
    static platform::text::DateTime Get(ISaveDataBackend& backend, std::string_view key,
                                        platform::text::DateTime defaultValue) {
        return SaveDataBackendExtensions::GetDateTime(backend, key, defaultValue);
    }
    static void Set(ISaveDataBackend& backend, std::string_view key, const platform::text::DateTime& value) {
        // The helper keeps whole seconds on the preferences backend: 18:05:09.750 comes back as
        // 18:05:09.
        SaveDataBackendExtensions::SetDateTime(backend, key, value);
    }
};

}  // namespace VexloEngine
