/*
 * Checks the number and boolean parsers, mostly through tables of texts with their expected
 * results. The integer, double and float tables go through Parsed, which calls a parser with the
 * invariant culture and turns its bool and out-parameter into an optional, so that a refused text
 * compares equal to an empty one. Other tests parse with German and French separators, read back
 * texts written by ToString, and count the errors logged for invalid styles. The current culture
 * is state shared by the whole process: one test sets it and must reset it, because calls without
 * a culture argument depend on it.
 */
#include "platform/text/number_parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/text/number_format.h"

namespace platform::text {
namespace {

// Expected results were produced once by a .NET runtime (Mono 6.8) and are kept here as data;
// the few marked rows differ on purpose (see the comments there).

constexpr NumberStyles kNone = NumberStyles::None;
constexpr NumberStyles kInteger = NumberStyles::Integer;
constexpr NumberStyles kNumber = NumberStyles::Number;
constexpr NumberStyles kFloat = NumberStyles::Float;
// The same flags as the default styles of TryParseDouble and TryParseFloat. They are needed by
// name because Parsed calls through a function pointer, which carries no default arguments.
constexpr NumberStyles kFloatThousands = NumberStyles::Float | NumberStyles::AllowThousands;
constexpr NumberStyles kHex = NumberStyles::HexNumber;
constexpr NumberStyles kCurrency = NumberStyles::Currency;
constexpr NumberStyles kAny = NumberStyles::Any;
// Marks a text that the parser must refuse. It converts to an empty optional of whichever type the
// column has.
constexpr std::nullopt_t no = std::nullopt;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One text and style with the results of all four integer parsers, so a row shows where their
// ranges part: "2147483648" is refused for int32_t and fits the other three.
struct IntegerCase {
    const char* text;
    NumberStyles styles;
    std::optional<int32_t> int32;
    std::optional<int64_t> int64;
    std::optional<uint32_t> uint32;
    std::optional<uint64_t> uint64;
};

template <typename T>
std::optional<T> Parsed(bool (*parse)(std::string_view, T&, NumberStyles, const Culture&), std::string_view text,
                        NumberStyles styles) {
    // Starts away from 0, so a parser that returns false without writing its result is caught by
    // the check below.
    T value = 7;
    if (parse(text, value, styles, Culture::Invariant())) return value;
    // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
    // void.
    EXPECT_EQ(value, T{0}) << "a failed parse leaves 0";
    return std::nullopt;
}

// Unsigned types refuse "-1" but take "-0" as 0. Only the final value has to be whole: "1.5e1"
// gives 15, while "1E-3" fails. Hexadecimal digits fill the bits of the type, so "ffffffff" is -1
// as int32_t but 4294967295 as int64_t. Leading zeros do not count towards the width, as the
// 22-digit text for 255 shows.
TEST(NumberParseTest, IntegersMatchDotNet) {
    const IntegerCase cases[] = {
        {"0", kInteger, 0, 0, 0, 0u},
        {"42", kInteger, 42, 42, 42, 42u},
        {" 42 ", kInteger, 42, 42, 42, 42u},
        {"\t42\n", kInteger, 42, 42, 42, 42u},
        {"+42", kInteger, 42, 42, 42, 42u},
        {"-42", kInteger, -42, -42, no, no},
        {"- 42", kInteger, no, no, no, no},
        {"42-", kInteger, no, no, no, no},
        {"42-", kNumber, -42, -42, no, no},
        {"(42)", kInteger, no, no, no, no},
        {"(42)", kCurrency, -42, -42, no, no},
        {"1,234", kInteger, no, no, no, no},
        {"1,234", kNumber, 1234, 1234, 1234, 1234u},
        {"1,234,567", kNumber, 1234567, 1234567, 1234567, 1234567u},
        {",123", kNumber, no, no, no, no},
        {"1.0", kInteger, no, no, no, no},
        {"1.0", kNumber, 1, 1, 1, 1u},
        {"1.5", kNumber, no, no, no, no},
        {"042.000", kNumber, 42, 42, 42, 42u},
        {"1e3", kInteger, no, no, no, no},
        {"1e3", kFloat, 1000, 1000, 1000, 1000u},
        {"1E-3", kFloat, no, no, no, no},
        {"1.5e1", kFloat, 15, 15, 15, 15u},
        {" 42", kNone, no, no, no, no},
        {"42", kNone, 42, 42, 42, 42u},
        {"-0", kInteger, 0, 0, 0, 0u},
        {"-1", kInteger, -1, -1, no, no},
        {"2147483647", kInteger, 2147483647, 2147483647, 2147483647, 2147483647u},
        {"2147483648", kInteger, no, 2147483648, 2147483648, 2147483648u},
        {"-2147483648", kInteger, -2147483648, -2147483648, no, no},
        {"-2147483649", kInteger, no, -2147483649, no, no},
        {"4294967295", kInteger, no, 4294967295, 4294967295, 4294967295u},
        {"4294967296", kInteger, no, 4294967296, no, 4294967296u},
        {"9223372036854775807", kInteger, no, 9223372036854775807, no, 9223372036854775807u},
        {"9223372036854775808", kInteger, no, no, no, 9223372036854775808u},
        {"-9223372036854775808", kInteger, no, INT64_MIN, no, no},
        {"18446744073709551615", kInteger, no, no, no, 18446744073709551615u},
        {"18446744073709551616", kInteger, no, no, no, no},
        {"000000000000000000000000000001", kInteger, 1, 1, 1, 1u},
        {"", kInteger, no, no, no, no},
        {" ", kInteger, no, no, no, no},
        {"abc", kInteger, no, no, no, no},
        {"12a", kInteger, no, no, no, no},
        {"+-1", kInteger, no, no, no, no},
        {"--1", kInteger, no, no, no, no},
        {"FF", kHex, 255, 255, 255, 255u},
        {" ff ", kHex, 255, 255, 255, 255u},
        {"ffffffff", kHex, -1, 4294967295, 4294967295, 4294967295u},
        {"7FFFFFFF", kHex, 2147483647, 2147483647, 2147483647, 2147483647u},
        {"100000000", kHex, no, 4294967296, no, 4294967296u},
        {"0x10", kHex, no, no, no, no},
        {"-1", kHex, no, no, no, no},
        {"00000000000000000000FF", kHex, 255, 255, 255, 255u},
        {"ffffffffffffffff", kHex, no, -1, no, 18446744073709551615u},
        {"$5", kCurrency, no, no, no, no},
        {"1 000", kNumber, no, no, no, no},
    };
    for (const IntegerCase& c : cases) {
        // The same text occurs in several rows with different styles, so a failure names both;
        // kInteger shows as 7.
        SCOPED_TRACE(std::string("\"") + c.text + "\" styles " + ToString(static_cast<uint32_t>(c.styles)));
        EXPECT_EQ(Parsed<int32_t>(TryParseInt32, c.text, c.styles), c.int32);
        EXPECT_EQ(Parsed<int64_t>(TryParseInt64, c.text, c.styles), c.int64);
        EXPECT_EQ(Parsed<uint32_t>(TryParseUInt32, c.text, c.styles), c.uint32);
        EXPECT_EQ(Parsed<uint64_t>(TryParseUInt64, c.text, c.styles), c.uint64);
    }
}

struct DoubleCase {
    const char* text;
    NumberStyles styles;
    std::optional<double> expected;
};

// Compares two optionals where NaN must match NaN, which a plain EXPECT_EQ would reject because
// NaN is unequal to itself. Zeros of either sign compare equal, so "-1e-400" only has to give some
// zero.
void ExpectSame(std::optional<double> actual, std::optional<double> expected) {
    // Leaves this function when just one side has a value, so that *actual below is never read
    // from an empty optional.
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!expected) return;
    if (std::isnan(*expected))
        EXPECT_TRUE(std::isnan(*actual));
    else
        EXPECT_EQ(*actual, *expected);
}

// Several rows sit at rounding borders. 9007199254740993 is 2^53 + 1, halfway between two doubles,
// and goes to the even one, 9007199254740992. The long text starting 1.000000000000000111 is
// exactly 1 + 2^-53 and ties to 1.0, while a few more digits push it up to the next double. 2e-324
// is under half the smallest double and gives 0, while 3e-324 is over half and gives that smallest
// value. "1,2,3" shows that group sizes are not checked.
TEST(NumberParseTest, DoublesMatchDotNet) {
    const DoubleCase cases[] = {
        {"0", kFloatThousands, 0.0},
        {"1.5", kFloatThousands, 1.5},
        {" -1.5 ", kFloatThousands, -1.5},
        {"+.5", kFloatThousands, 0.5},
        {"5.", kFloatThousands, 5.0},
        {".", kFloatThousands, no},
        {"1,234.5", kFloatThousands, 1234.5},
        {"1,234.5", kFloat, no},
        {"1,2,3", kFloatThousands, 123.0},
        {"1e3", kFloatThousands, 1000.0},
        {"1E+3", kFloatThousands, 1000.0},
        {"1e-3", kFloatThousands, 0.001},
        {"1e", kFloatThousands, no},
        {"1e+", kFloatThousands, no},
        {"1.5e1 ", kFloatThousands, 15.0},
        {"1e3", kInteger, no},
        {"1.5", kInteger, no},
        {"0.1", kFloatThousands, 0.1},
        {"0.30000000000000004", kFloatThousands, 0.30000000000000004},
        {"9007199254740993", kFloatThousands, 9007199254740992.0},
        {"123456789012345678901234567890", kFloatThousands, 1.2345678901234568E+29},
        {"1.00000000000000011102230246251565404236316680908203125", kFloatThousands, 1.0},
        {"1.000000000000000111022302462515654042363166809082031250001", kFloatThousands, 1.0000000000000002},
        {"1.7976931348623157e308", kFloatThousands, 1.7976931348623157E+308},
        {"1.7976931348623159e308", kFloatThousands, no},
        {"1e400", kFloatThousands, no},
        {"-1e400", kFloatThousands, no},
        {"4.9e-324", kFloatThousands, 4.9406564584124654e-324},
        {"2e-324", kFloatThousands, 0.0},
        {"3e-324", kFloatThousands, 4.9406564584124654e-324},
        {"1e-400", kFloatThousands, 0.0},
        {"-1e-400", kFloatThousands, 0.0},
        {"NaN", kFloatThousands, kNaN},
        {"Infinity", kFloatThousands, kInf},
        {"-Infinity", kFloatThousands, -kInf},
        {" Infinity ", kFloatThousands, kInf},
        {"1.2.3", kFloatThousands, no},
        {"1e1e1", kFloatThousands, no},
        {"0x10", kFloatThousands, no},
        {"1+", kFloatThousands, no},
        {"--1", kFloatThousands, no},
        {"(1)", kFloatThousands, no},
        {"1,234.5", kAny, 1234.5},
        {"(1,234.5)", kAny, -1234.5},
        {"5-", kAny, -5.0},
        {"", kFloatThousands, no},
        {" ", kFloatThousands, no},
        // Symbols in any letter case, as current .NET reads them (Mono wants the exact case).
        {"nan", kFloatThousands, kNaN},
        {"-infinity", kFloatThousands, -kInf},
        {"+Infinity", kFloatThousands, kInf},
        {"-NaN", kFloatThousands, kNaN},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        ExpectSame(Parsed<double>(TryParseDouble, c.text, c.styles), c.expected);
    }
}

// Floats are rounded once, from the text, not through a double.
TEST(NumberParseTest, FloatsRoundCorrectlyFromTheText) {
    // 16777217 is 2^24 + 1, a tie that goes to the even 16777216; 16777219 is a tie as well and
    // goes up to 16777220. At the top, 3.4028235e38 rounds to the largest float, but 3.40282357e38
    // lies just past the midpoint to 2^128 and so is out of range. At the bottom the border is
    // half of 1.401298e-45, about 7.006e-46: 7e-46 gives 0 and 7.1e-46 the smallest float.
    const struct {
        const char* text;
        std::optional<float> expected;
    } cases[] = {
        {"1.3000001", 1.30000007f},
        {"6.2831855", 6.28318548f},
        {"0.1", 0.1f},
        {"16777217", 16777216.0f},
        {"16777219", 1.677722E+07f},
        {"3.4028235e38", 3.40282347E+38f},
        {"3.4028236e38", no},
        {"3.40282357e38", no},
        {"1e39", no},
        {"1.401298e-45", 1.401298E-45f},
        {"7e-46", 0.0f},
        {"7.1e-46", 1.401298E-45f},
        {"1e-50", 0.0f},
        // Just above the tie between 1 and the next float; through a double it would round to 1.
        {"1.00000005960464477539062500001", 1.00000012f},
        {"1.000000059604644775390625", 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(Parsed<float>(TryParseFloat, c.text, kFloatThousands), c.expected);
    }
}

TEST(NumberParseTest, CultureSeparators) {
    const Culture de = Culture::Named("de-DE");
    const Culture fr = Culture::Named("fr-FR");
    double value = 0;
    EXPECT_TRUE(TryParseDouble("1.234,5", value, kFloatThousands, de));
    EXPECT_EQ(value, 1234.5);
    EXPECT_TRUE(TryParseDouble("1.234.567,25", value, kFloatThousands, de));
    EXPECT_EQ(value, 1234567.25);
    EXPECT_TRUE(TryParseDouble("1.5", value, kFloatThousands, de));  // "." groups digits here
    EXPECT_EQ(value, 15.0);
    // A plain space does not group digits in the German culture, unlike in the French one below.
    EXPECT_FALSE(TryParseDouble("1 234,5", value, kFloatThousands, de));
    // The French group separator is a narrow no-break space; a plain space is read as one.
    EXPECT_TRUE(TryParseDouble("1\u202F234,5", value, kFloatThousands, fr));
    EXPECT_EQ(value, 1234.5);
    EXPECT_TRUE(TryParseDouble("1 234,5", value, kFloatThousands, fr));
    EXPECT_EQ(value, 1234.5);
    int32_t integer = 0;
    // Needs kNumber, since the default integer style does not allow group separators.
    EXPECT_TRUE(TryParseInt32("-1.234", integer, kNumber, de));
    EXPECT_EQ(integer, -1234);
    // The current culture is the default.
    Culture::SetCurrent(de);
    // No styles or culture are passed, so the German comma is read as the decimal separator.
    EXPECT_TRUE(TryParseDouble("2,5", value));
    EXPECT_EQ(value, 2.5);
    // The set culture would outlast this test. The checks above are EXPECTs, which do not leave
    // the function on failure, so this reset is reached even when one of them fails.
    Culture::ResetCurrent();
    // The comma now groups digits, so the same text gives 25 instead of 2.5.
    EXPECT_TRUE(TryParseDouble("2,5", value));
    EXPECT_EQ(value, 25.0);
}

// Each value is written and read with the same culture and must come back exactly equal. The lists
// include the extremes of the types, where a lost digit would show as a different value or as a
// range failure.
TEST(NumberParseTest, FormattedTextsReadBack) {
    const Culture& inv = Culture::Invariant();
    const Culture de = Culture::Named("de-DE");
    for (double v : {0.1, 1.0 / 3, -2.5e-300, 1.7976931348623157e308, 123456.789, 4.9406564584124654e-324}) {
        // Pointers, because a braced list cannot hold references.
        for (const Culture* culture : {&inv, &de}) {
            double back = 0;
            ASSERT_TRUE(TryParseDouble(ToString(v, "R", *culture), back, kFloatThousands, *culture));
            EXPECT_EQ(back, v);
        }
    }
    for (float v : {0.1f, 1.3000001f, 6.2831855f, -3.4028235e38f, 1e-45f}) {
        float back = 0;
        ASSERT_TRUE(TryParseFloat(ToString(v, "R", inv), back, kFloatThousands, inv));
        EXPECT_EQ(back, v);
    }
    // The elements of a braced list in a range-for must share one type, so -1 and 0 are spelled as
    // int64_t.
    for (int64_t v : {INT64_MIN, int64_t{-1}, int64_t{0}, INT64_MAX}) {
        int64_t back = 0;
        // "N0" writes group separators, so reading back takes kNumber and the German culture that
        // wrote them.
        ASSERT_TRUE(TryParseInt64(ToString(v, "N0", de), back, kNumber, de));
        EXPECT_EQ(back, v);
    }
}

// Collects the errors logged while it lives.
struct LoggedErrors {
    // Declared before the subscription, so it is built first and destroyed last: the callback that
    // appends to it does not outlive it.
    std::vector<std::string> messages;
    // The callback captures this, so the object has to stay where it was built and must not be
    // copied or moved.
    ScopedSubscription subscription{Log::MessageReceived(),
                                    [this](const std::string& message, const std::string&, LogType type) {
                                        if (type == LogType::Error) messages.push_back(message);
                                    }};
};

// .NET throws ArgumentException for these style combinations.
TEST(NumberParseTest, InvalidStylesAreLogged) {
    // Has to exist before the first parse, or that call's error would be missed.
    LoggedErrors errors;
    // Both results start at 5 to show that a call refused for its styles still writes 0.
    int32_t integer = 5;
    double value = 5;
    EXPECT_FALSE(TryParseInt32("FF", integer, NumberStyles::AllowHexSpecifier | NumberStyles::AllowLeadingSign));
    EXPECT_FALSE(TryParseDouble("FF", value, kHex));
    // 0x1000 is a bit that no NumberStyles flag uses.
    EXPECT_FALSE(TryParseInt32("1", integer, static_cast<NumberStyles>(0x1000)));
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(value, 0.0);
    // ASSERT, because the next line indexes the first message.
    ASSERT_EQ(errors.messages.size(), 3u);
    EXPECT_EQ(errors.messages[0], "[NumberParse] TryParseInt32: invalid number styles");
    // A text that is not a number is an ordinary failure, not an error.
    EXPECT_FALSE(TryParseInt32("x", integer));
    EXPECT_EQ(errors.messages.size(), 3u);
}

TEST(NumberParseTest, Bools) {
    const struct {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {
        {"True", true}, {"true", true}, {" FALSE ", false}, {"\tfAlSe\n", false},
        {"yes", no},    {"1", no},      {"tru e", no},      {"", no},
        {"Truex", no},
    };
    for (const auto& c : cases) {
        // Starts as true, so a failed parse has to write false to pass the check below.
        bool value = true;
        const bool ok = TryParseBool(c.text, value);
        // Maps a failed parse to an empty optional, so one comparison covers both success and
        // value.
        EXPECT_EQ(ok ? std::optional<bool>(value) : std::nullopt, c.expected) << '"' << c.text << '"';
        if (!ok) {
            EXPECT_FALSE(value);
        }
    }
}

}  // namespace
}  // namespace platform::text
