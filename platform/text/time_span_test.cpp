/*
 * Compares TimeSpan results exactly with tables of expected ticks, parts and texts, and then
 * probes the ends of the range. Where a call should report a problem, an ErrorLog is put in scope
 * before it and the number of messages is checked beside the returned value, so saturating
 * silently would fail as well. The last test joins the two text directions by reading formatted
 * spans back with TryParse.
 */
#include "platform/text/time_span.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"

// Expected values in these tables were produced once by a .NET runtime.

namespace platform::text {
namespace {

// Collects the messages logged as errors while it is in scope and drops other log types. The
// callback holds this, so an ErrorLog must stay where it was built and not be copied or moved.
// messages is declared before subscription, so it exists before the callback can run and is
// destroyed after the subscription.
struct ErrorLog {
    std::vector<std::string> messages;
    ScopedSubscription subscription{Log::MessageReceived(),
                                    [this](const std::string& message, const std::string&, LogType type) {
                                        if (type == LogType::Error) messages.push_back(message);
                                    }};
};

TEST(TimeSpan, FromDoublesRoundToWholeMilliseconds) {
    struct Case {
        double value;
        int64_t milliseconds, seconds, minutes, hours, days;  // resulting ticks
    };
    // Each row feeds one number to the five factories. 1.0005 s is 1000.5 ms and goes up to 1001
    // ms, or 10010000 ticks. A third of a second is cut from 333.33 to 333 ms, while a third of a
    // minute is exactly 20000 ms.
    const Case cases[] = {
        {0.0004, 0, 0, 240000, 14400000, 345600000},
        {0.0005, 0, 10000, 300000, 18000000, 432000000},
        {1.0005, 10000, 10010000, 600300000, 36018000000, 864432000000},
        {-0.0005, 0, -10000, -300000, -18000000, -432000000},
        {-0.0004, 0, 0, -240000, -14400000, -345600000},
        {2.5, 30000, 25000000, 1500000000, 90000000000, 2160000000000},
        {0.001, 0, 10000, 600000, 36000000, 864000000},
        {1.0 / 3, 0, 3330000, 200000000, 12000000000, 288000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TimeSpan::FromMilliseconds(c.value).Ticks(), c.milliseconds);
        EXPECT_EQ(TimeSpan::FromSeconds(c.value).Ticks(), c.seconds);
        EXPECT_EQ(TimeSpan::FromMinutes(c.value).Ticks(), c.minutes);
        EXPECT_EQ(TimeSpan::FromHours(c.value).Ticks(), c.hours);
        EXPECT_EQ(TimeSpan::FromDays(c.value).Ticks(), c.days);
    }
    // Seven ticks are far less than a millisecond, so this fails if FromTicks goes through the
    // rounding meant for doubles.
    EXPECT_EQ(TimeSpan::FromTicks(7).Ticks(), 7);
}

// The range ends near 10675199 days, so 1e9 days and infinite hours stop at MaxValue. NaN has no
// side to saturate to and gives Zero.
TEST(TimeSpan, FromDoublesOutsideTheRangeAreLogged) {
    ErrorLog log;
    EXPECT_EQ(TimeSpan::FromDays(1e9), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromSeconds(-1e20), TimeSpan::MinValue());
    EXPECT_EQ(TimeSpan::FromHours(std::numeric_limits<double>::infinity()), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromMinutes(std::nan("")), TimeSpan::Zero());
    EXPECT_EQ(log.messages.size(), 4u);
    // Just inside the range; 922337203685477.0 ms rounds up past it.
    EXPECT_EQ(TimeSpan::FromMilliseconds(922337203685476.0).Ticks(), 9223372036854760000);
    EXPECT_EQ(log.messages.size(), 4u);
}

TEST(TimeSpan, PartsAndTotals) {
    struct Case {
        int64_t ticks;
        int days, hours, minutes, seconds, milliseconds;
        double totalDays, totalHours, totalMinutes, totalSeconds, totalMilliseconds;
    };
    // -98765432109876 ticks hold -2743 whole hours, and -2743 % 24 leaves -7 beside the -114 days,
    // so the parts share one sign and add up again. The last two rows expect TotalMilliseconds to
    // stop at 922337203685477 in size, although the ticks stand for about 0.58 ms more.
    const Case cases[] = {
        {1LL, 0, 0, 0, 0, 0, 1.1574074074074074E-12, 2.7777777777777777E-11, 1.6666666666666667E-09, 9.9999999999999995E-08, 0.0001},
        {-1LL, 0, 0, 0, 0, 0, -1.1574074074074074E-12, -2.7777777777777777E-11, -1.6666666666666667E-09, -9.9999999999999995E-08, -0.0001},
        {12345678901234LL, 14, 6, 56, 7, 890, 14.288980209761574, 342.93552503427776, 20576.131502056665, 1234567.8901233999, 1234567890.1234},
        {-98765432109876LL, -114, -7, -29, -3, -210, -114.31184271976389, -2743.4842252743333, -164609.05351646, -9876543.2109875996, -9876543210.9876003},
        // Multiplying by the reciprocal gives other last bits than dividing would here.
        {132762829599805LL, 153, 15, 51, 22, 959, 153.6606824071817, 3687.8563777723612, 221271.38266634167, 13276282.959980499, 13276282959.980501},
        {INT64_MAX, 10675199, 2, 48, 5, 477, 10675199.116730064, 256204778.80152154, 15372286728.091293, 922337203685.47754, 922337203685477},
        {INT64_MIN, -10675199, -2, -48, -5, -477, -10675199.116730064, -256204778.80152154, -15372286728.091293, -922337203685.47754, -922337203685477},
    };
    for (const Case& c : cases) {
        TimeSpan span(c.ticks);
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(span.Days(), c.days);
        EXPECT_EQ(span.Hours(), c.hours);
        EXPECT_EQ(span.Minutes(), c.minutes);
        EXPECT_EQ(span.Seconds(), c.seconds);
        EXPECT_EQ(span.Milliseconds(), c.milliseconds);
        // The totals are compared without a tolerance, so a reordered floating-point operation
        // that moves the last bit fails here.
        EXPECT_EQ(span.TotalDays(), c.totalDays);
        EXPECT_EQ(span.TotalHours(), c.totalHours);
        EXPECT_EQ(span.TotalMinutes(), c.totalMinutes);
        EXPECT_EQ(span.TotalSeconds(), c.totalSeconds);
        EXPECT_EQ(span.TotalMilliseconds(), c.totalMilliseconds);
    }
}

// 25 h 90 min 61 s is 95461 s. In the second case only the day is negative: -86400 s + 7384.005 s
// = -79015.995 s, so each component counts with its own sign.
TEST(TimeSpan, ComponentConstructorsCarryOver) {
    EXPECT_EQ(TimeSpan(25, 90, 61).Ticks(), 954610000000);
    EXPECT_EQ(TimeSpan(-1, 2, 3, 4, 5).Ticks(), -790159950000);
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString(), "1.02:03:04.0050000");
    ErrorLog log;
    EXPECT_EQ(TimeSpan(INT32_MAX, 0, 0, 0), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan(INT32_MIN, 0, 0, 0), TimeSpan::MinValue());
    EXPECT_EQ(log.messages.size(), 2u);
}

TEST(TimeSpan, ArithmeticSaturatesAndLogs) {
    TimeSpan a(1, 0, 0);
    TimeSpan b(0, 30, 0);
    EXPECT_EQ((a + b).Ticks(), TimeSpan(1, 30, 0).Ticks());
    EXPECT_EQ((b - a).Ticks(), -TimeSpan(0, 30, 0).Ticks());
    EXPECT_EQ((-a).Ticks(), -a.Ticks());
    EXPECT_EQ((b - a).Duration(), b);
    EXPECT_LT(b, a);
    EXPECT_EQ(a, TimeSpan::FromHours(1));
    TimeSpan c = a;
    c += b;
    c -= a;
    EXPECT_EQ(c, b);

    ErrorLog log;
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - TimeSpan(1), TimeSpan::MinValue());
    EXPECT_EQ(TimeSpan::MinValue() + TimeSpan(-1), TimeSpan::MinValue());
    // int64 reaches one tick further below zero than above it, so the opposite of MinValue, 2^63,
    // does not fit. Negate and Duration meet the same limit below.
    EXPECT_EQ(TimeSpan::Zero() - TimeSpan::MinValue(), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue().Negate(), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue().Duration(), TimeSpan::MaxValue());
    EXPECT_EQ(log.messages.size(), 6u);
    // Neither of these two may log: -INT64_MAX fits, and adding operands of opposite sign cannot
    // overflow.
    EXPECT_EQ(TimeSpan::MaxValue().Negate().Ticks(), -INT64_MAX);
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan::MinValue(), TimeSpan(-1));
    EXPECT_EQ(log.messages.size(), 6u);
}

TEST(TimeSpan, StandardAndCustomFormats) {
    // Column i of each row below belongs to values[i], so a value added here needs an entry at the
    // same place in every row.
    const TimeSpan values[] = {TimeSpan::Zero(),   TimeSpan(1),          TimeSpan(-1),
                               TimeSpan(1, 2, 3, 4, 5), -TimeSpan(1, 2, 3, 4, 5), TimeSpan(0, 0, 0, 5, 500),
                               TimeSpan::MaxValue(),    TimeSpan::MinValue(),     TimeSpan(0, 23, 59, 59)};
    struct Case {
        const char* format;
        const char* expected[9];
    };
    // The custom rows show what such formats leave out: -1.02:03:04.005 under hh\:mm\:ss gives
    // 02:03:04, without day or sign. FFF cuts .4775807 to 477 instead of rounding it to 478, and
    // writes nothing for zero.
    const Case cases[] = {
        {"", {"00:00:00", "00:00:00.0000001", "-00:00:00.0000001", "1.02:03:04.0050000", "-1.02:03:04.0050000", "00:00:05.5000000", "10675199.02:48:05.4775807", "-10675199.02:48:05.4775808", "23:59:59"}},
        {"c", {"00:00:00", "00:00:00.0000001", "-00:00:00.0000001", "1.02:03:04.0050000", "-1.02:03:04.0050000", "00:00:05.5000000", "10675199.02:48:05.4775807", "-10675199.02:48:05.4775808", "23:59:59"}},
        {"g", {"0:00:00", "0:00:00.0000001", "-0:00:00.0000001", "1:2:03:04.005", "-1:2:03:04.005", "0:00:05.5", "10675199:2:48:05.4775807", "-10675199:2:48:05.4775808", "23:59:59"}},
        {"G", {"0:00:00:00.0000000", "0:00:00:00.0000001", "-0:00:00:00.0000001", "1:02:03:04.0050000", "-1:02:03:04.0050000", "0:00:00:05.5000000", "10675199:02:48:05.4775807", "-10675199:02:48:05.4775808", "0:23:59:59.0000000"}},
        {"hh\\:mm\\:ss", {"00:00:00", "00:00:00", "00:00:00", "02:03:04", "02:03:04", "00:00:05", "02:48:05", "02:48:05", "23:59:59"}},
        {"d\\.hh\\:mm", {"0.00:00", "0.00:00", "0.00:00", "1.02:03", "1.02:03", "0.00:00", "10675199.02:48", "10675199.02:48", "0.23:59"}},
        {"%h", {"0", "0", "0", "2", "2", "0", "2", "2", "23"}},
        {"fff", {"000", "000", "000", "005", "005", "500", "477", "477", "000"}},
        {"FFF", {"", "", "", "005", "005", "5", "477", "477", ""}},
        {"dddddddd", {"00000000", "00000000", "00000000", "00000001", "00000001", "00000000", "10675199", "10675199", "00000000"}},
        {"'x'h", {"x0", "x0", "x0", "x2", "x2", "x0", "x2", "x2", "x23"}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(values[i].ToString(c.format, Culture::Invariant()), c.expected[i]) << c.format << " " << i;

    // "g" and "G" take the culture's decimal separator; "c" never does.
    Culture comma;
    comma.number.decimalSeparator = ",";
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString("g", comma), "1:2:03:04,005");
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString("G", comma), "1:02:03:04,0050000");
    EXPECT_EQ(TimeSpan(1, 2, 3, 4, 5).ToString("c", comma), "1.02:03:04.0050000");
}

TEST(TimeSpan, MalformedFormatsAreLoggedAndWriteNothing) {
    for (const char* format : {"hhh", "x", "%", "%%", "ffffffff", "ddddddddd", "'open", "h\\", "X"}) {
        ErrorLog log;
        EXPECT_EQ(TimeSpan(1, 2, 3).ToString(format, Culture::Invariant()), "") << format;
        EXPECT_EQ(log.messages.size(), 1u) << format;
    }
}

TEST(TimeSpan, TryParseReadsTheConstantForm) {
    struct Case {
        const char* text;
        bool ok;
        int64_t ticks;
    };
    // The number of parts and their separators decide the meaning: 1 is a day, 02:03 is hours and
    // minutes, and four parts joined by colons start with days. 1.2 fails because hours after a
    // day need minutes. 10675199.02:48:05.4775808 is 2^63 ticks, which fits only with a minus
    // sign, so the range check depends on the sign.
    const Case cases[] = {
        {"1", true, 864000000000LL},
        {"1.02:03:04", true, 937840000000LL},
        {"02:03", true, 73800000000LL},
        {"02:03:04.5", true, 73845000000LL},
        {"-1.02:03:04.1234567", true, -937841234567LL},
        {"1:2:3:4", true, 937840000000LL},
        {"1:2:3:4.5", true, 937845000000LL},
        {" 12:00 ", true, 432000000000LL},
        {"-0", true, 0LL},
        {"10675199.02:48:05.4775807", true, 9223372036854775807LL},
        {"-10675199.02:48:05.4775808", true, INT64_MIN},
        {"10675199.02:48:05.4775808", false, 0LL},
        {"24:00", false, 0LL},
        {"1.24:00", false, 0LL},
        {"10:60", false, 0LL},
        {"1:2:3.12345678", false, 0LL},
        {"abc", false, 0LL},
        {"", false, 0LL},
        {"1.2", false, 0LL},
        {"1.", false, 0LL},
        {"1:", false, 0LL},
        {"1:2:", false, 0LL},
        {"+1", false, 0LL},
        {"99999999", false, 0LL},
        {"1.02:03:04:05", false, 0LL},
    };
    for (const Case& c : cases) {
        // 42 is a marker: a failed parse must leave result untouched.
        TimeSpan result(42);
        EXPECT_EQ(TimeSpan::TryParse(c.text, result, Culture::Invariant()), c.ok) << "\"" << c.text << "\"";
        EXPECT_EQ(result.Ticks(), c.ok ? c.ticks : 42) << "\"" << c.text << "\"";
    }
    Culture comma;
    comma.number.decimalSeparator = ",";
    TimeSpan result;
    ASSERT_TRUE(TimeSpan::TryParse("00:00:00,5", result, comma));
    EXPECT_EQ(result.Ticks(), 5000000);
    // Every default text reads back.
    for (TimeSpan value : {TimeSpan::MaxValue(), TimeSpan::MinValue(), TimeSpan(-1), TimeSpan(3, 4, 5, 6, 7)}) {
        // ToString() uses the current culture, but the constant form writes '.' in any culture, so
        // the invariant parse can read it.
        ASSERT_TRUE(TimeSpan::TryParse(value.ToString(), result, Culture::Invariant())) << value.ToString();
        EXPECT_EQ(result, value);
        ASSERT_TRUE(TimeSpan::TryParse(value.ToString("g", comma), result, comma)) << value.ToString("g", comma);
        EXPECT_EQ(result, value);
    }
}

}  // namespace
}  // namespace platform::text
