/*
 * Checks the easing curves from the raw progress up to the values built on it. CalculateTime and
 * the bounce functions are compared with hand-worked points, then Ease is tried on floats,
 * vectors, colours and rotations, and finally the fades and the waves that reuse the curves. The
 * tests share no state, so they can run in any order. Inputs such as 0.25 and 0.75 are exact in
 * binary and allow EXPECT_EQ, while results that go through sines or roots get a tolerance.
 */
#include "foundation/easing/easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/enum_names.h"
#include "platform/math/math_test_support.h"

namespace {

using VexloEngine::Easing;
using EaseType = Easing::EaseType;
using FadeType = Easing::FadeType;
using platform::Color;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

// Takes x as a fraction of the duration. The duration is 2 rather than 1, so a curve that forgot
// to divide by it would fail: x = 0.25 is passed as time 0.5 of 2.
float Progress(EaseType type, float x) { return Easing::CalculateTime(type, x * 2.0f, 2.0f); }

TEST(EasingTest, EveryCurveRunsFromZeroToOne) {
    // Walks the enum's own list of values, so a curve added to EaseType is covered here without a
    // change to the test.
    for (EaseType type : platform::EnumNames<EaseType>::Values()) {
        SCOPED_TRACE(platform::ToString(type));
        EXPECT_NEAR(Easing::CalculateTime(type, 0.0f, 3.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Easing::CalculateTime(type, 3.0f, 3.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(Easing::Ease(type, 3.0f, 3.0f, 10.0f, 20.0f), 20.0f, 1e-5f);
    }
    // The ends must be exact here: the bare formula 2^(10(x - 1)) gives about 0.001 at x = 0, not
    // 0.
    EXPECT_EQ(Easing::CalculateTime(EaseType::EaseInExpo, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Easing::CalculateTime(EaseType::EaseOutExpo, 3.0f, 3.0f), 1.0f);
}

TEST(EasingTest, CurveValuesInBetween) {
    EXPECT_EQ(Progress(EaseType::Linear, 0.25f), 0.25f);
    // Quadratic curves: x² gives 0.25 and 1 - (1 - x)² gives 0.75. EaseInOut joins two halves, 2 ·
    // 0.25² = 0.125 and 1 - 2 · 0.25² = 0.875.
    EXPECT_EQ(Progress(EaseType::EaseIn, 0.5f), 0.25f);
    EXPECT_EQ(Progress(EaseType::EaseOut, 0.5f), 0.75f);
    EXPECT_EQ(Progress(EaseType::EaseInOut, 0.25f), 0.125f);
    EXPECT_EQ(Progress(EaseType::EaseInOut, 0.75f), 0.875f);
    EXPECT_NEAR(Progress(EaseType::EaseInSine, 0.5f), 1.0f - std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(Progress(EaseType::EaseInOutSine, 0.5f), 0.5f, 1e-6f);
    // 2^(10 · (0.5 - 1)) = 2^-5 = 0.03125.
    EXPECT_NEAR(Progress(EaseType::EaseInExpo, 0.5f), 0.03125f, 1e-7f);
    EXPECT_NEAR(Progress(EaseType::EaseInOutExpo, 0.5f), 0.5f, 1e-7f);
    EXPECT_NEAR(Progress(EaseType::EaseOutCircle, 0.5f), std::sqrt(0.75f), 1e-6f);
    EXPECT_NEAR(Progress(EaseType::EaseInOutCircle, 0.5f), 0.5f, 1e-6f);

    // 1 + 2.70158 · (x - 1)³ + 1.70158 · (x - 1)² at 0.5 is 1 - 0.3376975 + 0.425395. That curve
    // peaks near x = 0.58, about a tenth above the end.
    EXPECT_EQ(Progress(EaseType::EaseOutBack, 0.5f), 1.0876975f);
    EXPECT_NEAR(Progress(EaseType::EaseOutBack, 0.58f), 1.1f, 0.002f);
    // EaseInBack mirrors EaseOutBack: 1 - 1.1 at 1 - 0.58 = 0.42.
    EXPECT_NEAR(Progress(EaseType::EaseInBack, 0.42f), -0.1f, 0.002f);
    EXPECT_NEAR(Progress(EaseType::EaseInOutBack, 0.5f), 0.5f, 1e-6f);

    // One point on each of three arcs. 0.36 lies just before the first bounce at 1/2.75, so it is
    // 7.5625 · 0.36² = 0.9801; 0.5 lies on the second arc, 7.5625 · (0.5 - 1.5/2.75)² + 0.75.
    EXPECT_FLOAT_EQ(Easing::EaseOutBounce(0.36f, 1.0f), 0.9801f);
    EXPECT_FLOAT_EQ(Easing::EaseOutBounce(0.5f, 1.0f), 0.765625f);
    EXPECT_FLOAT_EQ(Easing::EaseOutBounce(0.95f, 1.0f), 7.5625f * (0.95f - 2.625f / 2.75f) * (0.95f - 2.625f / 2.75f) +
                                                        0.984375f);
    // The mirror of the 0.36 point above, as 1 - 0.64 = 0.36.
    EXPECT_NEAR(Easing::EaseInBounce(0.64f, 1.0f), 1.0f - 0.9801f, 1e-6f);
    // The first half of the joined curve is the in-bounce at double speed and half height, so x =
    // 0.25 reads the bounce at 0.5.
    EXPECT_FLOAT_EQ(Progress(EaseType::EaseInOutBounce, 0.25f), 0.5f * (1.0f - Easing::EaseOutBounce(0.5f, 1.0f)));

    // Elastic curves overshoot in between and settle on the ends.
    EXPECT_GT(Progress(EaseType::EaseOutElastic, 0.1f), 1.0f);
    EXPECT_LT(Progress(EaseType::EaseInElastic, 0.9f), 0.0f);
    EXPECT_NEAR(Progress(EaseType::EaseInOutElastic, 0.5f), 0.5f, 1e-5f);
}

TEST(EasingTest, UnknownTypesAreLinearAndTimeIsNotClamped) {
    EXPECT_EQ(Easing::CalculateTime(static_cast<EaseType>(99), 1.0f, 4.0f), 0.25f);
    // 6 of 4 is a progress of 1.5, and 1.5 · 2 = 3.
    EXPECT_EQ(Easing::Ease(EaseType::Linear, 6.0f, 4.0f, 0.0f, 2.0f), 3.0f);
    // A progress of -1 is squared, so a negative time on EaseIn climbs back to the end value.
    EXPECT_EQ(Easing::Ease(EaseType::EaseIn, -2.0f, 2.0f, 0.0f, 1.0f), 1.0f);
}

TEST(EasingTest, VectorColourAndRotationForms) {
    // EaseIn at half time is 0.25, applied to each component: 0 + 0.25 · 4 = 1 and 4 - 0.25 · 4 =
    // 3.
    EXPECT_EQ(Easing::Ease(EaseType::EaseIn, 1.0f, 2.0f, Vector2(0, 4), Vector2(4, 0)), Vector2(1, 3));
    EXPECT_EQ(Easing::Ease(EaseType::Linear, 1.0f, 4.0f, Vector3(0, 0, 4), Vector3(4, 8, 0)), Vector3(1, 2, 3));
    EXPECT_EQ(Easing::Ease(EaseType::Linear, 1.0f, 2.0f, Vector4(0, 0, 0, 2), Vector4(2, 2, 2, 0)), Vector4(1, 1, 1, 1));

    // A colour never leaves the two ends, floats do.
    const float overshoot = Easing::Ease(EaseType::EaseOutElastic, 0.1f, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(overshoot, 1.0f);
    const Color c = Easing::Ease(EaseType::EaseOutElastic, 0.1f, 1.0f, Color(0, 0, 0, 0), Color(1, 1, 1, 1));
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.a, 1.0f);
    const Color half = Easing::Ease(EaseType::Linear, 1.0f, 2.0f, Color(0, 0, 0, 0), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(half, Color(0.5f, 0.25f, 0, 0.5f));

    const Quaternion end = Quaternion::AngleAxis(90, Vector3::Up());
    // The curve is above 1 at 0.6, so the clamped factor must land on the end rotation instead of
    // turning past it.
    EXPECT_MATH_NEAR(Easing::Ease(EaseType::EaseOutBack, 0.6f, 1.0f, Quaternion::Identity(), end), end, 1e-6f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(),
                                  Easing::Ease(EaseType::Linear, 1.0f, 2.0f, Quaternion::Identity(), end)),
                45.0f, 0.01f);
}

TEST(EasingTest, AZeroDurationGivesTheEndValue) {
    for (EaseType type : platform::EnumNames<EaseType>::Values()) {
        SCOPED_TRACE(platform::ToString(type));
        EXPECT_EQ(Easing::CalculateTime(type, 0.0f, 0.0f), 1.0f);
        EXPECT_EQ(Easing::Ease(type, 0.0f, 0.0f, 0.1f, 1e8f), 1e8f);
    }
    // Uneven decimals show whether the end is returned as it is: 2 + (0.7f - 2) can lose the last
    // bit in float arithmetic.
    EXPECT_EQ(Easing::Ease(EaseType::EaseIn, 5.0f, 0.0f, Vector3(1, 2, 3), Vector3(0.3f, 0.7f, 9)),
              Vector3(0.3f, 0.7f, 9));
    EXPECT_EQ(Easing::EaseOutBounce(0.0f, 0.0f), 1.0f);
    // Mirroring alone would give 1 - EaseOutBounce(0, 0) = 0, so a zero duration needs its own
    // answer in EaseInBounce.
    EXPECT_EQ(Easing::EaseInBounce(0.0f, 0.0f), 1.0f);
}

TEST(EasingTest, FadeEnvelopes) {
    EXPECT_EQ(Easing::FadeMultiplier(FadeType::None, 1.0f, 4.0f), 1.0f);
    EXPECT_EQ(Easing::FadeMultiplier(FadeType::In, 1.0f, 4.0f), 0.25f);
    EXPECT_EQ(Easing::FadeMultiplier(FadeType::Out, 1.0f, 4.0f), 0.75f);
    // The InOut envelope is checked at both ends and at its peak, 2 of 4.
    EXPECT_EQ(Easing::FadeMultiplier(FadeType::InOut, 0.0f, 4.0f), 0.0f);
    EXPECT_EQ(Easing::FadeMultiplier(FadeType::InOut, 2.0f, 4.0f), 1.0f);
    EXPECT_EQ(Easing::FadeMultiplier(FadeType::InOut, 4.0f, 4.0f), 0.0f);
    EXPECT_EQ(Easing::FadeMultiplier(static_cast<FadeType>(7), 1.0f, 4.0f), 1.0f);
}

TEST(EasingTest, WaveGoesUpAndBackEachCycle) {
    struct Case {
        float time;
        float value;
    };
    // Two cycles in 4 seconds make half-cycles of 1 second, so 1.5 is halfway back down. Time 5
    // lies past the duration and still gives the peak, as the wave keeps repeating.
    for (const Case& c : {Case{0, 0}, Case{0.5f, 5}, Case{1, 10}, Case{1.5f, 5}, Case{2, 0}, Case{3, 10}, Case{4, 0},
                          Case{5, 10}}) {
        EXPECT_EQ(Easing::Wave(EaseType::Linear, c.time, 4.0f, 0.0f, 10.0f, 2, FadeType::None), c.value) << c.time;
    }
    // The fade scales the time within the half-cycle: at 1 of 4 with In the peak is a quarter up.
    EXPECT_EQ(Easing::Wave(EaseType::Linear, 1.0f, 4.0f, 0.0f, 8.0f, 2, FadeType::In), 2.0f);
    EXPECT_EQ(Easing::Wave(EaseType::Linear, 1.0f, 4.0f, Vector2(0, 0), Vector2(8, 4), 2, FadeType::None), Vector2(8, 4));
    // A single cycle peaks at half the duration.
    EXPECT_EQ(Easing::Wave(EaseType::Linear, 0.5f, 1.0f, Color(0, 0, 0, 0), Color(1, 1, 1, 1), 1, FadeType::None),
              Color(1, 1, 1, 1));

    // 3.25 is 1.25 into the second cycle of length 2. That is past the half-cycle of 1, so the
    // time runs backwards: 2 - 1.25 = 0.75.
    float time = 3.25f, duration = 4.0f;
    EXPECT_TRUE(Easing::WaveTransformTime(time, duration, 2, FadeType::None));
    EXPECT_EQ(time, 0.75f);
    EXPECT_EQ(duration, 1.0f);
}

TEST(EasingTest, WaveWithoutACycleGivesTheStart) {
    for (int cycles : {0, -2}) EXPECT_EQ(Easing::Wave(EaseType::Linear, 1.0f, 4.0f, 3.0f, 10.0f, cycles, FadeType::None), 3.0f);
    EXPECT_EQ(Easing::Wave(EaseType::Linear, 1.0f, 0.0f, 3.0f, 10.0f, 2, FadeType::None), 3.0f);
    // A negative duration gives a cycle length of -4 / 2 = -2, which counts as no cycle.
    EXPECT_EQ(Easing::Wave(EaseType::Linear, 1.0f, -4.0f, 3.0f, 10.0f, 2, FadeType::None), 3.0f);
    EXPECT_EQ(Easing::Wave(EaseType::EaseInOut, 1.0f, 4.0f, Vector3(1, 2, 3), Vector3(9, 9, 9), 0, FadeType::In),
              Vector3(1, 2, 3));
    // The caller's variables must come back unchanged when the result is false.
    float time = 1.0f, duration = 0.0f;
    EXPECT_FALSE(Easing::WaveTransformTime(time, duration, 3, FadeType::None));
    EXPECT_EQ(time, 1.0f);
    EXPECT_EQ(duration, 0.0f);
    // A long time into a short cycle ends at once.
    EXPECT_NEAR(Easing::Wave(EaseType::Linear, 1e9f + 0.25f, 1e-3f, 0.0f, 1.0f, 1, FadeType::None), 0.5f, 0.5f);
}

}  // namespace
