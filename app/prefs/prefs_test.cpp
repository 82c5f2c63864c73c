/*
 * Checks the cached preference wrapper and the typed text conversions against a working preference
 * store. The tests write through one layer and look at the raw stored value through Prefs, or
 * plant a raw value and read it back through the typed getter. CountedInt counts getter and setter
 * calls, which shows whether the cache or the store answered. The restart test stands outside the
 * fixture because it opens two worlds, one after the other, over the same folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "app/app_test_support.h"
#include "app/prefs/prefs_utils.h"
#include "app/prefs/prefs_value.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"
#include "platform/text/date_time.h"

using platform::Prefs;
using platform::text::DateTime;
using platform::text::DateTimeKind;
using VexloEngine::PrefsUtils;
using VexloEngine::PrefsValue;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture anew for each test, so each gets its own world and keys
    // such as "COUNTED" and "D" can be reused between tests.
    platform::testing::World world;
};

// An int preference whose getter and setter count their calls.
struct CountedInt {
    int reads = 0;
    int writes = 0;
    // Both lambdas capture this, so the CountedInt must stay at its address and outlive the
    // PrefsValue made here. The tests declare it first, so it is destroyed after the PrefsValue.
    PrefsValue<int> Make(bool saveOnSet, int defaultValue = 7) {
        return PrefsValue<int>(
            "COUNTED",
            [this](const std::string& key, int def) {
                ++reads;
                return Prefs::GetInt(key, def);
            },
            [this](const std::string& key, int value) {
                ++writes;
                Prefs::SetInt(key, value);
            },
            defaultValue, saveOnSet);
    }
};

TEST_F(PrefsTest, AbsentKeyGivesTheCachedDefaultAndAWriteOfThatDefaultStoresNothing) {
    CountedInt counted;
    auto value = counted.Make(false);
    EXPECT_EQ(value._pValue(), 7);
    // With no key in the store, _pValue() takes the default and leaves the getter alone. That 7 is
    // now cached, so the write of 7 below compares equal and returns before it reaches the setter.
    EXPECT_EQ(counted.reads, 0);
    value._pValue(7);
    EXPECT_EQ(counted.writes, 0);
    EXPECT_FALSE(Prefs::HasKey("COUNTED"));
}

TEST_F(PrefsTest, StoredValueIsReadOnceAndEqualWritesAreSkipped) {
    Prefs::SetInt("COUNTED", 3);
    CountedInt counted;
    auto value = counted.Make(false);
    EXPECT_EQ(value._pValue(), 3);
    Prefs::SetInt("COUNTED", 4);  // written underneath: the cache does not see it
    EXPECT_EQ(value._pValue(), 3);
    EXPECT_EQ(counted.reads, 1);
    // The cache still holds 3, so the first 5 is stored; the second equals the cache and stops
    // there, which leaves one write.
    value._pValue(5);
    value._pValue(5);
    EXPECT_EQ(counted.writes, 1);
    EXPECT_EQ(Prefs::GetInt("COUNTED"), 5);
}

TEST_F(PrefsTest, WriteWithAnEmptyCacheAlwaysGoesThrough) {
    Prefs::SetInt("COUNTED", 5);
    CountedInt counted;
    auto value = counted.Make(false);
    // Nothing was read first, so the cache is empty and this 5 is not compared with the 5 already
    // in the store.
    value._pValue(5);
    EXPECT_EQ(counted.writes, 1);
}

TEST_F(PrefsTest, DeleteEmptiesTheCacheAndTheKey) {
    CountedInt counted;
    auto value = counted.Make(false);
    value._pValue(9);
    value.Delete();
    EXPECT_FALSE(Prefs::HasKey("COUNTED"));
    // Delete marks the cache empty as well as resetting the cached value to 0, so this read goes
    // back to the store, finds no key and gives the default 7, not 0.
    EXPECT_EQ(value._pValue(), 7);
}

TEST_F(PrefsTest, DefaultGetterIsAskedEachTimeTheDefaultIsNeeded) {
    int asked = 0;
    PrefsValue<std::optional<std::string>> text(
        "TEXT", [](const std::string& key, std::optional<std::string>) { return Prefs::GetString(key); },
        [](const std::string& key, std::optional<std::string> v) { Prefs::SetString(key, v.value_or("")); },
        [&]() -> std::optional<std::string> {
            ++asked;
            return std::nullopt;
        },
        false);
    text._pDefaultValue();
    text._pDefaultValue();
    EXPECT_EQ(asked, 2);
    // The key is absent, so this read asks for the default a third time and caches it. The write
    // after it is compared with the cache alone, which keeps the count at 3.
    EXPECT_EQ(text._pValue(), std::nullopt);
    text._pValue(std::nullopt);  // two absent texts are equal: nothing written
    EXPECT_FALSE(Prefs::HasKey("TEXT"));
    EXPECT_EQ(asked, 3);
}

TEST(PrefsValueRestart, SaveOnSetFlushesSoTheValueSurvivesWithoutAnExplicitSave) {
    VexloEngine::testing::RestartFolder folder;
    {
        platform::testing::World first(folder.Path());
        CountedInt counted;
        auto value = counted.Make(true);
        value._pValue(42);
        // Must be written after the 42: storing that value calls Save, which takes no key, so an
        // earlier write could be flushed along with it and the last check would fail.
        PrefsValue<int> unflushed("UNFLUSHED", [](const std::string& k, int d) { return Prefs::GetInt(k, d); },
                                  [](const std::string& k, int v) { Prefs::SetInt(k, v); }, 0, false);
        unflushed._pValue(1);
    }  // the fixture closes the store without saving, as a killed process would
    platform::testing::World second(folder.Path());
    EXPECT_EQ(Prefs::GetInt("COUNTED"), 42);
    EXPECT_FALSE(Prefs::HasKey("UNFLUSHED"));
}

TEST_F(PrefsTest, BoolsAreStoredAsIntegersAndAnyNonZeroIsTrue) {
    EXPECT_TRUE(PrefsUtils::GetBool("B", true));
    EXPECT_FALSE(PrefsUtils::GetBool("B", false));
    PrefsUtils::SetBool("B", true);
    EXPECT_EQ(Prefs::GetInt("B"), 1);
    PrefsUtils::SetBool("B", false);
    // The default of 5 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt("B", 5), 0);
    Prefs::SetInt("B", 2);
    EXPECT_TRUE(PrefsUtils::GetBool("B", false));
}

TEST_F(PrefsTest, LongsAndULongsRoundTripAndBadTextGivesTheDefault) {
    for (int64_t v : {std::numeric_limits<int64_t>::min(), int64_t{-1}, int64_t{0},
                      std::numeric_limits<int64_t>::max()}) {
        PrefsUtils::SetLong("L", v);
        // 5 is not among the values tried, so a failed parse cannot pass for a round trip.
        EXPECT_EQ(PrefsUtils::GetLong("L", 5), v);
    }
    PrefsUtils::SetULong("U", std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(Prefs::GetString("U"), "18446744073709551615");
    EXPECT_EQ(PrefsUtils::GetULong("U", 5), std::numeric_limits<uint64_t>::max());
    Prefs::SetString("L", "12x");
    EXPECT_EQ(PrefsUtils::GetLong("L", 5), 5);
    EXPECT_EQ(PrefsUtils::GetLong("ABSENT", 6), 6);
    // A negative text is refused for an unsigned type and gives the default; it does not wrap
    // round to the maximum.
    Prefs::SetString("U", "-1");
    EXPECT_EQ(PrefsUtils::GetULong("U", 5u), 5u);
}

TEST_F(PrefsTest, DoublesReadBackBitForBit) {
    const double values[] = {0.1 + 0.2,
                             1e15,
                             1e-5,
                             123456789012345678.0,
                             -0.0,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        PrefsUtils::SetDouble("D", v);
        const double back = PrefsUtils::GetDouble("D", 99.0);
        // -0.0 == 0.0 holds, so the equality check alone would miss a lost sign.
        EXPECT_EQ(std::signbit(back), std::signbit(v)) << Prefs::GetString("D");
        EXPECT_EQ(back, v) << Prefs::GetString("D");
    }
    // This sum needs 17 significant digits to read back exactly and one third needs 16: the text
    // is as long as the value requires, not of a fixed width.
    PrefsUtils::SetDouble("D", 0.1 + 0.2);
    EXPECT_EQ(Prefs::GetString("D"), "0.30000000000000004");
    PrefsUtils::SetDouble("D", 1.0 / 3);
    EXPECT_EQ(Prefs::GetString("D"), "0.3333333333333333");
    PrefsUtils::SetDouble("D", std::nan(""));
    // NaN is unequal to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(PrefsUtils::GetDouble("D", 1.0)));
}

TEST_F(PrefsTest, DoublesAcceptAnyInvariantNumberStyle) {
    // The outer spaces are skipped, the comma is dropped as a group separator and the exponent is
    // applied: -1234.5 times 10 is -12345.
    Prefs::SetString("D", "  -1,234.5e1 ");
    EXPECT_EQ(PrefsUtils::GetDouble("D", 0.0), -12345.0);
    Prefs::SetString("D", "0,5");  // a decimal comma is a thousands separator here
    EXPECT_EQ(PrefsUtils::GetDouble("D", 0.0), 5.0);
    Prefs::SetString("D", "abc");
    EXPECT_EQ(PrefsUtils::GetDouble("D", 2.5), 2.5);
}

TEST_F(PrefsTest, DateTimesAreInvariantTextInWholeSeconds) {
    // The 750 milliseconds and the Local kind are there to be lost: neither has a place in the
    // stored text.
    const DateTime moment(2026, 12, 17, 16, 46, 50, 750, DateTimeKind::Local);
    PrefsUtils::SetDateTime("T", moment);
    EXPECT_EQ(Prefs::GetString("T"), "12/17/2026 16:46:50");
    const DateTime back = PrefsUtils::GetDateTime("T", DateTime::MinValue());
    EXPECT_EQ(back, DateTime(2026, 12, 17, 16, 46, 50));
    EXPECT_EQ(back.Kind(), DateTimeKind::Unspecified);

    PrefsUtils::SetDate("T", moment);
    EXPECT_EQ(Prefs::GetString("T"), "12/17/2026");
    EXPECT_EQ(PrefsUtils::GetDateTime("T", DateTime::MinValue()), DateTime(2026, 12, 17));

    const DateTime fallback(2000, 1, 1);
    EXPECT_EQ(PrefsUtils::GetDateTime("ABSENT", fallback), fallback);
    Prefs::SetString("T", "");
    EXPECT_EQ(PrefsUtils::GetDateTime("T", fallback), fallback);
    // The invariant order puts the month first, so this day-first text does not parse and the
    // fallback is returned.
    Prefs::SetString("T", "17.12.2026");
    EXPECT_EQ(PrefsUtils::GetDateTime("T", fallback), fallback);
}

}  // namespace
