#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/culture.h"

namespace platform::text {

// A signed length of time in 100-nanosecond ticks, as .NET's TimeSpan.
// Arithmetic that leaves the int64 range is logged and saturates at MinValue/MaxValue.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    // Components may be out of their usual ranges (90 minutes is fine); a total beyond the
    // range is logged and saturates.
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
    // As .NET Framework does, the double inputs are rounded half away from zero to whole
    // milliseconds (FromSeconds(0.0004) is zero, FromSeconds(1.0005) is 1.001 s). NaN is logged
    // and gives Zero; values beyond the range are logged and saturate.
    static TimeSpan FromMilliseconds(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromDays(double value);

    constexpr int64_t Ticks() const { return _ticks; }
    // Parts truncate toward zero and carry the sign of the span.
    int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>((_ticks / TicksPerHour) % 24); }
    int Minutes() const { return static_cast<int>((_ticks / TicksPerMinute) % 60); }
    int Seconds() const { return static_cast<int>((_ticks / TicksPerSecond) % 60); }
    int Milliseconds() const { return static_cast<int>((_ticks / TicksPerMillisecond) % 1000); }
    double TotalDays() const;
    double TotalHours() const;
    double TotalMinutes() const;
    double TotalSeconds() const;
    double TotalMilliseconds() const;

    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;    // -MinValue saturates to MaxValue
    TimeSpan Duration() const;  // absolute value, saturating likewise

    TimeSpan operator+(TimeSpan other) const { return Add(other); }
    TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
    TimeSpan operator-() const { return Negate(); }
    TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
    TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }
    friend constexpr bool operator==(TimeSpan a, TimeSpan b) = default;
    friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) = default;

    // "" and "c" (also "t", "T"): [-][d.]hh:mm:ss[.fffffff]. "g": [-][d:]h:mm:ss[.FFFFFFF] and
    // "G": [-]d:hh:mm:ss.fffffff, both with the culture's decimal separator. Custom formats:
    // d..dddddddd, h/hh, m/mm, s/ss, f..fffffff, F..FFFFFFF, '...' or "..." literals, \x, %x;
    // they write the parts without a sign. A malformed format is logged and gives "".
    std::string ToString(std::string_view format = "", const Culture& culture = Culture::Current()) const;

    // [ws][-]{ d | [d.]h:m[:s[.f]] | d:h:m:s[.f] }[ws], hours 0-23, minutes and seconds 0-59,
    // up to 7 fraction digits ('.' or the culture's decimal separator). False on anything else.
    static bool TryParse(std::string_view text, TimeSpan& result, const Culture& culture = Culture::Current());

private:
    int64_t _ticks = 0;
};

// Pattern scanning shared by the TimeSpan and DateTime custom formats.
namespace detail {
// How many times format[pos] repeats from pos on.
size_t RepeatCount(std::string_view format, size_t pos);
// format[pos] is a quote; appends the quoted text (\x escapes x) and moves pos past the closing
// quote. False when the quote is not closed.
bool ReadQuoted(std::string_view format, size_t& pos, std::string& out);
// Appends the first `digits` (1-7) digits of a fraction of a second given in ticks; with
// trimZeros ("F") trailing zeros go and an all-zero fraction writes nothing. True if it wrote.
bool AppendFraction(std::string& out, int64_t fractionTicks, int digits, bool trimZeros);
}  // namespace detail

}  // namespace platform::text
