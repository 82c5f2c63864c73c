/*
 * Checks Vector2 against hand-computed results, including the zero and near-zero inputs. EXPECT_EQ
 * on vectors goes through the approximate operator==, so small rounding errors pass.
 */
#include "platform/math/vector2.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Vector2Test, AnglesAreSignedCounterClockwise) {
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::Right(), Vector2::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f);
    EXPECT_EQ(Vector2::Angle(Vector2::Zero(), Vector2::Up()), 0.0f);
}

TEST(Vector2Test, NormalizeAndClamp) {
    EXPECT_EQ(Vector2(0.0f, -4.0f).Normalized(), Vector2::Down());
    // 1e-6 is below kEpsilon; without that limit the result would be (1, 0).
    EXPECT_EQ(Vector2(1e-6f, 0.0f).Normalized(), Vector2::Zero());
    // The length is 10, so the vector is scaled by 5 / 10.
    EXPECT_EQ(Vector2::ClampMagnitude(Vector2(6.0f, 8.0f), 5.0f), Vector2(3.0f, 4.0f));
    EXPECT_EQ(Vector2::Reflect(Vector2(1.0f, -2.0f), Vector2::Up()), Vector2(1.0f, 2.0f));
    EXPECT_EQ(Vector2::MoveTowards(Vector2::Zero(), Vector2(0.0f, 10.0f), 2.0f), Vector2(0.0f, 2.0f));
}

TEST(Vector2Test, SmoothDampSettlesOnTarget) {
    Vector2 current, velocity;
    for (int frame = 0; frame < 300; ++frame) {
        // velocity must persist between frames, as it carries the spring's motion. 300 frames are
        // 5 seconds, 25 times the smooth time.
        current = Vector2::SmoothDamp(current, Vector2(4.0f, -3.0f), velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    }
    EXPECT_NEAR(current.x, 4.0f, 1e-3f);
    EXPECT_NEAR(current.y, -3.0f, 1e-3f);
}

}  // namespace
}  // namespace platform
