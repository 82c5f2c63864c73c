#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Enumerations used as text register their member names once, either where they are declared:
//
//     PLATFORM_ENUM(EInstantiateFailedPolicy, FAIL, USE_OLDEST, GROW_BY_ONE = 2, GROW_DOUBLE = 4);
//     PLATFORM_FLAGS(EAxes, None = 0, X = 1, Y = 2, Z = 4, All = X | Y | Z);
//     class PrefabPool ... { public: PLATFORM_NESTED_ENUM(EPolicy, A, B); };
//
// (each declares `enum class Name : int` and its name table), or for an enumeration declared the
// ordinary way, with a table registered once at start-up:
//
//     EnumNames<LogType>::Register({{"Error", LogType::Error}, {"Warning", LogType::Warning}});
//
// Then ToString(value), TryParse(text, value), EnumNames<E>::Values() and ::Names() work for it.

namespace platform {

// The member names and values of one enumeration, in declaration order.
class EnumTable {
public:
    struct Member {
        std::string name;
        int64_t value;
    };

    EnumTable(std::string name, std::vector<Member> members, bool flags);
    // For the macros: member names are read from the stringised member list.
    EnumTable(std::string name, std::string_view memberList, std::vector<int64_t> values, bool flags);

    const std::string& Name() const { return _name; }
    const std::vector<Member>& Members() const { return _members; }
    bool IsFlags() const { return _flags; }

    // The first member with this value, or null.
    const Member* Find(int64_t value) const;
    // A table without members: values write and parse as decimals.
    static const EnumTable& Empty();
    // The member's name; for a flags enumeration a combination of members ("X, Z"); otherwise
    // (and when no combination makes the value) the decimal value.
    std::string ToString(int64_t value) const;
    // Accepts a member name (exactly, or in any letter case when ignoreCase), a decimal value, or
    // a comma-separated list of those (their values or-ed together). White space around each
    // part is allowed. False (value untouched) for anything else.
    bool TryParse(std::string_view text, int64_t& value, bool ignoreCase = false) const;

private:
    std::string _name;
    std::vector<Member> _members;
    bool _flags;
};

namespace detail {

// Collects the values of enumerators as the macros' mirror struct is built, in declaration
// order: an enumerator without an initialiser is the previous value plus one.
class EnumCollector {
public:
    EnumCollector();
    ~EnumCollector();
    EnumCollector(const EnumCollector&) = delete;
    EnumCollector& operator=(const EnumCollector&) = delete;
    std::vector<int64_t> Take() { return std::move(_values); }
    static void Add(int64_t value);
    static int64_t Next();

private:
    std::vector<int64_t> _values;
    int64_t _next = 0;
    EnumCollector* _outer;
};

// One enumerator in the mirror struct; an initialiser may use earlier enumerators.
struct EnumValue {
    EnumValue() : value(EnumCollector::Next()) { EnumCollector::Add(value); }
    EnumValue(long long v) : value(v) { EnumCollector::Add(value); }
    EnumValue(const EnumValue&) = default;
    operator long long() const { return value; }
    long long value;
};

template <typename E>
const EnumTable*& ManualEnumTable() {
    static const EnumTable* table = nullptr;
    return table;
}

template <typename E>
concept HasMacroEnumTable = requires { PlatformEnumTable(static_cast<E*>(nullptr)); };

}  // namespace detail

// The name table of an enumeration: the macro's, else the registered one, else null.
template <typename E>
    requires std::is_enum_v<E>
const EnumTable* FindEnumTable() {
    if constexpr (detail::HasMacroEnumTable<E>)
        return &PlatformEnumTable(static_cast<E*>(nullptr));
    else
        return detail::ManualEnumTable<E>();
}

template <typename E>
concept NamedEnum = std::is_enum_v<E>;

template <NamedEnum E>
class EnumNames {
public:
    // For enumerations declared without the macros; the first registration stays.
    static void Register(std::initializer_list<std::pair<std::string_view, E>> members, bool flags = false,
                         std::string name = {}) {
        const EnumTable*& slot = detail::ManualEnumTable<E>();
        if (slot) return;
        std::vector<EnumTable::Member> list;
        for (const auto& [memberName, value] : members) list.push_back({std::string(memberName), ToInt(value)});
        static const EnumTable table(std::move(name), std::move(list), flags);
        slot = &table;
    }
    static const EnumTable* Table() { return FindEnumTable<E>(); }
    static bool IsRegistered() { return Table() != nullptr; }

    static std::vector<E> Values() {
        std::vector<E> values;
        if (const EnumTable* table = Table())
            for (const auto& m : table->Members()) values.push_back(static_cast<E>(m.value));
        return values;
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        if (const EnumTable* table = Table())
            for (const auto& m : table->Members()) names.push_back(m.name);
        return names;
    }
    static std::string ToString(E value) {
        const EnumTable* table = Table();
        return (table ? *table : EnumTable::Empty()).ToString(ToInt(value));
    }
    // Fails (value untouched) for text that names no member or a number outside the underlying type.
    static bool TryParse(std::string_view text, E& value, bool ignoreCase = false) {
        const EnumTable* table = Table();
        int64_t parsed = 0;
        if (!(table ? *table : EnumTable::Empty()).TryParse(text, parsed, ignoreCase) || !FitsUnderlying(parsed))
            return false;
        value = static_cast<E>(parsed);
        return true;
    }

    static int64_t ToInt(E value) { return static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)); }
    static bool FitsUnderlying(int64_t value) { return std::in_range<std::underlying_type_t<E>>(value); }
};

template <NamedEnum E>
std::string ToString(E value) {
    return EnumNames<E>::ToString(value);
}

template <NamedEnum E>
bool TryParse(std::string_view text, E& value, bool ignoreCase = false) {
    return EnumNames<E>::TryParse(text, value, ignoreCase);
}

}  // namespace platform

#define PLATFORM_ENUM_TABLE_BODY_(Name, flags, ...)                                                   \
    static const ::platform::EnumTable table = [] {                                                   \
        ::platform::detail::EnumCollector collector;                                                  \
        struct Mirror {                                                                               \
            ::platform::detail::EnumValue __VA_ARGS__;                                                \
        };                                                                                            \
        [[maybe_unused]] Mirror mirror;                                                               \
        return ::platform::EnumTable(#Name, #__VA_ARGS__, collector.Take(), flags);                   \
    }();                                                                                              \
    return table;

// An enumeration at namespace scope with its name table.
#define PLATFORM_ENUM(Name, ...)                                                                      \
    enum class Name : int { __VA_ARGS__ };                                                            \
    [[maybe_unused]] inline const ::platform::EnumTable& PlatformEnumTable(Name*) {                   \
        PLATFORM_ENUM_TABLE_BODY_(Name, false, __VA_ARGS__)                                           \
    }                                                                                                 \
    static_assert(true)

// The same for flags: ToString writes combinations as "A, B".
#define PLATFORM_FLAGS(Name, ...)                                                                     \
    enum class Name : int { __VA_ARGS__ };                                                            \
    [[maybe_unused]] inline const ::platform::EnumTable& PlatformEnumTable(Name*) {                   \
        PLATFORM_ENUM_TABLE_BODY_(Name, true, __VA_ARGS__)                                            \
    }                                                                                                 \
    static_assert(true)

// An enumeration inside a class body (its table is a hidden friend of the class).
#define PLATFORM_NESTED_ENUM(Name, ...)                                                               \
    enum class Name : int { __VA_ARGS__ };                                                            \
    friend const ::platform::EnumTable& PlatformEnumTable(Name*) {                                    \
        PLATFORM_ENUM_TABLE_BODY_(Name, false, __VA_ARGS__)                                           \
    }                                                                                                 \
    static_assert(true)

#define PLATFORM_NESTED_FLAGS(Name, ...)                                                              \
    enum class Name : int { __VA_ARGS__ };                                                            \
    friend const ::platform::EnumTable& PlatformEnumTable(Name*) {                                    \
        PLATFORM_ENUM_TABLE_BODY_(Name, true, __VA_ARGS__)                                            \
    }                                                                                                 \
    static_assert(true)
