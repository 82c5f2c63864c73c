#pragma once
#include <algorithm>
#include <cctype>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/log.h"

namespace VexloEngine {

// Enumeration values and names, for enumerations with a name table (PLATFORM_ENUM or
// EnumNames<E>::Register).
class EnumUtils {
public:
    // The distinct values without the ignored ones.
    template <platform::NamedEnum EnumType>
    static std::vector<EnumType> CreateValueArray(std::span<const EnumType> ignoreValues = {}) {
        std::vector<EnumType> values;
        for (const auto& [name, value] : MembersInValueOrder<EnumType>()) {
            if (std::find(values.begin(), values.end(), value) != values.end()) continue;
            if (std::find(ignoreValues.begin(), ignoreValues.end(), value) != ignoreValues.end()) continue;
            values.push_back(value);
        }
        return values;
    }

    // Whether the text is exactly (case included) a member's name.
    template <platform::NamedEnum EnumType>
    static bool EnumHasValue(std::string_view input) {
        for (const std::string& name : platform::EnumNames<EnumType>::Names())
            if (name == input) return true;
        return false;
    }

    // A member name in exact case, names joined by commas, or a decimal value; enumerator is left
    // alone when the text is none of these.
    template <platform::NamedEnum EnumType>
    static bool ToEnum(std::string_view input, EnumType& enumerator) {
        return platform::EnumNames<EnumType>::TryParse(input, enumerator, false);
    }

    // A name-to-value table of one enumeration with a value for names it lacks.
    template <platform::NamedEnum EnumType>
    class FromStringMap {
    public:
        FromStringMap() : FromStringMap(EnumType{}, true) {}
        explicit FromStringMap(bool isCaseSensitive) : FromStringMap(EnumType{}, isCaseSensitive) {}
        explicit FromStringMap(EnumType defaultValue) : FromStringMap(defaultValue, true) {}
        FromStringMap(EnumType defaultValue, bool isCaseSensitive) : _isCaseSensitive(isCaseSensitive) {
            Initialize();
            _defaultValue = defaultValue;
        }

        EnumType Lookup(std::string_view name) const {
            EnumType value{};
            TryLookup(name, value);
            return value;
        }
        // Stores the value for the name and returns true, or stores the default and returns false.
        bool TryLookup(std::string_view name, EnumType& value) const {
            auto it = _dict.find(Key(name));
            if (it == _dict.end()) {
                value = _defaultValue;
                return false;
            }
            value = it->second;
            return true;
        }

    private:
        void Initialize() {
            const auto members = MembersInValueOrder<EnumType>();
            _dict.reserve(members.size());
            for (const auto& [name, value] : members) {
                // Names equal after upper-casing cannot share a case-insensitive table: the
                // first keeps its place.
                if (!_dict.emplace(Key(name), value).second)
                    platform::Log::Error("[EnumUtils] FromStringMap: the name '" + name + "' is already in the table");
            }
        }
        std::string Key(std::string_view name) const {
            std::string key(name);
            if (!_isCaseSensitive)
                for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return key;
        }

        std::unordered_map<std::string, EnumType> _dict;
        EnumType _defaultValue{};
        bool _isCaseSensitive = true;
    };

private:
    // The members in ascending order of value compared as unsigned numbers (negative values
    // last), members sharing a value in declaration order.
    template <platform::NamedEnum EnumType>
    static std::vector<std::pair<std::string, EnumType>> MembersInValueOrder() {
        using Unsigned = std::make_unsigned_t<std::underlying_type_t<EnumType>>;
        std::vector<std::pair<std::string, EnumType>> members;
        const std::vector<std::string> names = platform::EnumNames<EnumType>::Names();
        const std::vector<EnumType> values = platform::EnumNames<EnumType>::Values();
        for (std::size_t i = 0; i < names.size(); ++i) members.emplace_back(names[i], values[i]);
        std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
            return static_cast<Unsigned>(a.second) < static_cast<Unsigned>(b.second);
        });
        return members;
    }
};

}  // namespace VexloEngine
