#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/culture.h"
#include "platform/text/time_span.h"

namespace platform::text {

enum class DateTimeKind { Unspecified, Utc, Local };

enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Parse options, with .NET's values.
enum class DateTimeStyles : unsigned {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowInnerWhite = 4,
    AllowWhiteSpaces = 7,
    NoCurrentDateDefault = 8,
    AdjustToUniversal = 16,
    AssumeLocal = 32,
    AssumeUniversal = 64,
    RoundtripKind = 128,
};

constexpr DateTimeStyles operator|(DateTimeStyles a, DateTimeStyles b) {
    return static_cast<DateTimeStyles>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasStyle(DateTimeStyles styles, DateTimeStyles flag) {
    return (static_cast<unsigned>(styles) & static_cast<unsigned>(flag)) != 0;
}

// A date and time of day in 100-ns ticks from 0001-01-01 00:00:00 up to 9999-12-31 23:59:59.9999999
// in the proleptic Gregorian calendar, with a kind, as .NET's DateTime. Comparison looks at the
// ticks only. Nothing throws: invalid construction arguments are logged and give MinValue(), and
// arithmetic that leaves the range is logged and saturates at MinValue()/MaxValue() (keeping the kind).
class DateTime {
public:
    static constexpr int64_t MaxTicks = 3155378975999999999;

    constexpr DateTime() = default;
    // Ticks outside 0..MaxTicks are logged and give MinValue().
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Invalid components (month 13, 30 February, hour 24, ...) are logged and give MinValue().
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static constexpr DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue();
    // The system clock plus the offset (none by default): tests and the program's --away move
    // the wall clock without touching the system's.
    static DateTime UtcNow();
    static void SetUtcNowOffset(TimeSpan offset);
    static TimeSpan UtcNowOffset();
    static DateTime Now();    // local, through the system time zone
    static DateTime Today();  // local midnight

    static bool IsLeapYear(int year);           // year outside 1..9999: logged, false
    static int DaysInMonth(int year, int month);  // invalid arguments: logged, 0
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);

    int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfYear() const;
    text::DayOfWeek DayOfWeek() const;
    DateTime Date() const;  // midnight of the same day, same kind
    TimeSpan TimeOfDay() const;

    DateTime Add(TimeSpan value) const;
    DateTime AddTicks(int64_t ticks) const;
    // The double forms round to whole milliseconds, as .NET Framework does (see TimeSpan::FromSeconds).
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // The day is clamped to the end of the target month (31 January + 1 month = 28/29 February).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;
    TimeSpan Subtract(DateTime other) const { return TimeSpan(_ticks - other._ticks); }
    DateTime Subtract(TimeSpan value) const;

    // Utc and Unspecified are read as universal time; a Local value is returned unchanged. The
    // result remembers whether it is the first reading of a local hour that repeats (clocks
    // going back), as .NET's does, and keeps that through arithmetic.
    DateTime ToLocalTime() const;
    // Local and Unspecified are read as local time; a Utc value is returned unchanged. A local
    // time that occurs twice is read as standard time unless it is remembered as the first
    // reading; one that never occurs (clocks going forward) is read with the standard offset.
    DateTime ToUniversalTime() const;
    // Zero for a Utc value; for the others the system zone's offset in force at this local time.
    TimeSpan UtcOffset() const;

    DateTime operator+(TimeSpan value) const { return Add(value); }
    DateTime operator-(TimeSpan value) const { return Subtract(value); }
    TimeSpan operator-(DateTime other) const { return Subtract(other); }
    DateTime& operator+=(TimeSpan value) { return *this = Add(value); }
    DateTime& operator-=(TimeSpan value) { return *this = Subtract(value); }
    friend bool operator==(DateTime a, DateTime b) { return a._ticks == b._ticks; }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a._ticks <=> b._ticks; }

    // Standard formats: "d" "D" "t" "T" "f" "F" "g" "G" (also the default) "M"/"m" "Y"/"y" from the
    // culture; "o"/"O" (round trip), "r"/"R" (RFC 1123, no conversion), "s", "u" (invariant, no
    // conversion); "U" (converted to universal time, full pattern). Custom formats as .NET's:
    // d..dddd, M..MMMM, y..yyyyy, h hh H HH m mm s ss, f..fffffff, F..FFFFFFF, t tt, K, z zz zzz,
    // g (era), ':' and '/' (the culture's separators), '...' "..." literals, \x, %x. "z" writes
    // +00:00 for a Utc value and the local offset otherwise. A malformed format is logged and
    // gives "".
    std::string ToString(std::string_view format = "", const Culture& culture = Culture::Current()) const;

    // Reads the culture's date shapes (numbers in the order of its short date pattern, or with
    // month names as in its long date), an optional time (h:m[:s[.f]] with an optional AM/PM
    // designator), ISO 8601 ("2024-03-05T10:20:30.5+01:00") and RFC 1123
    // ("Tue, 05 Mar 2024 10:20:30 GMT"). A weekday, when present, must match the date. A missing
    // date is today. Text with a zone ("Z", "GMT", an offset) is converted to local time unless the
    // styles ask for universal time or the round-trip kind. False on anything else.
    static bool TryParse(std::string_view text, DateTime& result, const Culture& culture = Culture::Current(),
                         DateTimeStyles styles = DateTimeStyles::None);
    // Reads text in exactly the given (standard or custom) format, as .NET's ParseExact: "MM" takes
    // two digits, "M" one or two; "ddd"/"dddd" must name the weekday of the date; quoted literals
    // such as 'GMT' must match and carry no zone (use AssumeUniversal for that). Missing parts
    // default as .NET's do. An invalid format or style combination is logged; all failures give false.
    static bool TryParseExact(std::string_view text, std::string_view format, const Culture& culture,
                              DateTimeStyles styles, DateTime& result);

private:
    constexpr DateTime(int64_t ticks, DateTimeKind kind, bool firstReading)
        : _ticks(ticks), _kind(kind), _firstReading(firstReading) {}

    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
    bool _firstReading = false;
};

}  // namespace platform::text
