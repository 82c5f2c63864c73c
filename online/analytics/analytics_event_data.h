#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace VexloEngine::Analytics {

// One value of an analytics event: an integer, a floating-point number, a boolean, a text, or no
// value. Values of different kinds never compare equal.
using AnalyticsValue = std::variant<std::monostate, std::int64_t, double, bool, std::string>;

// The parameters of an analytics event: text keys to values, kept in insertion order.
class AnalyticsEventData {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    // Adds the pair, or replaces the value of a key that is already there (keeping its place).
    void Set(std::string key, AnalyticsValue value);
    // Null when the key is absent.
    const AnalyticsValue* Find(std::string_view key) const;
    bool Remove(std::string_view key);
    bool Empty() const { return _entries.empty(); }
    std::size_t Size() const { return _entries.size(); }
    const std::vector<Entry>& Entries() const { return _entries; }
    bool operator==(const AnalyticsEventData&) const = default;

private:
    std::vector<Entry> _entries;
};

}  // namespace VexloEngine::Analytics
