/*
 * Checks the scalar helpers at the places where they are easiest to break: exact halves, int
 * limits, NaN, equal interpolation ends, angle wrap-around and a zero time step. Most results are
 * compared exactly, because the chosen inputs give exactly representable answers. The damping
 * tests instead simulate many frames, feeding position and velocity back in, and check bounds on
 * every frame as well as the final state.
 */
#include "platform/math/mathf.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

namespace platform {
namespace {

TEST(MathfTest, RoundSendsHalvesToTheEvenNeighbour) {
    struct Case {
        float value, expected;
    };
    // The values just beside 2.5 show that exact halves alone get the even rule. 8388609 is 2^23 +
    // 1, a size at which floats have no fractional part left. The -0.5 case yields negative zero,
    // which compares equal to 0.
    const Case cases[] = {{0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},     {-0.5f, 0.0f},
                          {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999998f, 2.0f}, {2.5000002f, 3.0f},
                          {-7.6f, -8.0f}, {8388609.0f, 8388609.0f}};
    for (const Case& c : cases) EXPECT_EQ(Mathf::Round(c.value), c.expected);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-4.5f), -4);
}

TEST(MathfTest, IntConversionsSaturate) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
    // 3e9 lies beyond the largest int, 2147483647, where a plain cast would be undefined.
    EXPECT_EQ(Mathf::RoundToInt(3e9f), kMax);
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), kMin);
    EXPECT_EQ(Mathf::CeilToInt(Mathf::Infinity), kMax);
    EXPECT_EQ(Mathf::RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    // -2^31 is itself a valid int, so it must come through unchanged.
    EXPECT_EQ(Mathf::RoundToInt(-2147483648.0f), kMin);
    EXPECT_EQ(Mathf::Abs(kMin), kMax);
}

TEST(MathfTest, SignClampAndInterpolation) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp01(-2.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // Equal ends would otherwise divide by zero.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 7.0f), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // The list type is spelled out because empty braces alone cannot choose between the float and
    // int overloads.
    EXPECT_EQ(Mathf::Min(std::initializer_list<float>{}), 0.0f);
    EXPECT_EQ(Mathf::Max({3.0f, -1.0f, 7.0f, 2.0f}), 7.0f);
    EXPECT_EQ(Mathf::Min({4, -2, 9}), -2);
}

TEST(MathfTest, AnglesWrapTheShortWayRound) {
    // The raw difference is -340, which wraps to 20. The reverse case wraps to 340, and being
    // above 180 it becomes -20.
    EXPECT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_EQ(Mathf::DeltaAngle(0.0f, 540.0f), 180.0f);
    // The result continues from the first angle and is not wrapped back to 0.
    EXPECT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 25.0f), 10.0f);
    // floor(-1 / 3) is -1, so one whole length is added: -1 + 3 = 2.
    EXPECT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::Repeat(7.5f, 2.5f), 0.0f);
    // The period is twice the length, 4. Here 3 is on the way back, 2 - |3 - 2| = 1; below, 5
    // wraps to 1 on the way out.
    EXPECT_EQ(Mathf::PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_EQ(Mathf::PingPong(5.0f, 2.0f), 1.0f);
}

TEST(MathfTest, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The tolerance is a millionth of the larger magnitude, about 10 here, so a gap of 8 passes.
    EXPECT_TRUE(Mathf::Approximately(1e7f, 1e7f + 8.0f));
    // Rests on the small absolute floor: a purely relative tolerance would be 0, and 0 < 0 fails.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(MathfTest, PowersOfTwo) {
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(-8));
    // The smallest int has a single bit set, so the sign test is what rejects it.
    EXPECT_FALSE(Mathf::IsPowerOfTwo(std::numeric_limits<int>::min()));
    EXPECT_TRUE(Mathf::IsPowerOfTwo(1));
    EXPECT_TRUE(Mathf::IsPowerOfTwo(1024));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(1023));

    struct Case {
        int value, next, closest;
    };
    // 6 is halfway between 4 and 8 and goes up. The last entry lies above 2^30 and must saturate.
    const Case cases[] = {{-5, 0, 0},  {0, 0, 0},     {1, 1, 1},         {3, 4, 4},
                          {5, 8, 4},   {6, 8, 8},     {1024, 1024, 1024}, {1025, 2048, 1024},
                          {1 << 30, 1 << 30, 1 << 30}, {std::numeric_limits<int>::max(), 1 << 30, 1 << 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest);
    }
}

TEST(MathfTest, SmoothDampSettlesWithoutOvershoot) {
    float current = 0.0f, velocity = 0.0f;
    float previous = current;
    // 300 frames of 1/60 s are 5 seconds, many times the smoothing time of 0.3.
    for (int frame = 0; frame < 300; ++frame) {
        current = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(current, 10.0f);
        ASSERT_GE(current, previous);
        previous = current;
    }
    EXPECT_NEAR(current, 10.0f, 1e-3f);

    // Rushing past the target stops on it and leaves the spring at rest.
    velocity = 1000.0f;
    // Unchecked, the spring would land near 60 in this one step.
    EXPECT_EQ(Mathf::SmoothDamp(9.0f, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.1f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, SmoothDampAtRestWithZeroDeltaTimeStaysFinite) {
    float velocity = 0.0f;
    // No movement and no time: output equals target, which takes the at-rest branch and leaves a
    // finite zero velocity.
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.3f, Mathf::Infinity, 0.0f), 5.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, SmoothDampSpeedIsLimitedByMaxSpeed) {
    float current = 0.0f, velocity = 0.0f;
    for (int frame = 0; frame < 250; ++frame) {
        current = Mathf::SmoothDamp(current, 100.0f, velocity, 0.5f, 2.0f, 0.02f);
        ASSERT_LE(velocity, 2.0f);
    }
    // Five seconds at no more than 2 units a second, cruising close to that speed.
    EXPECT_LE(current, 10.0f);
    EXPECT_GT(current, 9.0f);
    EXPECT_NEAR(velocity, 2.0f, 0.05f);
}

TEST(MathfTest, SmoothDampAngleTakesTheShortWay) {
    float velocity = 0.0f;
    // The target is treated as 370, so the angle rises through 360 instead of falling by 340.
    float angle = Mathf::SmoothDampAngle(350.0f, 10.0f, velocity, 0.2f, Mathf::Infinity, 0.05f);
    EXPECT_GT(angle, 350.0f);
    EXPECT_GT(velocity, 0.0f);
}

}  // namespace
}  // namespace platform
