/*
 * Checks the scalar, vector, rotation and smoothing helpers of MathHelper, with most weight on
 * edge cases: ties in rounding, ends of ranges, integer overflow, zero vectors, NaN and infinity.
 * Many results are compared exactly, because the precise rounding is part of what is being fixed;
 * tolerances are used where trigonometry or square roots come in. Most helpers depend on their
 * arguments alone. The exceptions read or change shared state, namely the frame time, the random
 * generator and the log, and their tests set that state up before the call.
 */
#include "foundation/math/math_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/test_support.h"
#include "platform/math/math_test_support.h"
#include "platform/math/random.h"
#include "platform/testing/world.h"

namespace {

namespace MathHelper = VexloEngine::MathHelper;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(MathHelperTest, ConstantsAndTables) {
    EXPECT_EQ(MathHelper::TAU, 6.2831855f);
    EXPECT_EQ(MathHelper::TAU, 2.0f * 3.14159274f);
    // The chord slope of 2^-p over the first 1/30, in single precision.
    EXPECT_EQ(MathHelper::_halfToPowerGradient, (std::pow(2.0f, -1.0f / 30.0f) - 1.0f) / (1.0f / 30.0f));
    // Ten entries, for 0 to 9 decimal places, each holding a power of ten and its reciprocal. The
    // powers are computed in double and then narrowed to float.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(MathHelper::_exponents[i]._exp, static_cast<float>(std::pow(10.0, i)));
        EXPECT_EQ(MathHelper::_exponents[i]._rec, static_cast<float>(std::pow(10.0, -i)));
    }
}

TEST(MathHelperTest, FloatRoundingTiesAwayFromZeroThroughTheReciprocal) {
    EXPECT_EQ(MathHelper::RoundToPrecision(2.5f, 0), 3.0f);
    EXPECT_EQ(MathHelper::RoundToPrecision(-2.5f, 0), -3.0f);
    EXPECT_EQ(MathHelper::RoundToPrecision(0.0f, 0), 0.0f);
    // 1.25 × 10 = 12.5 rounds away from zero to 13, and 13 × 0.1f is 1.3000001f. Dividing by 10
    // instead would give 1.3f and change results that callers may already compare.
    EXPECT_EQ(MathHelper::RoundToPrecision(1.25f, 1), 1.3000001f);
    EXPECT_EQ(MathHelper::RoundToPrecision(-1.25f, 1), -1.3000001f);
    EXPECT_EQ(MathHelper::RoundToPrecision(0.05f, 1), 0.1f);
    EXPECT_EQ(MathHelper::RoundToPrecision(3.14159f, 2), 314.0f * 0.01f);
    EXPECT_EQ(MathHelper::RoundVector3ToPrecision({1.25f, -2.5f, 0.04f}, 1), Vector3(1.3000001f, -2.5f, 0.0f));
}

TEST(MathHelperTest, DoubleRoundingTiesToEven) {
    // Unlike the float overload, which makes 3 of 2.5, this one goes to the even neighbour: 2.5
    // gives 2 and 3.5 gives 4. The type of the argument therefore decides the result.
    EXPECT_EQ(MathHelper::RoundToPrecision(2.5, 0), 2.0);
    EXPECT_EQ(MathHelper::RoundToPrecision(3.5, 0), 4.0);
    EXPECT_EQ(MathHelper::RoundToPrecision(1.2345, 2), 1.23);
    // -0.125 × 100 = -12.5 is an exact tie, so it goes to the even -12.
    EXPECT_EQ(MathHelper::RoundToPrecision(-0.125, 2), -0.12);
    EXPECT_EQ(MathHelper::RoundToPrecision(1.23456789012345678, 15), 1.234567890123457);
    EXPECT_EQ(MathHelper::RoundToPrecision(1e20, 2), 1e20);
}

TEST(MathHelperTest, DecimalPlacesOutOfRangeThrowAndValuesTooLargeAreLeftAsTheyAre) {
    VexloEngine::testing::LogCapture log;
    // Float accepts 0 to 9 places and double 0 to 15; one step beyond either end must throw.
    EXPECT_THROW(MathHelper::RoundToPrecision(1.23f, 10), std::out_of_range);
    EXPECT_THROW(MathHelper::RoundToPrecision(1.23f, -1), std::out_of_range);
    EXPECT_THROW(MathHelper::RoundToPrecision(1.23, 16), std::out_of_range);
    EXPECT_THROW(MathHelper::RoundToPrecision(1.23, -1), std::out_of_range);
    EXPECT_THROW(MathHelper::RoundVector3ToPrecision({1, 2, 3}, 10), std::out_of_range);
    // Too large for an int at that precision: nothing to round.
    EXPECT_EQ(MathHelper::RoundToPrecision(3.5e9f, 0), 3.5e9f);
    // 12.345678 × 10⁹ is above the int limit of 2147483647 although the value itself is small, so
    // the scaled value is what has to be tested.
    EXPECT_EQ(MathHelper::RoundToPrecision(12.345678f, 9), 12.345678f);
    EXPECT_TRUE(std::isnan(MathHelper::RoundToPrecision(kNaN, 2)));
    EXPECT_TRUE(log.lines.empty());
}

TEST(MathHelperTest, ComparisonsAndRanges) {
    // The tolerance is inclusive: a difference of exactly 0.5 still counts as equal. NaN fails
    // even with a huge tolerance, since comparisons with it are false.
    EXPECT_TRUE(MathHelper::ApproxEquals(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(MathHelper::ApproxEquals(1.0f, 1.6f, 0.5f));
    EXPECT_FALSE(MathHelper::ApproxEquals(kNaN, 1.0f, 100.0f));
    // Vectors are compared by distance: (3, 4) is exactly 5 away, while (3, 4, 1) is √26, just
    // over the limit.
    EXPECT_TRUE(MathHelper::ApproxEquals(Vector2(0, 0), Vector2(3, 4), 5.0f));
    EXPECT_FALSE(MathHelper::ApproxEquals(Vector3(0, 0, 0), Vector3(3, 4, 1), 5.0f));

    EXPECT_FALSE(MathHelper::IsInOpenRange(1, 1, 2));
    EXPECT_TRUE(MathHelper::IsInClosedRange(1, 1, 2));
    EXPECT_FALSE(MathHelper::IsBetween01(0));
    EXPECT_TRUE(MathHelper::IsBetween01(0.5f));
    // Zero lies on neither side, so it is neither the same side as 1 nor opposite to -1.
    EXPECT_FALSE(MathHelper::SameSideOfZero(0, 1));
    EXPECT_TRUE(MathHelper::SameSideOfZero(-2, -1));
    EXPECT_FALSE(MathHelper::OppositeSidesOfZero(0, -1));
    EXPECT_TRUE(MathHelper::OppositeSidesOfZero(3, -1));
    EXPECT_EQ(MathHelper::Square(-3), 9);
}

TEST(MathHelperTest, WrapIntoHalfOpenRanges) {
    // The lower bound belongs to the range and the upper does not, so 5 in [0, 5) becomes 0 and -1
    // becomes 4.
    EXPECT_EQ(MathHelper::Wrap(-1, 0, 5), 4);
    EXPECT_EQ(MathHelper::Wrap(5, 0, 5), 0);
    // An empty range has no valid result, so the int overload returns the value untouched; the
    // float overload returns NaN for the same case.
    EXPECT_EQ(MathHelper::Wrap(7, 3, 3), 7);
    EXPECT_EQ(MathHelper::Wrap(-11, -5, 5), -1);
    EXPECT_EQ(MathHelper::Wrap(12, 10, 13), 12);
    // The remainder of -2147483648 by 10 is -8, and adding the width gives 2.
    EXPECT_EQ(MathHelper::Wrap(std::numeric_limits<int>::min(), 0, 10), 2);
    // The width of this range is 2³¹, one more than an int can hold, so the calculation must not
    // be done in plain int.
    EXPECT_EQ(MathHelper::Wrap(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 0), -1);

    EXPECT_EQ(MathHelper::Wrap(-0.25f, 0.0f, 1.0f), 0.75f);
    EXPECT_EQ(MathHelper::Wrap(2.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ(MathHelper::Wrap(370.0f, -180.0f, 180.0f), 10.0f);
    EXPECT_TRUE(std::isnan(MathHelper::Wrap(1.0f, 2.0f, 2.0f)));
    EXPECT_EQ(MathHelper::Wrap01(-1e-9f), 1.0f);  // r + 1 rounds up to the open end

    EXPECT_EQ(MathHelper::WrapAngles({180, -180, -190}), Vector3(-180, -180, 170));
    // 540 - 360 = 180 is the excluded upper end, so it becomes -180; 359 becomes -1.
    const Vector3 wrapped = MathHelper::WrapAngles({540, 0, 359});
    EXPECT_EQ(wrapped.x, -180.0f);
    EXPECT_EQ(wrapped.y, 0.0f);
    EXPECT_EQ(wrapped.z, -1.0f);
}

TEST(MathHelperTest, SignedAnglesAxesAndRotations) {
    // The third argument is the axis that gives the angle its sign: a turn from forward to right
    // about up is positive, to the left negative. The result is in degrees, whereas the axis
    // helpers below use radians.
    EXPECT_NEAR(MathHelper::GetAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(MathHelper::GetAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f, 1e-4f);
    EXPECT_EQ(MathHelper::GetAngle(Vector3::Forward(), Vector3::Forward(), Vector3::Up()), 0.0f);
    EXPECT_NEAR(MathHelper::GetAngle(Vector3::Forward(), Vector3::Back(), Vector3::Up()), 180.0f, 1e-4f);

    Vector3 axis;
    // Parallel vectors have a zero cross product and so no axis of their own; right is returned as
    // a substitute, which keeps the axis usable.
    EXPECT_EQ(MathHelper::GetAxisAndAngle({1, 2, 3}, {1, 2, 3}, axis), 0.0f);
    EXPECT_EQ(axis, Vector3::Right());
    EXPECT_NEAR(MathHelper::GetAxisAndAngle({2, 0, 0}, {0, 0, 3}, axis), 1.5707964f, 1e-6f);
    // The axis is the normalised cross product: (2, 0, 0) × (0, 0, 3) = (0, -6, 0). The inputs
    // need not have unit length.
    EXPECT_MATH_NEAR(axis, Vector3(0, -1, 0), 1e-6f);
    EXPECT_TRUE(std::isnan(MathHelper::GetAxisAndAngle({0, 0, 0}, {1, 0, 0}, axis)));

    float angle = -1;
    MathHelper::QuaternionToAxisAngleRad(Quaternion::Identity(), axis, angle);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::Right());
    MathHelper::QuaternionToAxisAngleRad(Quaternion::AngleAxis(90, Vector3::Up()), axis, angle);
    EXPECT_NEAR(angle, 1.5707964f, 1e-5f);
    EXPECT_MATH_NEAR(axis, Vector3::Up(), 1e-5f);

    const Quaternion from = Quaternion::Euler(10, 20, 30);
    const Quaternion to = Quaternion::Euler(-40, 5, 60);
    // The relative rotation goes on the right, so it equals the inverse of `from` times `to`.
    // Multiplied on the left it would not reach `to` in general.
    EXPECT_MATH_NEAR(from * MathHelper::GetRelativeQuaternion(from, to), to, 1e-5f);

    const Quaternion q = Quaternion::Euler(30, -50, 70);
    Vector3 right, up, forward;
    MathHelper::GetAxesFromQuaternion(q, right, up, forward);
    EXPECT_MATH_NEAR(right, q * Vector3::Right(), 1e-5f);
    EXPECT_MATH_NEAR(up, q * Vector3::Up(), 1e-5f);
    EXPECT_MATH_NEAR(forward, q * Vector3::Forward(), 1e-5f);

    EXPECT_MATH_NEAR(MathHelper::RotateVector3({1, 0, 0}, {0, 0, 1}, 1.5707964f), Vector3(0, 1, 0), 1e-6f);
    EXPECT_MATH_NEAR(MathHelper::RotateVector2({1, 0}, 1.5707964f), Vector2(0, 1), 1e-6f);
}

TEST(MathHelperTest, VectorHelpers) {
    // Project keeps the part along the given direction and Clip removes it, so the two results add
    // up to the input.
    EXPECT_EQ(MathHelper::ProjectVector3({3, 4, 5}, Vector3::Up()), Vector3(0, 4, 0));
    EXPECT_EQ(MathHelper::ClipVector3({3, 4, 5}, Vector3::Up()), Vector3(3, 0, 5));
    EXPECT_EQ(MathHelper::ProjectVector2({3, 4}, Vector2::Right()), Vector2(3, 0));
    EXPECT_EQ(MathHelper::ClipVector2({3, 4}, Vector2::Right()), Vector2(0, 4));
    EXPECT_EQ(MathHelper::Vector2Cross({1, 0}, {0, 1}), 1.0f);
    EXPECT_EQ(MathHelper::Vector2Perp({1, 2}), Vector2(-2, 1));
    EXPECT_EQ(MathHelper::TripleProduct({1, 2, 3}, {4, 5, 6}, {7, 8, 9}),
              Vector3::Cross({1, 2, 3}, Vector3::Cross({4, 5, 6}, {7, 8, 9})));

    // The inputs include every coordinate axis, since a perpendicular built from one fixed helper
    // axis would collapse to zero for a vector parallel to it.
    for (const Vector3 v : {Vector3(1, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, -3), Vector3(1, 1, 0), Vector3(2, 1, 5)}) {
        const Vector3 perp = MathHelper::GeneratePerpVector3(v);
        EXPECT_NEAR(perp.Magnitude(), 1.0f, 1e-6f);
        EXPECT_NEAR(Vector3::Dot(perp, v), 0.0f, 1e-5f);
    }
    EXPECT_EQ(MathHelper::GeneratePerpVector3({0, 0, 0}), Vector3::Zero());

    // Level ground has no uphill direction, so the result is zero instead of an arbitrary unit
    // vector.
    EXPECT_EQ(MathHelper::GetUphillVector(Vector3::Up()), Vector3::Zero());
    const Vector3 slope = Vector3(1, 1, 0).Normalized();
    // Up minus its part along the normal is (0, 1, 0) - (0.5, 0.5, 0) = (-0.5, 0.5, 0), which is
    // then normalised.
    EXPECT_MATH_NEAR(MathHelper::GetUphillVector(slope), Vector3(-1, 1, 0).Normalized(), 1e-6f);
}

TEST(MathHelperTest, LinesThroughTwoPointsExtrapolate) {
    // The arguments are x0, y0, x1, y1 and x. The position is not clamped to the two points: 1920
    // / 1000 × 20 = 38.4.
    EXPECT_FLOAT_EQ(MathHelper::Lerp(0.0f, 0.0f, 1000.0f, 20.0f, 1920.0f), 38.4f);
    EXPECT_EQ(MathHelper::Lerp(1.0f, 10.0f, 3.0f, 20.0f, 0.0f), 5.0f);
    EXPECT_EQ(MathHelper::Lerp(1.0, 10.0, 3.0, 20.0, 4.0), 25.0);
    // Two points with the same x give 0 / 0.
    EXPECT_TRUE(std::isnan(MathHelper::Lerp(1.0f, 0.0f, 1.0f, 0.0f, 1.0f)));
    EXPECT_EQ(MathHelper::LerpVector2(0, {0, 0}, 2, {2, 4}, 3), Vector2(3, 6));
    EXPECT_EQ(MathHelper::LerpVector3(0, {0, 0, 0}, 2, {2, 4, -2}, 1), Vector3(1, 2, -1));
}

TEST(MathHelperTest, HalfLifeSmoothing) {
    // The first argument is the half-life and the second the time step; the result is the fraction
    // of the way covered. A half-life of zero or less arrives at once, and a step of zero covers
    // nothing.
    EXPECT_EQ(MathHelper::LambdaDecay(0.0f, 0.1f), 1.0f);
    EXPECT_EQ(MathHelper::LambdaDecay(-1.0f, 0.1f), 1.0f);
    EXPECT_EQ(MathHelper::LambdaDecay(0.3f, 0.3f), 0.5f);
    EXPECT_EQ(MathHelper::LambdaDecay(1.0f, 0.0f), 0.0f);
    // With three arguments the first is a value that decays: 4 halves to 2 over one half-life.
    EXPECT_EQ(MathHelper::LambdaDecay(4.0f, 2.0f, 2.0f), 2.0f);

    EXPECT_EQ(MathHelper::LambdaApproach(0.0f, 10.0f, 0.5f, 0.5f), 5.0f);
    EXPECT_EQ(MathHelper::LambdaApproach(2.0f, 10.0f, 0.0f, 0.5f), 10.0f);
    EXPECT_EQ(MathHelper::LambdaApproach(2.0f, 10.0f, 1.0f, -1.0f), 2.0f);  // clamped: no move back
    EXPECT_EQ(MathHelper::LambdaApproach(Vector3(0, 2, 4), Vector3(2, 2, 0), 1.0f, 1.0f), Vector3(1, 2, 2));
    EXPECT_EQ(MathHelper::LambdaApproach(Vector2(0, 2), Vector2(2, 0), 1.0f, 1.0f), Vector2(1, 1));
    const Quaternion turned = Quaternion::AngleAxis(90, Vector3::Up());
    EXPECT_MATH_NEAR(MathHelper::LambdaApproach(Quaternion::Identity(), turned, -1.0f, 0.1f), turned, 1e-6f);
    // Rotations follow the same rule by angle: one half-life covers half of the 90°.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(),
                                  MathHelper::LambdaApproach(Quaternion::Identity(), turned, 1.0f, 1.0f)),
                45.0f, 0.01f);
}

TEST(MathHelperTest, LambdaApproachWithoutStepUsesTheFrameTime) {
    platform::testing::World world;
    // The tick makes the frame time 0.25, equal to the half-life passed below, so half of the way
    // to 8 is covered. Without it the expected 4 would have no basis.
    world.Tick(0.25);
    EXPECT_EQ(MathHelper::LambdaApproach(0.0f, 8.0f, 0.25f), 4.0f);
}

TEST(MathHelperTest, EaseTowardsIsTheLinearApproximation) {
    EXPECT_EQ(MathHelper::HalfToPowerApprox(0.0f), 1.0f);
    EXPECT_NEAR(MathHelper::EaseTowards(0.0f, 1.0f, 1.0f, 1.0f / 30.0f), 0.02284f, 1e-5f);
    // The straight line leaves 1 - 0.6852 × 2 = -0.3704 of the distance, so the value passes the
    // target; the exact curve would give 0.75.
    EXPECT_NEAR(MathHelper::EaseTowards(0.0f, 1.0f, 1.0f, 2.0f), 1.3704f, 1e-4f);  // overshoots
    // A step of 1/30 of a half-life is where the chord meets the curve, so the approximation and
    // the exact decay agree there.
    EXPECT_NEAR(MathHelper::EaseTowards(0.0f, 1.0f, 1.0f, 1.0f / 30.0f), MathHelper::LambdaDecay(1.0f, 1.0f / 30.0f),
                1e-6f);
    float value = 0.0f;
    MathHelper::EaseTowards(&value, 1.0f, 1.0f, 2.0f);
    EXPECT_EQ(value, MathHelper::EaseTowards(0.0f, 1.0f, 1.0f, 2.0f));
}

TEST(MathHelperTest, SpringStepAndQuadratics) {
    float pos = 2.0f, vel = 3.0f;
    // With no force the position moves by 3 × 0.5 and the speed is kept. The return value is 0
    // although the mass is moving, so it is not the total kinetic energy.
    EXPECT_EQ(MathHelper::StepSpring(pos, vel, 0, 0, 0, 1, 0.5f), 0.0f);
    EXPECT_EQ(pos, 3.5f);
    EXPECT_EQ(vel, 3.0f);
    // A pushed mass at rest: a = 2, pos = 0.25, vel = 1; energy 0.5 × 2 × 1².
    pos = 0.0f;
    vel = 0.0f;
    EXPECT_EQ(MathHelper::StepSpring(pos, vel, 0, 0, 4, 2, 0.5f), 1.0f);
    EXPECT_EQ(pos, 0.25f);
    EXPECT_EQ(vel, 1.0f);

    float r1 = -1, r2 = -1;
    // With a = 0 the equation is linear and is refused, with both roots cleared, although 2x + 1 =
    // 0 has a solution.
    EXPECT_FALSE(MathHelper::SolveQuadratic(0, 2, 1, r1, r2));
    EXPECT_EQ(r1, 0.0f);
    EXPECT_EQ(r2, 0.0f);
    EXPECT_TRUE(MathHelper::SolveQuadratic(1, 0, -4, r1, r2));
    EXPECT_EQ(r1, -2.0f);
    EXPECT_EQ(r2, 2.0f);
    EXPECT_TRUE(MathHelper::SolveQuadratic(-1, 0, 4, r1, r2));
    // The first root takes the minus sign before the square root and is then divided by 2a, so a
    // negative a puts the larger root first. Callers must not assume ascending order.
    EXPECT_EQ(r1, 2.0f);
    EXPECT_EQ(r2, -2.0f);
    EXPECT_FALSE(MathHelper::SolveQuadratic(1, 0, 4, r1, r2));
}

TEST(MathHelperTest, RandomOnUnitCircle) {
    // The fixed seed makes the hundred samples repeatable; the Reset at the end keeps it from
    // reaching later tests.
    platform::Random::InitState(7);
    for (int i = 0; i < 100; ++i) {
        const Vector3 p = MathHelper::RandomOnUnitCircle();
        EXPECT_NEAR(p.Magnitude(), 1.0f, 1e-6f);
        EXPECT_EQ(p.z, 0.0f);
    }
    platform::Random::Reset();
}

TEST(MathHelperTest, CheckNanLogsEachBadComponent) {
    VexloEngine::testing::LogCapture log;
    MathHelper::CheckNan(1.0f, "fine");
    // Infinity is reported with the same "NaN" text, so the check covers every value that is not
    // finite.
    MathHelper::CheckNan(kInf, "speed");
    MathHelper::CheckNan(Vector2(0, kInf), "offset");
    MathHelper::CheckNan(Vector3(kNaN, 1, -kInf), "pos");
    // Finite values leave no line. A vector logs one line for each bad component in x, y, z order,
    // so `pos` gives two and skips its y.
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"NaN: speed", "NaN: vec.y: offset", "NaN: vec.x: pos", "NaN: vec.z: pos"}));
    for (const auto& line : log.lines) EXPECT_EQ(line.type, platform::LogType::Error);
}

}  // namespace
