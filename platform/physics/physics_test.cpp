/*
 * Exercises ray casts and layer names on small scenes whose distances can be worked out by hand.
 * Each test builds objects through the fixture's Make, casts through Physics and checks the
 * reported collider, distance or normal. Later checks in a test reuse its earlier objects, so the
 * order of statements matters.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/physics/layer_mask.h"
#include "platform/testing/world.h"

namespace platform {
namespace {

// The leading :: is needed because plain testing, inside this namespace, finds platform::testing.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallPhysicsSystems(); }
    template <typename T>
    T* Make(const char* name, Vector3 position, int layer = 0) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform()->SetPosition(position);
        o->SetLayer(layer);
        return o->AddComponent<T>();
    }
    testing::World world;
    // Starts at y = 10 and points straight down, so a hit's distance is 10 minus the height of the
    // surface.
    const Ray down{Vector3(0, 10, 0), Vector3(0, -1, 0)};
};

TEST_F(PhysicsTest, NearestHitWithPointNormalAndDistance) {
    auto* ground = Make<PlaneCollider>("Ground", {0, 0, 0});
    auto* box = Make<BoxCollider>("Box", {0, 2, 0});
    box->SetSize({2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_EQ(hit.collider, box);
    // The box's top is at 2 + 1 = 3, and 10 - 3 = 7.
    EXPECT_FLOAT_EQ(hit.distance, 7.0f);
    EXPECT_EQ(hit.point, Vector3(0, 3, 0));
    EXPECT_EQ(hit.normal, Vector3(0, 1, 0));
    EXPECT_EQ(hit.GetTransform(), box->GetTransform());

    const std::vector<RaycastHit> all = Physics::RaycastAll(down);
    ASSERT_EQ(all.size(), 2u);
    // The ground was created first, so this order comes from sorting by distance.
    EXPECT_EQ(all[0].collider, box);
    EXPECT_EQ(all[1].collider, ground);
    EXPECT_FLOAT_EQ(all[1].distance, 10.0f);
    EXPECT_EQ(box->GetBounds(), Bounds(Vector3(0, 2, 0), Vector3(2, 2, 2)));
}

TEST_F(PhysicsTest, LayerMasksMaxDistanceAndSwitches) {
    EXPECT_TRUE(LayerMask::SetLayerName(8, "Ground"));
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Mine"));
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::LayerToName(2), "Ignore Raycast");
    // Bits 8 and 4 are set, while the unknown name contributes nothing.
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Water", "Nope"}), (1 << 8) | (1 << 4));
    Make<PlaneCollider>("Ground", {0, 0, 0}, 8);
    auto* sphere = Make<SphereCollider>("Ball", {0, 5, 0}, 2);  // Ignore Raycast
    sphere->SetRadius(1.0f);
    RaycastHit hit;
    // The ground is exactly 10 away: the limit is inclusive, and 9.99 just misses it.
    EXPECT_TRUE(Physics::Raycast(down, hit, 10.0f, LayerMask::GetMask({"Ground"})));
    EXPECT_FALSE(Physics::Raycast(down, hit, 9.99f, LayerMask::GetMask({"Ground"})));
    EXPECT_FALSE(Physics::Raycast(down, hit, 100.0f, LayerMask::GetMask({"Water"})));
    // The default mask leaves out "Ignore Raycast"; an explicit one does not.
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_FLOAT_EQ(hit.distance, 10.0f);
    ASSERT_TRUE(Physics::Raycast(down, hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider, sphere);
    // The ball's top is at 5 + 1 = 6, so it is hit after 4, ahead of the ground.
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    sphere->SetIsTrigger(true);
    // A limit of 9 keeps the ground at 10 out of reach here and below, so a miss shows that the
    // ball itself was skipped.
    EXPECT_FALSE(Physics::Raycast(down, hit, 9.0f, Physics::AllLayers, QueryTriggerInteraction::Ignore));
    // Undone before the next switch, so that each check has a single cause.
    sphere->SetIsTrigger(false);
    sphere->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(down, hit, 9.0f, Physics::AllLayers));
    sphere->SetEnabled(true);
    sphere->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(down, hit, 9.0f, Physics::AllLayers));
    // Runs the hook installed in SetUp, which takes the name of layer 8 away again.
    Runtime::Reset();
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
}

TEST_F(PhysicsTest, RotatedScaledShapesQuadsAndRaysFromInside) {
    auto* box = Make<BoxCollider>("Box", {0, 0, 0});
    box->GetTransform()->SetRotation(Quaternion::Euler(0, 45, 0));
    // The scale makes the box 2 by 2 in XZ, and the 45 degree turn points a corner along x at the
    // square root of 2.
    box->GetTransform()->SetLocalScale({2, 1, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({-5, 0, 0}, {1, 0, 0}), hit));
    EXPECT_NEAR(hit.distance, 5.0f - 1.41421356f, 1e-5f);            // the rotated box's corner
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));  // starts inside

    auto* quad = Make<PlaneCollider>("Quad", {10, 0, 0});
    // Covers x from 9 to 11 and z from -2 to 2, so x = 10.9 with z = 1.9 is inside and x = 11.1 is
    // outside.
    quad->SetQuad({2, 4});
    EXPECT_TRUE(Physics::Raycast(Ray({10.9f, 5, 1.9f}, {0, -1, 0}), hit));
    EXPECT_EQ(hit.collider, quad);
    EXPECT_FALSE(Physics::Raycast(Ray({11.1f, 5, 0}, {0, -1, 0}), hit));
    ASSERT_TRUE(Physics::Raycast(Ray({10, -5, 0}, {0, 1, 0}), hit));  // from below
    EXPECT_EQ(hit.normal, Vector3(0, -1, 0));

    auto* ball = Make<SphereCollider>("Ball", {0, 0, 20});
    ball->GetTransform()->SetLocalScale({1, 3, 1});
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, 1}), hit));
    // The near side is at 20 - 1.5 = 18.5, which is 8.5 from the start at z = 10.
    EXPECT_FLOAT_EQ(hit.distance, 8.5f);  // radius 0.5 x the largest scale 3
}

}  // namespace
}  // namespace platform
