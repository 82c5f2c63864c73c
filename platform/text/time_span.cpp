/*
 * Builds, adds, formats and parses time spans held as one signed 64-bit count of ticks.
 * Construction from units and arithmetic go through helpers that log an error and clamp to an end
 * of the range when a result does not fit. ToString splits the ticks into a sign and non-negative
 * parts, then writes a standard layout or hands a custom one to FormatCustom. TryParse goes the
 * other way: it reads the numbers first, decides from their count what each one means, and writes
 * its result only after every check has passed.
 */
#include "platform/text/time_span.h"

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace platform::text {
namespace {

// Division truncates towards zero, so both limits lie inside the range and multiplying them back
// into ticks cannot overflow.
constexpr int64_t kMaxMilliseconds = INT64_MAX / TimeSpan::TicksPerMillisecond;
constexpr int64_t kMinMilliseconds = INT64_MIN / TimeSpan::TicksPerMillisecond;

// The range is checked before multiplying, because signed overflow is undefined. A value out of
// range is never 0, so its sign alone picks the end to clamp to.
TimeSpan FromMillisecondTotal(int64_t milliseconds, const char* operation) {
    if (milliseconds > kMaxMilliseconds || milliseconds < kMinMilliseconds) {
        Log::Error(std::string("[TimeSpan] ") + operation + ": value out of range");
        return milliseconds > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
    }
    return TimeSpan(milliseconds * TimeSpan::TicksPerMillisecond);
}

// .NET Framework's Interval: round half away from zero to whole milliseconds.
TimeSpan Interval(double value, double millisecondsPerUnit, const char* operation) {
    // Has to come first: NaN compares false with both limits below and would reach the integer
    // cast, which is undefined for it.
    if (std::isnan(value)) {
        Log::Error(std::string("[TimeSpan] ") + operation + ": value is NaN");
        return TimeSpan::Zero();
    }
    // Adds half a millisecond away from zero, and the cast below then truncates: 1.5 becomes 2.0
    // and gives 2, -1.5 gives -2, and 1.4 becomes 1.9 and gives 1.
    double milliseconds = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    // Both limits are below 2^53 in magnitude and so convert to double exactly. Infinite values
    // are caught here too.
    if (milliseconds > static_cast<double>(kMaxMilliseconds) || milliseconds < static_cast<double>(kMinMilliseconds)) {
        Log::Error(std::string("[TimeSpan] ") + operation + ": value out of range");
        return milliseconds > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
    }
    return TimeSpan(static_cast<int64_t>(milliseconds) * TimeSpan::TicksPerMillisecond);
}

// Adds or subtracts ticks and clamps on overflow. The builtins report overflow instead of running
// into undefined behaviour. Negating the smallest value computes 0 - INT64_MIN, which overflows; b
// is negative and subtracted, so the result is the maximum.
TimeSpan Saturated(int64_t a, int64_t b, bool subtract, const char* operation) {
    int64_t result = 0;
    bool overflow = subtract ? __builtin_sub_overflow(a, b, &result) : __builtin_add_overflow(a, b, &result);
    if (!overflow) return TimeSpan(result);
    Log::Error(std::string("[TimeSpan] ") + operation + ": result out of range");
    // Overflow past the top happens only when the right operand pushes upward.
    bool upward = subtract ? b < 0 : b > 0;
    return upward ? TimeSpan::MaxValue() : TimeSpan::MinValue();
}

// The magnitude of the parts, as the formats write them.
struct Parts {
    bool negative;
    int64_t days;
    int hours, minutes, seconds;
    int64_t fraction;  // ticks within the second
};

// Divides first and negates afterwards, because INT64_MIN itself has no positive counterpart in
// int64_t while its quotient and remainder do. Both carry the sign of ticks: minus one and a half
// days splits into -1 day and minus half a day, then both are flipped.
Parts Split(int64_t ticks) {
    Parts p{};
    p.negative = ticks < 0;
    int64_t days = ticks / TimeSpan::TicksPerDay;
    int64_t time = ticks % TimeSpan::TicksPerDay;
    if (p.negative) {
        days = -days;
        time = -time;
    }
    p.days = days;
    p.hours = static_cast<int>(time / TimeSpan::TicksPerHour);
    // The division gives all minutes of the day, and the remainder drops the whole hours: 3:25:45
    // has 205 minutes, and 205 % 60 is 25.
    p.minutes = static_cast<int>(time / TimeSpan::TicksPerMinute % 60);
    p.seconds = static_cast<int>(time / TimeSpan::TicksPerSecond % 60);
    p.fraction = time % TimeSpan::TicksPerSecond;
    return p;
}

// Writes the parts as the format asks and returns false at the first error, when out may already
// hold some text. The sign is not written. Characters without a case of their own are errors, so a
// colon must be quoted or escaped: hh\:mm works and hh:mm does not.
bool FormatCustom(const Parts& p, std::string_view format, std::string& out) {
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        size_t count = 1;
        switch (ch) {
            case 'd':
                count = detail::RepeatCount(format, i);
                // Eight digits are enough for the largest day count, 10675199.
                if (count > 8) return false;
                AppendPaddedInt(out, p.days, static_cast<int>(count));
                break;
            case 'h':
            case 'm':
            case 's': {
                count = detail::RepeatCount(format, i);
                if (count > 2) return false;
                int value = ch == 'h' ? p.hours : ch == 'm' ? p.minutes : p.seconds;
                AppendPaddedInt(out, value, static_cast<int>(count));
                break;
            }
            case 'f':
            case 'F':
                count = detail::RepeatCount(format, i);
                if (count > 7) return false;
                // The return value is ignored on purpose: "F" with a zero fraction writes nothing,
                // and that is not an error.
                detail::AppendFraction(out, p.fraction, static_cast<int>(count), ch == 'F');
                break;
            case '\'':
            case '"': {
                // ReadQuoted moves next past the closing quote, so count covers the text and both
                // quotes.
                size_t next = i;
                if (!detail::ReadQuoted(format, next, out)) return false;
                count = next - i;
                break;
            }
            case '%':
                // "%h" is the single-letter custom format "h"; "%%" and a trailing '%' are errors.
                if (i + 1 >= format.size() || format[i + 1] == '%') return false;
                // The recursion goes one level deep, since it gets a single character that is not
                // '%'.
                if (!FormatCustom(p, format.substr(i + 1, 1), out)) return false;
                count = 2;
                break;
            case '\\':
                if (i + 1 >= format.size()) return false;
                out += format[i + 1];
                count = 2;
                break;
            default:
                return false;
        }
        i += count;
    }
    return true;
}

std::string_view TrimWhite(std::string_view s) {
    // The range from '\t' to '\r' also takes in line feed, vertical tab and form feed.
    auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && white(s.front())) s.remove_prefix(1);
    while (!s.empty() && white(s.back())) s.remove_suffix(1);
    return s;
}

// Reads 1..maxDigits decimal digits.
bool ReadNumber(std::string_view s, size_t& pos, int64_t& value, size_t maxDigits) {
    size_t start = pos;
    value = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < maxDigits) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    // Fails without a digit, and also when another digit follows the allowed ones: "123" with a
    // limit of 2 is refused rather than read as 12. pos may have moved on failure, so callers must
    // give up.
    return pos > start && !(pos < s.size() && s[pos] >= '0' && s[pos] <= '9');
}

}  // namespace

namespace detail {

// pos must be inside the format; the result is then at least 1, which keeps FormatCustom's loop
// moving.
size_t RepeatCount(std::string_view format, size_t pos) {
    size_t end = pos;
    while (end < format.size() && format[end] == format[pos]) ++end;
    return end - pos;
}

// Expects pos on the opening quote, single or double; the other kind is plain text inside. On
// success pos ends after the closing quote. On failure it stays put, though out may have grown.
bool ReadQuoted(std::string_view format, size_t& pos, std::string& out) {
    char quote = format[pos];
    size_t i = pos + 1;
    while (i < format.size()) {
        char ch = format[i];
        if (ch == quote) {
            pos = i + 1;
            return true;
        }
        // A backslash makes the next character literal, even the closing quote.
        if (ch == '\\') {
            if (++i >= format.size()) return false;
            ch = format[i];
        }
        out += ch;
        ++i;
    }
    return false;
}

// Expects ticks within one second and 1 to 7 digits. Extra digits are cut, not rounded: 1234567
// with 3 digits gives 123. With trimZeros, 50000 ticks and 7 digits become 5 with 3 digits left,
// written as "005". A fraction trimmed to nothing writes no text and returns false.
bool AppendFraction(std::string& out, int64_t fractionTicks, int digits, bool trimZeros) {
    int64_t value = fractionTicks;
    for (int i = digits; i < 7; ++i) value /= 10;
    if (trimZeros) {
        while (digits > 0 && value % 10 == 0) {
            value /= 10;
            --digits;
        }
        if (digits == 0) return false;
    }
    AppendPaddedInt(out, value, digits);
    return true;
}

}  // namespace detail

TimeSpan::TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // int inputs cannot overflow the int64 millisecond total.
    int64_t total = (static_cast<int64_t>(days) * 86400 + static_cast<int64_t>(hours) * 3600 +
                     static_cast<int64_t>(minutes) * 60 + seconds) *
                        1000 +
                    milliseconds;
    // An int can hold far more days than the tick range, so the total may be clamped here with an
    // error logged.
    _ticks = FromMillisecondTotal(total, "TimeSpan").Ticks();
}

// The factories pass the milliseconds in one unit. Results are whole milliseconds, so
// FromSeconds(0.0004) gives zero.
TimeSpan TimeSpan::FromMilliseconds(double value) { return Interval(value, 1, "FromMilliseconds"); }
TimeSpan TimeSpan::FromSeconds(double value) { return Interval(value, 1000, "FromSeconds"); }
TimeSpan TimeSpan::FromMinutes(double value) { return Interval(value, 60000, "FromMinutes"); }
TimeSpan TimeSpan::FromHours(double value) { return Interval(value, 3600000, "FromHours"); }
TimeSpan TimeSpan::FromDays(double value) { return Interval(value, 86400000, "FromDays"); }

// Multiplying by the reciprocal, as .NET does, keeps the last bit identical to its results.
double TimeSpan::TotalDays() const { return static_cast<double>(_ticks) * (1.0 / TicksPerDay); }
double TimeSpan::TotalHours() const { return static_cast<double>(_ticks) * (1.0 / TicksPerHour); }
double TimeSpan::TotalMinutes() const { return static_cast<double>(_ticks) * (1.0 / TicksPerMinute); }
double TimeSpan::TotalSeconds() const { return static_cast<double>(_ticks) * (1.0 / TicksPerSecond); }

double TimeSpan::TotalMilliseconds() const {
    // Dividing the largest tick count gives a fraction above kMaxMilliseconds, so the ends are
    // clamped to whole limits.
    double value = static_cast<double>(_ticks) * (1.0 / TicksPerMillisecond);
    if (value > static_cast<double>(kMaxMilliseconds)) return static_cast<double>(kMaxMilliseconds);
    if (value < static_cast<double>(kMinMilliseconds)) return static_cast<double>(kMinMilliseconds);
    return value;
}

TimeSpan TimeSpan::Add(TimeSpan other) const { return Saturated(_ticks, other._ticks, false, "Add"); }
TimeSpan TimeSpan::Subtract(TimeSpan other) const { return Saturated(_ticks, other._ticks, true, "Subtract"); }
TimeSpan TimeSpan::Negate() const { return Saturated(0, _ticks, true, "Negate"); }
// Only the smallest value overflows here; it gives the maximum and logs an error.
TimeSpan TimeSpan::Duration() const { return _ticks < 0 ? Saturated(0, _ticks, true, "Duration") : *this; }

std::string TimeSpan::ToString(std::string_view format, const Culture& culture) const {
    Parts p = Split(_ticks);
    std::string out;
    // These formats ignore the culture: one day, 2:03:04 and a half is written 1.02:03:04.5000000.
    if (format.empty() || format == "c" || format == "t" || format == "T") {
        if (p.negative) out += '-';
        if (p.days != 0) {
            AppendPaddedInt(out, p.days, 1);
            out += '.';
        }
        AppendPaddedInt(out, p.hours, 2);
        out += ':';
        AppendPaddedInt(out, p.minutes, 2);
        out += ':';
        AppendPaddedInt(out, p.seconds, 2);
        if (p.fraction != 0) {
            out += '.';
            AppendPaddedInt(out, p.fraction, 7);
        }
        return out;
    }
    // "g" leaves out zero days and trailing zeros, as in 1:2:03:04.5, while "G" writes
    // 1:02:03:04.5000000. Both use the culture's decimal separator.
    if (format == "g" || format == "G") {
        bool full = format == "G";
        if (p.negative) out += '-';
        if (full || p.days != 0) {
            AppendPaddedInt(out, p.days, 1);
            out += ':';
        }
        AppendPaddedInt(out, p.hours, full ? 2 : 1);
        out += ':';
        AppendPaddedInt(out, p.minutes, 2);
        out += ':';
        AppendPaddedInt(out, p.seconds, 2);
        // For "g" a zero fraction must be skipped here, or the separator would be left with no
        // digits after it.
        if (full || p.fraction != 0) {
            out += culture.number.decimalSeparator;
            detail::AppendFraction(out, p.fraction, 7, !full);
        }
        return out;
    }
    // A single letter is never taken as a custom format; "%h" is the way to write one. Text
    // already in out is dropped on failure.
    if (format.size() == 1 || !FormatCustom(p, format, out)) {
        Log::Error("[TimeSpan] ToString: invalid format \"" + std::string(format) + "\"");
        return {};
    }
    return out;
}

bool TimeSpan::TryParse(std::string_view text, TimeSpan& result, const Culture& culture) {
    std::string_view s = TrimWhite(text);
    size_t pos = 0;
    bool negative = pos < s.size() && s[pos] == '-';
    if (negative) ++pos;

    // d, or [d.]h:m[:s], or d:h:m:s; then an optional fraction after s.
    int64_t days = 0;
    bool daysGiven = false;
    int64_t numbers[4] = {};
    int count = 0;
    // The first number may turn out to be days, so it gets eight digits; if it is hours, the range
    // check near the end still applies.
    if (!ReadNumber(s, pos, numbers[0], 8)) return false;
    count = 1;
    // A point after the first number makes that number the days, and the hours are read into its
    // slot.
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        days = numbers[0];
        daysGiven = true;
        if (!ReadNumber(s, pos, numbers[0], 2)) return false;
    }
    int maxCount = daysGiven ? 3 : 4;
    while (count < maxCount && pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!ReadNumber(s, pos, numbers[count], 2)) return false;
        ++count;
    }
    int64_t fraction = 0;
    std::string_view decimal = culture.number.decimalSeparator;
    // A fraction is read only after seconds. The point is accepted in every culture, next to the
    // culture's own separator.
    if (count >= 3 && pos < s.size()) {
        size_t separator = s[pos] == '.'                                    ? 1
                           : !decimal.empty() && s.substr(pos).starts_with(decimal) ? decimal.size()
                                                                            : 0;
        if (separator != 0) {
            pos += separator;
            size_t start = pos;
            if (!ReadNumber(s, pos, fraction, 7)) return false;
            // Scales the digits to ticks: "5" becomes 5000000 and "05" becomes 500000.
            for (size_t digits = pos - start; digits < 7; ++digits) fraction *= 10;
        }
    }
    if (pos != s.size()) return false;

    int64_t hours = 0, minutes = 0, seconds = 0;
    if (count == 1 && !daysGiven) {
        days = numbers[0];
    } else if (count == 1) {
        return false;  // "d.h" lacks the minutes
    } else {
        // With four numbers the first is the days, so hours start at index 1: "1:2:3:4" is 1 day,
        // 2 hours, 3 minutes and 4 seconds.
        int first = count == 4 ? 1 : 0;
        if (count == 4) days = numbers[0];
        hours = numbers[first];
        minutes = numbers[first + 1];
        seconds = count - first == 3 ? numbers[first + 2] : 0;
    }
    if (hours > 23 || minutes > 59 || seconds > 59) return false;
    constexpr uint64_t kMaxDays = INT64_MAX / TicksPerDay;
    if (static_cast<uint64_t>(days) > kMaxDays) return false;
    // Below kMaxDays + 1 days the magnitude fits in a uint64; the sign decides the limit.
    uint64_t magnitude = static_cast<uint64_t>(days) * TicksPerDay +
                         static_cast<uint64_t>(hours * TicksPerHour + minutes * TicksPerMinute +
                                               seconds * TicksPerSecond + fraction);
    // The negative side reaches one tick further, so the smallest value can be read back.
    uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
    if (magnitude > limit) return false;
    // Negating in unsigned arithmetic wraps without overflow, so a magnitude of 2^63 becomes
    // INT64_MIN.
    result = TimeSpan(negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude));
    return true;
}

}  // namespace platform::text
