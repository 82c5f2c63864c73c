/*
 * Checks the number formatter by comparing the text it writes with fixed expected text. The
 * expectations come from a tab-separated data file and from tables written here, and random values
 * are also sent through the formatter and back through the number parser. Most checks pass a
 * culture explicitly. Two tests instead change the current culture, which is shared state, and
 * reset it before they end, because later tests rely on the default one. The table loops use
 * EXPECT, so one wrong row does not hide the rows after it.
 */
#include "platform/text/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/text/number_parse.h"

namespace platform::text {
namespace {

// Expected texts in the tables below were produced once by a .NET runtime (Mono 6.8, which rounds
// as .NET Framework does) and are kept here as data.

std::vector<std::string> SplitTabs(const std::string& line) {
    // Empty fields are kept: "a\t\tb" gives "a", "" and "b", and an empty line gives one empty
    // field. A line with n tabs therefore has n + 1 fields, which the column check against the
    // header depends on.
    std::vector<std::string> fields;
    size_t start = 0;
    // tab has no initial value; the condition assigns it before the body or the step reads it.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// "R" from the runtime's own "G15" and "G17" ("G7" and "G9") texts of the value.
std::string RuleOfR(const std::vector<std::string>& fields, const std::vector<std::string>& header, bool isFloat,
                    const Culture& culture) {
    // Header and row share positions, so the index of a format name in the header is the index of
    // its text in the row. The index is not checked, so the header must contain the four "G"
    // columns asked for here.
    auto column = [&](const char* format) {
        return fields[std::find(header.begin(), header.end(), format) - header.begin()];
    };
    // The third field is the bit pattern in hexadecimal, which names the value exactly where
    // decimal text might not.
    const uint64_t bits = std::stoull(fields[2], nullptr, 16);
    const std::string shortText = column(isFloat ? "G7" : "G15");
    const NumberStyles styles = NumberStyles::Float;
    double d = 0;
    float f = 0;
    // Bits are compared rather than values, so a zero that lost its sign does not count as read
    // back. A text that fails to parse also makes this false and leads to the longer text.
    const bool readsBack = isFloat
                               ? TryParseFloat(shortText, f, styles, culture) && std::bit_cast<uint32_t>(f) == bits
                               : TryParseDouble(shortText, d, styles, culture) && std::bit_cast<uint64_t>(d) == bits;
    // For 0.1 + 0.2 the "G15" text is "0.3", which reads back as a different double, so the result
    // is the "G17" text "0.30000000000000004".
    return readsBack ? shortText : column(isFloat ? "G9" : "G17");
}

// testdata/number_texts.tsv holds the texts a .NET runtime (Mono 6.8) writes for a few hundred
// seeded random doubles and floats, many of them exact halfway cases, in the invariant and the
// German culture; testdata/number_texts.cs made it.
TEST(NumberFormatTest, TextsMatchTheDotNetRuntime) {
    // An unset or empty variable falls back to the current directory, so the test then has to be
    // run from the source root.
    const char* root = std::getenv("STATION_SOURCE_DIR");
    std::ifstream file(std::string(root && *root ? root : ".") + "/platform/text/testdata/number_texts.tsv");
    ASSERT_TRUE(file) << "test data not found";
    std::string line;
    // The first line names the columns: type, culture and bits, then one format string for each
    // further column. Reading it here keeps it out of the row loop.
    std::getline(file, line);
    const std::vector<std::string> header = SplitTabs(line);
    const Culture german = Culture::Named("de-DE");
    // Counts differing texts by type and format, with keys such as f "F2", so that one broken
    // format shows up as one total.
    std::map<std::string, int> mismatches;
    int compared = 0;
    while (std::getline(file, line)) {
        const std::vector<std::string> fields = SplitTabs(line);
        // Stops at a malformed row, since the code below indexes its fields by header position.
        ASSERT_EQ(fields.size(), header.size()) << line;
        const bool isFloat = fields[0] == "f";
        // "-" marks the invariant culture; any other entry is taken as German.
        const Culture& culture = fields[1] == "-" ? Culture::Invariant() : german;
        const uint64_t bits = std::stoull(fields[2], nullptr, 16);
        for (size_t i = 3; i < fields.size(); ++i) {
            // The header text itself is the format passed to ToString. For a float row the low 32
            // bits of the pattern are the value.
            const std::string& format = header[i];
            const std::string text = isFloat
                                         ? ToString(std::bit_cast<float>(static_cast<uint32_t>(bits)), format, culture)
                                         : ToString(std::bit_cast<double>(bits), format, culture);
            ++compared;
            if (text == fields[i]) continue;
            // Mono's "R" asks Mono's own parser whether 15 (float: 7) digits read back, and that
            // parser misreads about one text in a thousand; here a correct parser decides.
            if (format == "R" && text == RuleOfR(fields, header, isFloat, culture)) continue;
            // The map entry starts at 0 and the increment happens after the comparison, so the
            // first three differences of a format are printed in full and later ones are just
            // counted.
            if (mismatches[fields[0] + " \"" + format + '"']++ < 3)
                ADD_FAILURE() << fields[0] << ' ' << fields[2] << ' ' << fields[1] << " \"" << format << "\": got "
                              << text << ", expected " << fields[i];
        }
    }
    // Without this a data file that holds a header and few or no rows would pass, as the loop
    // would find nothing to complain about.
    EXPECT_GT(compared, 5000);
    for (const auto& [format, count] : mismatches) ADD_FAILURE() << format << ": " << count << " texts differ";
}

// One row: the value, the format and the text expected in the invariant culture.
struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

// Custom formats round twice. The double nearest 1.005 lies slightly below it, but 15 digits give
// 1.00500000000000, and half away from zero then gives "1.01". Digits after the 15th become zeros,
// as in 123456789012346000. Commas at the end of the integer part divide by a thousand, so
// "#,##0," writes 1234567.891 as "1,235". An empty negative section falls back to the first one
// with a minus sign. Standard formats can ask for up to 17 real digits, and zeros follow: "E20" of
// 0.1 ends in 10000.
const DoubleCase kDoubleCases[] = {
    // double, custom: 15 significant digits, then half away from zero
    {0.15, "0.#", "0.2"},
    {1.25, "0.0", "1.3"},
    {1450 / 1000.0, "0.#", "1.5"},
    {2.5, "0", "3"},
    {3.5, "0", "4"},
    {-2.5, "0", "-3"},
    {0.045, "0.00", "0.05"},
    {9.995, "0.00", "10.00"},
    {99.95, "0.0", "100.0"},
    {1.005, "0.00", "1.01"},
    {0.125, "0.00", "0.13"},
    {0.05, "0.#", "0.1"},
    {-0.04, "0.#", "0"},
    {-0.04, "0.00", "-0.04"},
    {-0.04, "0.0;(0.0);zero", "zero"},
    {0.0, "0.#", "0"},
    {0.0, "#", ""},
    {0.0, "0.0;(0.0);zero", "zero"},
    {0.0, "0;;'z'", "z"},
    {1e21, "0.#", "1000000000000000000000"},
    {1.5e-10, "0.00", "0.00"},
    {1.5e-10, "0.###E+0", "1.5E-10"},
    {123456789012345678.0, "0", "123456789012346000"},
    {123456789012345678.0, "#,##0", "123,456,789,012,346,000"},
    {0.1 + 0.2, "0.#################", "0.3"},
    {1.0 / 3, "0.####################", "0.333333333333333"},
    // double, custom: groups, scaling, percent, sections, literals
    {1234567.891, "#,##0.00", "1,234,567.89"},
    {1234567.891, "#,#", "1,234,568"},
    {1234567.891, "#,##0,", "1,235"},
    {1234567.891, "#,,", "1"},
    {1234567.891, "0.0,,", "1234567.9"},
    {1234567.891, "#,##0.##;-#,##0.##", "1,234,567.89"},
    {1234567.891, "00000000.000", "01234567.891"},
    {-1234567.891, "#,##0.00", "-1,234,567.89"},
    {-1234567.891, "#,##0.##;(#,##0.##)", "(1,234,567.89)"},
    {-1234567.891, "0;;'z'", "-1234568"},
    {0.5, "0%", "50%"},
    {0.5, "0.0\u2030", "500.0\u2030"},
    {0.5, "#", "1"},
    {0.1234, "#.##%", "12.34%"},
    {0.1234, "0.00%;-0.00%", "12.34%"},
    {-1234.5, "0.0;(0.0);zero", "(1234.5)"},
    {-1234.5, "0.0;;zero", "-1234.5"},
    {5.0, "'a'0\\#", "a5#"},
    {5.0, "\"x:\"00", "x:05"},
    {5.0, "0 'units'", "5 units"},
    {5.0, "[0]", "[5]"},
    {5.0, "0.00E+00", "5.00E+00"},
    {5.0, "0e0", "5e0"},
    {1234.5, "0.0E+00", "1.2E+03"},
    {1234.5, "0.0e-0", "1.2e3"},
    {1234.5, "00.00E0", "12.35E2"},
    {1234.5, "#E+000", "1E+003"},
    {0.000123456, "0.000E+0", "1.235E-4"},
    {0.000123456, "0.###", "0"},
    {0.000123456, "0.0000000", "0.0001235"},
    {1.5, "000.000", "001.500"},
    {1.5, "#.#", "1.5"},
    {1.5, ".00", "1.50"},
    {1.5, "0.", "2"},
    {1.5, "0..0", "1.5"},
    // double, standard
    {1234.5678, "F", "1234.57"},
    {1234.5678, "F0", "1235"},
    {1234.5678, "F2", "1234.57"},
    {1234.5678, "f3", "1234.568"},
    {1234.5678, "N", "1,234.57"},
    {1234.5678, "N0", "1,235"},
    {1234.5678, "N3", "1,234.568"},
    {1234.5678, "E", "1.234568E+003"},
    {1234.5678, "e2", "1.23e+003"},
    {1234.5678, "E0", "1E+003"},
    {1234.5678, "G3", "1.23E+03"},
    {1234.5678, "G5", "1234.6"},
    {1234.5678, "g10", "1234.5678"},
    {1234.5678, "P", "123,456.78 %"},
    {1234.5678, "P0", "123,457 %"},
    {1234.5678, "F20", "1234.56780000000000000000"},
    {1234.5678, "E20", "1.23456780000000000000E+003"},
    {1234.5678, "G16", "1234.5678"},
    {1234.5678, "G17", "1234.5678"},
    {-1234.5678, "F1", "-1234.6"},
    {-1234.5678, "N1", "-1,234.6"},
    {-1234.5678, "E3", "-1.235E+003"},
    {-1234.5678, "G4", "-1235"},
    {-1234.5678, "P1", "-123,456.8 %"},
    {0.00001234, "G", "1.234E-05"},
    {0.00001234, "G3", "1.23E-05"},
    {0.00001234, "E", "1.234000E-005"},
    {0.00001234, "F5", "0.00001"},
    {0.00001234, "N10", "0.0000123400"},
    {0.00001234, "P3", "0.001 %"},
    {-0.001, "F2", "0.00"},
    {-0.001, "N2", "0.00"},
    {-0.001, "E0", "-1E-003"},
    {-0.001, "P0", "0 %"},
    {-0.001, "G1", "-0.001"},
    {0.5, "F0", "1"},
    {0.5, "N0", "1"},
    {0.5, "P0", "50 %"},
    {1.5, "F0", "2"},
    {2.5, "F0", "3"},
    {2.5, "N0", "3"},
    {1e15, "F0", "1000000000000000"},
    {1e15, "N0", "1,000,000,000,000,000"},
    {1e15, "E", "1.000000E+015"},
    {123456789.0, "G5", "1.2346E+08"},
    {123456789.0, "G9", "123456789"},
    {123456789.0, "E3", "1.235E+008"},
    {0.1, "E20", "1.00000000000000010000E-001"},
    {0.1, "G20", "0.10000000000000001"},
    {0.1, "F17", "0.10000000000000000"},
    {1.7976931348623157e308, "E", "1.797693E+308"},
    {1.7976931348623157e308, "G15", "1.79769313486232E+308"},
    {1.7976931348623157e308, "G17", "1.7976931348623157E+308"},
    {4.9406564584124654e-324, "E", "4.940656E-324"},
    {4.9406564584124654e-324, "G17", "4.9406564584124654E-324"},
};

// The failure message adds the value in "R" format, because the expected text alone often does not
// identify the input.
TEST(NumberFormatTest, DoubleFormatsMatchDotNet) {
    for (const DoubleCase& c : kDoubleCases)
        EXPECT_EQ(ToString(c.value, c.format, Culture::Invariant()), c.expected)
            << "value " << ToString(c.value, "R", Culture::Invariant()) << " format \"" << c.format << '"';
}

// The value is stored as float so that the float overload of ToString is chosen; a double member
// would silently test the other one.
struct FloatCase {
    float value;
    const char* format;
    const char* expected;
};

// Seven digits are taken first, so 16777216 becomes 1.677722E7 and "0" writes "16777220". "G" and
// "E" with a higher precision go up to nine digits: "E9" of 6.2831855f ends in 480, where the
// ninth digit is the 8 and the last 0 is filler.
const FloatCase kFloatCases[] = {
    {1.3000001f, "0.0000000", "1.3000000"},
    {1.3000001f, "0.#######", "1.3"},
    {1.3000001f, "F7", "1.3000000"},
    {1.3000001f, "G8", "1.3000001"},
    {1.3000001f, "G9", "1.30000007"},
    {1.3000001f, "E8", "1.30000007E+000"},
    {6.2831855f, "0.##", "6.28"},
    {6.2831855f, "F5", "6.28319"},
    {6.2831855f, "G3", "6.28"},
    {6.2831855f, "E", "6.283185E+000"},
    {6.2831855f, "E9", "6.283185480E+000"},
    {0.15f, "0.#", "0.2"},
    {1.45f, "0.#", "1.5"},
    {0.1f, "0.000000000", "0.100000000"},
    {0.1f, "F10", "0.1000000000"},
    {16777216.0f, "0", "16777220"},
    {16777216.0f, "N0", "16,777,220"},
    {16777216.0f, "E10", "1.6777216000E+007"},
    {3.4028235e38f, "E", "3.402823E+038"},
    {3.4028235e38f, "0.#E+0", "3.4E+38"},
    {-0.04f, "0.#", "0"},
    {-0.04f, "F2", "-0.04"},
    {1234.5678f, "#,##0.00", "1,234.57"},
    {1234.5678f, "N3", "1,234.568"},
    {1234.5678f, "P0", "123,457 %"},
};

// Widening to double before formatting would break these rows: 16777216 would then keep its eight
// digits under "0" instead of giving "16777220".
TEST(NumberFormatTest, FloatFormatsRoundFromSevenDigits) {
    for (const FloatCase& c : kFloatCases)
        EXPECT_EQ(ToString(c.value, c.format, Culture::Invariant()), c.expected)
            << "value " << ToString(c.value, "R", Culture::Invariant()) << " format \"" << c.format << '"';
}

// Stored numbers: the shortest text that reads back, in the layout the default format has,
// culture-free.
TEST(NumberFormatTest, RoundTripTextIsShortest) {
    // German writes a decimal comma, so making it current proves that RoundTripText ignores the
    // current culture: 0.1 must still give "0.1".
    Culture::SetCurrent(Culture::Named("de-DE"));
    // The rows pin the switch to exponent form, with 1e14 written out and 1e15 as "1E+15", and
    // 0.0001 written out but 0.00001 as "1E-05". The smallest subnormal needs one digit, "5E-324",
    // as no other double is nearer to that text.
    const struct {
        double value;
        const char* expected;
    } doubles[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.0 / 3, "0.3333333333333333"},
        {-60, "-60"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {123456789012345678.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {4.9406564584124654e-324, "5E-324"},
        {0.0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    // Negative zero keeps its sign here, unlike in ToString, because the stored text has to give
    // back the same bits.
    for (const auto& c : doubles) EXPECT_EQ(RoundTripText(c.value), c.expected);
    // For floats the number of digits needed matters as well: 1e7 becomes "1E+07", while 16777216,
    // of the same magnitude but with eight significant digits, is written out.
    const struct {
        float value;
        const char* expected;
    } floats[] = {
        {1.3000001f, "1.3000001"}, {6.2831855f, "6.2831855"}, {0.1f, "0.1"},       {1.0f / 3, "0.33333334"},
        {16777216.0f, "16777216"}, {1e7f, "1E+07"},          {3.4028235e38f, "3.4028235E+38"}, {-0.0f, "-0"},
    };
    for (const auto& c : floats) EXPECT_EQ(RoundTripText(c.value), c.expected);
    // The loops above use EXPECT, which does not leave the function, so this line runs after a
    // failed comparison too. Skipping it would leave German current for later tests.
    Culture::ResetCurrent();
}

TEST(NumberFormatTest, RoundTripTextReadsBack) {
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(14);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, rather than random values, spread the inputs over the whole exponent range,
        // including subnormals and tiny or huge numbers. The low 32 bits serve as the float.
        const uint64_t bits = random();
        const double d = std::bit_cast<double>(bits);
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        const Culture& inv = Culture::Invariant();
        double parsedDouble = 0;
        float parsedFloat = 0;
        // NaN and infinity are let through unchecked, as NaN has many bit patterns and one text
        // cannot restore them. For finite values the bits must match exactly, which also covers
        // the sign of zero.
        const bool doubleBack = !std::isfinite(d) ||
                                (TryParseDouble(RoundTripText(d), parsedDouble, NumberStyles::Float, inv) &&
                                 std::bit_cast<uint64_t>(parsedDouble) == bits);
        const bool floatBack = !std::isfinite(f) ||
                               (TryParseFloat(RoundTripText(f), parsedFloat, NumberStyles::Float, inv) &&
                                std::bit_cast<uint32_t>(parsedFloat) == static_cast<uint32_t>(bits));
        // ASSERT ends the test at the first bad value instead of printing up to 20000 failures.
        ASSERT_TRUE(doubleBack) << RoundTripText(d);
        ASSERT_TRUE(floatBack) << RoundTripText(f);
    }
}

// "E1" is missing from the second list because exponent form keeps the leading digit of -1e-9, so
// that value does not round to zero there and its sign stays.
TEST(NumberFormatTest, NegativeZeroPrintsAsZero) {
    const Culture& inv = Culture::Invariant();
    // The text of positive zero is the reference, so the check needs no literal per format. With
    // "0.0;(0.0)" it shows that negative zero does not pick the negative section.
    for (const char* format : {"", "F2", "N1", "0.#", "0.0;(0.0)", "E1", "P0"}) {
        const std::string positive = ToString(0.0, format, inv);
        EXPECT_EQ(ToString(-0.0, format, inv), positive) << format;
        EXPECT_EQ(ToString(-0.0f, format, inv), positive) << format;
    }
    // A negative value that rounds to zero loses its sign too.
    for (const char* format : {"F2", "N1", "0.#", "P0"})
        EXPECT_EQ(ToString(-1e-9, format, inv), ToString(0.0, format, inv)) << format;
}

// The format has no influence on these values, whether it is empty, standard or custom; the text
// is the culture's symbol alone.
TEST(NumberFormatTest, NanAndInfinityUseCultureSymbols) {
    const Culture& inv = Culture::Invariant();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const char* format : {"", "F2", "0.#", "E"}) {
        EXPECT_EQ(ToString(nan, format, inv), "NaN");
        EXPECT_EQ(ToString(inf, format, inv), "Infinity");
        EXPECT_EQ(ToString(-inf, format, inv), "-Infinity");
        EXPECT_EQ(ToString(-std::numeric_limits<float>::infinity(), format, inv), "-Infinity");
    }
    // The German symbol is the infinity sign, so the text must come from the culture and not from
    // a fixed word.
    const Culture de = Culture::Named("de-DE");
    EXPECT_EQ(ToString(inf, "N2", de), "\u221E");
    EXPECT_EQ(ToString(-inf, "0.#", de), "-\u221E");
}

// Formats its value while the table is being built and keeps just the text, so that rows of
// different integer types fit in one array.
struct IntegerCase {
    // T is deduced from each row's first argument, and it decides the width "X" writes: -1 is an
    // int and gives eight F digits, while int64_t{-42} gives sixteen digits. In the initialisers,
    // format means the parameter, so the text does not depend on the member of that name being set
    // first.
    template <NumericInteger T>
    IntegerCase(T value, const char* format, const char* expected)
        : text(ToString(value, format, Culture::Invariant())), format(format), expected(expected) {}
    // The result of formatting, not the input; the original value is no longer available when a
    // row fails.
    std::string text;
    const char* format;
    const char* expected;
};

// Integers are not cut to 15 digits as doubles are, so "#,##0" writes all 19 digits of the largest
// int64. The precision of "D" counts digits without the sign: -1234567 with "D10" is
// "-0001234567". Rounding is half away from zero, so 255 with "G2" is "2.6E+02". The smallest int
// is written as -2147483647 - 1 because 2147483648 does not fit an int, and the row would be
// formatted as a wider type.
TEST(NumberFormatTest, IntegerFormatsMatchDotNet) {
    const IntegerCase cases[] = {
        {0, "", "0"},
        {0, "D", "0"},
        {0, "D3", "000"},
        {0, "X", "0"},
        {0, "x4", "0000"},
        {0, "F", "0.00"},
        {0, "N", "0.00"},
        {0, "E", "0.000000E+000"},
        {0, "G1", "0"},
        {0, "0.#", "0"},
        {0, "#", ""},
        {0, "0;;'zero'", "zero"},
        {-1, "D", "-1"},
        {-1, "X", "FFFFFFFF"},
        {-1, "x", "ffffffff"},
        {-1, "N0", "-1"},
        {-1, "G1", "-1"},
        {-1, "#", "-1"},
        {-1, "0;(0)", "(1)"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {255, "D5", "00255"},
        {255, "E2", "2.55E+002"},
        {255, "G2", "2.6E+02"},
        {255, "C0", "\u00A4255"},
        {255, "P0", "25,500 %"},
        {255, "0%", "25500%"},
        {255, "#,##0.00", "255.00"},
        {255, "00000", "00255"},
        {255, "0e0", "3e2"},
        {-1234567, "", "-1234567"},
        {-1234567, "D10", "-0001234567"},
        {-1234567, "X", "FFED2979"},
        {-1234567, "N", "-1,234,567.00"},
        {-1234567, "F1", "-1234567.0"},
        {-1234567, "E", "-1.234567E+006"},
        {-1234567, "G3", "-1.23E+06"},
        {-1234567, "P", "-123,456,700.00 %"},
        {-1234567, "#,#", "-1,234,567"},
        {-1234567, "#,##0,", "-1,235"},
        {-1234567, "#,,", "-1"},
        {2147483647, "", "2147483647"},
        {2147483647, "X", "7FFFFFFF"},
        {2147483647, "N0", "2,147,483,647"},
        {2147483647, "E3", "2.147E+009"},
        {2147483647, "G5", "2.1475E+09"},
        {-2147483647 - 1, "", "-2147483648"},
        {-2147483647 - 1, "X", "80000000"},
        {-2147483647 - 1, "N0", "-2,147,483,648"},
        {-2147483647 - 1, "D", "-2147483648"},
        {-2147483647 - 1, "0.0", "-2147483648.0"},
        {1450, "0.#", "1450"},
        {1450, "#,##0", "1,450"},
        {1450, "0,0", "1,450"},
        {1450, "0.0E+0", "1.5E+3"},
        {15, "0%", "1500%"},
        {15, "0\u2030", "15000\u2030"},
        {15, "x8", "0000000f"},
        {int64_t{9223372036854775807}, "", "9223372036854775807"},
        {int64_t{9223372036854775807}, "X", "7FFFFFFFFFFFFFFF"},
        {int64_t{9223372036854775807}, "N0", "9,223,372,036,854,775,807"},
        {int64_t{9223372036854775807}, "E", "9.223372E+018"},
        {int64_t{9223372036854775807}, "G3", "9.22E+18"},
        {int64_t{9223372036854775807}, "#,##0", "9,223,372,036,854,775,807"},
        {INT64_MIN, "", "-9223372036854775808"},
        {INT64_MIN, "X", "8000000000000000"},
        {INT64_MIN, "N0", "-9,223,372,036,854,775,808"},
        {INT64_MIN, "D20", "-09223372036854775808"},
        {int64_t{-42}, "X", "FFFFFFFFFFFFFFD6"},
        {int64_t{-42}, "D5", "-00042"},
        {int64_t{-42}, "x", "ffffffffffffffd6"},
        // other widths: "X" writes the type's own two's complement
        {UINT64_MAX, "", "18446744073709551615"},
        {UINT64_MAX, "X", "FFFFFFFFFFFFFFFF"},
        {UINT64_MAX, "N0", "18,446,744,073,709,551,615"},
        {UINT64_MAX, "E", "1.844674E+019"},
        {UINT64_MAX, "#,##0", "18,446,744,073,709,551,615"},
        {int16_t{-2}, "X", "FFFE"},
        {int16_t{-2}, "x8", "0000fffe"},
        {int16_t{-2}, "D", "-2"},
        {int16_t{-2}, "N0", "-2"},
        {int8_t{-128}, "X", "80"},
        {int8_t{-128}, "D4", "-0128"},
        {uint8_t{200}, "X", "C8"},
        {uint8_t{200}, "", "200"},
        {uint8_t{200}, "N1", "200.0"},
    };
    for (const IntegerCase& c : cases) EXPECT_EQ(c.text, c.expected) << "format \"" << c.format << '"';
}

// Group sizes count from the right and the last one repeats, so {3, 2} gives 1,23,45,67,891. A
// final 0 stops grouping, so {3, 0} gives 1234567,891. Negative pattern 0 puts parentheses around
// "N" texts, while custom formats still write a minus sign.
TEST(NumberFormatTest, GroupSizesAndNegativeNumberPattern) {
    Culture indian;
    indian.number.groupSizes = {3, 2};
    indian.number.numberNegativePattern = 0;
    // Copies the parentheses pattern along with the sizes, so just the sizes need replacing.
    Culture openEnded = indian;
    openEnded.number.groupSizes = {3, 0};
    const struct {
        const char* format;
        const char* positive;
        const char* negative;
    } cases[] = {
        {"N0", "1,23,45,67,891", "(1,23,45,67,891)"},
        {"N2", "1,23,45,67,890.50", "(1,23,45,67,890.50)"},
        {"#,##0", "1,23,45,67,891", "-1,23,45,67,891"},
        {"#,#.0", "1,23,45,67,890.5", "-1,23,45,67,890.5"},
        {"N0", "1234567,891", "(1234567,891)"},
        {"#,##0", "1234567,891", "-1234567,891"},
    };
    // Rows are matched to cultures by position: the first four use indian and the rest openEnded.
    // A row added in the wrong part would be checked against the other grouping.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Culture& culture = i < 4 ? indian : openEnded;
        // The value ends in .5, so formats without decimals round the last digit up, from 890 to
        // 891, for both signs.
        EXPECT_EQ(ToString(1234567890.5, cases[i].format, culture), cases[i].positive) << cases[i].format;
        EXPECT_EQ(ToString(-1234567890.5, cases[i].format, culture), cases[i].negative) << cases[i].format;
    }
}

// The named cultures follow current ICU data: "1.234,5" in German, a narrow no-break space
// as the French group separator, "n %" percent in both, "n%" in English.
TEST(NumberFormatTest, NamedCulturesUseTheirSymbols) {
    const Culture de = Culture::Named("de-DE");
    const Culture fr = Culture::Named("fr-FR");
    const Culture us = Culture::Named("en-US");
    const Culture gb = Culture::Named("en-GB");
    const Culture& inv = Culture::Invariant();
    const struct {
        // A reference to one of the locals above, which must therefore outlive the table.
        const Culture& culture;
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        {de, 1234567.891, "N2", "1.234.567,89"},
        {de, -1234.5, "F1", "-1234,5"},
        {de, 1.5, "", "1,5"},
        {de, 1.25, "0.#", "1,3"},
        {de, 1234567.0, "#,##0", "1.234.567"},
        {de, 12345.678, "E2", "1,23E+004"},
        {de, 0.125, "P1", "12,5 %"},
        {de, -0.125, "P1", "-12,5 %"},
        {de, 1234.5, "C", "1.234,50 \u20AC"},
        {de, -1234.5, "C", "-1.234,50 \u20AC"},
        {fr, 1234567.891, "N2", "1\u202F234\u202F567,89"},
        {fr, 1234.5, "C", "1\u202F234,50 \u20AC"},
        {fr, 0.125, "P1", "12,5 %"},
        {us, 0.125, "P1", "12.5%"},
        {us, -0.125, "P1", "-12.5%"},
        {us, 1234.5, "C", "$1,234.50"},
        {us, -1234.5, "C", "-$1,234.50"},
        {gb, 1234.5, "C", "\u00A31,234.50"},
        {inv, 1234.5, "C", "\u00A41,234.50"},
        {inv, -1234.5, "C", "(\u00A41,234.50)"},
        {inv, 0.125, "P1", "12.5 %"},
        {inv, -0.125, "P1", "-12.5 %"},
    };
    // The culture name is part of the message because the same format appears in rows of several
    // cultures.
    for (const auto& c : cases)
        EXPECT_EQ(ToString(c.value, c.format, c.culture), c.expected) << c.culture.name << " " << c.format;
    // The table holds doubles, so these two lines cover the integer and float overloads with a
    // named culture.
    EXPECT_EQ(ToString(-1234567, "N0", de), "-1.234.567");
    EXPECT_EQ(ToString(1.5f, "0.0", fr), "1,5");
}

TEST(NumberFormatTest, DefaultCultureIsTheCurrentOne) {
    // Expects a decimal point before anything is set, so it fails if an earlier test left German
    // as the current culture.
    EXPECT_EQ(ToString(1.5), "1.5");
    Culture::SetCurrent(Culture::Named("de-DE"));
    EXPECT_EQ(ToString(1.5), "1,5");
    EXPECT_EQ(ToString(1234, "N0"), "1.234");
    Culture::ResetCurrent();
    // Shows that the reset took effect, since German would give "1,5".
    EXPECT_EQ(ToString(1.5, "0.0"), "1.5");
}

// Collects the errors logged while it lives.
struct LoggedErrors {
    // Declared before the subscription, so it is constructed first and destroyed last; the handler
    // never sees a dead vector. The handler holds the address of this object, so the object must
    // stay where it was created.
    std::vector<std::string> messages;
    ScopedSubscription subscription{Log::MessageReceived(),
                                    [this](const std::string& message, const std::string&, LogType type) {
                                        if (type == LogType::Error) messages.push_back(message);
                                    }};
};

// .NET throws for these; here they are logged and the value is written in the default format.
TEST(NumberFormatTest, InvalidStandardFormatsAreLogged) {
    const Culture& inv = Culture::Invariant();
    // Has to exist before the first ToString call, or that call's error would be missed.
    LoggedErrors errors;
    // The five calls cover separate reasons: "D" on a double, "X" on a float, "R" on an integer,
    // an unknown letter, and a precision that is too large.
    EXPECT_EQ(ToString(1.5, "D", inv), "1.5");
    EXPECT_EQ(ToString(1.5f, "X2", inv), "1.5");
    EXPECT_EQ(ToString(42, "R", inv), "42");
    EXPECT_EQ(ToString(42, "Z", inv), "42");
    EXPECT_EQ(ToString(1.5, "F1000", inv), "1.5");
    // ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(errors.messages.size(), 5u);
    EXPECT_EQ(errors.messages[0], "[NumberFormat] Format: invalid format \"D\"");
    // A letter followed by something other than digits is a custom format, not an error.
    EXPECT_EQ(ToString(1.5, "F2x", inv), "F2x");
    // The count is still five, so the custom format above logged nothing.
    EXPECT_EQ(errors.messages.size(), 5u);
}

// The text before each number must survive, and the double, int and float overloads all write to
// the same string.
TEST(NumberFormatTest, AppendNumberAddsToTheBuffer) {
    std::string out = "x=";
    AppendNumber(out, 0.15, "0.#", Culture::Invariant());
    out += ", n=";
    AppendNumber(out, -7, "D2", Culture::Invariant());
    out += ", f=";
    AppendNumber(out, 2.5f, "", Culture::Invariant());
    EXPECT_EQ(out, "x=0.2, n=-07, f=2.5");
}

// The minimum counts digits and not the sign, so -5 with 3 gives "-005". Longer numbers are not
// cut, and zero with a minimum of 0 still writes one digit. INT64_MIN is included because its
// magnitude does not fit an int64_t.
TEST(NumberFormatTest, AppendPaddedInt) {
    const struct {
        int64_t value;
        int minDigits;
        const char* expected;
    } cases[] = {
        {0, 0, "0"},
        {7, 2, "07"},
        {123, 2, "123"},
        {-5, 3, "-005"},
        {9, 7, "0000009"},
        {INT64_MIN, 1, "-9223372036854775808"},
        {INT64_MAX, 0, "9223372036854775807"},
    };
    for (const auto& c : cases) {
        // The bracket shows that the function appends and does not overwrite.
        std::string out = "[";
        AppendPaddedInt(out, c.value, c.minDigits);
        EXPECT_EQ(out, std::string("[") + c.expected);
    }
}

// The capitalised words are ones TryParseBool reads back.
TEST(NumberFormatTest, BoolText) {
    EXPECT_EQ(ToString(true), "True");
    EXPECT_EQ(ToString(false), "False");
}

}  // namespace
}  // namespace platform::text
