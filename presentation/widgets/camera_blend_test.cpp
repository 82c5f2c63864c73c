/*
 * Exercises camera blends step by step and the viewport-to-plane projection, using real camera
 * components in a test world. The fixture makes cameras and snapshots that differ only in position
 * and field of view, so the expected values can be worked out by hand.
 */
#include "presentation/widgets/camera_blend.h"

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::Vector3;

namespace {

class CameraBlendTest : public ::testing::Test {
protected:
    platform::Camera* MakeCamera(Vector3 position, float fieldOfView) {
        auto* camera = platform::SceneObject::Create("Camera")->AddComponent<platform::Camera>();
        camera->GetTransform()->SetPosition(position);
        camera->SetFieldOfView(fieldOfView);
        return camera;
    }
    // Rotation and clip planes keep their defaults, so a blend between two of these moves only
    // position and field of view.
    CameraState State(Vector3 position, float fieldOfView) {
        CameraState state;
        state._pPosition(position);
        state._pFieldOfView(fieldOfView);
        return state;
    }

    platform::testing::World world;
};

TEST_F(CameraBlendTest, StepsAlongTheCurveAndReportsEveryStepFromTheEnd) {
    platform::Camera* camera = MakeCamera({}, 60.0f);
    int completions = 0;
    CameraBlend blend(camera, State({0, 0, 0}, 40.0f), State({4, 0, 0}, 80.0f), 1.0f, Easing::EaseType::Linear,
                      [&] { ++completions; });
    EXPECT_EQ(camera->FieldOfView(), 40.0f) << "the start is applied at once";
    // Each step adds a quarter of the duration, so x goes 1, 2, 3, 4 on the way from 0 to 4. The
    // clock reaches 1 on the fourth step, which makes the first completion call.
    for (int step = 1; step <= 4; ++step) {
        blend.Update(0.25f);
        EXPECT_FLOAT_EQ(camera->GetTransform()->Position().x, static_cast<float>(step));
        EXPECT_EQ(completions, step == 4 ? 1 : 0);
    }
    // The clock is already at its end: the camera stays put, but the callback runs a second time.
    blend.Update(0.25f);
    EXPECT_EQ(completions, 2);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 80.0f);
}

// EaseOutBack passes its end value before settling, so this relies on the snapshot blend clamping
// the fraction to 1.
TEST_F(CameraBlendTest, AnOvershootingCurveStopsAtTheTarget) {
    platform::Camera* camera = MakeCamera({}, 60.0f);
    CameraBlend blend(camera, State({0, 0, 0}, 60.0f), State({1, 0, 0}, 60.0f), 1.0f, Easing::EaseType::EaseOutBack,
                      nullptr);
    float highest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        blend.Update(0.05f);
        highest = std::max(highest, camera->GetTransform()->Position().x);
    }
    EXPECT_LE(highest, 1.0f);
    EXPECT_FLOAT_EQ(camera->GetTransform()->Position().x, 1.0f);
}

TEST_F(CameraBlendTest, FollowsAMovingTargetAndAnEmptyBlendDoesNothing) {
    platform::Camera* camera = MakeCamera({}, 60.0f);
    platform::Camera* target = MakeCamera({5, 0, 0}, 50.0f);
    CameraBlend blend(camera, CameraState(*camera), CameraState(*target), 0.5f, Easing::EaseType::EaseInOut, nullptr);
    blend.Update(*target, 0.3f);
    target->GetTransform()->SetPosition({7, 1, 0});
    target->SetFieldOfView(45.0f);
    // 0.3 + 0.3 is cut to the duration of 0.5, so the blend is at its end and must match the state
    // the target has now, not the one it had at construction.
    blend.Update(*target, 0.3f);
    EXPECT_EQ(camera->GetTransform()->Position(), Vector3(7, 1, 0));
    EXPECT_EQ(camera->FieldOfView(), 45.0f);

    CameraBlend empty;
    empty.Update(1.0f);
    empty.Update(*target, 1.0f);
    // Both overloads return before the clock moves when there is no camera.
    EXPECT_EQ(empty._pClock(), 0.0f);
}

TEST_F(CameraBlendTest, ViewPointsMeetAPlaneAheadOnly) {
    platform::Camera* camera = MakeCamera({0, 0, 0}, 60.0f);
    Vector3 point{9, 9, 9};
    // The centre ray runs along +z. With normal (0, 0, -1) and distance 10 the plane satisfies -z
    // + 10 = 0, so they meet at z = 10.
    EXPECT_TRUE(CameraUtils::ViewToWorldPositionOnPlane(camera, {0.5f, 0.5f}, platform::Plane({0, 0, -1}, 10.0f), point));
    EXPECT_NEAR(point.z, 10.0f, 1e-4f);
    EXPECT_NEAR(point.x, 0.0f, 1e-4f);
    // A distance of -10 moves the plane to z = -10, behind the camera, and the earlier hit must be
    // replaced by zero.
    EXPECT_FALSE(CameraUtils::ViewToWorldPositionOnPlane(camera, {0.5f, 0.5f}, platform::Plane({0, 0, -1}, -10.0f), point));
    EXPECT_EQ(point, Vector3::Zero());
    // This plane's normal is at right angles to the ray, so the two are parallel.
    EXPECT_FALSE(CameraUtils::ViewToWorldPositionOnPlane(camera, {0.5f, 0.5f}, platform::Plane({1, 0, 0}, 0.0f), point));
    EXPECT_FALSE(CameraUtils::ViewToWorldPositionOnPlane(nullptr, {0.5f, 0.5f}, platform::Plane({0, 0, -1}, 10.0f), point));
}

}  // namespace
