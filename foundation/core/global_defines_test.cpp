/*
 * Pins down what callers of GlobalDefines rely on: exact money texts, constant values, strict
 * comparisons, the enum fallback and the low-memory switch. Plain money cases go through the Money
 * helper, while the colour and builder variants call DoubleToFormattedString directly. The culture
 * and the low-memory switch outlive a single call, so the tests that change them also check or
 * restore them.
 */
#include "foundation/core/global_defines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/testing/world.h"
#include "platform/text/culture.h"

namespace {

using GameDefines::GlobalDefines;

// Numbered 0, 1 and 2 in this order; the ParseEnum test needs NONE to be 0 and TICKET_LINE to be
// 2.
PLATFORM_ENUM(ETestArea, NONE, ENTRANCE, TICKET_LINE);

std::string Money(double value) { return GlobalDefines::DoubleToFormattedString(value).value(); }

TEST(GlobalDefinesTest, MoneyTextShortensByPowersOf1000) {
    const double inf = std::numeric_limits<double>::infinity();
    // The suffix is chosen before rounding, so rounding does not move it up: 999.96 gives "1000",
    // not "1K", and 999960 gives "1000K", not "1M". Halves round away from zero (0.05 to "0.1"),
    // -5000 keeps its digits without a suffix, and -0.04 loses its minus sign.
    const std::vector<std::pair<double, std::string>> cases{
        {0, "0"},
        {0.04, "0"},
        {0.05, "0.1"},
        {999, "999"},
        {999.96, "1000"},
        {1000, "1K"},
        {1049, "1K"},
        {1050, "1.1K"},
        {1500, "1.5K"},
        {1234567, "1.2M"},
        {999960, "1000K"},
        {1e15, "1Q"},
        {1e18, "1aa"},
        {2.25e21, "2.3ab"},
        {1e57, "1an"},
        {9.99e59, "999an"},
        {-5000, "-5000"},
        {-0.04, "0"},
        // Exact powers of 1000 land on their own suffix.
        {1e33, "1af"},
        {1e30, "1ae"},
        {1e45, "1aj"},
        {1e60, "MAXIMUM"},
        {1e300, "MAXIMUM"},
        {inf, "MAXIMUM"},
        {-inf, "-Infinity"},
        {std::nan(""), "MAXIMUM"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Money(value), text) << value;
}

TEST(GlobalDefinesTest, MoneyTextEveryExactPowerOf1000) {
    const char* suffixes[] = {"K", "M", "B", "T", "Q", "aa", "ab", "ac", "ad", "ae",
                              "af", "ag", "ah", "ai", "aj", "ak", "al", "am", "an"};
    // Parsing the decimal text gives the double nearest to the power, which repeated
    // multiplication by 1000 could miss. For k = 11 the input is "1e33" and suffixes[10] makes the
    // expected text "1af".
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(Money(std::stod("1e" + std::to_string(3 * k))), std::string("1") + suffixes[k - 1]);
}

TEST(GlobalDefinesTest, MoneyTextColourTagAndBuilder) {
    EXPECT_EQ(GlobalDefines::DoubleToFormattedString(1500, platform::Color(1, 0, 0, 1)), "1.5<#FF0000FF>K");
    // Components are clamped to 0..1 before they become hex: 2 gives FF, -1 gives 00 and 0.5 gives
    // 80. The tag is written even though 12 has no suffix.
    EXPECT_EQ(GlobalDefines::DoubleToFormattedString(12, platform::Color(2, -1, 0.5f, 1)), "12<#FF0080FF>");

    for (double value : {0.0, 1500.0, 1234567.0, 1e33}) {
        std::string builder = "$";
        EXPECT_EQ(GlobalDefines::DoubleToFormattedString(value, std::nullopt, &builder), std::nullopt);
        EXPECT_EQ(builder, "$" + Money(value));
    }
    std::string builder = "$";
    EXPECT_EQ(GlobalDefines::DoubleToFormattedString(1e60, std::nullopt, &builder), "MAXIMUM");
    EXPECT_EQ(builder, "$");
}

TEST(GlobalDefinesTest, MoneyTextFollowsTheCurrentCulture) {
    // Stays in force until ResetCurrent, and the other money tests expect a decimal point. A
    // failed EXPECT does not leave the test, so the reset is still reached.
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    EXPECT_EQ(Money(1500), "1,5K");
    EXPECT_EQ(Money(1234567), "1,2M");
    platform::text::Culture::ResetCurrent();
}

TEST(GlobalDefinesTest, ConstantsKeepTheirValues) {
    EXPECT_EQ(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + std::to_string(2), "TICKET_WINDOW_AREA_DATA2");
    EXPECT_EQ(GlobalDefines::SK_SESSION_END_TIME, "SESSION_END");
    EXPECT_EQ(GlobalDefines::AUDIOGROUP_SFX_EARN, "CASH_REWARD");
    EXPECT_EQ(GlobalDefines::DEBUG_TEXT_HIEGHT, 25);
    EXPECT_EQ(GlobalDefines::NEVER, -3.4028234663852886e+38f);
    EXPECT_EQ(GlobalDefines::INFINITE_DISTANCE, 3.4028234663852886e+38f);
    EXPECT_EQ(GlobalDefines::THIRD, 0.3333333432674408f);
    EXPECT_EQ(GlobalDefines::TWO_THIRDS, 0.6666666865348816f);
    EXPECT_EQ(GlobalDefines::INVALID_VECTOR_3.x, 9.666f);
    EXPECT_EQ(GlobalDefines::INVALID_VECTOR_2.y, 9.666f);
    EXPECT_FALSE(GlobalDefines::_pProjectHasMpSupport());
}

TEST(GlobalDefinesTest, ValidatorsAndApproximateEquality) {
    EXPECT_TRUE(GlobalDefines::IsValidString(""));
    EXPECT_TRUE(GlobalDefines::IsValidString("invalid"));
    EXPECT_FALSE(GlobalDefines::IsValidString("INVALID"));
    EXPECT_FALSE(GlobalDefines::IsValidInt(9898989));
    EXPECT_TRUE(GlobalDefines::IsValidInt(-1));
    EXPECT_FALSE(GlobalDefines::IsValidId(-1));
    EXPECT_TRUE(GlobalDefines::IsValidIndex(-2));
    EXPECT_FALSE(GlobalDefines::IsValidFloat(98989896.0f));
    // Floats of this size are 8 apart: 98989890 is stored as 98989888, one step below the
    // sentinel, so it still counts as valid.
    EXPECT_TRUE(GlobalDefines::IsValidFloat(98989890.0f));

    EXPECT_FALSE(GlobalDefines::IsApproximately(1.0f, 1.5f, 0.5f));
    EXPECT_TRUE(GlobalDefines::IsApproximately(1.0f, 1.4f, 0.5f));
    EXPECT_TRUE(GlobalDefines::IsApproximately(platform::Vector3(1, 2, 3), platform::Vector3(1, 2, 3.000001f), 0.00001f));
    EXPECT_FALSE(GlobalDefines::IsApproximately(platform::Vector3(1, 2, 3), platform::Vector3(1, 2.5f, 3), 0.5f));
    EXPECT_EQ(GlobalDefines::RemoveSpaces(" a b\tc  "), "ab\tc");
}

TEST(GlobalDefinesTest, ParseEnumIgnoresCaseAndFallsBackToZero) {
    EXPECT_EQ(GlobalDefines::ParseEnum<ETestArea>("ticket_line"), ETestArea::TICKET_LINE);
    EXPECT_EQ(GlobalDefines::ParseEnum<ETestArea>("Entrance"), ETestArea::ENTRANCE);
    EXPECT_EQ(GlobalDefines::ParseEnum<ETestArea>("2"), ETestArea::TICKET_LINE);
    // A failed parse cannot be told from a real NONE, since both give the value 0.
    EXPECT_EQ(GlobalDefines::ParseEnum<ETestArea>(""), ETestArea::NONE);
    EXPECT_EQ(GlobalDefines::ParseEnum<ETestArea>("EXIT"), ETestArea::NONE);
}

TEST(GlobalDefinesTest, LowMemSwitchIsResetWithTheRuntime) {
    {
        platform::testing::World world;
        EXPECT_FALSE(GlobalDefines::_pUseLowMemGameplay());
        GlobalDefines::_pUseLowMemGameplay(true);
        EXPECT_TRUE(GlobalDefines::_pUseLowMemGameplay());
    }
    // The world was destroyed at the closing brace, and its teardown must have cleared the switch
    // or the setting would leak into later tests.
    EXPECT_FALSE(GlobalDefines::_pUseLowMemGameplay());
}

}  // namespace
