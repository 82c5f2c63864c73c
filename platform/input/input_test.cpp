/*
 * Checks frame by frame how injected events show up in the input queries. A test queues events
 * through InputSimulator, runs a frame with world.Tick, which applies them, and reads the result
 * through Input; keys and touches therefore show nothing before the next tick. Both classes are
 * static and share one state, so nothing is passed between them here. Logged errors are collected
 * beside it, and their number shows whether a bad name or index was refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/testing/world.h"
#include "platform/ui/ui_systems.h"

using namespace platform;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallUiSystems();
        Log::MessageReceived().Add([this](const std::string& message, const std::string&, LogType type) {
            // Only errors are kept, so other kinds of message do not disturb the counts the tests
            // expect.
            if (type == LogType::Error) errors.push_back(message);
        });
    }
    std::vector<std::string> errors;  // before the world, whose teardown may still log
    platform::testing::World world;
};

// The three answers for one key in one frame, compared together so that a stray edge fails as
// surely as a missing one.
struct KeyState {
    bool down, held, up;
    bool operator==(const KeyState&) const = default;
};

// Fills the members by position, so the calls must stay in the order down, held, up.
KeyState Read(KeyCode key) { return {Input::GetKeyDown(key), Input::GetKey(key), Input::GetKeyUp(key)}; }

TEST_F(InputTest, KeyPressIsDownForOneFrameThenUpForOneFrame) {
    InputSimulator::PressKey(KeyCode::Escape);
    EXPECT_EQ(Read(KeyCode::Escape), (KeyState{false, false, false})) << "nothing before the input step";
    world.Tick();
    EXPECT_EQ(Read(KeyCode::Escape), (KeyState{true, true, false}));
    EXPECT_TRUE(Input::GetKeyDown("escape")) << "the back key arrives as escape";
    EXPECT_TRUE(Input::AnyKeyDown());
    world.Tick();
    EXPECT_EQ(Read(KeyCode::Escape), (KeyState{false, false, true}));
    world.Tick();
    EXPECT_EQ(Read(KeyCode::Escape), (KeyState{false, false, false}));
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, AReleaseInjectedInThePressFrameWaitsForTheNextFrame) {
    InputSimulator::KeyDown(KeyCode::Space);
    InputSimulator::KeyUp(KeyCode::Space);
    InputSimulator::KeyDown(KeyCode::A);  // after the deferred event: waits too, keeping order
    world.Tick();
    EXPECT_EQ(Read(KeyCode::Space), (KeyState{true, true, false}));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    // The second step takes both waiting events, since they concern different keys and neither
    // undoes the other.
    world.Tick();
    EXPECT_EQ(Read(KeyCode::Space), (KeyState{false, false, true}));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

TEST_F(InputTest, KeyNames) {
    InputSimulator::KeyDown(KeyCode::LeftShift);
    InputSimulator::KeyDown(KeyCode::F12);
    InputSimulator::KeyDown(KeyCode::Alpha7);
    world.Tick();
    EXPECT_TRUE(Input::GetKey("left shift"));
    EXPECT_TRUE(Input::GetKey("f12"));
    EXPECT_TRUE(Input::GetKey("7"));
    // This lookup and the next fail and log one error each, which makes the 2 below; f13 is past
    // the last function key.
    EXPECT_FALSE(Input::GetKey("f13"));
    EXPECT_FALSE(Input::GetKey("Escape")) << "names are lower case";
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(InputTest, TapDrivesTheTouchPhasesAndTheSimulatedMouse) {
    InputSimulator::Tap({100.0f, 200.0f});
    world.Tick();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(100.0f, 200.0f, 0.0f));
    world.Tick();
    // The finger stays listed for the frame in which it ends, so the count drops to 0 only a tick
    // later.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    world.Tick();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(InputSimulator::PendingFrames(), 0);
}

TEST_F(InputTest, DragMovesOneStepAFrameWithDeltas) {
    InputSimulator::Drag({0.0f, 0.0f}, {30.0f, 60.0f}, 3, 4);
    std::vector<TouchPhase> phases;
    std::vector<Vector2> deltas;
    // Five frames: one down, three moves and one up. Each move covers a third of (30, 60), which
    // is (10, 20).
    for (int frame = 0; frame < 5; ++frame) {
        world.Tick();
        ASSERT_EQ(Input::TouchCount(), 1);
        const Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 4);
        phases.push_back(t.phase);
        deltas.push_back(t.deltaPosition);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                               TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(deltas[1], Vector2(10.0f, 20.0f));
    EXPECT_EQ(deltas[3], Vector2(10.0f, 20.0f));
    // The finger lifts where the last move ended, so the final frame adds no movement.
    EXPECT_EQ(deltas[4], Vector2::Zero());
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(30.0f, 60.0f));
}

TEST_F(InputTest, GetTouchOutOfRangeIsLoggedAndDefault) {
    const Touch t = Input::GetTouch(0);
    // A default touch also has finger 0, so it is the error count that shows the index was
    // refused.
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(Input::GetMouseButton(3));
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(InputTest, KeyAxesEaseAndSnapWhileRawAxesJump) {
    InputSimulator::KeyDown(KeyCode::RightArrow);
    // Easing runs at 3 units a second: 0.1 s gives 0.3, and the next 0.5 s would add 1.5 but stops
    // at 1.
    world.Tick(0.1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.3f);
    world.Tick(0.5);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "capped at 1";
    // Turning round starts from 0, not from +1.
    InputSimulator::KeyUp(KeyCode::RightArrow);
    InputSimulator::KeyDown(KeyCode::A);
    world.Tick(0.1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // 0.1 s from 0 towards -1 gives -0.3; easing down from 1 would still read 0.7.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.3f);
    InputSimulator::KeyUp(KeyCode::A);
    // With no key held the value returns to 0 at the same speed: -0.3 plus 0.05 times 3 is -0.15.
    world.Tick(0.05);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.15f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputTest, AStickOnAnAxisWinsWhenItIsPushedFurther) {
    InputSimulator::SetAxis("Vertical", 0.9f);
    world.Tick();
    // A stick value is read as given, without easing, so one tick is enough for the full 0.9.
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.9f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.9f);
    InputSimulator::KeyDown(KeyCode::S);
    world.Tick();
    // The key counts as -1, whose magnitude beats the 0.9 still set on the stick.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(InputTest, GyroscopeReportsOnlyWhileEnabled) {
    InputSimulator::SetGyroscope({0.0f, 0.0f, 0.9f}, Quaternion::Euler(10.0f, 0.0f, 0.0f));
    // No tick is needed in this test: the sensor values are stored at once, even while disabled,
    // and enabling only lets the getters show them.
    EXPECT_EQ(Input::Gyro().Gravity(), Vector3::Zero());
    Input::Gyro().SetEnabled(true);
    EXPECT_EQ(Input::Gyro().Gravity(), Vector3(0.0f, 0.0f, 0.9f));
    EXPECT_TRUE(Input::Gyro().Attitude() == Quaternion::Euler(10.0f, 0.0f, 0.0f));
}

// The test before this one leaves the gyroscope on, so when tests share a process this one passes
// only if the static state is cleared between them.
TEST_F(InputTest, StateStartsCleanInEveryTest) {
    EXPECT_FALSE(Input::Gyro().Enabled());
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(InputSimulator::PendingFrames(), 0);
}

}  // namespace
