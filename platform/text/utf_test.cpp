/*
 * Checks the UTF conversions on well-formed text, on ill-formed bytes, on unpaired surrogates and
 * on cuts counted in UTF-16 units. Non-ASCII input is mostly written as byte or unit escapes, so
 * the exact sequence under test stays visible.
 */
#include "platform/text/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::text {
namespace {

TEST(Utf, WellFormedTextRoundTrips) {
    const std::string utf8 = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a ä € 😀 z
    const std::u16string utf16 = u"a\u00E4\u20AC\U0001F600z";
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    // One unit each for a, ä, € and z, and two for the emoji.
    EXPECT_EQ(Utf16Length(utf8), 6u);
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(Utf8ToUtf16(""), u"");
    // The ends of each encoding length.
    const std::string edges = "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF";
    EXPECT_EQ(Utf8ToUtf16(edges), u"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(edges)), edges);
}

TEST(Utf, EachMaximalIllFormedSubsequenceBecomesOneReplacement) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // The number of replacements shows where decoding resumes. E2 82 is a valid start and gives
    // one, but after E0 the byte 80 is not allowed, so E0 80 AF gives one for the lead and one for
    // each stray byte.
    const Case cases[] = {
        {"\x80", u"\uFFFD"},                                   // stray continuation byte
        {"\xBF\x80", u"\uFFFD\uFFFD"},
        {"\xC3", u"\uFFFD"},                                   // truncated at the end
        {"\xC3(", u"\uFFFD("},
        {"\xE2\x82", u"\uFFFD"},                               // one replacement for the whole start
        {"\xE2\x82(", u"\uFFFD("},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xF0\x9F\x98z", u"\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                         // overlong
        {"\xC1\xBF", u"\uFFFD\uFFFD"},
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},               // encoded surrogate
        {"\xED\x9F\xBF", u"\uD7FF"},                           // just below the surrogates
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},     // above U+10FFFF
        {"\xF5\x80", u"\uFFFD\uFFFD"},
        {"\xFF", u"\uFFFD"},
        {"a\xFE" "b", u"a\uFFFDb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
        // The count must match the converted length on malformed input too, not just on good text.
        EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size()) << testing::PrintToString(c.utf8);
    }
}

TEST(Utf, UnpairedSurrogatesBecomeReplacements) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf16ToUtf8(u"\xD800"), replacement);
    // The literal is split because a \x escape takes in any hexadecimal digits that follow, and
    // the a would become part of the number.
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00" u"a"), replacement + "a");
    EXPECT_EQ(Utf16ToUtf8(u"\xD83D" u"x"), replacement + "x");
    EXPECT_EQ(Utf16ToUtf8(u"\xDE00\xD83D"), replacement + replacement);
    // The first D83D is followed by another high surrogate and is replaced alone; the second still
    // pairs with DE00.
    EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xD83D\xDE00"), replacement + "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
}

TEST(Utf, SubstringCountsUtf16UnitsAndClamps) {
    const std::string text = "a\xC3\xA4\xF0\x9F\x98\x80" "b";  // units: a=0 ä=1 😀=2,3 b=4
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(Utf16Substring(text, 0, 5), text);
    EXPECT_EQ(Utf16Substring(text, 1, 3), "\xC3\xA4\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16Substring(text, 0, 1), "a");
    EXPECT_EQ(Utf16Substring(text, 4, 100), "b");
    EXPECT_EQ(Utf16Substring(text, 0, std::string::npos), text);
    // The text has five units, so a start of 5 is just at the end and gives an empty string, as
    // does one beyond it.
    EXPECT_EQ(Utf16Substring(text, 5, 1), "");
    EXPECT_EQ(Utf16Substring(text, 10, 1), "");
    EXPECT_EQ(Utf16Substring(text, 1, 0), "");
    // Cutting through the pair keeps a replacement for the half.
    EXPECT_EQ(Utf16Substring(text, 2, 1), replacement);
    // Unit 3 is the low half of the emoji, so it is replaced, and unit 4 is the b.
    EXPECT_EQ(Utf16Substring(text, 3, 2), replacement + "b");
}

}  // namespace
}  // namespace platform::text
