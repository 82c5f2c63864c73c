/*
 * Checks DateTime's formatting, parsing, calendar arithmetic and zone conversion against tables of
 * expected texts and tick counts. Table rows go through small helpers that loop over the cases and
 * report the culture, format or text of a failing one; parsed and converted values are compared as
 * text by Describe, because DateTime equality ignores the kind. The calls that are expected to log
 * run while an ErrorLog is alive, and the tests count its messages. Tests whose result depends on
 * local time use the DateTimeInZone fixture, which changes TZ for the whole process and restores
 * it afterwards, so the zone must be set before the values it affects are computed.
 */
#include "platform/text/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

// Expected texts in these tables were produced once by a .NET runtime from the same values,
// patterns and names (the cultures below are built field by field on both sides).

namespace platform::text {
namespace {

// Collects the error messages logged during its lifetime. Declare it just before the calls to be
// counted, since anything logged earlier is missed and any further error in the same scope adds to
// the count.
struct ErrorLog {
    // Must stay declared above the subscription: members are built in order and destroyed in
    // reverse, so the vector exists for as long as the callback can append to it.
    std::vector<std::string> messages;
    // The callback captures this, so the object has to stay where it was created; the tests use it
    // as a plain local for that reason.
    ScopedSubscription subscription{Log::MessageReceived(),
                                    [this](const std::string& message, const std::string&, LogType type) {
                                        // Other log types are dropped, which keeps an unrelated
                                        // warning from upsetting the exact counts.
                                        if (type == LogType::Error) messages.push_back(message);
                                    }};
};

// Month-first patterns with unpadded numbers and a 12-hour clock. Names, separators and
// designators are left at the Culture defaults, which the expected texts show to be English names,
// "/" and ":" and "AM"/"PM". The full pattern is stored separately, so a change to the long date
// or long time pattern has to be repeated there.
Culture UsPatterns() {
    Culture c;
    c.name = "us-test";
    auto& d = c.dateTime;
    d.shortDatePattern = "M/d/yyyy";
    d.longDatePattern = "dddd, MMMM d, yyyy";
    d.shortTimePattern = "h:mm tt";
    d.longTimePattern = "h:mm:ss tt";
    d.fullDateTimePattern = "dddd, MMMM d, yyyy h:mm:ss tt";
    d.monthDayPattern = "MMMM d";
    d.yearMonthPattern = "MMMM yyyy";
    return c;
}

// German date patterns and names, with "," for the decimal point.
Culture GermanPatterns() { return Culture::Named("de-DE"); }

// Invariant patterns with unusual separators and designators.
Culture OddSeparators() {
    // Only separators and designators differ from a default Culture. That isolates the
    // substitution of "/" and ":" in a pattern: "M/d/yyyy H:mm:ss" writes 3-5-2024 13.05.09 for 5
    // March 2024.
    Culture c;
    c.name = "odd-test";
    c.dateTime.dateSeparator = "-";
    c.dateTime.timeSeparator = ".";
    c.dateTime.amDesignator = "vorm.";
    c.dateTime.pmDesignator = "nachm.";
    return c;
}

// Unspecified shares the default branch, so the function returns a string on every path.
const char* KindName(DateTimeKind kind) {
    switch (kind) {
        case DateTimeKind::Utc: return "Utc";
        case DateTimeKind::Local: return "Local";
        default: return "Unspecified";
    }
}

// The round-trip text and the kind, as the tables write a parsed value.
std::string Describe(const DateTime& value) {
    // The kind is spelled out because two DateTimes with equal ticks compare equal whatever their
    // kinds. For a Local value the "o" text also carries the zone's offset, so the result depends
    // on the TZ in force when this is called.
    return value.ToString("o", Culture::Invariant()) + " " + KindName(value.Kind());
}

// Sets TZ for one test and puts the old value back.
class DateTimeInZone : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The old value is copied into a string before Use calls
    // setenv, since the pointer from getenv may no longer be valid after the environment changes.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // An unset TZ leaves _saved empty, which TearDown tells apart from a TZ that was set to an
        // empty text.
        if (tz != nullptr) _saved = tz;
        Use("UTC0");
    }
    // Also runs when an ASSERT ends the test early, so a failure here does not leak its zone into
    // later tests.
    void TearDown() override {
        if (_saved)
            setenv("TZ", _saved->c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own copy of the zone rules; without this call it could go on
        // using those of the finished test.
        tzset();
    }
    // May be called again in the middle of a test to switch zones. Values already converted keep
    // their ticks, but the offset written or computed for a Local value from then on follows the
    // new zone.
    static void Use(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    // Empty means TZ was not set when the test began, so TearDown removes the variable instead of
    // restoring it.
    std::optional<std::string> _saved;
};

// A POSIX rule string, so the tests do not depend on an installed zone database. Standard time is
// five hours behind UTC; daylight time runs from the second Sunday of March to the first Sunday of
// November, changing at 02:00 by default. In 2024 those days are 10 March and 3 November, which
// the conversion table probes.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";

// The five columns of the format tables, chosen to cover an afternoon time with seven fraction
// digits, the hour after midnight with no fraction, both ends of the range, and a Utc value whose
// fraction ends in zeros. None is Local, so the expected texts do not depend on the machine's
// zone. Changing a value here means changing that column in each table.
DateTime FormatValue(int index) {
    switch (index) {
        // The constructor stops at milliseconds, so the remaining digits are added as ticks of 100
        // ns: 1234567 ticks are .1234567 seconds.
        case 0: return DateTime(2024, 3, 5, 13, 5, 9).AddTicks(1234567);
        case 1: return DateTime(2005, 7, 8, 0, 7, 3);
        case 2: return DateTime::MinValue();
        case 3: return DateTime::MaxValue();
        default: return DateTime(2026, 12, 17, 16, 46, 50, 750, DateTimeKind::Utc);
    }
}

// One format with its text for each FormatValue index. A row with fewer than five texts still
// compiles and leaves null pointers at its end, so rows must be filled completely.
struct FormatCase {
    const char* format;
    const char* expected[5];
};

// Uses EXPECT, so one wrong cell does not hide the others; the message names the culture, the
// format and the column.
void ExpectFormats(const Culture& culture, const std::vector<FormatCase>& cases) {
    for (const FormatCase& c : cases)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(FormatValue(i).ToString(c.format, culture), c.expected[i])
                << "culture " << culture.name << ", format \"" << c.format << "\", value " << i;
}

// A one-letter format is looked up as a standard format, so "d" writes the whole short date, while
// "%d" makes it a custom pattern and writes the day alone: 5 for the first value. The empty format
// gives the same texts as "G".
TEST(DateTimeFormat, InvariantStandardAndCustomFormats) {
    // The rows with growing runs of one letter fix where padding and names take over: "y" to
    // "yyyyy" write year 2024 as 24, 24, 2024, 2024 and 02024. On the 12-hour clock hour 13
    // becomes 1 and hour 0 becomes 12. "F" drops trailing zeros where "f" keeps them, so .7500000
    // is written as 75, and "ss.FFF" drops the point as well when nothing follows it, giving "03".
    ExpectFormats(Culture::Invariant(), {
        {"", {"03/05/2024 13:05:09", "07/08/2005 00:07:03", "01/01/0001 00:00:00", "12/31/9999 23:59:59", "12/17/2026 16:46:50"}},
        {"d", {"03/05/2024", "07/08/2005", "01/01/0001", "12/31/9999", "12/17/2026"}},
        {"D", {"Tuesday, 05 March 2024", "Friday, 08 July 2005", "Monday, 01 January 0001", "Friday, 31 December 9999", "Thursday, 17 December 2026"}},
        {"t", {"13:05", "00:07", "00:00", "23:59", "16:46"}},
        {"T", {"13:05:09", "00:07:03", "00:00:00", "23:59:59", "16:46:50"}},
        {"f", {"Tuesday, 05 March 2024 13:05", "Friday, 08 July 2005 00:07", "Monday, 01 January 0001 00:00", "Friday, 31 December 9999 23:59", "Thursday, 17 December 2026 16:46"}},
        {"F", {"Tuesday, 05 March 2024 13:05:09", "Friday, 08 July 2005 00:07:03", "Monday, 01 January 0001 00:00:00", "Friday, 31 December 9999 23:59:59", "Thursday, 17 December 2026 16:46:50"}},
        {"g", {"03/05/2024 13:05", "07/08/2005 00:07", "01/01/0001 00:00", "12/31/9999 23:59", "12/17/2026 16:46"}},
        {"G", {"03/05/2024 13:05:09", "07/08/2005 00:07:03", "01/01/0001 00:00:00", "12/31/9999 23:59:59", "12/17/2026 16:46:50"}},
        {"M", {"March 05", "July 08", "January 01", "December 31", "December 17"}},
        {"m", {"March 05", "July 08", "January 01", "December 31", "December 17"}},
        {"Y", {"2024 March", "2005 July", "0001 January", "9999 December", "2026 December"}},
        {"y", {"2024 March", "2005 July", "0001 January", "9999 December", "2026 December"}},
        {"s", {"2024-03-05T13:05:09", "2005-07-08T00:07:03", "0001-01-01T00:00:00", "9999-12-31T23:59:59", "2026-12-17T16:46:50"}},
        {"u", {"2024-03-05 13:05:09Z", "2005-07-08 00:07:03Z", "0001-01-01 00:00:00Z", "9999-12-31 23:59:59Z", "2026-12-17 16:46:50Z"}},
        {"r", {"Tue, 05 Mar 2024 13:05:09 GMT", "Fri, 08 Jul 2005 00:07:03 GMT", "Mon, 01 Jan 0001 00:00:00 GMT", "Fri, 31 Dec 9999 23:59:59 GMT", "Thu, 17 Dec 2026 16:46:50 GMT"}},
        {"R", {"Tue, 05 Mar 2024 13:05:09 GMT", "Fri, 08 Jul 2005 00:07:03 GMT", "Mon, 01 Jan 0001 00:00:00 GMT", "Fri, 31 Dec 9999 23:59:59 GMT", "Thu, 17 Dec 2026 16:46:50 GMT"}},
        {"o", {"2024-03-05T13:05:09.1234567", "2005-07-08T00:07:03.0000000", "0001-01-01T00:00:00.0000000", "9999-12-31T23:59:59.9999999", "2026-12-17T16:46:50.7500000Z"}},
        {"O", {"2024-03-05T13:05:09.1234567", "2005-07-08T00:07:03.0000000", "0001-01-01T00:00:00.0000000", "9999-12-31T23:59:59.9999999", "2026-12-17T16:46:50.7500000Z"}},
        {"MM/dd/yyyy HH:mm:ss", {"03/05/2024 13:05:09", "07/08/2005 00:07:03", "01/01/0001 00:00:00", "12/31/9999 23:59:59", "12/17/2026 16:46:50"}},
        {"M/d/yyyy H:mm:ss", {"3/5/2024 13:05:09", "7/8/2005 0:07:03", "1/1/0001 0:00:00", "12/31/9999 23:59:59", "12/17/2026 16:46:50"}},
        {"dd-MM-yy_HH.mm.ss", {"05-03-24_13.05.09", "08-07-05_00.07.03", "01-01-01_00.00.00", "31-12-99_23.59.59", "17-12-26_16.46.50"}},
        {"ddd, dd MMM yyyy HH:mm:ss 'GMT'", {"Tue, 05 Mar 2024 13:05:09 GMT", "Fri, 08 Jul 2005 00:07:03 GMT", "Mon, 01 Jan 0001 00:00:00 GMT", "Fri, 31 Dec 9999 23:59:59 GMT", "Thu, 17 Dec 2026 16:46:50 GMT"}},
        {"d dd ddd dddd ddddd", {"5 05 Tue Tuesday Tuesday", "8 08 Fri Friday Friday", "1 01 Mon Monday Monday", "31 31 Fri Friday Friday", "17 17 Thu Thursday Thursday"}},
        {"M MM MMM MMMM MMMMM", {"3 03 Mar March March", "7 07 Jul July July", "1 01 Jan January January", "12 12 Dec December December", "12 12 Dec December December"}},
        {"y yy yyy yyyy yyyyy", {"24 24 2024 2024 02024", "5 05 2005 2005 02005", "1 01 001 0001 00001", "99 99 9999 9999 09999", "26 26 2026 2026 02026"}},
        {"h hh hhh H HH HHH m mm s ss", {"1 01 01 13 13 13 5 05 9 09", "12 12 12 0 00 00 7 07 3 03", "12 12 12 0 00 00 0 00 0 00", "11 11 11 23 23 23 59 59 59 59", "4 04 04 16 16 16 46 46 50 50"}},
        {"t tt ttt", {"P PM PM", "A AM AM", "A AM AM", "P PM PM", "P PM PM"}},
        {"f ff fff ffff fffff ffffff fffffff", {"1 12 123 1234 12345 123456 1234567", "0 00 000 0000 00000 000000 0000000", "0 00 000 0000 00000 000000 0000000", "9 99 999 9999 99999 999999 9999999", "7 75 750 7500 75000 750000 7500000"}},
        {"F FF FFF FFFF FFFFF FFFFFF FFFFFFF", {"1 12 123 1234 12345 123456 1234567", "      ", "      ", "9 99 999 9999 99999 999999 9999999", "7 75 75 75 75 75 75"}},
        {"ss.FFF", {"09.123", "03", "00", "59.999", "50.75"}},
        {"HH:mm:ss.FFFFFFF", {"13:05:09.1234567", "00:07:03", "00:00:00", "23:59:59.9999999", "16:46:50.75"}},
        {"%d", {"5", "8", "1", "31", "17"}},
        {"%M", {"3", "7", "1", "12", "12"}},
        {"%h", {"1", "12", "12", "11", "4"}},
        {"'it''s' \"q\\\"x\" \\d\\\\", {"its q\"x d\\", "its q\"x d\\", "its q\"x d\\", "its q\"x d\\", "its q\"x d\\"}},
        {"MM/dd HH:mm", {"03/05 13:05", "07/08 00:07", "01/01 00:00", "12/31 23:59", "12/17 16:46"}},
        {"yyyyMMddHHmmss", {"20240305130509", "20050708000703", "00010101000000", "99991231235959", "20261217164650"}},
    });
}

// Runs the same five values through cultures that differ in order, names and separators, to show
// which parts of a format follow the culture and which are fixed.
TEST(DateTimeFormat, CulturePatternsNamesAndSeparators) {
    // "F" comes from the full pattern field, whereas "f" combines the long date with the short
    // time, so it has no seconds: 1:05 PM against 1:05:09 PM.
    ExpectFormats(UsPatterns(), {
        {"", {"3/5/2024 1:05:09 PM", "7/8/2005 12:07:03 AM", "1/1/0001 12:00:00 AM", "12/31/9999 11:59:59 PM", "12/17/2026 4:46:50 PM"}},
        {"d", {"3/5/2024", "7/8/2005", "1/1/0001", "12/31/9999", "12/17/2026"}},
        {"D", {"Tuesday, March 5, 2024", "Friday, July 8, 2005", "Monday, January 1, 0001", "Friday, December 31, 9999", "Thursday, December 17, 2026"}},
        {"t", {"1:05 PM", "12:07 AM", "12:00 AM", "11:59 PM", "4:46 PM"}},
        {"f", {"Tuesday, March 5, 2024 1:05 PM", "Friday, July 8, 2005 12:07 AM", "Monday, January 1, 0001 12:00 AM", "Friday, December 31, 9999 11:59 PM", "Thursday, December 17, 2026 4:46 PM"}},
        {"F", {"Tuesday, March 5, 2024 1:05:09 PM", "Friday, July 8, 2005 12:07:03 AM", "Monday, January 1, 0001 12:00:00 AM", "Friday, December 31, 9999 11:59:59 PM", "Thursday, December 17, 2026 4:46:50 PM"}},
        {"g", {"3/5/2024 1:05 PM", "7/8/2005 12:07 AM", "1/1/0001 12:00 AM", "12/31/9999 11:59 PM", "12/17/2026 4:46 PM"}},
        {"M", {"March 5", "July 8", "January 1", "December 31", "December 17"}},
        {"Y", {"March 2024", "July 2005", "January 0001", "December 9999", "December 2026"}},
        // "r", "s", "u" and "o" stay invariant whatever the culture.
        {"r", {"Tue, 05 Mar 2024 13:05:09 GMT", "Fri, 08 Jul 2005 00:07:03 GMT", "Mon, 01 Jan 0001 00:00:00 GMT", "Fri, 31 Dec 9999 23:59:59 GMT", "Thu, 17 Dec 2026 16:46:50 GMT"}},
    });
    // A "/" in a custom pattern stands for the culture's date separator, so "MM/dd/yyyy" writes
    // 03.05.2024 here and the field order stays that of the pattern. Day and month names are
    // German even next to a literal 'GMT', but the standard "r" format keeps the English ones. The
    // non-ASCII letters are written as UTF-8 byte escapes, independent of the source file's
    // encoding.
    ExpectFormats(GermanPatterns(), {
        {"", {"05.03.2024 13:05:09", "08.07.2005 00:07:03", "01.01.0001 00:00:00", "31.12.9999 23:59:59", "17.12.2026 16:46:50"}},
        {"D", {"Dienstag, 5. M\xC3\xA4rz 2024", "Freitag, 8. Juli 2005", "Montag, 1. Januar 0001", "Freitag, 31. Dezember 9999", "Donnerstag, 17. Dezember 2026"}},
        {"M", {"5. M\xC3\xA4rz", "8. Juli", "1. Januar", "31. Dezember", "17. Dezember"}},
        {"Y", {"M\xC3\xA4rz 2024", "Juli 2005", "Januar 0001", "Dezember 9999", "Dezember 2026"}},
        {"MM/dd/yyyy HH:mm:ss", {"03.05.2024 13:05:09", "07.08.2005 00:07:03", "01.01.0001 00:00:00", "12.31.9999 23:59:59", "12.17.2026 16:46:50"}},
        {"ddd, dd MMM yyyy HH:mm:ss 'GMT'", {"Di, 05 M\xC3\xA4r 2024 13:05:09 GMT", "Fr, 08 Jul 2005 00:07:03 GMT", "Mo, 01 Jan 0001 00:00:00 GMT", "Fr, 31 Dez 9999 23:59:59 GMT", "Do, 17 Dez 2026 16:46:50 GMT"}},
        {"r", {"Tue, 05 Mar 2024 13:05:09 GMT", "Fri, 08 Jul 2005 00:07:03 GMT", "Mon, 01 Jan 0001 00:00:00 GMT", "Fri, 31 Dec 9999 23:59:59 GMT", "Thu, 17 Dec 2026 16:46:50 GMT"}},
    });
    // In "HH:mm:ss.FFFFFFF" the colons turn into the culture's "." while the written "." is a
    // literal that vanishes with an empty fraction, as in 00.07.03. A single "t" takes the first
    // letter of the designator, "n" of "nachm.". The "s" format keeps its own separators.
    ExpectFormats(OddSeparators(), {
        {"", {"03-05-2024 13.05.09", "07-08-2005 00.07.03", "01-01-0001 00.00.00", "12-31-9999 23.59.59", "12-17-2026 16.46.50"}},
        {"M/d/yyyy H:mm:ss", {"3-5-2024 13.05.09", "7-8-2005 0.07.03", "1-1-0001 0.00.00", "12-31-9999 23.59.59", "12-17-2026 16.46.50"}},
        {"t tt ttt", {"n nachm. nachm.", "v vorm. vorm.", "v vorm. vorm.", "n nachm. nachm.", "n nachm. nachm."}},
        {"HH:mm:ss.FFFFFFF", {"13.05.09.1234567", "00.07.03", "00.00.00", "23.59.59.9999999", "16.46.50.75"}},
        {"s", {"2024-03-05T13:05:09", "2005-07-08T00:07:03", "0001-01-01T00:00:00", "9999-12-31T23:59:59", "2026-12-17T16:46:50"}},
    });
}

// Covers unknown single letters, a "%" with nothing valid after it, fraction runs longer than
// seven, unclosed quotes and a trailing backslash. "K" is valid inside a longer pattern but fails
// alone, because a lone letter is read as a standard format.
TEST(DateTimeFormat, MalformedFormatsAreLoggedAndWriteNothing) {
    DateTime value(2024, 3, 5);
    for (const char* format : {"X", "K", "%", "%%", "fffffffff", "FFFFFFFF", "'open", "\"open", "ab\\", "a%"}) {
        // Created anew for each format, so the count of one below proves that this format was
        // reported exactly once.
        ErrorLog log;
        EXPECT_EQ(value.ToString(format, Culture::Invariant()), "") << format;
        EXPECT_EQ(log.messages.size(), 1u) << format;
    }
}

// The culture parameter's default argument is evaluated at the call, so changing the current
// culture affects a later ToString() without arguments.
TEST(DateTimeFormat, UsesTheCurrentCultureByDefault) {
    Culture::SetCurrent(GermanPatterns());
    std::string text = DateTime(2024, 3, 5, 13, 5, 9).ToString();
    // Reset before the check, with the text already taken, so the German culture does not stay
    // current for the tests that follow.
    Culture::ResetCurrent();
    EXPECT_EQ(text, "05.03.2024 13:05:09");
}

// The parts expected from one tick count. The day of the week uses the DayOfWeek numbering, with
// Sunday as 0, and the day of the year starts at 1.
struct PartsCase {
    int64_t ticks;
    int year, month, day, hour, minute, second, millisecond, dayOfYear, dayOfWeek;
};

// The rows sit where calendar arithmetic tends to slip: the ends of the range, the last
// millisecond of a leap day, and the last day of a common and of a leap year. Day 60 is 29
// February in 2024 (31 + 29) but 1 March in 1900 (31 + 28 + 1), since 1900 has no leap day.
TEST(DateTime, CalendarPartsMatchTicks) {
    const PartsCase cases[] = {
        {0, 1, 1, 1, 0, 0, 0, 0, 1, 1},
        {638448479999990000, 2024, 2, 29, 23, 59, 59, 999, 60, 4},
        {638395776000000000, 2023, 12, 31, 0, 0, 0, 0, 365, 0},
        {638712000000000000, 2024, 12, 31, 0, 0, 0, 0, 366, 2},
        {3155378975999999999, 9999, 12, 31, 23, 59, 59, 999, 365, 5},
        {504645984000000000, 1600, 2, 29, 0, 0, 0, 0, 60, 2},
        {599317056000000000, 1900, 3, 1, 0, 0, 0, 0, 60, 4},
        {621355968000000000, 1970, 1, 1, 0, 0, 0, 0, 1, 4},
        {630822816000000000, 2000, 1, 1, 0, 0, 0, 0, 1, 6},
    };
    for (const PartsCase& c : cases) {
        DateTime value(c.ticks);
        // Adds the tick count to the message of any check that fails below, as the checks
        // themselves show just the part.
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(value.Year(), c.year);
        EXPECT_EQ(value.Month(), c.month);
        EXPECT_EQ(value.Day(), c.day);
        EXPECT_EQ(value.Hour(), c.hour);
        EXPECT_EQ(value.Minute(), c.minute);
        EXPECT_EQ(value.Second(), c.second);
        EXPECT_EQ(value.Millisecond(), c.millisecond);
        EXPECT_EQ(value.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(static_cast<int>(value.DayOfWeek()), c.dayOfWeek);
        DateTime rebuilt(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
        // The components go no finer than a millisecond, so the rebuilt value loses the ticks
        // below it. For the largest value that is 9999 ticks; for the other rows nothing is lost.
        EXPECT_EQ(rebuilt.Ticks(), c.ticks - c.ticks % TimeSpan::TicksPerMillisecond);
    }
}

// A year divisible by 100 is a leap year only if 400 divides it too, which separates 1600 and 2000
// from 1900.
TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    EXPECT_TRUE(DateTime::IsLeapYear(1600));
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_FALSE(DateTime::IsLeapYear(2023));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 4), 30);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 12), 31);

    // Two bad years and two bad months follow, which gives the four messages expected at the end.
    ErrorLog log;
    EXPECT_FALSE(DateTime::IsLeapYear(0));
    EXPECT_FALSE(DateTime::IsLeapYear(10000));
    EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 0), 0);
    EXPECT_EQ(log.messages.size(), 4u);
}

// Each row breaks a single component, so a range check that is missing for one of them shows up as
// its own failure.
TEST(DateTime, InvalidConstructionIsLoggedAndGivesMinValue) {
    struct Components {
        int year, month, day, hour, minute, second, millisecond;
    };
    const Components invalid[] = {{2023, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0},
                                  {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0},
                                  {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000},
                                  {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, -1, 0, 0, 0}};
    for (const Components& c : invalid) {
        ErrorLog log;
        // Utc is passed on purpose: an invalid construction gives MinValue(), so the requested
        // kind is lost and Unspecified is expected below.
        DateTime value(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond, DateTimeKind::Utc);
        EXPECT_EQ(value.Ticks(), 0) << c.year << "-" << c.month << "-" << c.day << " " << c.hour;
        EXPECT_EQ(value.Kind(), DateTimeKind::Unspecified);
        EXPECT_EQ(log.messages.size(), 1u);
    }
    ErrorLog log;
    EXPECT_EQ(DateTime(-1).Ticks(), 0);
    // One past the maximum still fits in 64 bits, so the constructor receives the value as written
    // and can reject it.
    EXPECT_EQ(DateTime(DateTime::MaxTicks + 1).Ticks(), 0);
    EXPECT_EQ(log.messages.size(), 2u);
    // The kind is a label and does not shift the ticks: a Local 10:20:30 is stored as 10:20:30
    // whatever the system zone.
    EXPECT_EQ(DateTime(2024, 3, 5, 10, 20, 30, DateTimeKind::Local).Ticks(), 638452308300000000);
    EXPECT_EQ(DateTime(2024, 3, 5, 10, 20, 30, DateTimeKind::Local).Kind(), DateTimeKind::Local);
}

// Covers clamping in both directions and crossing the year. From January of year 1, 119987 months
// (9998 years and 11 months) reach December 9999, the furthest move that stays in range. Going
// back 13 months from 31 January 2024 lands on 31 December 2022, where no clamping is needed.
TEST(DateTime, AddMonthsClampsToTheEndOfTheMonth) {
    struct Case {
        DateTime start;
        int months;
        const char* expected;
    };
    const Case cases[] = {
        {DateTime(2024, 1, 31, 10, 0, 0), 1, "2024-02-29T10:00:00.0000000"},
        {DateTime(2023, 1, 31), 1, "2023-02-28T00:00:00.0000000"},
        {DateTime(2024, 3, 31), -1, "2024-02-29T00:00:00.0000000"},
        {DateTime(2024, 5, 31), 1, "2024-06-30T00:00:00.0000000"},
        {DateTime(2024, 1, 31), 12, "2025-01-31T00:00:00.0000000"},
        {DateTime(2024, 1, 31), -13, "2022-12-31T00:00:00.0000000"},
        {DateTime(2024, 12, 15), 1, "2025-01-15T00:00:00.0000000"},
        {DateTime(2024, 1, 15), -1, "2023-12-15T00:00:00.0000000"},
        {DateTime(1, 1, 1), 119987, "9999-12-01T00:00:00.0000000"},
        {DateTime(9999, 12, 31), -119987, "0001-01-31T00:00:00.0000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.start.AddMonths(c.months).ToString("o"), c.expected) << c.start.ToString("o") << " " << c.months;
    // AddYears clamps too: 29 February 2024 becomes 28 February in 2025 but keeps its day in 2028,
    // the next leap year.
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1).ToString("o"), "2025-02-28T00:00:00.0000000");
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(4).ToString("o"), "2028-02-29T00:00:00.0000000");
    EXPECT_EQ(DateTime(2024, 2, 29, DateTimeKind::Utc).AddMonths(1).Kind(), DateTimeKind::Utc);
}

// Each row adds the same number as seconds, days, milliseconds and hours, so the rounding step of
// one millisecond is met at very different scales.
TEST(DateTime, FractionalAddsRoundToWholeMilliseconds) {
    struct Case {
        double value;
        int64_t seconds, days, milliseconds, hours;  // ticks added by each
    };
    // Halves round away from zero: 0.0005 s is half a millisecond and adds 10000 ticks, -0.0005 s
    // takes 10000 away, and 2.5 ms adds 3 ms. 0.0004 s is 0.4 ms and adds nothing, while 0.0004
    // days is 34.56 s and is added in full. A third of a second adds 333 ms.
    const Case cases[] = {
        {0.0004, 0, 345600000, 0, 14400000},
        {0.0005, 10000, 432000000, 0, 18000000},
        {1.0005, 10010000, 864432000000, 10000, 36018000000},
        {-0.0005, -10000, -432000000, 0, -18000000},
        {2.5, 25000000, 2160000000000, 30000, 90000000000},
        {1.0 / 3, 3330000, 288000000000, 0, 12000000000},
    };
    DateTime base(2024, 3, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(base.AddSeconds(c.value).Ticks() - base.Ticks(), c.seconds);
        EXPECT_EQ(base.AddDays(c.value).Ticks() - base.Ticks(), c.days);
        EXPECT_EQ(base.AddMilliseconds(c.value).Ticks() - base.Ticks(), c.milliseconds);
        EXPECT_EQ(base.AddHours(c.value).Ticks() - base.Ticks(), c.hours);
        // Minutes have no column of their own; the check is that AddMinutes rounds exactly as
        // TimeSpan::FromMinutes does.
        EXPECT_EQ(base.AddMinutes(c.value).Ticks() - base.Ticks(), TimeSpan::FromMinutes(c.value).Ticks());
    }
}

// Results beyond the range stop at the nearest end. The rows reach both ends through ticks,
// fractional units, months, years and the operators with extreme TimeSpan values.
TEST(DateTime, ArithmeticBeyondTheRangeSaturatesAndLogs) {
    // Local rather than the default kind, so that the check after the table can tell whether
    // saturation keeps the kind.
    DateTime maxLocal = DateTime::SpecifyKind(DateTime::MaxValue(), DateTimeKind::Local);
    struct Case {
        DateTime result;
        int64_t expected;
    };
    // Must come before the table, because the sums run while the array is being initialised and
    // that is when they log.
    ErrorLog log;
    // 120001 months is more than the 119988 in the whole range, so that row leaves it from any
    // start. Subtracting TimeSpan::MinValue() moves forward in time, hence the upper end there.
    const Case cases[] = {
        {maxLocal.AddTicks(1), DateTime::MaxTicks},
        {DateTime::MinValue().AddTicks(-1), 0},
        {DateTime::MinValue().AddDays(-1), 0},
        {DateTime::MaxValue().AddSeconds(1e9), DateTime::MaxTicks},
        {DateTime::MaxValue().AddMonths(1), DateTime::MaxTicks},
        {DateTime::MinValue().AddMonths(-1), 0},
        {DateTime(2024, 1, 1).AddMonths(120001), DateTime::MaxTicks},
        {DateTime(2024, 1, 1).AddYears(-10001), 0},
        {DateTime(2024, 1, 1).AddYears(8000), DateTime::MaxTicks},
        {DateTime(2024, 1, 1) + TimeSpan::MaxValue(), DateTime::MaxTicks},
        {DateTime(2024, 1, 1) - TimeSpan::MinValue(), DateTime::MaxTicks},
        {DateTime(2024, 1, 1) - TimeSpan::MaxValue(), 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].result.Ticks(), cases[i].expected) << i;
    // One message for each row. This has to be counted before the next line, which overflows again
    // and logs once more.
    EXPECT_EQ(log.messages.size(), std::size(cases));
    EXPECT_EQ(maxLocal.AddTicks(1).Kind(), DateTimeKind::Local);
    // The last representable tick is still reachable.
    EXPECT_EQ(DateTime(DateTime::MaxTicks - 1).AddTicks(1).Ticks(), DateTime::MaxTicks);
}

// Subtraction and comparison work on the ticks alone, even between a Utc and a Local value; no
// zone conversion takes place.
TEST(DateTime, DifferencesComparisonsAndParts) {
    DateTime a(2024, 3, 5, 10, 20, 30, DateTimeKind::Utc);
    DateTime b(2024, 3, 4, 9, 0, 0, DateTimeKind::Local);
    // From 09:00:00 on the 4th to 10:20:30 on the 5th is 1 day, 1 hour, 20 minutes and 30 seconds,
    // and the differing kinds play no part.
    EXPECT_EQ((a - b).Ticks(), TimeSpan(1, 1, 20, 30).Ticks());
    EXPECT_EQ((b - a).Ticks(), -TimeSpan(1, 1, 20, 30).Ticks());
    EXPECT_EQ(a - TimeSpan(1, 1, 20, 30), DateTime(2024, 3, 4, 9, 0, 0));
    EXPECT_EQ((a - TimeSpan(1, 0, 0, 0)).Kind(), DateTimeKind::Utc);
    // Comparison looks at the ticks alone.
    EXPECT_EQ(DateTime(5, DateTimeKind::Utc), DateTime(5, DateTimeKind::Local));
    EXPECT_LT(b, a);
    EXPECT_GT(a, b);
    DateTime c = b;
    // Compound assignment changes the copy c and leaves b as it was.
    c += TimeSpan::FromDays(1);
    EXPECT_EQ(c.Day(), 5);
    EXPECT_EQ(a.Date(), DateTime(2024, 3, 5));
    // Checked on its own, because the equality above would also hold if Date() had lost the kind.
    EXPECT_EQ(a.Date().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(a.TimeOfDay(), TimeSpan(10, 20, 30));
    EXPECT_EQ(DateTime::SpecifyKind(a, DateTimeKind::Local).Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime::SpecifyKind(a, DateTimeKind::Local).Ticks(), a.Ticks());
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000);
    EXPECT_EQ(DateTime::MaxValue().Ticks(), 3155378975999999999);
}

// A text and the Describe form of what it should parse to, kind included.
struct ParseCase {
    const char* text;
    const char* expected;  // nullptr: the parse fails
};

// Parses each text with AdjustToUniversal, so a text with a zone comes out as Utc and one without
// stays Unspecified; neither depends on the local offset.
void ExpectParses(const Culture& culture, const std::vector<ParseCase>& cases) {
    for (const ParseCase& c : cases) {
        // A recognisable starting value: if a failed parse wrote to the result, the 123 ticks
        // would be gone.
        DateTime result(123);
        bool ok = DateTime::TryParse(c.text, result, culture, DateTimeStyles::AdjustToUniversal);
        if (c.expected == nullptr) {
            EXPECT_FALSE(ok) << culture.name << ": \"" << c.text << "\" gave " << Describe(result);
            EXPECT_EQ(result.Ticks(), 123) << "a failed parse leaves the result alone";
        } else {
            EXPECT_TRUE(ok) << culture.name << ": \"" << c.text << "\"";
            // When the parse has failed, the result holds the starting value, and comparing it
            // would just add a second, misleading message.
            if (ok) {
                EXPECT_EQ(Describe(result), c.expected) << culture.name << ": \"" << c.text << "\"";
            }
        }
    }
}

// Styles AdjustToUniversal keeps the tables free of the machine's time zone.
TEST_F(DateTimeInZone, ParseReadsCultureIsoAndRfc1123Shapes) {
    // Texts that read the same in all three cultures: year-first dates are unambiguous, and
    // English month names are accepted beside the German ones. An offset is subtracted to reach
    // universal time, so 10:20:30+01:00 becomes 09:20:30Z. A wrong weekday fails the parse.
    // 02/30/2024 fails in either order, as 30 February or as month 30.
    const std::vector<ParseCase> shared = {
        {"2024-03-05T10:20:30", "2024-03-05T10:20:30.0000000 Unspecified"},
        {"2024-03-05T10:20:30.5", "2024-03-05T10:20:30.5000000 Unspecified"},
        {"2024-03-05", "2024-03-05T00:00:00.0000000 Unspecified"},
        {"2024-03-05T10:20:30Z", "2024-03-05T10:20:30.0000000Z Utc"},
        {"2024-03-05T10:20:30.1234567+01:00", "2024-03-05T09:20:30.1234567Z Utc"},
        {"2024-03-05T10:20:30-05:00", "2024-03-05T15:20:30.0000000Z Utc"},
        {"2024-03-05 10:20:30Z", "2024-03-05T10:20:30.0000000Z Utc"},
        {"2024/03/05 10:20", "2024-03-05T10:20:00.0000000 Unspecified"},
        {"Tue, 05 Mar 2024 10:20:30 GMT", "2024-03-05T10:20:30.0000000Z Utc"},
        {"Wed, 05 Mar 2024 10:20:30 GMT", nullptr},
        {"Tuesday, March 5, 2024 1:05:06 PM", "2024-03-05T13:05:06.0000000 Unspecified"},
        {"5 March 2024", "2024-03-05T00:00:00.0000000 Unspecified"},
        {"March 5, 2024", "2024-03-05T00:00:00.0000000 Unspecified"},
        {"05 Mar 2024", "2024-03-05T00:00:00.0000000 Unspecified"},
        {"1/1/0001 00:00:00", "0001-01-01T00:00:00.0000000 Unspecified"},
        {"02/30/2024", nullptr},
        {"", nullptr},
        {"abc", nullptr},
        {"2024-03-05T25:00", nullptr},
    };
    for (const Culture& culture : {Culture::Invariant(), UsPatterns(), GermanPatterns()}) ExpectParses(culture, shared);

    // Numeric dates follow the order of the short date pattern, whatever separator the text uses:
    // 05.03.2024 is 3 May here. The order is not swapped to rescue a text, so 13/05/2024 fails.
    // Two-digit years are placed in a century: 24 gives 2024 and 30 gives 1930. An hour of 13 may
    // carry PM, and 12 AM is hour 0.
    const std::vector<ParseCase> monthFirst = {
        {"12/17/2026 16:46:50", "2026-12-17T16:46:50.0000000 Unspecified"},
        {"03/07/2024 18:05:09", "2024-03-07T18:05:09.0000000 Unspecified"},
        {"3/5/2024 1:05:06 PM", "2024-03-05T13:05:06.0000000 Unspecified"},
        {"3/5/2024 12:05:06 AM", "2024-03-05T00:05:06.0000000 Unspecified"},
        {"3/5/2024 13:05:06 PM", "2024-03-05T13:05:06.0000000 Unspecified"},
        {"3/5/2024 10:20:30.25", "2024-03-05T10:20:30.2500000 Unspecified"},
        {"03/05/2024", "2024-03-05T00:00:00.0000000 Unspecified"},
        {"05.03.2024 13:05:06", "2024-05-03T13:05:06.0000000 Unspecified"},
        {"3/5/24", "2024-03-05T00:00:00.0000000 Unspecified"},
        {"3/5/30", "1930-03-05T00:00:00.0000000 Unspecified"},
        {"  3/5/2024  ", "2024-03-05T00:00:00.0000000 Unspecified"},
        {"12/31/9999 23:59:59", "9999-12-31T23:59:59.0000000 Unspecified"},
        {"13/05/2024", nullptr},
        {"Dienstag, 5. M\xC3\xA4rz 2024 13:05:06", nullptr},
    };
    // The invariant and the US patterns differ in padding and in the clock they use, yet must read
    // these texts alike.
    ExpectParses(Culture::Invariant(), monthFirst);
    ExpectParses(UsPatterns(), monthFirst);

    // The same kind of text read day first: 03/07/2024 is 3 July, and 13/05/2024, refused above,
    // is 13 May. 12/17/2026 fails because there is no month 17. The fraction of a second may
    // follow the culture's decimal comma.
    ExpectParses(GermanPatterns(), {
        {"05.03.2024 13:05:06", "2024-03-05T13:05:06.0000000 Unspecified"},
        {"Dienstag, 5. M\xC3\xA4rz 2024 13:05:06", "2024-03-05T13:05:06.0000000 Unspecified"},
        {"03/07/2024 18:05:09", "2024-07-03T18:05:09.0000000 Unspecified"},
        {"3/5/2024 1:05:06 PM", "2024-05-03T13:05:06.0000000 Unspecified"},
        {"13/05/2024", "2024-05-13T00:00:00.0000000 Unspecified"},
        {"3/5/30", "1930-05-03T00:00:00.0000000 Unspecified"},
        {"3/5/2024 10:20:30,25", "2024-05-03T10:20:30.2500000 Unspecified"},
        {"12/17/2026 16:46:50", nullptr},
        {"12/31/9999 23:59:59", nullptr},
    });
}

TEST(DateTimeParse, TimeAloneIsToday) {
    DateTime result;
    // ASSERT, because the checks below would be meaningless without a parsed value.
    ASSERT_TRUE(DateTime::TryParse("10:20", result, Culture::Invariant()));
    DateTime today = DateTime::Today();
    // Midnight may pass between the two reads.
    EXPECT_TRUE(result.Date() == today || result.Date() == today.AddDays(-1)) << Describe(result);
    EXPECT_EQ(result.TimeOfDay(), TimeSpan(10, 20, 0));
    // With this style the missing date becomes 1 January of year 1 instead of today, so the whole
    // text can be compared.
    ASSERT_TRUE(DateTime::TryParse("10:20", result, Culture::Invariant(), DateTimeStyles::NoCurrentDateDefault));
    EXPECT_EQ(Describe(result), "0001-01-01T10:20:00.0000000 Unspecified");
}

// One TryParseExact call and its outcome in the Describe form; a null expected text means the
// parse must fail.
struct ExactCase {
    const char* text;
    const char* format;
    DateTimeStyles styles;
    const char* expected;
};

// Short names that keep the table rows readable. kNoToday is used for times without a date, which
// would otherwise take the current day and have no fixed expected text.
constexpr DateTimeStyles kNone = DateTimeStyles::None;
constexpr DateTimeStyles kNoToday = DateTimeStyles::NoCurrentDateDefault;
constexpr DateTimeStyles kToUtc = DateTimeStyles::AdjustToUniversal;
constexpr DateTimeStyles kRoundtrip = DateTimeStyles::RoundtripKind;

// The fixture's zone is UTC, so a result converted to Local keeps its clock time and is written
// with +00:00.
TEST_F(DateTimeInZone, ParseExactFollowsThePattern) {
    // Quoted 'GMT' is plain text and leaves the value Unspecified, while an unquoted GMT in the
    // pattern is read as a zone. Without a designator "hh" reads 12 as hour 0; "h" refuses 13, but
    // "HH" accepts 13 with PM and refuses it with AM. ".FFF" may be absent altogether, point
    // included, whereas ".fff" needs exactly three digits. A field given twice must agree with
    // itself. An offset can change the date: midnight at +01:00 is 23:00Z of the day before.
    const ExactCase cases[] = {
        {"Tue, 05 Mar 2024 10:20:30 GMT", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", kNone, "2024-03-05T10:20:30.0000000 Unspecified"},
        {"Tue, 05 Mar 2024 10:20:30 GMT", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", DateTimeStyles::AssumeUniversal | kToUtc, "2024-03-05T10:20:30.0000000Z Utc"},
        {"Wed, 05 Mar 2024 10:20:30 GMT", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", kNone, nullptr},
        {"tue, 05 mar 2024 10:20:30 GMT", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", kNone, "2024-03-05T10:20:30.0000000 Unspecified"},
        {"Tue, 05 Mar 2024 10:20:30 gmt", "ddd, dd MMM yyyy HH:mm:ss 'GMT'", kNone, nullptr},
        {"Tue, 05 Mar 2024 10:20:30 GMT", "r", kNone, "2024-03-05T10:20:30.0000000 Unspecified"},
        {"Tuesday, 05 March 2024", "dddd, dd MMMM yyyy", kNone, "2024-03-05T00:00:00.0000000 Unspecified"},
        {"Monday, 05 March 2024", "dddd, dd MMMM yyyy", kNone, nullptr},
        {"5/3/2024", "M/d/yyyy", kNone, "2024-05-03T00:00:00.0000000 Unspecified"},
        {"05/03/2024", "M/d/yyyy", kNone, "2024-05-03T00:00:00.0000000 Unspecified"},
        {"5/3/2024", "MM/dd/yyyy", kNone, nullptr},
        {"5/3/24", "M/d/yy", kNone, "2024-05-03T00:00:00.0000000 Unspecified"},
        {"5/3/30", "M/d/yy", kNone, "1930-05-03T00:00:00.0000000 Unspecified"},
        {"5/3/124", "M/d/yyyy", kNone, nullptr},
        {"2024-03-05T10:20:30.1234567Z", "o", kRoundtrip, "2024-03-05T10:20:30.1234567Z Utc"},
        {"2024-03-05T10:20:30.1234567Z", "o", kToUtc, "2024-03-05T10:20:30.1234567Z Utc"},
        {"2024-03-05T10:20:30.1234567", "o", kRoundtrip, "2024-03-05T10:20:30.1234567 Unspecified"},
        {"2024-03-05T10:20:30.1234567+01:00", "o", kToUtc, "2024-03-05T09:20:30.1234567Z Utc"},
        {"2024-03-05T10:20:30.123", "o", kNone, nullptr},
        {"10:20", "HH:mm", kNoToday, "0001-01-01T10:20:00.0000000 Unspecified"},
        {"2024", "yyyy", kNone, "2024-01-01T00:00:00.0000000 Unspecified"},
        {"03 2024", "MM yyyy", kNone, "2024-03-01T00:00:00.0000000 Unspecified"},
        {"1:05 PM", "h:mm tt", kNoToday, "0001-01-01T13:05:00.0000000 Unspecified"},
        {"1:05 pm", "h:mm tt", kNoToday, "0001-01-01T13:05:00.0000000 Unspecified"},
        {"1:05 P", "h:mm t", kNoToday, "0001-01-01T13:05:00.0000000 Unspecified"},
        {"13:05 PM", "h:mm tt", kNoToday, nullptr},
        {"13:05 AM", "HH:mm tt", kNoToday, nullptr},
        {"13:05 PM", "HH:mm tt", kNoToday, "0001-01-01T13:05:00.0000000 Unspecified"},
        {"12:05 AM", "hh:mm tt", kNoToday, "0001-01-01T00:05:00.0000000 Unspecified"},
        {"12:05", "hh:mm", kNoToday, "0001-01-01T00:05:00.0000000 Unspecified"},
        {"10:20:30", "HH:mm:ss.FFF", kNoToday, "0001-01-01T10:20:30.0000000 Unspecified"},
        {"10:20:30.5", "HH:mm:ss.FFF", kNoToday, "0001-01-01T10:20:30.5000000 Unspecified"},
        {"10:20:30.12", "HH:mm:ss.fff", kNoToday, nullptr},
        {"10:20:30.1234", "HH:mm:ss.FFF", kNoToday, nullptr},
        {" 2024-03-05 ", "yyyy-MM-dd", kNone, nullptr},
        {" 2024-03-05 ", "yyyy-MM-dd", DateTimeStyles::AllowWhiteSpaces, "2024-03-05T00:00:00.0000000 Unspecified"},
        {"2024 - 03 -  05", "yyyy-MM-dd", DateTimeStyles::AllowInnerWhite, "2024-03-05T00:00:00.0000000 Unspecified"},
        {"2024-03-05  10:20", "yyyy-MM-dd HH:mm", kNone, nullptr},
        {"2024-03-05 +01:00", "yyyy-MM-dd zzz", kToUtc, "2024-03-04T23:00:00.0000000Z Utc"},
        {"2024-03-05 -0130", "yyyy-MM-dd zzz", kToUtc, "2024-03-05T01:30:00.0000000Z Utc"},
        {"2024-03-05 +1", "yyyy-MM-dd z", kToUtc, "2024-03-04T23:00:00.0000000Z Utc"},
        {"2024-03-05 +15:00", "yyyy-MM-dd zzz", kToUtc, nullptr},
        {"05-03-24_10.20.30", "dd-MM-yy_HH.mm.ss", kNone, "2024-03-05T10:20:30.0000000 Unspecified"},
        {"2024-03-05 10:20:30 GMT", "yyyy-MM-dd HH:mm:ss GMT", kToUtc, "2024-03-05T10:20:30.0000000Z Utc"},
        {"2024-03-05 10:20:30 GMT", "yyyy-MM-dd HH:mm:ss GMT", kRoundtrip, "2024-03-05T10:20:30.0000000+00:00 Local"},
        {"2024-03-05 10:20:30Z", "yyyy-MM-dd HH:mm:ssK", kRoundtrip, "2024-03-05T10:20:30.0000000Z Utc"},
        {"2024-03-05 10:20:30Z", "u", kNone, "2024-03-05T10:20:30.0000000 Unspecified"},
        {"2024-03-05", "yyyy-MM-dd", DateTimeStyles::AssumeUniversal, "2024-03-05T00:00:00.0000000+00:00 Local"},
        {"2024-02-30", "yyyy-MM-dd", kNone, nullptr},
        {"2024-03-05 05", "yyyy-MM-dd dd", kNone, "2024-03-05T00:00:00.0000000 Unspecified"},
        {"2024-03-05 06", "yyyy-MM-dd dd", kNone, nullptr},
        {"20240305102030", "yyyyMMddHHmmss", kNone, "2024-03-05T10:20:30.0000000 Unspecified"},
        {"5 3 2024", "%d %M yyyy", kNone, "2024-03-05T00:00:00.0000000 Unspecified"},
        {"03/05/2024 13:05:06", "G", kNone, "2024-03-05T13:05:06.0000000 Unspecified"},
        {"3/5/2024 1:05:06 PM", "G", kNone, nullptr},
        {"A.D. 2024", "g yyyy", kNone, "2024-01-01T00:00:00.0000000 Unspecified"},
    };
    for (const ExactCase& c : cases) {
        // A fresh value for each case, so a result left over from the previous row cannot pass for
        // a successful parse.
        DateTime result;
        bool ok = DateTime::TryParseExact(c.text, c.format, Culture::Invariant(), c.styles, result);
        if (c.expected == nullptr) {
            EXPECT_FALSE(ok) << "\"" << c.text << "\" as \"" << c.format << "\" gave " << Describe(result);
        } else {
            EXPECT_TRUE(ok) << "\"" << c.text << "\" as \"" << c.format << "\"";
            if (ok) {
                EXPECT_EQ(Describe(result), c.expected) << "\"" << c.text << "\" as \"" << c.format << "\"";
            }
        }
    }
    DateTime result;
    // The table above refuses this very text for "G" with the invariant culture; the standard
    // format takes its pattern from the culture passed in.
    ASSERT_TRUE(DateTime::TryParseExact("3/5/2024 1:05:06 PM", "G", UsPatterns(), kNone, result));
    EXPECT_EQ(Describe(result), "2024-03-05T13:05:06.0000000 Unspecified");
    // A year left out is this year, even with NoCurrentDateDefault.
    ASSERT_TRUE(DateTime::TryParseExact("d5", "\\dd", Culture::Invariant(), kNoToday, result));
    // The backslash makes the first "d" a literal, so the remaining "d" reads the 5 as the day.
    EXPECT_EQ(result.Day(), 5);
    // The month is not in the text either, and defaults to January.
    EXPECT_EQ(result.Month(), 1);
    // The lower bound allows for the year changing between the parse and this reading of the
    // clock.
    EXPECT_GE(result.Year(), DateTime::UtcNow().Year() - 1);
}

// Separates errors of the caller, which are logged, from texts that do not match, which are an
// ordinary false.
TEST(DateTimeParse, MisuseIsLoggedAndFails) {
    DateTime result;
    // One log for the whole test: it should reach six after the misuses and stay there afterwards.
    ErrorLog log;
    // The two assumptions contradict each other. The next calls combine RoundtripKind with a style
    // that decides the kind or the conversion itself, which is refused as well, by the general
    // parser too.
    EXPECT_FALSE(DateTime::TryParseExact("2024-03-05", "yyyy-MM-dd", Culture::Invariant(),
                                         DateTimeStyles::AssumeLocal | DateTimeStyles::AssumeUniversal, result));
    EXPECT_FALSE(DateTime::TryParseExact("2024-03-05", "yyyy-MM-dd", Culture::Invariant(),
                                         DateTimeStyles::RoundtripKind | DateTimeStyles::AssumeUniversal, result));
    EXPECT_FALSE(DateTime::TryParse("2024-03-05", result, Culture::Invariant(),
                                    DateTimeStyles::RoundtripKind | DateTimeStyles::AdjustToUniversal));
    EXPECT_FALSE(DateTime::TryParseExact("2024-03-05", "X", Culture::Invariant(), kNone, result));
    // An empty format is an error when parsing, although ToString takes it as the default "G".
    EXPECT_FALSE(DateTime::TryParseExact("2024-03-05", "", Culture::Invariant(), kNone, result));
    EXPECT_FALSE(DateTime::TryParseExact("2024-03-05", "yyyy-MM-dd'", Culture::Invariant(), kNone, result));
    EXPECT_EQ(log.messages.size(), 6u);
    // A text that merely does not fit is no error.
    EXPECT_FALSE(DateTime::TryParse("not a date", result, Culture::Invariant()));
    EXPECT_FALSE(DateTime::TryParseExact("2024-03", "yyyy-MM-dd", Culture::Invariant(), kNone, result));
    EXPECT_EQ(log.messages.size(), 6u);
}

TEST_F(DateTimeInZone, TextRoundTrips) {
    // A zone with an offset, since under UTC a forgotten or doubled conversion of a Local value
    // would leave the ticks unchanged and pass unnoticed.
    Use(kNewYork);
    // All three kinds and both ends of the range. The Local value has an offset of -04:00 in July
    // and a fraction of nine ticks, .0000009, to show that the last digit survives.
    const DateTime values[] = {
        DateTime(2024, 3, 5, 13, 5, 9).AddTicks(1234567),
        DateTime(2026, 12, 17, 16, 46, 50, 750, DateTimeKind::Utc),
        DateTime(2024, 7, 15, 8, 0, 0, DateTimeKind::Local).AddTicks(9),
        DateTime::MinValue(),
        DateTime::MaxValue(),
    };
    for (const DateTime& value : values) {
        SCOPED_TRACE(Describe(value));
        DateTime back;
        // "o" writes "Z" for Utc, an offset for Local and nothing for Unspecified; with
        // RoundtripKind the parser turns these back into the same kinds.
        ASSERT_TRUE(DateTime::TryParseExact(value.ToString("o"), "o", Culture::Invariant(), kRoundtrip, back));
        EXPECT_EQ(back.Ticks(), value.Ticks());
        EXPECT_EQ(back.Kind(), value.Kind());
        // The general parser has to read the round-trip text to the same ticks and kind as the
        // exact one.
        ASSERT_TRUE(DateTime::TryParse(value.ToString("o"), back, Culture::Invariant(), kRoundtrip));
        EXPECT_EQ(back.Ticks(), value.Ticks());
        EXPECT_EQ(back.Kind(), value.Kind());
        // Reading "r" back without styles keeps the written clock time, as its GMT is taken as a
        // literal. The text stops at seconds, so the expected ticks are cut to a whole second.
        ASSERT_TRUE(DateTime::TryParseExact(value.ToString("r"), "r", Culture::Invariant(), kNone, back));
        EXPECT_EQ(back.Ticks(), value.Ticks() - value.Ticks() % TimeSpan::TicksPerSecond);
        // "G" keeps whole seconds and no kind.
        for (const Culture& culture : {Culture::Invariant(), UsPatterns(), GermanPatterns()}) {
            // Written and read with the same culture; reading with another could swap day and
            // month.
            ASSERT_TRUE(DateTime::TryParse(value.ToString("G", culture), back, culture)) << culture.name;
            EXPECT_EQ(back.Ticks(), value.Ticks() - value.Ticks() % TimeSpan::TicksPerSecond) << culture.name;
            EXPECT_EQ(back.Kind(), DateTimeKind::Unspecified);
            ASSERT_TRUE(DateTime::TryParse(value.ToString("d", culture), back, culture)) << culture.name;
            // Equality ignores the kind, which a short date does not carry: a Utc value comes back
            // Unspecified and still matches its own midnight.
            EXPECT_EQ(back, value.Date()) << culture.name;
        }
    }
    // The stored preference form: 17 December 2026 16:46:50.750 reads back without its milliseconds.
    DateTime stored(2026, 12, 17, 16, 46, 50, 750, DateTimeKind::Local);
    // A Local value written with "G" has no offset in its text, so the kind cannot be recovered
    // from it.
    EXPECT_EQ(stored.ToString("G", Culture::Invariant()), "12/17/2026 16:46:50");
    DateTime back;
    ASSERT_TRUE(DateTime::TryParse("12/17/2026 16:46:50", back, Culture::Invariant()));
    EXPECT_EQ(Describe(back), "2026-12-17T16:46:50.0000000 Unspecified");
}

TEST_F(DateTimeInZone, ConversionsGoThroughTheSystemZone) {
    Use(kNewYork);
    // One value and both of its conversions; the last column shows how its own offset is written
    // by the zone specifiers.
    struct Case {
        DateTime value;
        const char* local;
        const char* utc;
        const char* offsets;  // "z|zz|zzz|K"
    };
    // An Unspecified 12:00 in July is read as universal time on the way to local (08:00) and as
    // local time on the way to universal (16:00), and its "K" is empty. The two Utc rows at 05:30
    // and 06:30 on 3 November both become 01:30 local, and their offsets of -04:00 and -05:00 tell
    // the readings apart. A Utc value writes a zero offset whatever the zone.
    const Case cases[] = {
        {DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc), "2024-01-15T07:00:00.0000000-05:00 Local", "2024-01-15T12:00:00.0000000Z Utc", "+0|+00|+00:00|Z"},
        {DateTime(2024, 7, 15, 12, 0, 0, DateTimeKind::Utc), "2024-07-15T08:00:00.0000000-04:00 Local", "2024-07-15T12:00:00.0000000Z Utc", "+0|+00|+00:00|Z"},
        {DateTime(2024, 7, 15, 8, 0, 0, DateTimeKind::Local), "2024-07-15T08:00:00.0000000-04:00 Local", "2024-07-15T12:00:00.0000000Z Utc", "-4|-04|-04:00|-04:00"},
        {DateTime(2024, 7, 15, 12, 0, 0), "2024-07-15T08:00:00.0000000-04:00 Local", "2024-07-15T16:00:00.0000000Z Utc", "-4|-04|-04:00|"},
        // Clocks go forward: 02:30 never happens and is read with the standard offset.
        {DateTime(2024, 3, 10, 2, 30, 0, DateTimeKind::Local), "2024-03-10T02:30:00.0000000-05:00 Local", "2024-03-10T07:30:00.0000000Z Utc", "-5|-05|-05:00|-05:00"},
        {DateTime(2024, 3, 10, 1, 59, 59, DateTimeKind::Local), "2024-03-10T01:59:59.0000000-05:00 Local", "2024-03-10T06:59:59.0000000Z Utc", "-5|-05|-05:00|-05:00"},
        {DateTime(2024, 3, 10, 3, 0, 0, DateTimeKind::Local), "2024-03-10T03:00:00.0000000-04:00 Local", "2024-03-10T07:00:00.0000000Z Utc", "-4|-04|-04:00|-04:00"},
        // Clocks go back: 01:30 happens twice and is read as standard time.
        {DateTime(2024, 11, 3, 1, 30, 0, DateTimeKind::Local), "2024-11-03T01:30:00.0000000-05:00 Local", "2024-11-03T06:30:00.0000000Z Utc", "-5|-05|-05:00|-05:00"},
        {DateTime(2024, 11, 3, 0, 59, 59, DateTimeKind::Local), "2024-11-03T00:59:59.0000000-04:00 Local", "2024-11-03T04:59:59.0000000Z Utc", "-4|-04|-04:00|-04:00"},
        {DateTime(2024, 11, 3, 2, 0, 0, DateTimeKind::Local), "2024-11-03T02:00:00.0000000-05:00 Local", "2024-11-03T07:00:00.0000000Z Utc", "-5|-05|-05:00|-05:00"},
        {DateTime(2024, 11, 3, 5, 30, 0, DateTimeKind::Utc), "2024-11-03T01:30:00.0000000-04:00 Local", "2024-11-03T05:30:00.0000000Z Utc", "+0|+00|+00:00|Z"},
        {DateTime(2024, 11, 3, 6, 30, 0, DateTimeKind::Utc), "2024-11-03T01:30:00.0000000-05:00 Local", "2024-11-03T06:30:00.0000000Z Utc", "+0|+00|+00:00|Z"},
        // The ends of the range clamp.
        {DateTime::SpecifyKind(DateTime::MinValue(), DateTimeKind::Utc), "0001-01-01T00:00:00.0000000-05:00 Local", "0001-01-01T00:00:00.0000000Z Utc", "+0|+00|+00:00|Z"},
        {DateTime::SpecifyKind(DateTime::MaxValue(), DateTimeKind::Local), "9999-12-31T23:59:59.9999999-05:00 Local", "9999-12-31T23:59:59.9999999Z Utc", "-5|-05|-05:00|-05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.value));
        EXPECT_EQ(Describe(c.value.ToLocalTime()), c.local);
        EXPECT_EQ(Describe(c.value.ToUniversalTime()), c.utc);
        EXPECT_EQ(c.value.ToString("z|zz|zzz|K", Culture::Invariant()), c.offsets);
        // Going to local time and back must restore a Utc value, even in the repeated hour. The
        // first year is left out because MinValue() is clamped when moved five hours back, so the
        // way back cannot reach it.
        if (c.value.Kind() == DateTimeKind::Utc && c.value.Year() > 1) {
            EXPECT_EQ(c.value.ToLocalTime().ToUniversalTime().Ticks(), c.value.Ticks());
        }
    }
    // The first 01:30 of the day clocks go back stays the daylight reading through arithmetic.
    DateTime first = DateTime(2024, 11, 3, 5, 30, 0, DateTimeKind::Utc).ToLocalTime().AddMinutes(10);
    // 05:30Z is the first 01:30 of that day; ten minutes later the offset is still -04:00, which
    // the clock time alone could not tell.
    EXPECT_EQ(first.ToString("o"), "2024-11-03T01:40:00.0000000-04:00");
    EXPECT_EQ(first.UtcOffset(), TimeSpan(-4, 0, 0));
    EXPECT_EQ(first.ToUniversalTime().ToString("o"), "2024-11-03T05:40:00.0000000Z");
    // SpecifyKind gives a value that no longer remembers the first reading, so the same 01:40 is
    // read as standard time.
    EXPECT_EQ(DateTime::SpecifyKind(first, DateTimeKind::Local).UtcOffset(), TimeSpan(-5, 0, 0));
    DateTime parsed;
    // The offset in the text selects the first of the two 01:30 readings, and the parsed local
    // value must remember it to get back to 05:30Z.
    ASSERT_TRUE(DateTime::TryParse("2024-11-03T01:30:00-04:00", parsed, Culture::Invariant()));
    EXPECT_EQ(parsed.ToUniversalTime().ToString("o"), "2024-11-03T05:30:00.0000000Z");
    // A zone ahead of UTC, to test the opposite sign: one hour ahead in winter and two in summer,
    // with daylight time from the last Sunday of March to the last Sunday of October. Switching
    // here also shows that conversions follow the zone now in force.
    Use("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(Describe(DateTime(2024, 7, 15, 12, 0, 0, DateTimeKind::Utc).ToLocalTime()), "2024-07-15T14:00:00.0000000+02:00 Local");
    // One hour ahead of the last tick would leave the range, so the local value stays at the
    // maximum.
    EXPECT_EQ(Describe(DateTime::SpecifyKind(DateTime::MaxValue(), DateTimeKind::Utc).ToLocalTime()), "9999-12-31T23:59:59.9999999+01:00 Local");
    // 00:30 local is an hour later than UTC, so the universal time falls on the day before.
    EXPECT_EQ(DateTime(2024, 1, 15, 0, 30, 0, DateTimeKind::Local).ToUniversalTime().ToString("o"), "2024-01-14T23:30:00.0000000Z");
}

// The first table covers texts that carry a zone, the second a text without one, where the styles
// decide how it is read.
TEST_F(DateTimeInZone, ParsedZonesBecomeLocalTimeUnlessAskedOtherwise) {
    Use(kNewYork);
    struct Case {
        const char* text;
        const char* none;
        const char* roundtrip;
    };
    // A "Z" or GMT stays Utc under RoundtripKind and becomes local time otherwise. A numeric
    // offset gives local time either way: 10:20:30+02:00 is 08:20:30Z, which is 04:20:30 at
    // -04:00.
    const Case cases[] = {
        {"2024-03-05T10:20:30Z", "2024-03-05T05:20:30.0000000-05:00 Local", "2024-03-05T10:20:30.0000000Z Utc"},
        {"2024-07-05T10:20:30+02:00", "2024-07-05T04:20:30.0000000-04:00 Local", "2024-07-05T04:20:30.0000000-04:00 Local"},
        {"Tue, 05 Mar 2024 10:20:30 GMT", "2024-03-05T05:20:30.0000000-05:00 Local", "2024-03-05T10:20:30.0000000Z Utc"},
        {"2024-07-15T08:00:00.0000000-04:00", "2024-07-15T08:00:00.0000000-04:00 Local", "2024-07-15T08:00:00.0000000-04:00 Local"},
    };
    for (const Case& c : cases) {
        DateTime result;
        ASSERT_TRUE(DateTime::TryParse(c.text, result, Culture::Invariant())) << c.text;
        EXPECT_EQ(Describe(result), c.none) << c.text;
        ASSERT_TRUE(DateTime::TryParse(c.text, result, Culture::Invariant(), kRoundtrip)) << c.text;
        EXPECT_EQ(Describe(result), c.roundtrip) << c.text;
    }
    struct StyleCase {
        DateTimeStyles styles;
        const char* expected;
    };
    // The text says 08:00 with no zone. Assumed local, it keeps 08:00 and gets -04:00, or 12:00Z
    // when universal time is asked for. Assumed universal, it becomes 04:00 local, or stays
    // 08:00Z. AdjustToUniversal without an assumption has nothing to convert and leaves the value
    // Unspecified.
    const StyleCase styles[] = {
        {kNone, "2024-07-15T08:00:00.0000000 Unspecified"},
        {DateTimeStyles::AssumeLocal, "2024-07-15T08:00:00.0000000-04:00 Local"},
        {DateTimeStyles::AssumeUniversal, "2024-07-15T04:00:00.0000000-04:00 Local"},
        {DateTimeStyles::AssumeLocal | kToUtc, "2024-07-15T12:00:00.0000000Z Utc"},
        {DateTimeStyles::AssumeUniversal | kToUtc, "2024-07-15T08:00:00.0000000Z Utc"},
        {kToUtc, "2024-07-15T08:00:00.0000000 Unspecified"},
    };
    for (const StyleCase& s : styles) {
        DateTime result;
        ASSERT_TRUE(DateTime::TryParseExact("2024-07-15 08:00", "yyyy-MM-dd HH:mm", Culture::Invariant(), s.styles, result));
        EXPECT_EQ(Describe(result), s.expected) << static_cast<unsigned>(s.styles);
    }
}

// The clock cannot be predicted, so this checks kinds and relations between readings rather than
// exact values.
TEST_F(DateTimeInZone, ClockReadings) {
    Use(kNewYork);
    // Read before Now(), so the short gap between the two calls makes the measured distance
    // slightly smaller.
    DateTime utc = DateTime::UtcNow();
    DateTime local = DateTime::Now();
    DateTime today = DateTime::Today();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(today.Kind(), DateTimeKind::Local);
    EXPECT_GT(utc.Year(), 2020);
    // Now is UtcNow in the zone: four or five hours behind here, give or take the reading gap.
    TimeSpan behind = utc - local;
    // Four hours applies during daylight time and five during standard time; the test passes in
    // either season, with a minute to spare at both ends.
    EXPECT_GE(behind.Ticks(), TimeSpan(4, 0, 0).Ticks() - TimeSpan::TicksPerMinute);
    EXPECT_LE(behind.Ticks(), TimeSpan(5, 0, 0).Ticks() + TimeSpan::TicksPerMinute);
    EXPECT_EQ(today.TimeOfDay(), TimeSpan::Zero());
    EXPECT_LE(today, local);
}

}  // namespace
}  // namespace platform::text
