/*
 * Checks a pull-style JSON reader through its public calls. Read() steps to the next token and
 * returns false both at the end of the text and at a fault, so many tests loop on it and then ask
 * HasError() which of the two happened. Malformed texts are paired with the exact message, the
 * byte offset and the number of tokens delivered before the fault. Number texts are compared with
 * tables of limits and with the standard library's conversion.
 */
#include "platform/data/json_reader.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/text/number_format.h"

namespace platform::data {
namespace {

// One token as the reader showed it. Rows of an expected list may leave out `number`, which then
// is 0, so the comparison also demands a zero LongValue() from names, strings, nulls and container
// marks.
struct Seen {
    JsonToken token;
    int depth;
    std::string text;    // string value
    int64_t number = 0;  // integer or bool value
};

// Drains the reader and leaves it at its end or fault for the caller to inspect.
std::vector<Seen> ReadAll(JsonReader& reader) {
    std::vector<Seen> seen;
    while (reader.Read())
        seen.push_back({reader.Token(), reader.Depth(), std::string(reader.StringValue()),
                        reader.Token() == JsonToken::Boolean ? reader.BoolValue() : reader.LongValue()});
    return seen;
}

void ExpectTokens(const std::vector<Seen>& actual, const std::vector<Seen>& expected) {
    // ASSERT leaves only this helper, not the calling test, but it must come before the loop,
    // which indexes both lists by the size of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].token, expected[i].token);
        EXPECT_EQ(actual[i].depth, expected[i].depth);
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_EQ(actual[i].number, expected[i].number);
    }
}

TEST(JsonReader, DeliversEveryTokenKindWithDepthAndSkipsComments) {
    JsonReader reader(R"(// leading comment
{ "i": -7, /* block
 comment */ "l": 3000000000, "d": 2.5, "s": "q\"b\\s\n\u00e9\u20ac", "t": true, "f": false,
  "n": null, "a": [ {}, [ "" ] ] } // trailing comment
)");
    using T = JsonToken;
    // A container's start and end carry the depth outside it, and what it holds is one deeper: the
    // root braces are at 0, the array of "a" at 1, its elements at 2 and the empty string in the
    // inner array at 3. A name has the depth of its value. The double 2.5 is listed as 2 because
    // LongValue() truncates.
    std::vector<Seen> expected{
        {T::ObjectStart, 0, ""}, {T::PropertyName, 1, "i"}, {T::Int, 1, "", -7},
        {T::PropertyName, 1, "l"}, {T::Long, 1, "", 3000000000}, {T::PropertyName, 1, "d"}, {T::Double, 1, "", 2},
        {T::PropertyName, 1, "s"}, {T::String, 1, "q\"b\\s\n\xC3\xA9\xE2\x82\xAC"},
        {T::PropertyName, 1, "t"}, {T::Boolean, 1, "", 1}, {T::PropertyName, 1, "f"}, {T::Boolean, 1, "", 0},
        {T::PropertyName, 1, "n"}, {T::Null, 1, ""}, {T::PropertyName, 1, "a"}, {T::ArrayStart, 1, ""},
        {T::ObjectStart, 2, ""}, {T::ObjectEnd, 2, ""}, {T::ArrayStart, 2, ""}, {T::String, 3, ""},
        {T::ArrayEnd, 2, ""}, {T::ArrayEnd, 1, ""}, {T::ObjectEnd, 0, ""}};
    ExpectTokens(ReadAll(reader), expected);
    EXPECT_FALSE(reader.HasError()) << reader.Error();
    EXPECT_EQ(reader.Token(), JsonToken::None);
    EXPECT_FALSE(reader.Read());
}

TEST(JsonReader, ScalarRootAndStringsWithEmbeddedNul) {
    JsonReader reader(R"("a\u0000b")");
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.Token(), JsonToken::String);
    // The length is given because a std::string built from the bare literal would stop at the NUL
    // and compare as "a".
    EXPECT_EQ(reader.StringValue(), std::string("a\0b", 3));
    EXPECT_EQ(reader.Depth(), 0);
    EXPECT_FALSE(reader.Read());
    EXPECT_FALSE(reader.HasError());
}

// Long texts are scanned in words: a special byte at any place in a word is found.
TEST(JsonReader, EscapesAndFaultsAnywhereInALongString) {
    // The special byte moves through positions 0 to 19 while the string keeps 20 letters around
    // it, so offsets can be computed from `at`.
    for (size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        const std::string before(at, 'a'), after(20 - at, 'b');
        // The first string has to be decoded because of its escape; the second holds raw UTF-8
        // bytes that must pass through unchanged.
        JsonReader escaped("[\"" + before + "\\n" + after + "\",\"" + before + "\xC3\xA9" + after + "\"]");
        ASSERT_TRUE(escaped.Read() && escaped.Read());
        EXPECT_EQ(escaped.StringValue(), before + "\n" + after);
        ASSERT_TRUE(escaped.Read());
        EXPECT_EQ(escaped.StringValue(), before + "\xC3\xA9" + after);

        // This is a real tab byte, which JSON forbids unescaped inside a string. The bracket and
        // the quote take offsets 0 and 1, hence 2 + at below.
        JsonReader control("[\"" + before + "\t" + after + "\"]");
        ASSERT_TRUE(control.Read());
        EXPECT_FALSE(control.Read());
        EXPECT_EQ(control.ErrorOffset(), 2 + at);
        EXPECT_EQ(control.Error().rfind("Invalid escape character in string", 0), 0u) << control.Error();

        JsonReader unclosed("\"" + before + after);
        EXPECT_FALSE(unclosed.Read());
        // One quote and 20 letters make the text 21 bytes long, and a missing quote is reported at
        // its end.
        EXPECT_EQ(unclosed.ErrorOffset(), 21u);
    }
}

TEST(JsonReader, NumbersAtTheIntLongDoubleBoundaries) {
    struct Case {
        const char* text;
        JsonToken token;
        int64_t longValue;
        double doubleValue;
    };
    constexpr int64_t i32max = std::numeric_limits<int32_t>::max(), i32min = std::numeric_limits<int32_t>::min();
    constexpr int64_t i64max = std::numeric_limits<int64_t>::max(), i64min = std::numeric_limits<int64_t>::min();
    // Both accessors must answer for Int, Long and Double tokens alike. 9007199254740993 is 2^53 +
    // 1, halfway between two doubles: as a Long it stays exact and only its double goes to the
    // even neighbour 9007199254740992; with ".0" the token is a Double, so LongValue() gives the
    // rounded value as well. A tiny nonzero digit far behind the point breaks the tie upwards to
    // 9007199254740994.
    const Case cases[] = {
        {"0", JsonToken::Int, 0, 0.0},
        {"-0", JsonToken::Int, 0, 0.0},
        {"2147483647", JsonToken::Int, i32max, 2147483647.0},
        {"-2147483648", JsonToken::Int, i32min, -2147483648.0},
        {"2147483648", JsonToken::Long, 2147483648LL, 2147483648.0},
        {"-2147483649", JsonToken::Long, -2147483649LL, -2147483649.0},
        {"9223372036854775807", JsonToken::Long, i64max, 9223372036854775807.0},
        {"-9223372036854775808", JsonToken::Long, i64min, -9223372036854775808.0},
        // Beyond int64: doubles (LongValue saturates).
        {"9223372036854775808", JsonToken::Double, i64max, 9223372036854775808.0},
        {"18446744073709551615", JsonToken::Double, i64max, 18446744073709551615.0},
        {"18446744073709551616", JsonToken::Double, i64max, 18446744073709551616.0},
        {"-9223372036854775809", JsonToken::Double, i64min, -9223372036854775808.0},
        // A fraction or an exponent makes a double even when the value is integral.
        {"1.0", JsonToken::Double, 1, 1.0},
        {"1e2", JsonToken::Double, 100, 100.0},
        {"-2.75", JsonToken::Double, -2, -2.75},
        {"1e300", JsonToken::Double, i64max, 1e300},
        {"0.1", JsonToken::Double, 0, 0.1},
        {"2.2250738585072011e-308", JsonToken::Double, 0, 2.2250738585072011e-308},
        {"4.9406564584124654e-324", JsonToken::Double, 0, 4.9406564584124654e-324},
        {"1.7976931348623157e308", JsonToken::Double, i64max, 1.7976931348623157e308},
        // A zero significand stays zero whatever its exponent; a value below the smallest
        // double is zero too.
        {"0e80", JsonToken::Double, 0, 0.0},
        {"-0.0e+84", JsonToken::Double, 0, -0.0},
        {"0.0e-84", JsonToken::Double, 0, 0.0},
        {"0e400", JsonToken::Double, 0, 0.0},
        {"-0.000e-99999999999999999999", JsonToken::Double, 0, -0.0},
        {"1e-400", JsonToken::Double, 0, 0.0},
        {"-0.0001e-321", JsonToken::Double, 0, -0.0},
        // Halfway cases and long texts round to the nearest double.
        {"9007199254740993", JsonToken::Long, 9007199254740993LL, 9007199254740992.0},
        {"9007199254740993.0", JsonToken::Double, 9007199254740992LL, 9007199254740992.0},
        {"9007199254740993.0000000000000000000001", JsonToken::Double, 9007199254740994LL, 9007199254740994.0},
        {"2.4703282292062328e-324", JsonToken::Double, 0, 4.9406564584124654e-324},
        {"123456789012345678901234567890", JsonToken::Double, i64max, 1.2345678901234568e29},
        // Around the short cut for texts with few digits and a small power of ten.
        {"576460752303423487", JsonToken::Long, 576460752303423487LL, 576460752303423487.0},
        {"576460752303423488", JsonToken::Long, 576460752303423488LL, 576460752303423488.0},
        {"9007199254740992e22", JsonToken::Double, i64max, 9.007199254740992e37},
        {"9007199254740993e-22", JsonToken::Double, 0, 9.007199254740993e-07},
        {"1e22", JsonToken::Double, i64max, 1e22},
        {"1e23", JsonToken::Double, i64max, 1e23},
        {"0.3", JsonToken::Double, 0, 0.3},
        {"-4.925e+3", JsonToken::Double, -4925, -4925.0},
        {"1.786e-3", JsonToken::Double, 0, 0.001786},
        {"0.0000000000000000000000000123", JsonToken::Double, 0, 1.23e-26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonReader reader(c.text);
        ASSERT_TRUE(reader.Read());
        EXPECT_EQ(reader.Token(), c.token);
        EXPECT_EQ(reader.LongValue(), c.longValue);
        EXPECT_EQ(reader.DoubleValue(), c.doubleValue);
        // -0.0 == 0.0 holds, so the sign needs its own check. The Int text "-0" is expected to
        // lose it, while "-0.0" keeps it.
        EXPECT_EQ(std::signbit(reader.DoubleValue()), std::signbit(c.doubleValue));
        EXPECT_FALSE(reader.Read());
        EXPECT_FALSE(reader.HasError()) << reader.Error();
    }
}

// Every double is the nearest to its text, whichever way it is converted.
TEST(JsonReader, DoublesReadAsTheStandardConversionReadsThem) {
    // A fixed seed makes each run produce the same texts, so a failure can be repeated.
    uint64_t seed = 7;
    // A linear congruential step that relies on unsigned wrap-around. The shift keeps the upper 31
    // bits, because the low bits of such a generator repeat after short periods; the result lies
    // in 0 to bound - 1.
    const auto next = [&](uint64_t bound) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        return (seed >> 33) % bound;
    };
    for (int i = 0; i < 100000; ++i) {
        std::string text = next(2) ? "-" : "";
        // Digit counts from 0 to 11. A whole part of 0 digits still gets a "0" and a longer one
        // starts with 1 to 9, as JSON allows neither a bare point nor leading zeros.
        const uint64_t whole = next(12), fraction = next(12);
        text += whole == 0 ? '0' : static_cast<char>('1' + next(9));
        for (uint64_t d = 1; d < whole; ++d) text += static_cast<char>('0' + next(10));
        if (fraction > 0) text += '.';
        for (uint64_t d = 0; d < fraction; ++d) text += static_cast<char>('0' + next(10));
        if (next(2)) {
            text += 'e';
            // Exponents run from -40 to 39, which with at most 11 digits on either side of the
            // point stays far from overflow and from the subnormal range.
            text::AppendPaddedInt(text, static_cast<int64_t>(next(80)) - 40, 1);
        }
        SCOPED_TRACE(text);
        JsonReader reader(text);
        ASSERT_TRUE(reader.Read()) << reader.Error();
        double expected = 0.0;
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), expected).ec, std::errc());
        if (reader.Token() == JsonToken::Double) {
            ASSERT_EQ(reader.DoubleValue(), expected);
            ASSERT_EQ(std::signbit(reader.DoubleValue()), std::signbit(expected));
        } else {
            // A text without point and exponent has at most 11 digits, which an int64_t and a
            // double both hold exactly. The sign of "-0" does not matter here, since -0.0 equals
            // 0.
            ASSERT_EQ(static_cast<double>(reader.LongValue()), expected);
        }
    }
}

TEST(JsonReader, IntValueSaturatesAndTruncates) {
    // Out-of-range numbers stop at the nearest int32 limit, -2.9 is cut towards zero to -2, and
    // tokens that are not numbers give 0, even the string "7".
    JsonReader reader("[3000000000, -3000000000, -2.9, 1e20, -1e20, \"7\", true]");
    ASSERT_TRUE(reader.Read());
    std::vector<int32_t> values;
    while (reader.Read() && reader.Token() != JsonToken::ArrayEnd) values.push_back(reader.IntValue());
    EXPECT_EQ(values, (std::vector<int32_t>{2147483647, -2147483647 - 1, -2, 2147483647, -2147483647 - 1, 0, 0}));
}

std::string Repeat(const std::string& part, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += part;
    return text;
}

TEST(JsonReader, NestingOf512LevelsReadsAnd513IsAnError) {
    JsonReader ok(Repeat("[", 512) + Repeat("]", 512));
    int deepest = -1, tokens = 0;
    while (ok.Read()) {
        deepest = std::max(deepest, ok.Depth());
        ++tokens;
    }
    EXPECT_FALSE(ok.HasError()) << ok.Error();
    EXPECT_EQ(tokens, 1024);
    EXPECT_EQ(deepest, 511);

    // The 513th container opens at offset 512 (arrays) and 5 * 512 (members of objects).
    struct Case {
        std::string text;
        size_t offset;
        const char* error;
    };
    // The prefix {"a": is 5 bytes long, so 512 of them put the refused brace at offset 2560. A
    // million open brackets must fail at the same place as 513.
    const Case cases[] = {
        {Repeat("[", 513) + Repeat("]", 513), 512, "Nesting deeper than 512 levels at offset 512"},
        {Repeat("{\"a\":", 513) + "1" + Repeat("}", 513), 5 * 512, "Nesting deeper than 512 levels at offset 2560"},
        {Repeat("[", 1000000), 512, "Nesting deeper than 512 levels at offset 512"}};
    for (const Case& c : cases) {
        JsonReader reader(c.text);
        int read = 0;
        while (reader.Read()) ++read;
        EXPECT_TRUE(reader.HasError());
        EXPECT_EQ(reader.ErrorOffset(), c.offset);
        EXPECT_EQ(reader.Error(), c.error);
        EXPECT_GE(read, 512);  // everything up to the fault was delivered
    }
}

TEST(JsonReader, MalformedTextsReportTheFaultAndItsOffset) {
    struct Case {
        // A std::string rather than a pointer, because one text has a NUL in the middle and needs
        // an explicit length.
        std::string text;
        int tokensBefore;
        std::string error;
        size_t offset;
    };
    // In [1,2,] three tokens are delivered and the fault is the bracket at offset 5, where a value
    // should start. A number too big is reported at its first character, an unclosed string or
    // comment at the end of the text. After a run of spaces the offset is the run plus what stands
    // before it, as in 2 + 7 = 9.
    const Case cases[] = {
        {"", 0, "The document is empty at offset 0", 0},
        {"  // only a comment\n", 0, "The document is empty at offset 20", 20},
        {"[1,2,]", 3, "Invalid value at offset 5", 5},
        {"{\"a\":1,}", 3, "Missing a name for object member at offset 7", 7},
        {"[\"abc", 1, "Missing a closing quotation mark in string at offset 5", 5},
        {"[tru]", 1, "Invalid value at offset 4", 4},
        {"nul", 0, "Invalid value at offset 3", 3},
        {"[1 2]", 2, "Missing a comma or ']' after an array element at offset 3", 3},
        {"{\"a\" 1}", 2, "Missing a colon after a name of object member at offset 5", 5},
        {"{\"a\":1 \"b\":2}", 3, "Missing a comma or '}' after an object member at offset 7", 7},
        {"{1:2}", 1, "Missing a name for object member at offset 1", 1},
        {"[1.]", 1, "Miss fraction part in number at offset 3", 3},
        {"[1e999]", 1, "Number too big to be stored in double at offset 1", 1},
        {"[-0.001e312]", 1, "Number too big to be stored in double at offset 1", 1},
        {"[1" + std::string(400, '0') + "]", 1, "Number too big to be stored in double at offset 1", 1},
        {"[\"\\x\"]", 1, "Invalid escape character in string at offset 2", 2},
        {"[1] [2]", 3, "The document root must not be followed by other values at offset 4", 4},
        {std::string("[1] \0 [2]", 9), 3, "The document root must not be followed by other values at offset 4", 4},
        {"[NaN]", 1, "Invalid value at offset 1", 1},
        {"[1] /* open", 3, "Unspecific syntax error at offset 11", 11},
        // A mark where a value should start, and the offsets after runs of spaces of every length.
        {"[,]", 1, "Invalid value at offset 1", 1},
        {"{\"a\":}", 2, "Invalid value at offset 5", 5},
        {"[1,          ]", 2, "Invalid value at offset 13", 13},
        {"[1,\n\t        \r  \n   :]", 2, "Invalid value at offset 20", 20},
        {"[1" + std::string(7, ' ') + "2]", 2, "Missing a comma or ']' after an array element at offset 9", 9},
        {"[1" + std::string(8, ' ') + "2]", 2, "Missing a comma or ']' after an array element at offset 10", 10},
        {"[1" + std::string(17, ' '), 2, "Missing a comma or ']' after an array element at offset 19", 19},
        {"[1" + std::string(3, ' '), 2, "Missing a comma or ']' after an array element at offset 5", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonReader reader(c.text);
        int read = 0;
        while (reader.Read()) ++read;
        EXPECT_EQ(read, c.tokensBefore);
        EXPECT_TRUE(reader.HasError());
        EXPECT_EQ(reader.Error(), c.error);
        EXPECT_EQ(reader.ErrorOffset(), c.offset);
        EXPECT_EQ(reader.Token(), JsonToken::None);
    }
}

TEST(JsonReader, ErrorIsReportedOnlyWhenReadReachesIt) {
    // The dangling comma does not spoil the tokens before it: the bracket and the 1 are delivered,
    // and the third read meets the missing value. After that the error stays set.
    JsonReader reader("[1,");
    EXPECT_FALSE(reader.HasError());
    ASSERT_TRUE(reader.Read());
    ASSERT_TRUE(reader.Read());
    EXPECT_EQ(reader.IntValue(), 1);
    EXPECT_FALSE(reader.HasError());
    EXPECT_FALSE(reader.Read());
    EXPECT_TRUE(reader.HasError());
    EXPECT_FALSE(reader.Read());
    EXPECT_TRUE(reader.HasError());
}

}  // namespace
}  // namespace platform::data
