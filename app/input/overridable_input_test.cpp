/*
 * Checks the replaceable input and the simulated press, both through an event system and by direct
 * reads. Tests that need the toolkit call MakeUi, whose module brings the shared input; the others
 * create inputs by hand or go without one. Ticking the world makes the event system poll, so a
 * press attempt shows up as button state and click counts over two ticks.
 */
#include "app/input/overridable_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui_test_support.h"

using namespace VexloEngine;
using platform::Touch;
using platform::TouchPhase;

namespace {

class OverridableInputTest : public platform::testing::UiTest {
protected:
    // An event system reading through an OverridableInputModule, and a button under (540, 960).
    void MakeUi() {
        platform::EventSystem* events = MakeEventSystem();
        module = events->GetSceneObject()->AddComponent<OverridableInputModule>();
        platform::Canvas* canvas = MakeCanvas("Canvas");
        button = MakeButton("Button", canvas->GetTransform(), {540, 960}, {200, 100});
        button->OnClick().Add([this] { ++clicks; });
    }

    OverridableInputModule* module = nullptr;
    platform::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(OverridableInputTest, TheFirstLiveInputIsTheInstanceAndOverridesReplaceTouches) {
    auto* first = platform::SceneObject::Create("A")->AddComponent<OverridableInput>();
    auto* second = platform::SceneObject::Create("B")->AddComponent<OverridableInput>();
    EXPECT_EQ(OverridableInput::_pInstance(), first);
    EXPECT_EQ(first->TouchCount(), 0);

    first->_pGetTouchCountOverride([] { return 3; });
    first->_pGetTouchOverride([](int index) {
        Touch touch;
        touch.fingerId = 10 + index;
        return touch;
    });
    EXPECT_EQ(first->TouchCount(), 3);
    // Index 2 reaches the override unchanged: 10 + 2 = 12.
    EXPECT_EQ(first->GetTouch(2).fingerId, 12);

    // Its OnDestroy empties the slot. The second input met a taken slot in its Awake, and nothing
    // sets the slot again.
    platform::Object::DestroyImmediate(first->GetSceneObject());
    EXPECT_EQ(OverridableInput::_pInstance(), nullptr) << "the second one does not take over";
    (void)second;
}

TEST_F(OverridableInputTest, TheModuleReadsThroughAnInputOnItsObject) {
    MakeUi();
    auto* input = module->GetSceneObject()->GetComponent<OverridableInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(module->GetInput(), input);
    EXPECT_EQ(OverridableInput::_pInstance(), input);
}

TEST_F(OverridableInputTest, APressAttemptIsAFingerDownAndUpOnTheButtonsCentre) {
    MakeUi();
    SimulateButtonPress::SimulateButtonPressAttempt(button);
    world.Tick();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(clicks, 0);
    world.Tick();
    EXPECT_EQ(clicks, 1);
    OverridableInput* input = OverridableInput::_pInstance();
    EXPECT_FALSE(input->_pGetTouchCountOverride());
    EXPECT_FALSE(input->_pGetTouchOverride());
    // With both overrides gone the extra tick reads the base input, so no further press begins.
    world.Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(OverridableInputTest, ASecondAttemptReplacesTheFirstAndRunsItsOwnPolls) {
    MakeUi();
    OverridableInput* input = OverridableInput::_pInstance();
    SimulateButtonPress::SimulateButtonPressAttempt(button);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
    // The first attempt's counter stands at 1 here. The new attempt brings a counter at 0, so the
    // next read is Began again and the one after it Ended.
    SimulateButtonPress::SimulateButtonPressAttempt(button);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
    const Touch lifted = input->GetTouch(0);
    EXPECT_EQ(lifted.phase, TouchPhase::Ended);
    EXPECT_EQ(lifted.fingerId, 1);
    EXPECT_EQ(lifted.position, platform::Vector2(540.0f, 960.0f));
    EXPECT_EQ(input->TouchCount(), 0) << "real input is back";
}

TEST_F(OverridableInputTest, ADirectPressClicksAtOnceAndAnAttemptNeedsAnInput) {
    // Built without MakeUi: no module means no input component, so the shared instance is null and
    // the attempt logs instead of pressing.
    platform::Canvas* canvas = MakeCanvas("Canvas");
    button = MakeButton("Button", canvas->GetTransform(), {540, 960}, {200, 100});
    button->OnClick().Add([this] { ++clicks; });
    SimulateButtonPress::SimulateButtonPressSuccess(button);
    EXPECT_EQ(clicks, 1);
    SimulateButtonPress::SimulateButtonPressAttempt(button);
    EXPECT_EQ(errors, std::vector<std::string>{"[SimulateButtonPress] Cannot simulate button press without OverridableInput"});
}

}  // namespace
