/*
 * Implements a date and time held as 100-nanosecond ticks since 0001-01-01, plus a kind:
 * universal, local or unspecified. Arithmetic works on the ticks, and calendar parts are split out
 * of the day number on demand. Formatting expands a one-letter format into a pattern and walks
 * that pattern. Parsing has two stages: an exact or a general reader moves a cursor over the text
 * and collects fields, then Finish fills in defaults, checks them and applies the zone. Local
 * offsets come from the system's time zone rules.
 */
#include "platform/text/date_time.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "platform/core/log.h"
#include "platform/text/number_format.h"
#include "platform/text/ascii.h"

namespace platform::text {
namespace {

constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
// Ticks from 0001-01-01 to 1970-01-01: 719162 days of 864000000000 ticks.
constexpr int64_t kUnixEpochTicks = 621355968000000000;
// Zones read from text may lie at most 14 hours either side of universal time.
constexpr int64_t kMaxOffsetTicks = 14 * TimeSpan::TicksPerHour;

// Days before each month, with the year's length at the end, so month m has days[m] - days[m - 1]
// days: February has 59 - 31 = 28.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

bool LeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Gives nothing for a date that does not exist, which lets callers use it as the validity check as
// well.
std::optional<int64_t> DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
    const int* days = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    if (day < 1 || day > days[month] - days[month - 1]) return std::nullopt;
    int64_t y = year - 1;
    // Whole years first, with their leap days, then the days of this year. For 2024-03-01: 2023 *
    // 365 + 505 - 20 + 5 = 738885, plus 60 days before March, gives day 738945.
    int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * kTicksPerDay;
}

// Hour 24 and second 60 are refused, so the result is below one day.
std::optional<int64_t> TimeToTicks(int hour, int minute, int second, int millisecond = 0) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return std::nullopt;
    return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
           millisecond * TimeSpan::TicksPerMillisecond;
}

struct CivilDate {
    int year, month, day, dayOfYear;
};

// 400-, 100- and 4-year cycles from day 0, as .NET's GetDatePart.
CivilDate SplitDate(int64_t ticks) {
    int n = static_cast<int>(ticks / kTicksPerDay);
    int y400 = n / 146097;
    n -= y400 * 146097;
    int y100 = n / 36524;
    // The last day of a 400-year cycle is number 146096, and 146096 / 36524 is 4 although the
    // centuries run from 0 to 3. The cap keeps 31 December 2000 in the year 2000.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    int y4 = n / 1461;
    n -= y4 * 1461;
    int y1 = n / 365;
    // The same correction for the last day of a leap year: day 1460 of a 4-year cycle divides to 4
    // but belongs to year 3.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    CivilDate date{};
    date.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    date.dayOfYear = n + 1;
    // The fourth year of a block is a leap year unless it ends a century (y4 is 24), and then only
    // the fourth century's end counts: 2000 is one, 1900 is not.
    bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // Dividing by 32 never overshoots the month, so the search only has to move forward. Day 59 of
    // a common year starts at month 2 and, as 59 >= days[2], moves on to March.
    int m = (n >> 5) + 1;
    while (n >= days[m]) ++m;
    date.month = m;
    date.day = n - days[m - 1] + 1;
    return date;
}

// 0001-01-01 was a Monday.
int WeekdayOf(int64_t ticks) { return static_cast<int>((ticks / kTicksPerDay + 1) % 7); }

// Limits silently, for callers that must not log. Arithmetic that should report an error goes
// through OutOfRange instead.
int64_t ClampTicks(int64_t ticks) { return ticks < 0 ? 0 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks; }

// --- system time zone ---------------------------------------------------------------------------

struct ZoneOffset {
    // Added to universal time to get local time, so it is positive east of Greenwich.
    int64_t ticks;
    bool daylight;
};

ZoneOffset OffsetAtUtc(int64_t utcTicks) {
    int64_t sinceEpoch = utcTicks - kUnixEpochTicks;
    int64_t seconds = sinceEpoch / TimeSpan::TicksPerSecond;
    // Division truncates toward zero, so an instant one tick before 1970 would land on second 0.
    // This moves it down to second -1, where it belongs.
    if (sinceEpoch % TimeSpan::TicksPerSecond < 0) --seconds;
    time_t t = static_cast<time_t>(seconds);
    tm local{};
    // An instant the system cannot convert is treated as having no offset.
    if (localtime_r(&t, &local) == nullptr) return {0, false};
    return {static_cast<int64_t>(local.tm_gmtoff) * TimeSpan::TicksPerSecond, local.tm_isdst > 0};
}

// The offset in force at a local wall-clock time. The offsets a day either side are the
// candidates; one that maps back onto itself is in force. When both do (the hour that repeats
// as clocks go back) the first reading takes the earlier offset if asked, else standard time
// wins, as it does when neither does (the hour skipped as clocks go forward).
int64_t OffsetAtLocal(int64_t localTicks, bool firstReading) {
    // The local time is used here as if it were universal. That is close enough, since a day is
    // longer than any zone offset, so the two samples enclose a clock change near this time.
    ZoneOffset before = OffsetAtUtc(localTicks - kTicksPerDay);
    ZoneOffset after = OffsetAtUtc(localTicks + kTicksPerDay);
    if (before.ticks == after.ticks) return before.ticks;
    // Take a change between +1 and +2 hours at 01:00 universal time. In autumn, 02:30 holds for
    // both offsets, as 00:30 is still +2 and 01:30 already +1. In spring, 02:30 holds for neither,
    // as 01:30 is already +2 and 00:30 still +1.
    bool beforeHolds = OffsetAtUtc(localTicks - before.ticks).ticks == before.ticks;
    bool afterHolds = OffsetAtUtc(localTicks - after.ticks).ticks == after.ticks;
    if (beforeHolds != afterHolds) return beforeHolds ? before.ticks : after.ticks;
    if (beforeHolds && firstReading) return before.ticks;
    if (before.daylight != after.daylight) return before.daylight ? after.ticks : before.ticks;
    // Reached when the daylight flags are equal, for example when a zone changes its standard
    // offset. The later offset is used.
    return after.ticks;
}

// --- formatting ---------------------------------------------------------------------------------

constexpr std::string_view kRoundTripPattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
// The quotes keep the culture's own separators out of these patterns. GMT and Z are plain text as
// well: writing them does not shift the clock to universal time.
constexpr std::string_view kRfc1123Pattern = "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
constexpr std::string_view kSortablePattern = "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
constexpr std::string_view kUniversalSortablePattern = "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";

// The pattern a one-letter standard format stands for; "o", "r", "s" and "u" switch to the
// invariant names. False for a letter that is no standard format.
bool ExpandStandard(char letter, const DateTimeFormatInfo*& info, std::string& pattern) {
    // Bound before info is redirected at the end, so the cultural patterns below are taken from
    // the caller's culture.
    const DateTimeFormatInfo& c = *info;
    switch (letter) {
        case 'd': pattern = c.shortDatePattern; return true;
        case 'D': pattern = c.longDatePattern; return true;
        case 't': pattern = c.shortTimePattern; return true;
        case 'T': pattern = c.longTimePattern; return true;
        case 'f': pattern = c.longDatePattern + " " + c.shortTimePattern; return true;
        case 'F':
        case 'U': pattern = c.fullDateTimePattern; return true;
        case 'g': pattern = c.shortDatePattern + " " + c.shortTimePattern; return true;
        case 'G': pattern = c.shortDatePattern + " " + c.longTimePattern; return true;
        case 'M':
        case 'm': pattern = c.monthDayPattern; return true;
        case 'Y':
        case 'y': pattern = c.yearMonthPattern; return true;
        case 'o':
        case 'O': pattern = kRoundTripPattern; break;
        case 'r':
        case 'R': pattern = kRfc1123Pattern; break;
        case 's': pattern = kSortablePattern; break;
        case 'u': pattern = kUniversalSortablePattern; break;
        default: return false;
    }
    // Reached by the cases that leave with break. Their names must be invariant as well, or "r"
    // would print German weekdays under a German culture.
    info = &Culture::Invariant().dateTime;
    return true;
}

void AppendOffset(std::string& out, int64_t offsetTicks, size_t tokenLength) {
    out += offsetTicks < 0 ? '-' : '+';
    // Splitting the magnitude keeps hours and minutes on the same side of zero. For five and a
    // half hours, "z" gives +5, "zz" gives +05 and "zzz" gives +05:30.
    int64_t magnitude = offsetTicks < 0 ? -offsetTicks : offsetTicks;
    int64_t hours = magnitude / TimeSpan::TicksPerHour;
    AppendPaddedInt(out, hours, tokenLength == 1 ? 1 : 2);
    if (tokenLength >= 3) {
        out += ':';
        AppendPaddedInt(out, magnitude / TimeSpan::TicksPerMinute % 60, 2);
    }
}

// Bytes of the first UTF-8 character of s.
std::string_view FirstCharacter(std::string_view s) {
    if (s.empty()) return s;
    unsigned char lead = static_cast<unsigned char>(s[0]);
    // The lead byte tells how long the sequence is, so a designator's first letter is not cut in
    // the middle when it is not ASCII.
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return s.substr(0, length);
}

// Appends value written in a custom pattern. Each case sets count to the pattern characters it
// used, and the loop advances by that. On false, the pattern is malformed and out may already hold
// part of the text, which the caller has to drop.
bool FormatCustom(DateTime value, std::string_view format, const DateTimeFormatInfo& info, std::string& out) {
    int64_t ticks = value.Ticks();
    CivilDate date = SplitDate(ticks);
    int64_t time = ticks % kTicksPerDay;
    int hour = static_cast<int>(time / TimeSpan::TicksPerHour);
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        size_t count = 1;
        switch (ch) {
            case 'g':
                count = detail::RepeatCount(format, i);
                out += "A.D.";
                break;
            case 'h':
            case 'H':
            case 'm':
            case 's': {
                count = detail::RepeatCount(format, i);
                // On the 12-hour clock both midnight and noon are 12: hour 0 gives 12, hour 13
                // gives 1.
                int part = ch == 'h'   ? (hour % 12 == 0 ? 12 : hour % 12)
                           : ch == 'H' ? hour
                           : ch == 'm' ? static_cast<int>(time / TimeSpan::TicksPerMinute % 60)
                                       : static_cast<int>(time / TimeSpan::TicksPerSecond % 60);
                // Runs longer than two letters still pad to two digits.
                AppendPaddedInt(out, part, count == 1 ? 1 : 2);
                break;
            }
            case 'f':
            case 'F':
                count = detail::RepeatCount(format, i);
                // A tick is the seventh decimal of a second, so there is no eighth digit to print.
                if (count > 7) return false;
                // An empty "F" takes the '.' before it along, so "ss.FFF" of a whole second is "ss".
                if (!detail::AppendFraction(out, time % TimeSpan::TicksPerSecond, static_cast<int>(count), ch == 'F') &&
                    !out.empty() && out.back() == '.')
                    out.pop_back();
                break;
            case 't': {
                count = detail::RepeatCount(format, i);
                // Noon itself already counts as PM.
                const std::string& designator = hour < 12 ? info.amDesignator : info.pmDesignator;
                out += count == 1 ? FirstCharacter(designator) : std::string_view(designator);
                break;
            }
            case 'd':
                count = detail::RepeatCount(format, i);
                if (count <= 2) {
                    AppendPaddedInt(out, date.day, static_cast<int>(count));
                } else {
                    int weekday = WeekdayOf(ticks);
                    out += count == 3 ? info.abbreviatedDayNames[weekday] : info.dayNames[weekday];
                }
                break;
            case 'M':
                count = detail::RepeatCount(format, i);
                if (count <= 2)
                    AppendPaddedInt(out, date.month, static_cast<int>(count));
                else
                    out += count == 3 ? info.abbreviatedMonthNames[date.month - 1] : info.monthNames[date.month - 1];
                break;
            case 'y':
                count = detail::RepeatCount(format, i);
                // For 2005, "y" gives 5, "yy" gives 05 and "yyyyy" gives 02005: from three letters
                // on, the whole year is padded to the run's length.
                AppendPaddedInt(out, count <= 2 ? date.year % 100 : date.year, static_cast<int>(count));
                break;
            case 'z':
                count = detail::RepeatCount(format, i);
                // An unspecified value is treated as local here and prints the system zone's
                // offset. With "K" it prints nothing.
                AppendOffset(out, value.UtcOffset().Ticks(), count);
                break;
            case 'K':
                if (value.Kind() == DateTimeKind::Utc)
                    out += 'Z';
                else if (value.Kind() == DateTimeKind::Local)
                    AppendOffset(out, value.UtcOffset().Ticks(), 3);
                break;
            case ':': out += info.timeSeparator; break;
            case '/': out += info.dateSeparator; break;
            case '\'':
            case '"': {
                size_t next = i;
                // ReadQuoted moves next behind the quoted run, and count takes the distance so
                // that the loop skips all of it.
                if (!detail::ReadQuoted(format, next, out)) return false;
                count = next - i;
                break;
            }
            case '%':
                // "%d" is the one-letter custom format "d"; "%%" and a trailing '%' are errors.
                if (i + 1 >= format.size() || format[i + 1] == '%') return false;
                // Passing one letter keeps the letters behind it out of the run. The recursion
                // goes one level deep, as a second '%' was refused above.
                if (!FormatCustom(value, format.substr(i + 1, 1), info, out)) return false;
                count = 2;
                break;
            case '\\':
                if (i + 1 >= format.size()) return false;
                out += format[i + 1];
                count = 2;
                break;
            default: out += ch; break;
        }
        i += count;
    }
    return true;
}

// --- parsing ------------------------------------------------------------------------------------

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as letters, so the UTF-8 bytes of "é" or "ä" belong to the word around
// them.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}
// What the parsers collected; -1 is "not given".
struct Fields {
    // Zero cannot mark an absent field, because midnight has hour 0 and Finish treats a missing
    // hour differently from a missing year.
    int year = -1, month = -1, day = -1;
    int hour = -1, minute = -1, second = -1;
    int64_t fraction = 0;  // ticks
    int dayOfWeek = -1;
    enum class Mark { None, Am, Pm } mark = Mark::None;
    bool hour12 = false;  // hours were read on a 12-hour clock
    bool zoneUsed = false;
    bool zoneUtc = false;  // the zone was written as "Z"
    int64_t offset = 0;
};

// A field read twice must read the same both times.
bool SetOnce(int& field, int value) {
    if (field != -1 && field != value) return false;
    field = value;
    return true;
}

// A text may give its zone more than once as long as the offsets agree. Once some part was written
// as "Z", the mark stays set.
bool SetZone(Fields& f, int64_t offset, bool utc) {
    if (f.zoneUsed && f.offset != offset) return false;
    f.zoneUsed = true;
    f.offset = offset;
    f.zoneUtc = f.zoneUtc || utc;
    return true;
}

// A reading position in text that it does not own, so the text has to outlive it. The matching
// methods and Digits move forward only on success, which lets callers try one alternative after
// another. Code that combines several steps saves Position first and goes back with Seek.
class Cursor {
public:
    explicit Cursor(std::string_view text) : _s(text) {}
    bool AtEnd() const { return _pos >= _s.size(); }
    char Peek(size_t ahead = 0) const { return _pos + ahead < _s.size() ? _s[_pos + ahead] : '\0'; }
    std::string_view Rest() const { return _s.substr(_pos); }
    size_t Position() const { return _pos; }
    void Seek(size_t pos) { _pos = pos; }
    void Skip(size_t n) { _pos += n; }
    void SkipWhite() {
        while (!AtEnd() && IsWhite(_s[_pos])) ++_pos;
    }
    bool Match(char c) {
        // Peek gives a NUL past the end, so without AtEnd a search for that character would
        // succeed there and move beyond the text.
        if (Peek() != c || AtEnd()) return false;
        ++_pos;
        return true;
    }
    bool Match(std::string_view word) {
        // An empty word is no match. Otherwise a culture with an empty separator or designator
        // would appear to succeed without reading anything.
        if (word.empty() || !Rest().starts_with(word)) return false;
        _pos += word.size();
        return true;
    }
    bool MatchIgnoreCase(std::string_view word) {
        if (word.empty() || !StartsWithIgnoreCase(Rest(), word)) return false;
        _pos += word.size();
        return true;
    }
    // minDigits..maxDigits decimal digits; the digits after maxDigits are left in place. Values
    // past nine digits, wrong for every field, stop growing.
    bool Digits(size_t minDigits, size_t maxDigits, int& value) {
        size_t start = _pos;
        int64_t v = 0;
        while (_pos - start < maxDigits && IsDigit(Peek())) {
            int digit = _s[_pos++] - '0';
            if (v < 1000000000) v = v * 10 + digit;
        }
        // With minDigits 0 this cannot fail: text without digits gives the value 0 and leaves the
        // position alone.
        if (_pos - start < minDigits) {
            _pos = start;
            return false;
        }
        value = static_cast<int>(v);
        return true;
    }
    // The longest name (ignoring ASCII case) that the text starts with; -1 without one. With
    // wholeWord the name must not run on into further letters.
    int MatchName(const std::string* names, size_t count, bool wholeWord) {
        int best = -1;
        size_t bestLength = 0;
        for (size_t i = 0; i < count; ++i) {
            const std::string& name = names[i];
            // Only a longer name replaces the best so far, so the order of the array does not
            // matter. The test also skips empty names, which the call to back() below relies on.
            if (name.size() <= bestLength || !StartsWithIgnoreCase(Rest(), name)) continue;
            // "Mar" is thus not found at the start of "Market". A name that ends in a dot, such as
            // "janv.", closes the word by itself.
            if (wholeWord && IsLetter(Peek(name.size())) && IsLetter(name.back())) continue;
            best = static_cast<int>(i);
            bestLength = name.size();
        }
        if (best >= 0) _pos += bestLength;
        return best;
    }

private:
    std::string_view _s;
    size_t _pos = 0;
};

// The window runs from 1930 to 2029: 29 is 2029 and 30 is 1930.
int FourDigitYear(int twoDigits) { return twoDigits + (twoDigits > 29 ? 1900 : 2000); }

// sign, hours (1-2 digits for "z" and "zzz", 2 for "zz"), then for "zzz" [:]mm.
bool ReadOffset(Cursor& c, size_t tokenLength, int64_t& offset) {
    // The position is not restored on failure, so a caller that wants to try another form has to
    // seek back itself.
    bool negative = c.Peek() == '-';
    if (!c.Match('+') && !c.Match('-')) return false;
    int hours = 0, minutes = 0;
    if (!c.Digits(tokenLength == 2 ? 2 : 1, 2, hours)) return false;
    if (tokenLength >= 3) {
        c.Match(':');
        if (!c.Digits(2, 2, minutes) || minutes > 59) return false;
    }
    offset = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute;
    // The sign applies to the sum, so "-03:30" is 210 minutes below zero and not three hours less
    // thirty minutes.
    if (negative) offset = -offset;
    return true;
}

bool ReadMark(Cursor& c, const DateTimeFormatInfo& info, bool abbreviated, Fields& f) {
    Fields::Mark mark = Fields::Mark::None;
    if (abbreviated) {
        // "t": the designator's first letter, as written.
        std::string_view am = FirstCharacter(info.amDesignator), pm = FirstCharacter(info.pmDesignator);
        // AM is tried first, so it wins in a culture where both designators begin with the same
        // letter.
        if (c.Match(am))
            mark = Fields::Mark::Am;
        else if (c.Match(pm))
            mark = Fields::Mark::Pm;
    } else if (c.MatchIgnoreCase(info.amDesignator)) {
        mark = Fields::Mark::Am;
    } else if (c.MatchIgnoreCase(info.pmDesignator)) {
        mark = Fields::Mark::Pm;
    }
    // A culture with an empty designator writes that half of the day without one.
    if (mark == Fields::Mark::None && info.amDesignator.empty()) mark = Fields::Mark::Am;
    if (mark == Fields::Mark::None && info.pmDesignator.empty()) mark = Fields::Mark::Pm;
    // Fails when no mark was found, and also when it contradicts one read earlier in the same
    // text.
    if (mark == Fields::Mark::None || (f.mark != Fields::Mark::None && f.mark != mark)) return false;
    f.mark = mark;
    return true;
}

bool ReadEra(Cursor& c) { return c.MatchIgnoreCase("A.D.") || c.MatchIgnoreCase("AD"); }

// Mismatch means the text does not fit, Malformed that the pattern itself is wrong. TryParseExact
// logs the second and quietly returns false for the first.
enum class PatternResult { Match, Mismatch, Malformed };

// Reads text against a custom pattern, as .NET's ParseExact does.
PatternResult ParseByPattern(Cursor& c, std::string_view format, const DateTimeFormatInfo& info, DateTimeStyles styles,
                    Fields& f) {
    bool innerWhite = HasStyle(styles, DateTimeStyles::AllowInnerWhite);
    size_t i = 0;
    while (i < format.size()) {
        // Runs before each pattern element, so with this style blanks may stand between any two of
        // them.
        if (innerWhite) c.SkipWhite();
        char ch = format[i];
        size_t count = 1;
        int value = 0;
        switch (ch) {
            case 'y':
                count = detail::RepeatCount(format, i);
                // A single "y" takes one or two digits. Longer runs need exactly as many digits as
                // letters, so "yyyy" does not accept 987.
                if (!c.Digits(count == 1 ? 1 : count, count == 1 ? 2 : count, value)) return PatternResult::Mismatch;
                if (count <= 2) {
                    value = FourDigitYear(value);
                }
                if (!SetOnce(f.year, value)) return PatternResult::Mismatch;
                break;
            case 'M':
                count = detail::RepeatCount(format, i);
                if (count <= 2) {
                    if (!c.Digits(count, 2, value)) return PatternResult::Mismatch;
                } else {
                    const auto& names = count == 3 ? info.abbreviatedMonthNames : info.monthNames;
                    // MatchName counts from zero and gives -1 for no match, so adding one yields
                    // the month number, or 0 for none.
                    value = c.MatchName(names.data(), names.size(), false) + 1;
                    if (value == 0) return PatternResult::Mismatch;
                }
                if (!SetOnce(f.month, value)) return PatternResult::Mismatch;
                break;
            case 'd':
                count = detail::RepeatCount(format, i);
                if (count <= 2) {
                    if (!c.Digits(count, 2, value) || !SetOnce(f.day, value)) return PatternResult::Mismatch;
                } else {
                    const auto& names = count == 3 ? info.abbreviatedDayNames : info.dayNames;
                    value = c.MatchName(names.data(), names.size(), false);
                    if (value < 0 || !SetOnce(f.dayOfWeek, value)) return PatternResult::Mismatch;
                }
                break;
            case 'g':
                count = detail::RepeatCount(format, i);
                if (!ReadEra(c)) return PatternResult::Mismatch;
                break;
            case 'h':
            case 'H':
            case 'm':
            case 's': {
                count = detail::RepeatCount(format, i);
                if (!c.Digits(count == 1 ? 1 : 2, 2, value)) return PatternResult::Mismatch;
                // "h" and "H" share one field, so a pattern that uses both needs the same number
                // for each.
                int& field = ch == 'm' ? f.minute : ch == 's' ? f.second : f.hour;
                if (!SetOnce(field, value)) return PatternResult::Mismatch;
                if (ch == 'h') f.hour12 = true;
                break;
            }
            case 'f':
            case 'F': {
                count = detail::RepeatCount(format, i);
                if (count > 7) return PatternResult::Malformed;
                size_t start = c.Position();
                // No digits at all are accepted here. "f" then insists on the full count below,
                // while "F" takes what there is.
                c.Digits(0, count, value);
                size_t digits = c.Position() - start;
                if (ch == 'f' && digits < count) return PatternResult::Mismatch;
                int64_t fraction = value;
                // Scales the digits to ticks: "25" is multiplied by ten five times and gives
                // 2500000, a quarter of a second.
                for (size_t k = digits; k < 7; ++k) fraction *= 10;
                if (digits > 0) f.fraction = fraction;
                break;
            }
            case 't':
                count = detail::RepeatCount(format, i);
                if (!ReadMark(c, info, count == 1, f)) return PatternResult::Mismatch;
                break;
            case 'z': {
                count = detail::RepeatCount(format, i);
                int64_t offset = 0;
                if (!ReadOffset(c, count, offset) || !SetZone(f, offset, false)) return PatternResult::Mismatch;
                break;
            }
            case 'K':
                // If neither Z nor a sign follows, "K" matches nothing and the zone stays open,
                // just as formatting an unspecified value writes nothing.
                if (c.Match('Z')) {
                    if (!SetZone(f, 0, true)) return PatternResult::Mismatch;
                } else if (c.Peek() == '+' || c.Peek() == '-') {
                    int64_t offset = 0;
                    if (!ReadOffset(c, 3, offset) || !SetZone(f, offset, false)) return PatternResult::Mismatch;
                }
                break;
            case 'Z':
                // An unquoted Z stands for a zone name.
                if (!(c.Match("GMT") || c.Match('Z')) || !SetZone(f, 0, true)) return PatternResult::Mismatch;
                break;
            case ':':
                if (!c.Match(':') && !c.Match(info.timeSeparator)) return PatternResult::Mismatch;
                break;
            case '/':
                // Unlike the colon above, a slash in the pattern accepts the culture's separator
                // alone: under German, "dd/MM" reads 05.03 but not 05/03.
                if (!c.Match(info.dateSeparator)) return PatternResult::Mismatch;
                break;
            case '\'':
            case '"': {
                size_t next = i;
                std::string literal;
                if (!detail::ReadQuoted(format, next, literal)) return PatternResult::Malformed;
                count = next - i;
                // Compared character by character, because a blank inside the quotes may stand for
                // any number of blanks when inner white space is allowed.
                for (char lc : literal) {
                    if (lc == ' ' && innerWhite)
                        c.SkipWhite();
                    else if (!c.Match(lc))
                        return PatternResult::Mismatch;
                }
                break;
            }
            case '%':
                // The next letter stands alone as a custom format: just read it next.
                if (i + 1 >= format.size() || format[i + 1] == '%') return PatternResult::Malformed;
                // Count stays 1, so only the percent sign is passed over.
                break;
            case '\\':
                if (i + 1 >= format.size()) return PatternResult::Malformed;
                if (!c.Match(format[i + 1])) return PatternResult::Mismatch;
                count = 2;
                break;
            case '.':
                if (!c.Match('.')) {
                    // ".FFF" without the dot in the text: the fraction is absent.
                    if (i + 1 >= format.size() || format[i + 1] != 'F') return PatternResult::Mismatch;
                    // Skips the dot together with the run of F, as there is no fraction left to
                    // look for.
                    count = 1 + detail::RepeatCount(format, i + 1);
                }
                break;
            default:
                if (ch == ' ') {
                    // With inner white space allowed, the skip at the top of the loop has already
                    // taken the blanks, so a blank in the pattern also matches none.
                    if (!innerWhite && !c.Match(' ')) return PatternResult::Mismatch;
                } else if (format.substr(i).starts_with("GMT")) {
                    // An unquoted GMT marks universal time.
                    if (!c.Match("GMT") || !SetZone(f, 0, false)) return PatternResult::Mismatch;
                    // Takes all three letters at once, or M would next be read as a month. The
                    // zone is not marked as "Z", so RoundtripKind does not keep such a time
                    // universal.
                    count = 3;
                } else if (!c.Match(ch)) {
                    return PatternResult::Mismatch;
                }
                break;
        }
        i += count;
    }
    return PatternResult::Match;
}

// The order of day, month and year in a short date pattern, as "MDY", "DMY" or "YMD".
std::string DateOrder(std::string_view pattern) {
    std::string order;
    for (char ch : pattern) {
        char key = ch == 'd' ? 'D' : ch == 'M' ? 'M' : ch == 'y' ? 'Y' : '\0';
        // Only the first appearance of each letter counts: "dd.MM.yyyy" gives DMY and "M/d/yyyy"
        // gives MDY.
        if (key != '\0' && order.find(key) == std::string::npos) order += key;
    }
    return order.size() == 3 ? order : "MDY";
}

// The usual punctuation is accepted next to the culture's own, so "05-03-2024" can be read under
// any culture.
bool MatchDateSeparator(Cursor& c, const DateTimeFormatInfo& info) {
    return c.Match(info.dateSeparator) || c.Match('/') || c.Match('-') || c.Match('.');
}

bool MatchTimeSeparator(Cursor& c, const DateTimeFormatInfo& info) {
    return c.Match(':') || c.Match(info.timeSeparator);
}

int MatchMonth(Cursor& c, const DateTimeFormatInfo& info) {
    // The culture's names go first, then the invariant ones, so English month names are understood
    // everywhere. Within a culture, full names are tried before short ones.
    for (const DateTimeFormatInfo* names : {&info, &Culture::Invariant().dateTime}) {
        int month = c.MatchName(names->monthNames.data(), 12, true);
        if (month < 0) month = c.MatchName(names->abbreviatedMonthNames.data(), 12, true);
        if (month >= 0) return month + 1;
    }
    return 0;
}

int MatchWeekday(Cursor& c, const DateTimeFormatInfo& info) {
    for (const DateTimeFormatInfo* names : {&info, &Culture::Invariant().dateTime}) {
        int day = c.MatchName(names->dayNames.data(), 7, true);
        if (day < 0) day = c.MatchName(names->abbreviatedDayNames.data(), 7, true);
        if (day >= 0) return day;
    }
    return -1;
}

// The digit count is kept because it tells a short year from a long one: "24" becomes 2024, while
// "0024" is the year 24.
struct Number {
    int value = 0;
    size_t digits = 0;
};

bool ReadNumber(Cursor& c, Number& n) {
    size_t start = c.Position();
    // Nine digits always fit an int. If more follow, the rest stays unread and the text fails at a
    // later step.
    if (!c.Digits(1, 9, n.value)) return false;
    n.digits = c.Position() - start;
    return true;
}

void SetYear(Fields& f, const Number& n) {
    f.year = n.digits <= 2 ? FourDigitYear(n.value) : n.value;
}

// A number that is not the start of a time ("10:20").
bool ReadDateNumber(Cursor& c, const DateTimeFormatInfo& info, Number& n) {
    size_t start = c.Position();
    // In "10:20" the colon shows that 10 is an hour, and both are given back. On success nothing
    // behind the number has been consumed.
    if (ReadNumber(c, n) && !MatchTimeSeparator(c, info)) return true;
    c.Seek(start);
    return false;
}

// A date written with a month name: "5 March 2024", "5. März 2024", "05-Mar-2024",
// "March 5, 2024", "March 2024", "2024 March". `first` is a number read before the name, if any.
bool ParseNamedDate(Cursor& c, const DateTimeFormatInfo& info, const Number* first, Fields& f) {
    f.month = MatchMonth(c, info);
    if (f.month == 0) return false;
    size_t afterName = c.Position();
    MatchDateSeparator(c, info);
    c.SkipWhite();
    Number next;
    bool hasNext = ReadDateNumber(c, info, next);
    // Also returns the separator and the blanks, so in "5 March 10:20" the time can still be read
    // from right behind the name.
    if (!hasNext) c.Seek(afterName);
    if (first != nullptr) {
        // Three or more digits can only be a year, as in "2024 March 5". A shorter number is the
        // day, as in "5 March 24".
        if (first->digits >= 3) {
            f.year = first->value;
            if (hasNext) f.day = next.value;
        } else {
            f.day = first->value;
            if (hasNext) SetYear(f, next);
        }
        return true;
    }
    if (!hasNext) return false;
    if (next.digits >= 3) {
        f.year = next.value;
        return true;
    }
    f.day = next.value;
    // The year is optional: in "March 5, 10:20" the comma is given back as well when a time
    // follows instead.
    size_t afterDay = c.Position();
    c.Match(',');
    c.SkipWhite();
    Number year;
    if (ReadDateNumber(c, info, year))
        SetYear(f, year);
    else
        c.Seek(afterDay);
    return true;
}

bool ParseNumericDate(Cursor& c, const DateTimeFormatInfo& info, const Number& first, Fields& f) {
    Number n[3] = {first};
    int count = 1;
    while (count < 3) {
        size_t before = c.Position();
        if (!MatchDateSeparator(c, info) || !ReadNumber(c, n[count])) {
            // Gives back a separator that no number follows, so that the reader of the next part
            // sees it.
            c.Seek(before);
            break;
        }
        ++count;
    }
    if (count == 1) return false;
    // A long first number overrides the culture, so "2024-03-05" is the fifth of March everywhere.
    // Otherwise the short date pattern decides.
    std::string order = n[0].digits >= 3 ? std::string("YMD") : DateOrder(info.shortDatePattern);
    if (count == 2) {
        // Two numbers: year and month when one of them is long, else day and month.
        if (n[0].digits >= 3 || n[1].digits >= 3) {
            const Number& year = n[0].digits >= 3 ? n[0] : n[1];
            f.year = year.value;
            f.month = (n[0].digits >= 3 ? n[1] : n[0]).value;
            f.day = 1;
            return true;
        }
        // "5/3" is 5 March when the order is DMY and 3 May when it is MDY. Finish later adds the
        // current year.
        order.erase(order.find('Y'), 1);
    }
    for (int i = 0; i < count; ++i) {
        if (order[i] == 'Y')
            SetYear(f, n[i]);
        else if (order[i] == 'M')
            f.month = n[i].value;
        else
            f.day = n[i].value;
    }
    return true;
}

bool ParseTime(Cursor& c, const DateTimeFormatInfo& info, std::string_view decimal, Fields& f) {
    if (!c.Digits(1, 2, f.hour) || !MatchTimeSeparator(c, info) || !c.Digits(1, 2, f.minute)) return false;
    size_t before = c.Position();
    // Seconds are optional. If the separator has no digits behind it, the branch below puts it
    // back and takes second 0.
    if (MatchTimeSeparator(c, info) && c.Digits(1, 2, f.second)) {
        before = c.Position();
        if ((c.Match('.') || c.Match(decimal)) && IsDigit(c.Peek())) {
            // Seven digits are ticks; an eighth rounds them, further ones do not count.
            int64_t fraction = 0;
            size_t digits = 0;
            bool roundUp = false;
            while (IsDigit(c.Peek())) {
                int digit = c.Peek() - '0';
                if (digits < 7)
                    fraction = fraction * 10 + digit;
                else if (digits == 7)
                    roundUp = digit >= 5;
                ++digits;
                c.Skip(1);
            }
            for (; digits < 7; ++digits) fraction *= 10;
            // Rounding may give a full second: .99999995 becomes 10000000 ticks. That is harmless,
            // as Finish adds the fraction to the tick total and the carry works by itself.
            f.fraction = fraction + (roundUp ? 1 : 0);
        } else {
            c.Seek(before);
        }
    } else {
        c.Seek(before);
        f.second = 0;
    }
    size_t afterTime = c.Position();
    c.SkipWhite();
    Fields::Mark mark = Fields::Mark::None;
    for (const DateTimeFormatInfo* names : {&info, &Culture::Invariant().dateTime}) {
        if (mark != Fields::Mark::None) break;
        if (c.MatchIgnoreCase(names->amDesignator))
            mark = Fields::Mark::Am;
        else if (c.MatchIgnoreCase(names->pmDesignator))
            mark = Fields::Mark::Pm;
    }
    // Without a mark the blanks are returned too, and the position is again right behind the time.
    if (mark == Fields::Mark::None) c.Seek(afterTime);
    // Looser than the exact reader, as .NET's: "13:05 PM" is 13:05, only AM needs hours up to 12.
    if (mark == Fields::Mark::Am) {
        if (f.hour > 12) return false;
        // 12 AM is midnight. 12 PM needs no change, which is why the PM branch only touches hours
        // below 12.
        if (f.hour == 12) f.hour = 0;
    } else if (mark == Fields::Mark::Pm && f.hour < 12) {
        f.hour += 12;
    }
    return true;
}

bool ParseZone(Cursor& c, Fields& f) {
    size_t start = c.Position();
    c.SkipWhite();
    bool named = false;
    // A name may be followed by an offset, as in "GMT+01:00". The offset then replaces the zero
    // and clears the "Z" mark below.
    if (c.Match("GMT") || c.Match("UTC") || c.Match('Z')) {
        named = true;
        f.zoneUsed = true;
        f.zoneUtc = true;
    }
    if (c.Peek() == '+' || c.Peek() == '-') {
        int64_t offset = 0;
        // "+01:00", "+0100" and "+01".
        size_t before = c.Position();
        if (!ReadOffset(c, 3, offset)) {
            // A failed attempt may have consumed the sign and the hours, so the short form has to
            // start again from the sign.
            c.Seek(before);
            if (!ReadOffset(c, 2, offset)) return false;
        }
        f.zoneUsed = true;
        f.zoneUtc = false;
        f.offset = offset;
        return true;
    }
    // A missing zone is no error. The blanks are given back and the fields stay without a zone.
    if (!named) c.Seek(start);
    return true;
}

// The general reader: [weekday[,]] date [[T] time [AM/PM]] [zone], or a time alone.
bool ParseGeneral(Cursor& c, const Culture& culture, Fields& f) {
    const DateTimeFormatInfo& info = culture.dateTime;
    c.SkipWhite();
    if (IsLetter(c.Peek())) {
        // If the word is no weekday the position has not moved, and the same word is tried as a
        // month name further down.
        f.dayOfWeek = MatchWeekday(c, info);
        if (f.dayOfWeek >= 0) {
            c.SkipWhite();
            c.Match(',');
            c.SkipWhite();
        }
    }
    bool hasDate = false;
    Number first;
    if (ReadDateNumber(c, info, first)) {
        size_t afterNumber = c.Position();
        if (MatchDateSeparator(c, info) && IsDigit(c.Peek())) {
            // The separator was consumed only to look at what follows. ParseNumericDate expects to
            // stand right behind the first number and reads the separators itself.
            c.Seek(afterNumber);
            if (!ParseNumericDate(c, info, first, f)) return false;
        } else {
            c.SkipWhite();
            if (!ParseNamedDate(c, info, &first, f)) return false;
        }
        hasDate = true;
    } else if (IsLetter(c.Peek())) {
        if (!ParseNamedDate(c, info, nullptr, f)) return false;
        hasDate = true;
    }
    size_t afterDate = c.Position();
    // The T joins date and time only when it stands between them without blanks and a digit
    // follows.
    if (hasDate && c.Peek() == 'T' && IsDigit(c.Peek(1)))
        c.Skip(1);
    else
        c.SkipWhite();
    bool hasTime = IsDigit(c.Peek());
    if (hasTime) {
        if (!ParseTime(c, info, culture.number.decimalSeparator, f)) return false;
    } else {
        c.Seek(afterDate);
    }
    if (!hasDate && !hasTime) return false;
    if (!ParseZone(c, f)) return false;
    c.SkipWhite();
    // Whatever is left over makes the whole text invalid, so "2024-03-05 x" is refused and not
    // read in part.
    return c.AtEnd();
}

bool ValidStyles(DateTimeStyles styles, const char* operation) {
    unsigned bits = static_cast<unsigned>(styles);
    // Bits above the low eight are refused. The two Assume styles exclude each other, and
    // RoundtripKind excludes both of them and AdjustToUniversal.
    bool valid = (bits & ~0xFFu) == 0 &&
                 !(HasStyle(styles, DateTimeStyles::AssumeLocal) && HasStyle(styles, DateTimeStyles::AssumeUniversal)) &&
                 !(HasStyle(styles, DateTimeStyles::RoundtripKind) &&
                   (HasStyle(styles, DateTimeStyles::AssumeLocal) || HasStyle(styles, DateTimeStyles::AssumeUniversal) ||
                    HasStyle(styles, DateTimeStyles::AdjustToUniversal)));
    if (!valid) Log::Error(std::string("[DateTime] ") + operation + ": invalid combination of styles");
    return valid;
}

// Defaults for what the text left out, the clock and weekday checks, then the zone, as .NET does.
bool Finish(Fields f, DateTimeStyles styles, DateTime& result) {
    if (f.offset < -kMaxOffsetTicks || f.offset > kMaxOffsetTicks) return false;
    if (f.year == -1 || f.month == -1 || f.day == -1) {
        // Missing parts come from today's date in the zone of the text: late in the evening in
        // universal time, a text with "+10:00" already means the next day.
        DateTime now = f.zoneUsed ? DateTime::UtcNow().AddTicks(f.offset)
                       : HasStyle(styles, DateTimeStyles::AssumeUniversal) ? DateTime::UtcNow()
                                                                         : DateTime::Now();
        // A time alone takes today's date, or 0001-01-01 with NoCurrentDateDefault. A year alone
        // means its first of January.
        if (f.month == -1 && f.day == -1) {
            if (f.year == -1) {
                bool noToday = HasStyle(styles, DateTimeStyles::NoCurrentDateDefault);
                f.year = noToday ? 1 : now.Year();
                f.month = noToday ? 1 : now.Month();
                f.day = noToday ? 1 : now.Day();
            } else {
                f.month = 1;
                f.day = 1;
            }
        } else {
            if (f.year == -1) f.year = now.Year();
            if (f.month == -1) f.month = 1;
            if (f.day == -1) f.day = 1;
        }
    }
    if (f.hour == -1) f.hour = 0;
    if (f.minute == -1) f.minute = 0;
    if (f.second == -1) f.second = 0;
    if (f.hour12) {
        // For hours read with "h", 11 PM becomes 23 and 12 PM stays 12. 12 becomes 0 when the mark
        // is AM or absent.
        if (f.hour > 12) return false;
        if (f.mark == Fields::Mark::Pm) {
            if (f.hour != 12) f.hour += 12;
        } else if (f.hour == 12) {
            f.hour = 0;
        }
    } else if ((f.mark == Fields::Mark::Am && f.hour >= 12) || (f.mark == Fields::Mark::Pm && f.hour < 12)) {
        // Hours from a 24-hour clock are not converted, so a mark has to agree with them: "13"
        // with AM fails.
        return false;
    }
    std::optional<int64_t> date = DateToTicks(f.year, f.month, f.day);
    std::optional<int64_t> time = TimeToTicks(f.hour, f.minute, f.second);
    if (!date || !time) return false;
    int64_t ticks = *date + *time + f.fraction;
    // The fraction was added last and could carry the final second of year 9999 beyond the range.
    if (ticks > DateTime::MaxTicks) return false;
    // Compared before the zone is applied, because a written weekday belongs to the date as
    // written and not to its universal counterpart.
    if (f.dayOfWeek != -1 && f.dayOfWeek != WeekdayOf(ticks)) return false;

    bool toUniversal = HasStyle(styles, DateTimeStyles::AdjustToUniversal);
    if (!f.zoneUsed) {
        if (HasStyle(styles, DateTimeStyles::AssumeLocal)) {
            if (!toUniversal) {
                result = DateTime(ticks, DateTimeKind::Local);
                return true;
            }
            f.zoneUsed = true;
            // False picks standard time if this clock time occurs twice.
            f.offset = OffsetAtLocal(ticks, false);
        } else if (HasStyle(styles, DateTimeStyles::AssumeUniversal)) {
            if (toUniversal) {
                result = DateTime(ticks, DateTimeKind::Utc);
                return true;
            }
            f.zoneUsed = true;
            // Without AdjustToUniversal the text is universal but the result is local, so it
            // continues through the conversion below with a zero offset.
            f.offset = 0;
        } else {
            result = DateTime(ticks, DateTimeKind::Unspecified);
            return true;
        }
    }
    // Only a time marked with "Z" or a zone name is kept as universal. One with a numeric offset
    // is still converted to local time.
    if (HasStyle(styles, DateTimeStyles::RoundtripKind) && f.zoneUtc) {
        result = DateTime(ticks, DateTimeKind::Utc);
        return true;
    }
    int64_t utc = ticks - f.offset;
    if (utc < 0 || utc > DateTime::MaxTicks) return false;
    if (toUniversal) {
        result = DateTime(utc, DateTimeKind::Utc);
        return true;
    }
    // Computed only for the range check: ToLocalTime clamps silently, and an unrepresentable time
    // would otherwise pass as a valid result.
    int64_t local = utc + OffsetAtUtc(utc).ticks;
    if (local < 0 || local > DateTime::MaxTicks) return false;
    result = DateTime(utc, DateTimeKind::Utc).ToLocalTime();
    return true;
}

std::string_view TrimWhite(std::string_view s, bool leading, bool trailing) {
    while (leading && !s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (trailing && !s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

// Saturation shared by the calendar arithmetic.
DateTime OutOfRange(const char* operation, bool upward, DateTimeKind kind) {
    // Every caller gets the nearer end of the range after the error is logged, so a chain of
    // calculations goes on with a valid value.
    Log::Error(std::string("[DateTime] ") + operation + ": result out of range");
    return DateTime(upward ? DateTime::MaxTicks : 0, kind);
}

// The ticks months later, the day clamped to the end of the month; nothing beyond the range.
std::optional<int64_t> ShiftMonths(int64_t ticks, int64_t months) {
    if (months < -120000 || months > 120000) return std::nullopt;
    CivilDate date = SplitDate(ticks);
    int64_t index = static_cast<int64_t>(date.year) * 12 + (date.month - 1) + months;
    // Rounds down for negative indexes too, where plain division would go toward zero. Index -1
    // gives year -1 and month 12, which the range check then refuses.
    int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
    int month = static_cast<int>(index - year * 12) + 1;
    if (year < 1 || year > 9999) return std::nullopt;
    int y = static_cast<int>(year);
    // 31 January plus one month is 29 February in 2024. The lost days do not return when the
    // months are subtracted again.
    int day = std::min(date.day, DateTime::DaysInMonth(y, month));
    // Year, month and day are all in range by now, so the optional holds a value. The time of day
    // is carried over unchanged.
    return *DateToTicks(y, month, day) + ticks % kTicksPerDay;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) {
    if (ticks < 0 || ticks > MaxTicks) {
        Log::Error("[DateTime] DateTime: ticks out of range");
        // Both fields keep their defaults, and the requested kind is dropped along with the ticks.
        return;
    }
    _ticks = ticks;
    _kind = kind;
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind) : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind) {
    std::optional<int64_t> date = DateToTicks(year, month, day);
    std::optional<int64_t> time = TimeToTicks(hour, minute, second, millisecond);
    if (!date || !time) {
        Log::Error("[DateTime] DateTime: invalid date or time components");
        return;
    }
    _ticks = *date + *time;
    _kind = kind;
}

DateTime DateTime::MaxValue() { return DateTime(MaxTicks); }

namespace {
// Added to the system clock by UtcNow, and so it also reaches Now, Today and the dates that the
// parser fills in.
int64_t g_utcNowOffsetTicks = 0;
}  // namespace

DateTime DateTime::UtcNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t ticks = kUnixEpochTicks + static_cast<int64_t>(now.tv_sec) * TimeSpan::TicksPerSecond + now.tv_nsec / 100;
    // The clock reading is clamped silently, but a shift that leaves the range is logged and
    // saturated by AddTicks.
    return DateTime(ClampTicks(ticks), DateTimeKind::Utc).AddTicks(g_utcNowOffsetTicks);
}

void DateTime::SetUtcNowOffset(TimeSpan offset) { g_utcNowOffsetTicks = offset.Ticks(); }

TimeSpan DateTime::UtcNowOffset() { return TimeSpan(g_utcNowOffsetTicks); }

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::Today() { return Now().Date(); }

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) {
        Log::Error("[DateTime] IsLeapYear: year out of range");
        return false;
    }
    return LeapYear(year);
}

int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        Log::Error("[DateTime] DaysInMonth: year or month out of range");
        return 0;
    }
    const int* days = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

// Relabels the value without moving the clock. The mark for the first pass through a repeated hour
// is dropped.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value._ticks, kind, false); }

// Each of the calendar getters splits the ticks anew, so code that needs several parts is better
// served by one SplitDate call.
int DateTime::Year() const { return SplitDate(_ticks).year; }
int DateTime::Month() const { return SplitDate(_ticks).month; }
int DateTime::Day() const { return SplitDate(_ticks).day; }
int DateTime::DayOfYear() const { return SplitDate(_ticks).dayOfYear; }
int DateTime::Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000); }
DayOfWeek DateTime::DayOfWeek() const { return static_cast<text::DayOfWeek>(WeekdayOf(_ticks)); }
DateTime DateTime::Date() const { return DateTime(_ticks - _ticks % kTicksPerDay, _kind, _firstReading); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan(_ticks % kTicksPerDay); }

DateTime DateTime::AddTicks(int64_t ticks) const {
    int64_t result = 0;
    // The sum is checked for overflow before the range, since a wrapped result could fall back
    // inside it. The sign of the argument tells which end to saturate to.
    if (__builtin_add_overflow(_ticks, ticks, &result) || result < 0 || result > MaxTicks)
        return OutOfRange("AddTicks", ticks > 0, _kind);
    // Keeps the reading mark along with the kind, so a local time moved within a repeated hour
    // stays on the same pass.
    return DateTime(result, _kind, _firstReading);
}

DateTime DateTime::Add(TimeSpan value) const { return AddTicks(value.Ticks()); }

DateTime DateTime::Subtract(TimeSpan value) const {
    // Negating MinValue would overflow; it lies beyond the range either way.
    if (value.Ticks() == INT64_MIN) return OutOfRange("Subtract", true, _kind);
    return AddTicks(-value.Ticks());
}

DateTime DateTime::AddMilliseconds(double value) const { return Add(TimeSpan::FromMilliseconds(value)); }
DateTime DateTime::AddSeconds(double value) const { return Add(TimeSpan::FromSeconds(value)); }
DateTime DateTime::AddMinutes(double value) const { return Add(TimeSpan::FromMinutes(value)); }
DateTime DateTime::AddHours(double value) const { return Add(TimeSpan::FromHours(value)); }
DateTime DateTime::AddDays(double value) const { return Add(TimeSpan::FromDays(value)); }
DateTime DateTime::AddMonths(int months) const {
    std::optional<int64_t> ticks = ShiftMonths(_ticks, months);
    if (!ticks) return OutOfRange("AddMonths", months > 0, _kind);
    return DateTime(*ticks, _kind, _firstReading);
}

DateTime DateTime::AddYears(int years) const {
    // Years beyond +-10000 are out of range whatever the start; the bound keeps *12 small.
    std::optional<int64_t> ticks =
        years < -10000 || years > 10000 ? std::nullopt : ShiftMonths(_ticks, static_cast<int64_t>(years) * 12);
    if (!ticks) return OutOfRange("AddYears", years > 0, _kind);
    return DateTime(*ticks, _kind, _firstReading);
}

// Zone conversions clamp at the ends of the range silently, as .NET's do.
DateTime DateTime::ToLocalTime() const {
    // An unspecified value is taken as universal here but as local in ToUniversalTime, so applying
    // both in turn moves it only once per call.
    if (_kind == DateTimeKind::Local) return *this;
    int64_t offset = OffsetAtUtc(_ticks).ticks;
    int64_t local = _ticks + offset;
    // At the ends of the range the clock no longer matches the instant, so there is no repeated
    // hour to remember.
    if (local != ClampTicks(local)) return DateTime(ClampTicks(local), DateTimeKind::Local);
    // Standard time is what a repeated hour reads as by default; remember when this is the other.
    return DateTime(local, DateTimeKind::Local, OffsetAtLocal(local, false) != offset);
}

DateTime DateTime::ToUniversalTime() const {
    if (_kind == DateTimeKind::Utc) return *this;
    // UtcOffset honours the reading mark, which lets a local time from the first pass of a
    // repeated hour return to the instant it came from.
    return DateTime(ClampTicks(_ticks - UtcOffset().Ticks()), DateTimeKind::Utc);
}

TimeSpan DateTime::UtcOffset() const {
    return TimeSpan(_kind == DateTimeKind::Utc ? 0 : OffsetAtLocal(_ticks, _firstReading));
}

std::string DateTime::ToString(std::string_view format, const Culture& culture) const {
    const DateTimeFormatInfo* info = &culture.dateTime;
    DateTime value = *this;
    std::string_view pattern = format.empty() ? "G" : format;
    std::string standard;
    bool valid = true;
    if (pattern.size() == 1) {
        valid = ExpandStandard(pattern[0], info, standard);
        // "U" is the one standard format that converts the clock. The others print it as it
        // stands.
        if (pattern[0] == 'U') value = ToUniversalTime();
        // The view points into standard, which is declared outside this block so that it is still
        // alive when the pattern is used.
        pattern = standard;
    }
    std::string out;
    if (!valid || !FormatCustom(value, pattern, *info, out)) {
        Log::Error("[DateTime] ToString: invalid format \"" + std::string(format) + "\"");
        // Text built before the error is discarded, so the caller gets an empty string and not
        // half a date.
        return {};
    }
    return out;
}

bool DateTime::TryParse(std::string_view text, DateTime& result, const Culture& culture, DateTimeStyles styles) {
    if (!ValidStyles(styles, "TryParse")) return false;
    Cursor c(text);
    Fields f;
    // Finish assigns result only on its successful paths, so after a failure it still holds the
    // caller's value.
    return ParseGeneral(c, culture, f) && Finish(f, styles, result);
}

bool DateTime::TryParseExact(std::string_view text, std::string_view format, const Culture& culture,
                             DateTimeStyles styles, DateTime& result) {
    if (!ValidStyles(styles, "TryParseExact")) return false;
    const DateTimeFormatInfo* info = &culture.dateTime;
    std::string pattern;
    Fields f;
    if (format.size() == 1) {
        if (!ExpandStandard(format[0], info, pattern)) {
            Log::Error("[DateTime] TryParseExact: invalid format \"" + std::string(format) + "\"");
            return false;
        }
        // "U" text is universal time.
        if (format[0] == 'U') SetZone(f, 0, false);
        // The view now refers to the local pattern string, so a message further down shows the
        // expanded pattern and not the letter.
        format = pattern;
    }
    if (format.empty()) {
        Log::Error("[DateTime] TryParseExact: empty format");
        return false;
    }
    bool leading = HasStyle(styles, DateTimeStyles::AllowLeadingWhite);
    bool trailing = HasStyle(styles, DateTimeStyles::AllowTrailingWhite);
    Cursor c(TrimWhite(text, leading, trailing));
    // Text and pattern are trimmed alike. Otherwise a blank at the edge of the pattern would
    // demand one that was just removed from the text.
    PatternResult read = ParseByPattern(c, TrimWhite(format, leading, trailing), *info, styles, f);
    if (read == PatternResult::Malformed) {
        Log::Error("[DateTime] TryParseExact: invalid format \"" + std::string(format) + "\"");
        return false;
    }
    // The pattern may end before the text does, so a full match also needs the cursor at the end.
    // Text that does not fit is an ordinary outcome and is not logged.
    return read == PatternResult::Match && c.AtEnd() && Finish(f, styles, result);
}

}  // namespace platform::text
