/*
 * Checks length, projection and movement mainly on (1, 2, 2, 4), whose length is exactly 5 because
 * 1 + 4 + 4 + 16 = 25.
 */
#include "platform/math/vector4.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Vector4Test, LengthProjectionAndMovement) {
    Vector4 v(1.0f, 2.0f, 2.0f, 4.0f);
    EXPECT_EQ(v.Magnitude(), 5.0f);
    EXPECT_EQ(v.Normalized(), Vector4(0.2f, 0.4f, 0.4f, 0.8f));
    EXPECT_EQ(Vector4(1e-6f, 0.0f, 0.0f, 0.0f).Normalized(), Vector4::Zero());
    EXPECT_EQ(Vector4::Dot(v, Vector4::One()), 9.0f);
    // The dot product 8 over the squared length 4 scales the normal by 2.
    EXPECT_EQ(Vector4::Project(v, Vector4(0.0f, 0.0f, 0.0f, 2.0f)), Vector4(0.0f, 0.0f, 0.0f, 4.0f));
    EXPECT_EQ(Vector4::MoveTowards(Vector4::Zero(), v, 2.5f), Vector4(0.5f, 1.0f, 1.0f, 2.0f));
    EXPECT_EQ(Vector4::Lerp(Vector4::Zero(), v, 3.0f), v);
    EXPECT_EQ(Vector4::Distance(v, Vector4::Zero()), 5.0f);
}

}  // namespace
}  // namespace platform
