#include "foundation/math/transform_2d.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/math/exact_vector_test_support.h"
#include "platform/math/math_test_support.h"
#include "platform/text/culture.h"

namespace {

using platform::Vector2;

constexpr float kHalfPi = 1.57079637f;

TEST(Transform2dTest, LeftHandedTurnsCounterClockwise) {
    Transform2d tm({0, 0}, kHalfPi);
    EXPECT_FALSE(tm.IsRightHanded());
    EXPECT_MATH_NEAR(tm.Right(), Vector2(0, 1), 1e-7f);
    EXPECT_MATH_NEAR(tm.Left(), Vector2(0, -1), 1e-7f);
    EXPECT_MATH_NEAR(tm.Up(), Vector2(-1, 0), 1e-7f);
    EXPECT_MATH_NEAR(tm.TransformPoint({1, 0}), Vector2(0, 1), 1e-7f);
    EXPECT_MATH_NEAR(tm.InverseTransformPoint({0, 1}), Vector2(1, 0), 1e-7f);
    EXPECT_MATH_NEAR(tm._transposedXaxis(), Vector2(tm[0].x, tm[1].x), 0.0f);
    EXPECT_MATH_NEAR(tm._transposedYaxis(), Vector2(tm[0].y, tm[1].y), 0.0f);
}

TEST(Transform2dTest, RightHandedMirrorsTheStoredXAxis) {
    Transform2d tm({0, 0}, kHalfPi);
    tm.IsRightHanded(true);
    EXPECT_MATH_NEAR(tm[0], Vector2(0, 1), 1e-7f);
    EXPECT_MATH_NEAR(tm.Right(), Vector2(0, -1), 1e-7f);
    EXPECT_MATH_NEAR(tm.Up(), Vector2(1, 0), 1e-7f);
    EXPECT_MATH_NEAR(tm.TransformPoint({1, 0}), Vector2(0, 1), 1e-7f);
    EXPECT_MATH_NEAR(tm.InverseTransformPoint({0, 1}), Vector2(1, 0), 1e-7f);
    EXPECT_MATH_NEAR(tm.InverseTransformDirection(tm.TransformDirection({2, 3})), Vector2(2, 3), 1e-6f);

    // Unrotated: mirrored when right-handed, untouched when left-handed.
    Transform2d plain({5, 5}, 0.0f);
    EXPECT_VECTOR_EXACT(plain.TransformPoint({1, 0}), Vector2(6, 5));
    plain._setIsRightHanded(true);
    EXPECT_VECTOR_EXACT(plain.TransformPoint({1, 0}), Vector2(4, 5));
    EXPECT_VECTOR_EXACT(plain.TransformDirection({1, 2}), Vector2(-1, 2));
    EXPECT_VECTOR_EXACT(plain.InverseTransformPoint({4, 7}), Vector2(1, 2));
    EXPECT_VECTOR_EXACT(plain.InverseTransformDirection({-1, 2}), Vector2(1, 2));
}

TEST(Transform2dTest, RotationSettersAndIdentity) {
    Transform2d tm({1, 2}, 0.5f);
    EXPECT_TRUE(tm.IsRotated());
    tm.IsRotated(true);
    EXPECT_EQ(tm.Rotation(), 0.5f);
    tm.IsRotated(false);
    EXPECT_EQ(tm.Rotation(), 0.0f);
    EXPECT_VECTOR_EXACT(tm.Right(), Vector2(1, 0));
    tm.Rotation(kHalfPi);
    tm.Position({3, 4});  // the axes stay
    EXPECT_MATH_NEAR(tm.TransformDirection({1, 0}), Vector2(0, 1), 1e-7f);

    tm.IsRightHanded(true);
    tm.SetIdentity();
    EXPECT_TRUE(tm.IsRightHanded());  // kept
    EXPECT_VECTOR_EXACT(tm.Position(), Vector2(0, 0));
    EXPECT_VECTOR_EXACT(tm.Right(), Vector2(1, 0));

    Transform2d identity = Transform2d::Identity();
    EXPECT_FALSE(identity.IsRotated());
    EXPECT_FALSE(identity.IsRightHanded());
    EXPECT_VECTOR_EXACT(identity[0], Vector2(1, 0));
    EXPECT_VECTOR_EXACT(identity[1], Vector2(0, 1));
    EXPECT_VECTOR_EXACT(identity[2], Vector2(0, 0));
    EXPECT_EQ(identity(1, 1), 1.0f);
    EXPECT_THROW(identity(0, 2), std::out_of_range);

    // A default value has zero axes but still moves points by its position.
    Transform2d zero;
    EXPECT_VECTOR_EXACT(zero[0], Vector2(0, 0));
    EXPECT_VECTOR_EXACT(zero.TransformPoint({1, 2}), Vector2(1, 2));
}

TEST(Transform2dTest, TextUsesTheCurrentCultureForTheRotationOnly) {
    Transform2d tm({1.25f, -2}, 0.5f);
    EXPECT_EQ(tm.ToString(), "[(1.3, -2.0),0.5]");
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    std::string german = tm.ToString();
    platform::text::Culture::ResetCurrent();
    EXPECT_EQ(german, "[(1.3, -2.0),0,5]");
}

}  // namespace
