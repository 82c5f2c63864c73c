/*
 * Checks that a seed or a saved state replays its sequence, that ranges respect their open and
 * closed ends, and that geometric samples have the right lengths. The tests draw from one
 * process-wide state, so the fixture resets it around each test and results do not depend on test
 * order. Since the seeds are fixed, the spread checks over many draws come out the same on each
 * run.
 */
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace platform {
namespace {

// The generator is static, so a new fixture object alone isolates nothing; the explicit resets do.
// The one in TearDown keeps a seed set by a test from leaking into later tests of the same
// process.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Reset(); }
    void TearDown() override { Random::Reset(); }
};

// Advances the shared state by count steps, so two calls in a row return consecutive stretches of
// the sequence, not the same values.
std::vector<float> Draw(int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(Random::Value());
    return values;
}

TEST_F(RandomTest, SameSeedSameSequence) {
    Random::InitState(42);
    std::vector<float> first = Draw(20);
    Random::InitState(42);
    EXPECT_EQ(Draw(20), first);
    Random::InitState(43);
    EXPECT_NE(Draw(20), first);

    Random::Reset();
    std::vector<float> defaults = Draw(5);
    Random::InitState(Random::kDefaultSeed);
    EXPECT_EQ(Draw(5), defaults);
}

TEST_F(RandomTest, StateCanBeSavedAndRestored) {
    Random::InitState(7);
    Draw(3);
    // GetState returns a copy, so the ten draws that follow do not move saved on from the fourth
    // value.
    Random::State saved = Random::GetState();
    std::vector<float> next = Draw(10);
    Random::SetState(saved);
    EXPECT_EQ(Draw(10), next);

    // An all-zero state would be stuck at zero forever.
    Random::SetState(Random::State{0, 0, 0, 0});
    std::vector<float> values = Draw(10);
    EXPECT_NE(values, std::vector<float>(10, 0.0f));
}

TEST_F(RandomTest, IntRangeExcludesMax) {
    bool sawMin = false, sawLast = false;
    for (int i = 0; i < 2000; ++i) {
        // The span is 7 - 3 = 4, so r % 4 adds 0 to 3 and the results are 3 to 6.
        int value = Random::Range(3, 7);
        ASSERT_GE(value, 3);
        ASSERT_LT(value, 7);
        sawMin |= value == 3;
        sawLast |= value == 6;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawLast);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::Range(0, 1), 0);
    // Equal ends return before the modulo, which would otherwise divide by a span of zero.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-9, -9), -9);
}

TEST_F(RandomTest, ReversedIntRangeFallsInMaxExclusiveMinInclusive) {
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        // 7 is the first argument here: 7 - r % 4 gives 7 down to 4, so the included end is the
        // larger one.
        int value = Random::Range(7, 3);
        ASSERT_GT(value, 3);
        ASSERT_LE(value, 7);
        sawMin |= value == 7;
    }
    EXPECT_TRUE(sawMin);
}

TEST_F(RandomTest, IntRangeSpanningEveryIntStaysInRange) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        // The span is 2^32 - 1, too large for int, which is why Range subtracts in 64 bits. The
        // largest offset, 4294967294, lands on kMax - 1, or on kMin + 1 in the reversed call.
        int value = Random::Range(kMin, kMax);
        ASSERT_LT(value, kMax);
        sawNegative |= value < 0;
        sawPositive |= value > 0;
        int reversed = Random::Range(kMax, kMin);
        ASSERT_GT(reversed, kMin);
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST_F(RandomTest, FloatValuesStayWithinTheirEnds) {
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        lowest = Mathf::Min(lowest, value);
        highest = Mathf::Max(highest, value);

        float ranged = Random::Range(-2.5f, 0.1f);
        ASSERT_GE(ranged, -2.5f);
        ASSERT_LE(ranged, 0.1f);
        float reversed = Random::Range(0.1f, -2.5f);
        ASSERT_GE(reversed, -2.5f);
        ASSERT_LE(reversed, 0.1f);
    }
    // Spread over the whole interval.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
    // max - min is infinite for these ends, so Range has to weigh both ends instead of scaling
    // their difference.
    float huge = Random::Range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    EXPECT_TRUE(huge >= -std::numeric_limits<float>::max() && huge <= std::numeric_limits<float>::max());
}

TEST_F(RandomTest, GeometricSamples) {
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LE(Random::InsideUnitCircle().Magnitude(), 1.0f + 1e-6f);
        ASSERT_LE(Random::InsideUnitSphere().Magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(Random::OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        Quaternion q = Random::RotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // The directions cover the sphere: the mean of many is near the centre.
    Vector3 sum;
    // Independent unit vectors average to a length of about 1 / sqrt(4000) = 0.016, so 0.05 leaves
    // room for chance but not for a strong bias.
    for (int i = 0; i < 4000; ++i) sum += Random::OnUnitSphere();
    EXPECT_LT((sum / 4000.0f).Magnitude(), 0.05f);
}

}  // namespace
}  // namespace platform
