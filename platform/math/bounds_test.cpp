/*
 * Exercises an axis-aligned box through growing, containment, overlap, ray entry and nearest-point
 * queries. Each test builds its box from a centre and a full size, so a size of 2 reaches 1 either
 * side of the centre. The tests share no state, but within the growth test every step works on the
 * box left by the one before, so its order matters.
 */
#include "platform/math/bounds.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(BoundsTest, EncapsulateGrowsToTakeInPointsAndBoxes) {
    Bounds b(Vector3::Zero(), Vector3(2.0f, 2.0f, 2.0f));
    // Moves just the +x face, from 1 to 3, which shifts the centre to (-1 + 3) / 2 = 1.
    b.Encapsulate(Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(b.Min(), Vector3(-1.0f, -1.0f, -1.0f));
    EXPECT_EQ(b.Max(), Vector3(3.0f, 1.0f, 1.0f));
    EXPECT_EQ(b.center, Vector3(1.0f, 0.0f, 0.0f));
    // A point already inside must change nothing.
    b.Encapsulate(Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(b.Size(), Vector3(4.0f, 2.0f, 2.0f));
    // This box spans 4.5 to 5.5 on y, so just the top face moves.
    b.Encapsulate(Bounds(Vector3(0.0f, 5.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(b.Max(), Vector3(3.0f, 5.5f, 1.0f));
    EXPECT_EQ(b.Min(), Vector3(-1.0f, -1.0f, -1.0f));
    // The amount is added to the full size, so 2 pushes each face out by 1.
    b.Expand(2.0f);
    EXPECT_EQ(b.Min(), Vector3(-2.0f, -2.0f, -2.0f));
}

TEST(BoundsTest, ContainsAndIntersectsIncludeTheFaces) {
    Bounds b(Vector3::Zero(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_TRUE(b.Contains(Vector3(1.0f, -1.0f, 0.0f)));
    EXPECT_FALSE(b.Contains(Vector3(1.001f, 0.0f, 0.0f)));
    // Spans 1 to 3 on x and shares the face at x = 1; the next box starts at 1.5 and leaves a gap.
    EXPECT_TRUE(b.Intersects(Bounds(Vector3(2.0f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f))));
    EXPECT_FALSE(b.Intersects(Bounds(Vector3(2.5f, 0.0f, 0.0f), Vector3(2.0f, 2.0f, 2.0f))));
    EXPECT_TRUE(b.Intersects(Bounds(Vector3::Zero(), Vector3(0.1f, 0.1f, 0.1f))));
}

TEST(BoundsTest, IntersectRay) {
    Bounds b(Vector3(0.0f, 0.0f, 10.0f), Vector3(2.0f, 2.0f, 2.0f));
    float distance = -1.0f;
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3::Zero(), Vector3::Forward()), distance));
    EXPECT_EQ(distance, 9.0f);
    // A direction of length 3 must still give 9, since distance is a length and not a multiple of
    // the direction passed in.
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3(0.5f, 0.5f, 0.0f), Vector3(0.0f, 0.0f, 3.0f)), distance));
    EXPECT_EQ(distance, 9.0f);
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3::Zero(), Vector3::Back()), distance));
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3(2.0f, 0.0f, 0.0f), Vector3::Forward()), distance));
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3::Zero(), Vector3::Up()), distance));
    // Starting inside: hits at once.
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3(0.0f, 0.0f, 10.0f), Vector3::Up()), distance));
    EXPECT_EQ(distance, 0.0f);
    // Diagonal: enters through the corner region.
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3(-2.0f, 0.0f, 8.0f), Vector3(1.0f, 0.0f, 1.0f)), distance));
    // The ray enters at (-1, 0, 9), one unit along both x and z, hence sqrt(2).
    EXPECT_NEAR(distance, 1.41421356f, 1e-5f);
}

TEST(BoundsTest, ClosestPointAndSquaredDistance) {
    Bounds b(Vector3::Zero(), Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(b.ClosestPoint(Vector3(5.0f, 0.5f, -3.0f)), Vector3(1.0f, 0.5f, -1.0f));
    EXPECT_EQ(b.ClosestPoint(Vector3(0.2f, 0.3f, 0.4f)), Vector3(0.2f, 0.3f, 0.4f));
    // The nearest point is (1, 1, 0), so the offset is (3, 4, 0) and 9 + 16 = 25.
    EXPECT_EQ(b.SqrDistance(Vector3(4.0f, 5.0f, 0.0f)), 25.0f);
    EXPECT_EQ(b.SqrDistance(Vector3(0.5f, 0.0f, 0.0f)), 0.0f);
}

}  // namespace
}  // namespace platform
