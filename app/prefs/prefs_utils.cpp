/*
 * Converts bools, 64-bit integers, doubles and date-times to and from the integer and string slots
 * of Prefs, and screens stored float totals. The integer and double getters hand a parser to
 * GetStringAsValue, which gives the default for an absent key or a text that does not parse.
 * Getter and setter of a type must agree on the culture: the current one for integers, the
 * invariant one for doubles and date-times.
 */
#include "app/prefs/prefs_utils.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/text/culture.h"
#include "platform/text/number_parse.h"

namespace VexloEngine {

using platform::Prefs;
using platform::text::Culture;
using platform::text::DateTime;
using platform::text::NumberStyles;

bool PrefsUtils::GetBool(std::string_view key, bool defaultValue) {
    // The default travels through the same integer form, so an absent key gives back exactly
    // defaultValue, while a stored 2 reads as true.
    return Prefs::GetInt(key, defaultValue ? 1 : 0) != 0;
}

void PrefsUtils::SetBool(std::string_view key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }

int64_t PrefsUtils::GetLong(std::string_view key, int64_t defaultValue) {
    return GetStringAsValue<int64_t>(key, defaultValue, [](std::string_view text, int64_t& value) {
        return platform::text::TryParseInt64(text, value, NumberStyles::Integer, Culture::Current());
    });
}

void PrefsUtils::SetLong(std::string_view key, int64_t value) { SetValueAsString(key, value); }

uint64_t PrefsUtils::GetULong(std::string_view key, uint64_t defaultValue) {
    return GetStringAsValue<uint64_t>(key, defaultValue, [](std::string_view text, uint64_t& value) {
        return platform::text::TryParseUInt64(text, value, NumberStyles::Integer, Culture::Current());
    });
}

void PrefsUtils::SetULong(std::string_view key, uint64_t value) { SetValueAsString(key, value); }

float PrefsUtils::GetStoredTotal(std::string_view key, float defaultValue) {
    const float value = Prefs::GetFloat(key, defaultValue);
    // The check covers defaultValue too: a NaN default under an absent key also comes back as 0.
    // The stored value itself is not rewritten here.
    if (std::isfinite(value)) return value;
    platform::Log::Warning("[PrefsUtils] GetStoredTotal: the total stored under '" + std::string(key) +
                           "' is not a finite number; it starts again from 0");
    return 0.0f;
}

double PrefsUtils::GetDouble(std::string_view key, double defaultValue) {
    return GetStringAsValue<double>(key, defaultValue, [](std::string_view text, double& value) {
        return platform::text::TryParseDouble(text, value, NumberStyles::Any, Culture::Invariant());
    });
}

void PrefsUtils::SetDouble(std::string_view key, double value) {
    Prefs::SetString(key, platform::text::RoundTripText(value));
}

DateTime PrefsUtils::GetDateTime(std::string_view key, DateTime defaultValue) {
    const std::string text = Prefs::GetString(key);
    // An empty text is answered before parsing, so it gives the default without relying on how
    // TryParse treats it.
    if (text.empty()) return defaultValue;
    DateTime parsed;
    return DateTime::TryParse(text, parsed, Culture::Invariant(), platform::text::DateTimeStyles::None) ? parsed
                                                                                                         : defaultValue;
}

void PrefsUtils::SetDateTime(std::string_view key, DateTime value) {
    // "G" ends at the seconds, so 16:46:50.750 is stored as 16:46:50.
    Prefs::SetString(key, value.ToString("G", Culture::Invariant()));
}

void PrefsUtils::SetDate(std::string_view key, DateTime value) {
    Prefs::SetString(key, value.ToString("d", Culture::Invariant()));
}

}  // namespace VexloEngine
