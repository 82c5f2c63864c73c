/*
 * Checks rotations mostly by what they do to the axis vectors, and otherwise by comparing
 * quaternions built in different ways. The early tests fix the turning directions and the Euler
 * order; later ones use Euler() to state the rotations they expect, so a failure there may start
 * in the early ones. Several cases aim at the special branches: straight up or down, opposite
 * directions, zero vectors, and rotations that are equal or nearly so.
 */
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/math/math_test_support.h"

namespace platform {
namespace {

constexpr float kTolerance = 1e-5f;

TEST(QuaternionTest, EulerTurnsFollowTheLeftHandedAxes) {
    EXPECT_MATH_NEAR(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3::Forward(), Vector3::Right(), kTolerance);
    EXPECT_MATH_NEAR(Quaternion::Euler(90.0f, 0.0f, 0.0f) * Vector3::Forward(), Vector3::Down(), kTolerance);
    EXPECT_MATH_NEAR(Quaternion::Euler(0.0f, 0.0f, 90.0f) * Vector3::Right(), Vector3::Up(), kTolerance);
    // Zero tolerance works because x, y and z are 0, so the rotation formula multiplies the vector
    // by exactly 1.
    EXPECT_MATH_NEAR(Quaternion::Identity() * Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 2.0f, 3.0f), 0.0f);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    const Vector3 cases[] = {{30.0f, 40.0f, 50.0f}, {-75.0f, 190.0f, 10.0f}, {120.0f, -30.0f, 260.0f}};
    for (Vector3 e : cases) {
        // The right-hand factor acts first, so this applies Z, then X, then Y. Both sides halve
        // the same angles, so they agree in sign as well as in rotation.
        Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) * Quaternion::AngleAxis(e.x, Vector3::Right()) *
                              Quaternion::AngleAxis(e.z, Vector3::Forward());
        EXPECT_MATH_NEAR(Quaternion::Euler(e), composed, kTolerance);
    }
}

TEST(QuaternionTest, EulerAnglesComeBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // The input pitches stay within -90..90 because EulerAngles() reads the pitch with a cosine
    // that is never negative. A pitch of 120 would come back as 60 with yaw and roll turned by
    // 180. At pitch 90 only yaw minus roll survives (30 - 20 = 10), at -90 only their sum (30 + 20
    // = 50).
    const Case cases[] = {
        {{30.0f, 40.0f, 50.0f}, {30.0f, 40.0f, 50.0f}},
        {{-30.0f, 200.0f, -10.0f}, {330.0f, 200.0f, 350.0f}},
        {{0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
        // Straight up or down: the roll folds into the yaw.
        {{90.0f, 30.0f, 0.0f}, {90.0f, 30.0f, 0.0f}},
        {{90.0f, 30.0f, 20.0f}, {90.0f, 10.0f, 0.0f}},
        {{-90.0f, 30.0f, 20.0f}, {270.0f, 50.0f, 0.0f}},
    };
    // The results are in degrees, which magnifies rounding in radians about 57 times, hence the
    // wider tolerance.
    for (const Case& c : cases) EXPECT_MATH_NEAR(Quaternion::Euler(c.in).EulerAngles(), c.out, 2e-3f);
    Vector3 identity = Quaternion::Identity().EulerAngles();
    EXPECT_EQ(identity, Vector3::Zero());
}

TEST(QuaternionTest, AngleAxisRoundTrip) {
    // The axis has length 2.83 on purpose: it is normalised on the way in and comes back with unit
    // length.
    Quaternion q = Quaternion::AngleAxis(120.0f, Vector3(0.0f, 2.0f, 2.0f));
    float angle = 0.0f;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-4f);
    EXPECT_MATH_NEAR(axis, Vector3(0.0f, 0.70710678f, 0.70710678f), kTolerance);

    EXPECT_EQ(Quaternion::AngleAxis(45.0f, Vector3::Zero()), Quaternion::Identity());
    // The identity has no axis of its own, and dividing by its zero vector part must be avoided,
    // so Right() is reported.
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::Right());
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpUpright) {
    EXPECT_MATH_NEAR(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0.0f, 90.0f, 0.0f), kTolerance);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());

    Vector3 direction(1.0f, 1.0f, 1.0f);
    Quaternion q = Quaternion::LookRotation(direction);
    // Aiming forward still leaves the roll free. The next checks fix it: up is square to the
    // direction, right stays level, and a positive up.y rules out the upside-down answer.
    EXPECT_MATH_NEAR(q * Vector3::Forward(), direction.Normalized(), kTolerance);
    Vector3 up = q * Vector3::Up();
    EXPECT_NEAR(Vector3::Dot(up, direction), 0.0f, kTolerance);
    EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), Vector3::Up()), 0.0f, kTolerance);
    EXPECT_GT(up.y, 0.0f);

    // Up along forward: still looks the right way.
    EXPECT_MATH_NEAR(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up(), kTolerance);
    // Here the cross product of up and forward is zero, so the result comes from FromToRotation().
    EXPECT_MATH_NEAR(Quaternion::LookRotation(Vector3::Down(), Vector3::Down()) * Vector3::Forward(), Vector3::Down(),
                     kTolerance);
}

TEST(QuaternionTest, FromToRotationIncludingOppositeDirections) {
    struct Case {
        Vector3 from, to;
    };
    // Right to Left makes the first choice of half-turn axis vanish, since it is a cross product
    // with Right, and so reaches the second choice, Up. Forward to Back gets by with the first.
    // Some inputs are not of unit length, and the last pair needs no turn at all.
    const Case cases[] = {{Vector3::Right(), Vector3::Up()},
                          {Vector3(1.0f, 2.0f, 3.0f), Vector3(-3.0f, 0.5f, 2.0f)},
                          {Vector3::Right(), Vector3::Left()},
                          {Vector3::Forward(), Vector3::Back()},
                          {Vector3(0.0f, 3.0f, 0.0f), Vector3::Down()},
                          {Vector3::Up(), Vector3::Up()}};
    for (const Case& c : cases) {
        EXPECT_MATH_NEAR(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalized(), c.to.Normalized(), kTolerance);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(QuaternionTest, InverseUndoesTheRotation) {
    Quaternion q = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    Vector3 v(1.0f, -2.0f, 3.0f);
    // Inverse() only negates x, y and z, which undoes q because Euler() yields a unit quaternion.
    EXPECT_MATH_NEAR(Quaternion::Inverse(q) * (q * v), v, kTolerance);
    EXPECT_MATH_NEAR(q * Quaternion::Inverse(q), Quaternion::Identity(), kTolerance);
}

TEST(QuaternionTest, AngleBetweenRotations) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0.0f, 90.0f, 0.0f)), 90.0f, 1e-4f);
    // The half angles are 5 and 175 degrees, so the dot product is cos(170), which is negative.
    // Its absolute value gives 10, doubled to 20; without it the answer would be 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0.0f, 10.0f, 0.0f), Quaternion::Euler(0.0f, 350.0f, 0.0f)), 20.0f,
                1e-3f);
    Quaternion q = Quaternion::Euler(5.0f, 6.0f, 7.0f);
    // Negating all four parts gives the same rotation, so the angle is 0 although operator== calls
    // the two unequal.
    EXPECT_EQ(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f);
}

TEST(QuaternionTest, InterpolationTakesTheShortWayAndClamps) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    EXPECT_MATH_NEAR(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f), kTolerance);
    EXPECT_MATH_NEAR(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0.0f, 22.5f, 0.0f), kTolerance);
    EXPECT_MATH_NEAR(Quaternion::Slerp(a, b, 2.0f), b, kTolerance);
    // Past t = 1 the turn goes on at the same rate: the weights become -1 and 1.414, which give
    // (0, 1, 0, 0), half a turn about Y.
    EXPECT_MATH_NEAR(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0.0f, 180.0f, 0.0f), kTolerance);
    // At the midpoint both weights are equal, so the normalised lerp meets the slerp exactly; at
    // 0.25 the two would differ.
    EXPECT_MATH_NEAR(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0.0f, 45.0f, 0.0f), kTolerance);
    EXPECT_MATH_NEAR(Quaternion::Lerp(a, b, -1.0f), a, kTolerance);
    // 10 and 350 degrees are 20 apart through 0, not 340 through 180.
    Quaternion from = Quaternion::Euler(0.0f, 10.0f, 0.0f), to = Quaternion::Euler(0.0f, 350.0f, 0.0f);
    // The dot product is negative, so the second quaternion is negated before blending; the y
    // parts then cancel and leave the identity.
    EXPECT_MATH_NEAR(Quaternion::Slerp(from, to, 0.5f), Quaternion::Identity(), kTolerance);
    EXPECT_MATH_NEAR(Quaternion::Lerp(from, to, 0.5f), Quaternion::Identity(), kTolerance);
    // Nearly equal rotations still interpolate.
    Quaternion close = Quaternion::Euler(0.0f, 0.5f, 0.0f);
    // The dot product is cos(0.25 degrees), about 0.99999, which is above 0.9995 and so takes the
    // linear branch.
    EXPECT_MATH_NEAR(Quaternion::Slerp(a, close, 0.5f), Quaternion::Euler(0.0f, 0.25f, 0.0f), kTolerance);
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheGivenAngle) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // The step becomes a slerp fraction, 30 / 90 = 1/3. In the next case 200 / 90 is capped at 1,
    // so the target is not overshot.
    EXPECT_MATH_NEAR(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0.0f, 30.0f, 0.0f), kTolerance);
    EXPECT_MATH_NEAR(Quaternion::RotateTowards(a, b, 200.0f), b, kTolerance);
    // An angle of 0 returns the target before the division by that angle.
    EXPECT_MATH_NEAR(Quaternion::RotateTowards(b, b, 5.0f), b, 0.0f);
}

TEST(QuaternionTest, NormalizeAndEquality) {
    Quaternion q(0.0f, 2.0f, 0.0f, 2.0f);
    q.Normalize();
    EXPECT_MATH_NEAR(q, Quaternion::Euler(0.0f, 90.0f, 0.0f), kTolerance);
    // A zero length cannot be divided by, so the identity is returned.
    EXPECT_EQ(Quaternion(0.0f, 0.0f, 0.0f, 0.0f).Normalized(), Quaternion::Identity());
    // Equality needs a dot product above 1 - 1e-6. A gap of 0.05 degrees falls short of 1 by about
    // 1e-7 and passes; a gap of 1 degree falls short by about 4e-5 and fails.
    EXPECT_TRUE(Quaternion::Euler(0.0f, 30.0f, 0.0f) == Quaternion::Euler(0.0f, 30.05f, 0.0f));
    EXPECT_FALSE(Quaternion::Euler(0.0f, 30.0f, 0.0f) == Quaternion::Euler(0.0f, 31.0f, 0.0f));
    EXPECT_EQ(Quaternion(), Quaternion::Identity());
    EXPECT_THROW((void)q[4], std::out_of_range);
    EXPECT_EQ(q[1], q.y);
}

}  // namespace
}  // namespace platform
