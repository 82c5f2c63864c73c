/*
 * Pins down the conversions between float colours, byte colours and hex text, along with the
 * arithmetic on float colours. Float colours compare with a small tolerance, while byte colours
 * must match exactly, so rounding is checked on the byte form. Each test builds its own values and
 * can run alone.
 */
#include "platform/math/color.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace platform {
namespace {

TEST(ColorTest, ToBytesClampsAndRoundsHalfToEven) {
    // Covers a half (127.5 goes to 128), a negative, a value above 1, and 1.5, which goes to 2.
    Color32 c(Color(0.5f, -1.0f, 2.0f, 1.5f / 255.0f));
    EXPECT_EQ(c, Color32(128, 0, 255, 2));
    // 0.5 * 255 = 127.5 is a true half; 2.5 / 255 * 255 lands on one too.
    EXPECT_EQ(Color32(Color(2.5f / 255.0f, 0.0f, 0.0f, 0.0f)).r, 2);
    EXPECT_EQ(Color32(Color(std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 1.0f)).r, 0);
}

TEST(ColorTest, EveryByteSurvivesTheRoundTrip) {
    // Dividing by 255 and scaling back must land near enough to the start for rounding to restore
    // every one of the 256 values.
    for (int value = 0; value < 256; ++value) {
        auto byte = static_cast<std::uint8_t>(value);
        Color32 back(Color(Color32(byte, byte, byte, byte)));
        ASSERT_EQ(back, Color32(byte, byte, byte, byte));
    }
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1.0f, 0.0f, 0.2f, 1.0f));
}

TEST(ColorTest, FromHtml) {
    Color c;
    ASSERT_TRUE(Color::FromHtml("#FF8000", c));
    EXPECT_EQ(Color32(c), Color32(255, 128, 0, 255));
    ASSERT_TRUE(Color::FromHtml("#00ff7F80", c));
    EXPECT_EQ(Color32(c), Color32(0, 255, 127, 128));

    // Covers a missing '#', wrong lengths, non-hex digits, a space, and nine characters without
    // '#', which pass the length test but not the prefix test.
    const char* malformed[] = {"", "#", "FF8000", "#FF800", "#FF80000", "#FF8000001", "#GG8000", "#FF80 0", "FF8000FF0"};
    for (const char* text : malformed) {
        // Starts from a known colour so that a write made before the failure would show.
        Color untouched = Color::Red();
        EXPECT_FALSE(Color::FromHtml(text, untouched));
        EXPECT_EQ(untouched, Color::Red());
    }
}

TEST(ColorTest, ToHtmlRGBAIsUpperCaseHex) {
    EXPECT_EQ(Color(1.0f, 0.5f, 0.0f, 1.0f).ToHtmlRGBA(), "FF8000FF");
    EXPECT_EQ(Color::Clear().ToHtmlRGBA(), "00000000");
    EXPECT_EQ(Color32(0xAB, 0xCD, 0xEF, 0x12), Color32(Color(Color32(0xAB, 0xCD, 0xEF, 0x12))));
    EXPECT_EQ(Color(Color32(0xAB, 0xCD, 0xEF, 0x12)).ToHtmlRGBA(), "ABCDEF12");
    Color parsed;
    // The formatter leaves out the '#' that the parser insists on.
    ASSERT_TRUE(Color::FromHtml("#" + Color::Yellow().ToHtmlRGBA(), parsed));
    EXPECT_EQ(parsed, Color::Yellow());
}

TEST(ColorTest, ArithmeticAndLerp) {
    Color a(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_EQ(a * 0.5f, Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(a * Color(0.5f, 0.0f, 1.0f, 1.0f), Color(0.1f, 0.0f, 0.6f, 1.0f));
    // Sums are not clamped, so components may exceed 1.
    EXPECT_EQ(a + a, Color(0.4f, 0.8f, 1.2f, 2.0f));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1.0f));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 3.0f), Color::White());
    // Alpha stays 1 because both ends have alpha 1.
    EXPECT_EQ(Color::LerpUnclamped(Color::Black(), Color::White(), 2.0f), Color(2.0f, 2.0f, 2.0f, 1.0f));
    EXPECT_EQ(Color(1.0f, 1.0f, 1.0f).a, 1.0f);
}

}  // namespace
}  // namespace platform
