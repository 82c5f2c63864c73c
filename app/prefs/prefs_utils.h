#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/prefs/prefs.h"
#include "platform/text/date_time.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

// Typed access to the preference storage for the types it has no slot for: bools as the
// integers 0 and 1, 64-bit integers as current-culture text, doubles as the shortest
// invariant text that reads back exactly, date-times as invariant "MM/dd/yyyy HH:mm:ss".
class PrefsUtils {
public:
    template <typename ValueT>
    using TryParseValue = std::function<bool(std::string_view text, ValueT& value)>;

    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
    static int64_t GetLong(std::string_view key, int64_t defaultValue);
    static void SetLong(std::string_view key, int64_t value);
    static uint64_t GetULong(std::string_view key, uint64_t defaultValue);
    static void SetULong(std::string_view key, uint64_t value);
    static double GetDouble(std::string_view key, double defaultValue);
    // A stored running total (a float): one that is not a finite number could never recover,
    // so it is logged and read as 0.
    static float GetStoredTotal(std::string_view key, float defaultValue);
    static void SetDouble(std::string_view key, double value);
    // The default when the text is missing, empty or not an invariant date-time.
    static platform::text::DateTime GetDateTime(std::string_view key, platform::text::DateTime defaultValue);
    // Whole seconds; the fraction and the kind are not stored.
    static void SetDateTime(std::string_view key, platform::text::DateTime value);
    // The date part alone ("MM/dd/yyyy"); GetDateTime reads it back at midnight.
    static void SetDate(std::string_view key, platform::text::DateTime value);

    template <typename ValueT>
    static ValueT GetStringAsValue(std::string_view key, ValueT defaultValue, const TryParseValue<ValueT>& tryParse) {
        if (!platform::Prefs::HasKey(key)) return defaultValue;
        ValueT parsed{};
        return tryParse(platform::Prefs::GetString(key), parsed) ? parsed : defaultValue;
    }

    // The value's default text in the current culture.
    template <typename ValueT>
    static void SetValueAsString(std::string_view key, ValueT value) {
        platform::Prefs::SetString(key, platform::text::ToString(value));
    }
};

}  // namespace VexloEngine
