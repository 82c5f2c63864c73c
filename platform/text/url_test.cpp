/*
 * Checks EscapeURL and UnEscapeURL against tables of exact strings, then sends the 256 byte values
 * through both to show that nothing is lost.
 */
#include "platform/text/url.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::text {
namespace {

TEST(Url, EscapeKeepsOnlyUnreservedCharacters) {
    struct Case {
        std::string text, expected;
    };
    // The string with the NUL byte is given its length, since a bare literal would end at that
    // byte.
    const Case cases[] = {
        {"", ""},
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"100%", "100%25"},
        {"\xC3\xA4", "%C3%A4"},
        {"/?#[]@!$&'()*,;=", "%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2C%3B%3D"},
        {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
        {"key=value&x=1 2", "key%3Dvalue%26x%3D1%202"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeURL(c.text), c.expected) << c.text;
}

TEST(Url, UnescapeDecodesLeniently) {
    struct Case {
        std::string text, expected;
    };
    // In %%41 the first percent sign has no two digits after it and stays, while the second starts
    // an escape of its own.
    const Case cases[] = {
        {"", ""},
        {"a+b", "a b"},
        {"a%20b", "a b"},
        {"%c3%a4%C3%A4", "\xC3\xA4\xC3\xA4"},
        {"%2B", "+"},
        {"100%", "100%"},
        {"%2", "%2"},
        {"%zz", "%zz"},
        {"%g1%1g", "%g1%1g"},
        {"%%41", "%A"},
        {"%+1", "% 1"},
        {"%00", std::string("\0", 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(UnEscapeURL(c.text), c.expected) << c.text;
}

TEST(Url, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // Holds only while EscapeURL writes '+' as %2B, because a bare one would come back as a space.
    EXPECT_EQ(UnEscapeURL(EscapeURL(all)), all);
}

}  // namespace
}  // namespace platform::text
