/*
 * Checks how enumerations are listed, parsed and looked up by name, using one plain enumeration
 * and one set of flags. Failed lookups get as much attention as successful ones, since the helpers
 * differ in what they leave in the output variable.
 */
#include "foundation/core/enum_utils.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/enum_names.h"

namespace {

using VexloEngine::EnumUtils;

// Values are declared out of order, English and Default share 0, and Last is negative, so that
// sorting and duplicate removal both show in the result.
PLATFORM_ENUM(ELang, English = 0, French = 2, German = 1, Default = 0, Last = -1);
PLATFORM_FLAGS(EFlags, None = 0, A = 1, B = 2);

TEST(EnumUtilsTest, CreateValueArrayListsDistinctValuesInUnsignedOrder) {
    // Compared as unsigned, -1 is the largest value and Last comes at the end; Default is dropped
    // because English already stands for 0.
    EXPECT_EQ(EnumUtils::CreateValueArray<ELang>(),
              (std::vector<ELang>{ELang::English, ELang::German, ELang::French, ELang::Last}));
    const std::array<ELang, 2> ignored{ELang::French, ELang::Last};
    EXPECT_EQ(EnumUtils::CreateValueArray<ELang>(ignored), (std::vector<ELang>{ELang::English, ELang::German}));
    const std::array<ELang, 4> all{ELang::English, ELang::German, ELang::French, ELang::Last};
    EXPECT_TRUE(EnumUtils::CreateValueArray<ELang>(all).empty());
}

TEST(EnumUtilsTest, NamesAndParsing) {
    EXPECT_TRUE(EnumUtils::EnumHasValue<ELang>("French"));
    EXPECT_FALSE(EnumUtils::EnumHasValue<ELang>("french"));
    EXPECT_FALSE(EnumUtils::EnumHasValue<ELang>("2"));

    ELang lang = ELang::German;
    EXPECT_TRUE(EnumUtils::ToEnum("French", lang));
    EXPECT_EQ(lang, ELang::French);
    EXPECT_TRUE(EnumUtils::ToEnum("1", lang));
    EXPECT_EQ(lang, ELang::German);
    EXPECT_FALSE(EnumUtils::ToEnum("french", lang));
    EXPECT_FALSE(EnumUtils::ToEnum("Spanish", lang));
    // Both failed parses leave the German set by "1".
    EXPECT_EQ(lang, ELang::German);

    EFlags flags = EFlags::None;
    // Joined names combine their bits: 1 | 2 is 3.
    EXPECT_TRUE(EnumUtils::ToEnum("A, B", flags));
    EXPECT_EQ(static_cast<int>(flags), 3);
}

TEST(EnumUtilsTest, FromStringMapLooksUpWithItsCaseRuleAndDefault) {
    const EnumUtils::FromStringMap<ELang> sensitive(ELang::German);
    const EnumUtils::FromStringMap<ELang> insensitive(false);
    EXPECT_EQ(sensitive.Lookup("French"), ELang::French);
    EXPECT_EQ(sensitive.Lookup("english"), ELang::German);
    EXPECT_EQ(insensitive.Lookup("english"), ELang::English);
    EXPECT_EQ(insensitive.Lookup("FRENCH"), ELang::French);
    EXPECT_EQ(insensitive.Lookup("Spanish"), ELang::English);
    // Members sharing a value are both in the table.
    EXPECT_EQ(insensitive.Lookup("default"), ELang::English);

    ELang found = ELang::French;
    // Unlike ToEnum, a miss here overwrites the variable, so French gives way to the default.
    EXPECT_FALSE(sensitive.TryLookup("Spanish", found));
    EXPECT_EQ(found, ELang::German);
    EXPECT_TRUE(sensitive.TryLookup("Last", found));
    EXPECT_EQ(found, ELang::Last);

    const EnumUtils::FromStringMap<ELang> defaults;
    EXPECT_EQ(defaults.Lookup("nope"), ELang::English);
}

}  // namespace
