/*
 * Checks the name tables made by the enumeration macros and by Register, through the calls other
 * code uses: listing members, writing values as text and parsing text back. Policy, Axes and
 * Holder::Inner carry their tables from their declarations. Plain starts without one, and a
 * registration lasts as long as the process, so the test that registers it comes last and first
 * checks that no table exists.
 */
#include "platform/core/enum_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::EnumNames;

// LAST has no initialiser and follows 4, so it is 5; the gap leaves 3 as a value without a name.
PLATFORM_ENUM(Policy, FAIL, USE_OLDEST, GROW_BY_ONE = 2, GROW_DOUBLE = 4, LAST);
// XY and All are built from earlier members, which the mirror struct allows because EnumValue
// converts to an integer.
PLATFORM_FLAGS(Axes, None = 0, X = 1, Y = 2, Z = 4, XY = X | Y, All = (X | Y) | Z);

struct Holder {
    // Mid continues from a negative value: -3 + 1 = -2.
    PLATFORM_NESTED_ENUM(Inner, Low = -3, Mid, High = 1 << 4);
};

enum class Plain : short { A = 1, B = 2 };

TEST(EnumNamesTest, MacrosRecordNamesAndValuesInDeclarationOrder) {
    EXPECT_EQ(EnumNames<Policy>::Names(),
              (std::vector<std::string>{"FAIL", "USE_OLDEST", "GROW_BY_ONE", "GROW_DOUBLE", "LAST"}));
    EXPECT_EQ(EnumNames<Policy>::Values(), (std::vector<Policy>{Policy::FAIL, Policy::USE_OLDEST, Policy::GROW_BY_ONE,
                                                                Policy::GROW_DOUBLE, Policy::LAST}));
    EXPECT_EQ(static_cast<int>(Policy::LAST), 5);
    EXPECT_EQ(EnumNames<Policy>::Table()->Members().back().value, 5);
    EXPECT_EQ(EnumNames<Axes>::Table()->Find(7)->name, "All");
    EXPECT_EQ(EnumNames<Holder::Inner>::Names(), (std::vector<std::string>{"Low", "Mid", "High"}));
    EXPECT_EQ(EnumNames<Holder::Inner>::Table()->Members()[1].value, -2);
    EXPECT_EQ(EnumNames<Holder::Inner>::Table()->Members()[2].value, 16);
    EXPECT_EQ(EnumNames<Policy>::Table()->Name(), "Policy");
}

TEST(EnumNamesTest, ToStringNamesMembersCombinationsOrTheNumber) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // An exact member wins over a combination, so 3 in Axes is "XY" and not "X, Y". 5 is 1 | 4,
    // hence "X, Z". 9 needs a bit 8 that no member has, so the whole value is written as a number,
    // as is 3 in Policy, which is not a flags enumeration.
    const Case cases[] = {
        {platform::ToString(Policy::GROW_DOUBLE), "GROW_DOUBLE"},
        {platform::ToString(static_cast<Policy>(3)), "3"},
        {platform::ToString(static_cast<Policy>(-1)), "-1"},
        {platform::ToString(Axes::None), "None"},
        {platform::ToString(Axes::XY), "XY"},
        {platform::ToString(static_cast<Axes>(5)), "X, Z"},
        {platform::ToString(static_cast<Axes>(6)), "Y, Z"},
        {platform::ToString(static_cast<Axes>(9)), "9"},
        {platform::ToString(Holder::Inner::Low), "Low"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(EnumNamesTest, TryParseNamesFlagsAndNumbers) {
    struct Case {
        const char* text;
        bool ignoreCase;
        bool parses;
        int value;
    };
    // Lists parse for plain enumerations too: "GROW_BY_ONE,1" is 2 | 1 = 3. 99999999999 fits in 64
    // bits but not in the int under Policy, so the range check refuses it.
    const Case cases[] = {
        {"USE_OLDEST", false, true, 1},
        {"use_oldest", false, false, 0},
        {"use_oldest", true, true, 1},
        {"  LAST ", false, true, 5},
        {"4", false, true, 4},
        {"-7", false, true, -7},
        {"+3", false, true, 3},
        {"99999999999", false, false, 0},
        {"0x1", false, false, 0},
        {"", false, false, 0},
        {"   ", false, false, 0},
        {"FAIL,", false, false, 0},
        {"NOPE", true, false, 0},
        {"FAIL, GROW_DOUBLE", false, true, 4},
        {"GROW_BY_ONE,1", false, true, 3},
    };
    for (const Case& c : cases) {
        // Starts at 5, not 0, so a failed parse that wrote its zero would show.
        Policy p = Policy::LAST;
        EXPECT_EQ(platform::TryParse(c.text, p, c.ignoreCase), c.parses) << '"' << c.text << '"';
        EXPECT_EQ(static_cast<int>(p), c.parses ? c.value : 5) << '"' << c.text << "\" leaves the value on failure";
    }
    Axes a = Axes::None;
    EXPECT_TRUE(platform::TryParse("x, z", a, true));
    EXPECT_EQ(a, static_cast<Axes>(5));
    Plain plain = Plain::A;
    EXPECT_TRUE(platform::TryParse("2", plain));
    // The underlying type is short, which ends at 32767.
    EXPECT_FALSE(platform::TryParse("70000", plain)) << "outside the underlying type";
}

TEST(EnumNamesTest, TablesRegisteredForOrdinaryEnumerations) {
    EXPECT_FALSE(EnumNames<Plain>::IsRegistered());
    // With no table the empty one answers, and values are written as decimals.
    EXPECT_EQ(platform::ToString(Plain::A), "1");
    EnumNames<Plain>::Register({{"A", Plain::A}, {"B", Plain::B}}, false, "Plain");
    EnumNames<Plain>::Register({{"Other", Plain::A}});  // the first registration stays
    EXPECT_EQ(platform::ToString(Plain::B), "B");
    Plain p = Plain::A;
    EXPECT_TRUE(platform::TryParse("B", p));
    EXPECT_EQ(p, Plain::B);
    EXPECT_EQ(EnumNames<Plain>::Names(), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
