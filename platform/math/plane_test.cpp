/*
 * Checks planes and rays with axis-aligned cases whose distances can be worked out by hand:
 * construction, signed distance, facing and ray hits.
 */
#include "platform/math/plane.h"

#include <gtest/gtest.h>

#include "platform/math/ray.h"

namespace platform {
namespace {

TEST(PlaneTest, ConstructionAndSignedDistance) {
    // The normal of length 2 is scaled to (0, 1, 0) first, so the distance is -3, not -6.
    Plane p(Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(p.normal, Vector3::Up());
    EXPECT_EQ(p.distance, -3.0f);
    EXPECT_EQ(p.GetDistanceToPoint(Vector3(5.0f, 5.0f, 1.0f)), 2.0f);
    EXPECT_EQ(p.GetDistanceToPoint(Vector3(5.0f, 1.0f, 1.0f)), -2.0f);
    EXPECT_TRUE(p.GetSide(Vector3(0.0f, 4.0f, 0.0f)));
    // A point on the plane itself does not count as being on the positive side.
    EXPECT_FALSE(p.GetSide(Vector3(0.0f, 3.0f, 0.0f)));
    EXPECT_EQ(p.ClosestPointOnPlane(Vector3(1.0f, 10.0f, 2.0f)), Vector3(1.0f, 3.0f, 2.0f));

    Plane flipped = p.Flipped();
    EXPECT_EQ(flipped.normal, Vector3::Down());
    EXPECT_EQ(flipped.GetDistanceToPoint(Vector3(5.0f, 5.0f, 1.0f)), -2.0f);
}

TEST(PlaneTest, ThreePointsFaceTheClockwiseSide) {
    // Seen from -Z (looking forward), origin, up, right run clockwise.
    Plane p(Vector3::Zero(), Vector3::Up(), Vector3::Right());
    EXPECT_EQ(p.normal, Vector3::Back());
    EXPECT_EQ(p.distance, 0.0f);
    // The normal is again (0, 0, -1), so at z = 2 the distance is -(-1 * 2) = 2.
    Plane shifted(Vector3(0.0f, 0.0f, 2.0f), Vector3(0.0f, 1.0f, 2.0f), Vector3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(shifted.distance, 2.0f);
}

TEST(PlaneTest, Raycast) {
    Plane ground(Vector3::Up(), Vector3::Zero());
    float enter = 0.0f;
    // The ray normalises its direction, so dropping 5 at 45 degrees takes 5 / 0.7071 = 7.071.
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3(0.0f, -1.0f, 1.0f)), enter));
    EXPECT_NEAR(enter, 7.0710678f, 1e-5f);

    // Behind the origin: the distance is negative.
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3::Up()), enter));
    EXPECT_EQ(enter, -5.0f);

    // Preset to a non-zero value, so the 0 below proves that Raycast wrote it.
    enter = 1.0f;
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0.0f, 5.0f, 0.0f), Vector3::Forward()), enter));
    EXPECT_EQ(enter, 0.0f);
}

TEST(RayTest, DirectionIsNormalised) {
    Ray ray(Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(ray.direction, Vector3::Forward());
    EXPECT_EQ(ray.GetPoint(2.5f), Vector3(1.0f, 0.0f, 2.5f));
}

}  // namespace
}  // namespace platform
