/*
 * Checks the three-component vector against values worked out by hand: lengths, tolerant equality,
 * indexing, products, angles, projection, interpolation, damping and conversion to and from the
 * two- and four-component types. Vector results compared with EXPECT_EQ go through the approximate
 * operator==, so they forgive tiny rounding, while floats compared that way must match exactly.
 * The tests share no state, so they can run in any order.
 */
#include "platform/math/vector3.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/math/math_test_support.h"
#include "platform/math/vector2.h"
#include "platform/math/vector4.h"

namespace platform {
namespace {

TEST(Vector3Test, NormalizeGivesUnitLengthOrZeroForTinyVectors) {
    // The sides 3 and 4 give 9 + 16 = 25, so the length is exactly 5 and the unit vector is (0.6,
    // 0, 0.8).
    Vector3 v = Vector3(3.0f, 0.0f, 4.0f).Normalized();
    EXPECT_EQ(v.x, 0.6f);
    EXPECT_EQ(v.z, 0.8f);
    EXPECT_EQ(Vector3(3.0f, 0.0f, 4.0f).Magnitude(), 5.0f);
    EXPECT_EQ(Vector3(3.0f, 0.0f, 4.0f).SqrMagnitude(), 25.0f);

    // Length 1e-5 collapses to zero while 2e-5 becomes a full unit vector, which pins the cutoff
    // between the two, with 1e-5 itself on the zero side.
    Vector3 tiny(1e-5f, 0.0f, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 0.0f);
    EXPECT_EQ(Vector3(2e-5f, 0.0f, 0.0f).Normalized().x, 1.0f);
}

TEST(Vector3Test, EqualityIsApproximate) {
    // An offset of 5e-6 counts as equal and one of 2e-5 does not; squared, these are 2.5e-11 and
    // 4e-10.
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.000005f, 2.0f, 3.0f));
    EXPECT_FALSE(Vector3(1.0f, 2.0f, 3.0f) == Vector3(1.00002f, 2.0f, 3.0f));
    EXPECT_TRUE(Vector3(1.0f, 2.0f, 3.0f) != Vector3(1.0f, 2.0f, 3.1f));
}

TEST(Vector3Test, IndexOutsideTheComponentsThrows) {
    Vector3 v(1.0f, 2.0f, 3.0f);
    // Writing through the index must change the named member, so both views are read back.
    v[2] = 7.0f;
    EXPECT_EQ(v[2], 7.0f);
    EXPECT_EQ(v.z, 7.0f);
    // Caught by hand instead of with EXPECT_THROW because the message text is checked as well as
    // the type.
    try {
        (void)v[3];
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Invalid Vector3 index!");
    }
    // The index is signed, so a value below zero must be refused just like the first one past the
    // end, which is 2 for Vector2 and 4 for Vector4.
    EXPECT_THROW((void)v[-1], std::out_of_range);
    EXPECT_THROW((void)Vector2()[2], std::out_of_range);
    EXPECT_THROW((void)Vector4()[4], std::out_of_range);
}

TEST(Vector3Test, CrossFollowsTheLeftHandedAxes) {
    // Right, up and forward form a cycle: crossing two neighbours in that order gives the third,
    // and swapping the operands flips the sign.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Right()), Vector3::Back());
    // 4 - 10 + 18 = 12.
    EXPECT_EQ(Vector3::Dot(Vector3(1.0f, 2.0f, 3.0f), Vector3(4.0f, -5.0f, 6.0f)), 12.0f);
}

TEST(Vector3Test, AnglesInDegrees) {
    // The second vector has length 5, so this also shows that length does not affect the angle.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3(0.0f, 5.0f, 0.0f)), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Right(), Vector3::Left()), 180.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(1.0f, 1.0f, 0.0f), Vector3::Right()), 45.0f);
    // A zero vector has no direction; the result is 0, not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Right()), 0.0f);
    // Turning forward to the right is a positive turn about up.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Down()), -90.0f);
}

TEST(Vector3Test, ProjectionAndReflection) {
    Vector3 v(1.0f, 2.0f, 3.0f);
    // The dot product is 4 and the squared length of the normal is 4, so the normal is scaled by
    // 1. It need not be a unit vector.
    EXPECT_EQ(Vector3::Project(v, Vector3(0.0f, 2.0f, 0.0f)), Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3(0.0f, 3.0f, 0.0f)), Vector3(1.0f, 0.0f, 3.0f));
    // A zero normal describes no plane, so nothing is removed from the vector.
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::Zero()), v);
    EXPECT_EQ(Vector3::Reflect(Vector3(1.0f, -1.0f, 0.0f), Vector3::Up()), Vector3(1.0f, 1.0f, 0.0f));
}

TEST(Vector3Test, InterpolationAndMovement) {
    Vector3 a(0.0f, 0.0f, 0.0f), b(10.0f, 20.0f, -10.0f);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, 5.0f, -2.5f));
    // Lerp holds t within 0..1, so 2 lands on b and -1 on a; LerpUnclamped carries on past b.
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20.0f, 40.0f, -20.0f));

    Vector3 target(0.0f, 0.0f, 10.0f);
    EXPECT_EQ(Vector3::MoveTowards(a, target, 4.0f), Vector3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(Vector3::MoveTowards(a, target, 40.0f), target);
    // A negative step moves away from the target.
    EXPECT_EQ(Vector3::MoveTowards(a, target, -1.0f), Vector3(0.0f, 0.0f, -1.0f));
    // Length 5 limited to 2.5 halves each component; a limit of 6 is above the length and changes
    // nothing.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(3.0f, 4.0f, 0.0f), 2.5f), Vector3(1.5f, 2.0f, 0.0f));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(3.0f, 4.0f, 0.0f), 6.0f), Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(Vector3::Distance(Vector3(1.0f, 1.0f, 1.0f), Vector3(3.0f, 1.0f, 1.0f)), 2.0f);
    EXPECT_EQ(Vector3::Scale(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 3.0f, -1.0f)), Vector3(2.0f, 6.0f, -3.0f));
    EXPECT_EQ(Vector3::Min(Vector3(1.0f, 5.0f, 3.0f), Vector3(2.0f, 4.0f, 3.0f)), Vector3(1.0f, 4.0f, 3.0f));
    EXPECT_EQ(Vector3::Max(Vector3(1.0f, 5.0f, 3.0f), Vector3(2.0f, 4.0f, 3.0f)), Vector3(2.0f, 5.0f, 3.0f));
}

TEST(Vector3Test, SmoothDampReachesTargetAndRespectsMaxSpeed) {
    Vector3 current, velocity;
    Vector3 target(3.0f, 0.0f, 4.0f);
    // 300 frames of 1/60 s make 5 s, twenty times the smoothing time. The velocity is passed back
    // in on every call, since it carries the motion from frame to frame.
    for (int frame = 0; frame < 300; ++frame) {
        current = Vector3::SmoothDamp(current, target, velocity, 0.25f, Mathf::Infinity, 1.0f / 60.0f);
        // The target is 5 from the origin, so a greater length would mean an overshoot; the small
        // slack is for rounding.
        ASSERT_LE(current.Magnitude(), 5.0f + 1e-5f);
    }
    EXPECT_MATH_NEAR(current, target, 1e-3f);

    // The velocity left from the first run would otherwise leak into the second.
    current = Vector3::Zero();
    velocity = Vector3::Zero();
    for (int frame = 0; frame < 250; ++frame) {
        current = Vector3::SmoothDamp(current, Vector3(0.0f, 0.0f, 100.0f), velocity, 0.5f, 2.0f, 0.02f);
        ASSERT_LE(velocity.Magnitude(), 2.0f);
    }
    // 250 steps of 0.02 s at no more than 2 units per second cover at most 10 units; the lower
    // bound allows less than one unit for getting up to speed.
    EXPECT_LE(current.z, 10.0f);
    EXPECT_GT(current.z, 9.0f);
    EXPECT_NEAR(velocity.Magnitude(), 2.0f, 0.05f);
}

TEST(VectorConversionTest, DropAndPadComponents) {
    // Copy initialisation compiles only while the conversion from Vector2 is implicit.
    Vector3 v3 = Vector2(1.0f, 2.0f);
    EXPECT_EQ(v3.z, 0.0f);
    Vector2 v2(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(v2, Vector2(1.0f, 2.0f));
    Vector4 v4(Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(v4, Vector4(1.0f, 2.0f, 3.0f, 0.0f));
    EXPECT_EQ(Vector3(Vector4(1.0f, 2.0f, 3.0f, 4.0f)), Vector3(1.0f, 2.0f, 3.0f));
    // A Vector2 mixes into Vector3 arithmetic with z = 0.
    EXPECT_EQ(Vector3(1.0f, 1.0f, 1.0f) + Vector2(1.0f, 2.0f), Vector3(2.0f, 3.0f, 1.0f));
}

}  // namespace
}  // namespace platform
