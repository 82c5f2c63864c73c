/*
 * Exercises the camera controller in a simulated world: pointer input is queued or events are
 * raised, the world is ticked, and positions and flags are compared. The fixture builds a fresh
 * rig for each test and initialises the controller by hand, because Update does nothing until that
 * has finished. The waits for flights are a little longer than the flights themselves.
 */
#include "game/camera/camera_controller.h"

#include <gtest/gtest.h>

#include "game/game_test_support.h"
#include "platform/input/input.h"

using platform::InputSimulator;
using platform::Vector3;

namespace {

// A rig with an orthographic camera looking straight down.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        game_testing::RegisterTypes();
        platform::SceneObject* rig = platform::SceneObject::Create("Rig");
        // The rig stays inactive until the start position is set and the camera is attached, so
        // activation finds both in place.
        rig->SetActive(false);
        controller = rig->AddComponent<CameraController>();
        controller->_startPosition = {0.0f, 4.0f, 20.0f};
        camera = game_testing::MakeTopDownCamera(rig->GetTransform());
        rig->SetActive(true);
        controller->OnStartInitialising();
    }
    void Drag(platform::Vector2 from, platform::Vector2 to, int moves) {
        InputSimulator::Drag(from, to, moves);
        while (InputSimulator::PendingFrames() > 0) world.Tick();
        world.Tick();
    }
    // Members are constructed before the constructor body runs, so the scene objects made there
    // already have a world.
    platform::testing::World world;
    CameraController* controller = nullptr;
    platform::Camera* camera = nullptr;
};

TEST_F(CameraTest, DragsMoveTheRigWithinItsBounds) {
    EXPECT_EQ(controller->GetTransform()->Position(), Vector3(0.0f, 4.0f, 20.0f));
    Drag({100.0f, 100.0f}, {2000.0f, 100.0f}, 10);
    // Long enough for the glide to die out: its weight grows by 0.15 a second and reaches 1 after
    // about 6.7 seconds.
    world.Run(8.0);
    const Vector3 position = controller->GetTransform()->Position();
    EXPECT_GE(position.x, -32.0f);
    EXPECT_LE(position.x, 3.5f);
    EXPECT_EQ(position.x, -32.0f) << "dragging right moves the view left to its edge";
    EXPECT_GE(position.z, 8.5f);
    EXPECT_LE(position.z, 30.0f);
}

TEST_F(CameraTest, SmallMovesDoNotCountAsADrag) {
    // Holds ground units per pixel: a view 40 units high over, say, 1000 pixels gives 0.04, so 0.1
    // units take 2.5 pixels. Squared, 0.1 is 0.01, under the drag threshold of 0.02.
    const float pixelsPerUnit = 2.0f * 20.0f / static_cast<float>(camera->PixelHeight());
    const float small = 0.1f / pixelsPerUnit;  // 0.1 ground units a frame
    InputSimulator::Drag({200.0f, 200.0f}, {200.0f + 5.0f * small, 200.0f}, 5);
    bool dragging = false;
    while (InputSimulator::PendingFrames() > 0) {
        world.Tick();
        dragging = dragging || controller->_pIsDragging();
    }
    EXPECT_FALSE(dragging);
}

TEST_F(CameraTest, FocusFliesInAndBackAndIgnoresASecondRequest) {
    platform::SceneObject* point = platform::SceneObject::Create("CameraPoint");
    point->GetTransform()->SetPosition({10.0f, 30.0f, 5.0f});
    point->GetTransform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
    const Vector3 origin = camera->GetTransform()->Position();
    int reached = 0;
    CameraController::_OnCameraMoveToUIPosition().Raise(point->GetTransform(), [&] { ++reached; });
    // Adds 10 so that an accepted second request would show in the sum; a total of 1 means that
    // only the first callback ran.
    CameraController::_OnCameraMoveToUIPosition().Raise(point->GetTransform(), [&] { reached += 10; });
    EXPECT_TRUE(controller->_pIsCameraFocusOnArea());
    world.Run(0.7);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(camera->OrthographicSize(), 12.0f);
    EXPECT_LT((camera->GetTransform()->Position() - point->GetTransform()->Position()).Magnitude(), 0.001f);
    controller->ResetCameraPosition();
    EXPECT_TRUE(controller->_pIsCameraFocusOnArea()) << "until the return completes";
    world.Run(0.7);
    EXPECT_FALSE(controller->_pIsCameraFocusOnArea());
    EXPECT_LT((camera->GetTransform()->Position() - origin).Magnitude(), 0.001f);
    EXPECT_EQ(CameraController::GetCameraXToFocusOnWorldPos(40.0f), 7.0f);
}

TEST_F(CameraTest, TheViewReturnsOverTheRigWhenTheRigMovedWhileZoomedIn) {
    platform::SceneObject* point = platform::SceneObject::Create("CameraPoint");
    point->GetTransform()->SetPosition({10.0f, 30.0f, 5.0f});
    point->GetTransform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
    const Vector3 offset = camera->GetTransform()->LocalPosition();
    CameraController::_OnCameraMoveToUIPosition().Raise(point->GetTransform(), [] {});
    world.Run(0.7);
    // The destination lies inside the drag limits, so the clamp that resumes after the return
    // leaves the rig there.
    controller->FtueMoveCamera({-11.0f, 4.0f, 25.0f}, {});
    world.Run(1.0);
    controller->ResetCameraPosition();
    world.Run(0.7);
    EXPECT_LT((camera->GetTransform()->LocalPosition() - offset).Magnitude(), 0.001f);
    EXPECT_LT((camera->GetTransform()->Position() - (Vector3(-11.0f, 4.0f, 25.0f) + offset)).Magnitude(), 0.001f);
}

TEST_F(CameraTest, AButtonPressPausesDraggingBriefly) {
    CameraController::_OnUIButtonPressed().Raise();
    const Vector3 before = controller->GetTransform()->Position();
    InputSimulator::Drag({100.0f, 100.0f}, {140.0f, 100.0f}, 3);
    // The pause lasts 0.2 seconds, and the five ticks must stay within it for the rig to remain
    // still.
    for (int i = 0; i < 5; ++i) world.Tick();
    EXPECT_EQ(controller->GetTransform()->Position(), before);
}

}  // namespace
