/*
 * Checks the rise and fall of analog buttons at two levels. The core tests pass time steps by
 * hand; the component tests press buttons and let the world's ticks supply the frame time. A last
 * test sets and reads the parameters through the type registry, as scene data would.
 */
#include "app/input/analog_button.h"

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/ui/ui_systems.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::AnimationCurve;
using platform::Keyframe;

namespace {

// The up curve ends at 2 and has a steep tangent, so at the same time it differs from the linear
// down curve and a test can tell which one was sampled.
AnalogButtonParams MakeParams() {
    AnalogButtonParams params;
    params._pDownTime(0.5f);
    params._pUpTime(1.0f);
    params._pDownCurve() = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    params._pUpCurve() = AnimationCurve({Keyframe(0.0f, 0.0f, 0.0f, 0.0f), Keyframe(1.0f, 2.0f, 5.0f, 0.0f)});
    return params;
}

TEST(AnalogButtonCoreTest, RunsTheDownCurveWhileHeldAndTheUpCurveBackAfterRelease) {
    AnalogButtonCore core;
    const AnalogButtonParams params = MakeParams();
    core.SetParams(params);
    core.Update(true, 0.25f);
    // 0.25 s of a 0.5 s down time is half way.
    EXPECT_EQ(core._pValue(), params._pDownCurve().Evaluate(0.5f));
    core.Update(true, 10.0f);
    EXPECT_EQ(core._pValue(), params._pDownCurve().Evaluate(1.0f)) << "capped at 1";
    core.Update(false, 0.75f);
    EXPECT_EQ(core._pValue(), params._pUpCurve().Evaluate(0.25f)) << "from 1 back down at 1 per up time";
    core.Update(false, 10.0f);
    EXPECT_EQ(core._pValue(), params._pUpCurve().Evaluate(0.0f));

    // The time is back at 0 here. The press takes it to 0.5 and the release takes off 0.25,
    // leaving 0.25 rather than starting from 1.
    core.Update(true, 0.25f);
    core.Update(false, 0.25f);
    EXPECT_EQ(core._pValue(), params._pUpCurve().Evaluate(0.25f)) << "a half press falls from where it got";
}

TEST(AnalogButtonCoreTest, ZeroTimesJumpAndCopiesDoNotShareCurves) {
    AnalogButtonParams params = MakeParams();
    params._pDownTime(0.0f);
    // A negative time acts like zero: the value jumps even with a step of 0.
    params._pUpTime(-1.0f);
    AnalogButtonCore core;
    core.SetParams(params);
    // Replaced after SetParams; a shared curve would give 7 below.
    params._pDownCurve() = AnimationCurve::Constant(0.0f, 1.0f, 7.0f);
    core.Update(true, 0.0f);
    EXPECT_EQ(core._pValue(), 1.0f) << "the core kept its own copy of the linear curve";
    core.Update(false, 0.0f);
    EXPECT_EQ(core._pValue(), 0.0f);
    core.Update(true, 0.0f);
    core.SetFullyUp();
    EXPECT_EQ(core._pValue(), MakeParams()._pUpCurve().Evaluate(0.0f));
}

class AnalogButtonTest : public ::testing::Test {
protected:
    // Sets _params before any tick, because Start copies them into the core.
    AnalogButton* Make(const char* name) {
        auto* button = platform::SceneObject::Create(name)->AddComponent<AnalogButton>();
        button->_params = MakeParams();
        return button;
    }
    platform::testing::World world;
};

TEST_F(AnalogButtonTest, TakesItsParamsOnTheFirstFrameAndFollowsTheFrameTime) {
    AnalogButton* button = Make("b");
    // This tick runs Start. Pressing before it would use the core's default times of 0 and jump to
    // the end.
    world.Tick(0.25);
    button->OnPressed();
    // The press itself moves no time, so the value is still at the start of the down curve.
    EXPECT_EQ(button->_pValue(), 0.0f);
    world.Tick(0.25);
    EXPECT_EQ(button->_pValue(), button->_params._pDownCurve().Evaluate(0.5f));
    button->OnReleased();
    world.Tick(0.25);
    // From 0.5, a tick of 0.25 s over an up time of 1 s gives 0.25.
    EXPECT_EQ(button->_pValue(), button->_params._pUpCurve().Evaluate(0.25f));
}

TEST_F(AnalogButtonTest, AHeldOppositeButtonResetsThisOne) {
    AnalogButton* left = Make("left");
    AnalogButton* right = Make("right");
    left->_oppositeButton = right;
    world.Tick(0.25);
    left->OnPressed();
    world.Tick(0.25);
    left->OnReleased();
    // Left stands at 0.5 here. Without the held opposite button the next tick would only bring it
    // down to 0.25.
    right->OnPressed();
    world.Tick(0.25);
    EXPECT_EQ(left->_pValue(), left->_params._pUpCurve().Evaluate(0.0f)) << "time back at 0 before the update";
}

TEST_F(AnalogButtonTest, AToggleFlipsOnPressAndIgnoresRelease) {
    AnalogButton* toggle = Make("toggle");
    toggle->_isToggle = true;
    world.Tick(0.25);
    toggle->OnPressed();
    world.Tick(0.25);
    toggle->OnReleased();
    EXPECT_EQ(toggle->_pValue(), toggle->_params._pDownCurve().Evaluate(0.5f));
    toggle->OnPressed();
    // The second press changes to the up curve at once, while the time stays at 0.5.
    EXPECT_EQ(toggle->_pValue(), toggle->_params._pUpCurve().Evaluate(0.5f));
}

TEST_F(AnalogButtonTest, SceneDataReachesTheParamsCurvesAsKeyLists) {
    platform::RegisterUiTypes();
    AnalogButtonParams::RegisterType();
    AnalogButton::RegisterType();
    const platform::TypeInfo* type = platform::Types::Find("VexloEngine.AnalogButton");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(type->FindMember("_oppositeButton"), nullptr);

    AnalogButtonParams params;
    const platform::Instance instance = platform::Instance::Of(params);
    // Each key is time, value, in tangent, out tangent, so this curve reaches 3 at time 1.
    const std::vector<platform::Vector4> keys{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}};
    ASSERT_TRUE(instance.Set("_upCurve", platform::Value(keys)));
    ASSERT_TRUE(instance.Set("_upTime", platform::Value(2.0f)));
    EXPECT_EQ(params._pUpTime(), 2.0f);
    EXPECT_EQ(params._pUpCurve().Evaluate(1.0f), 3.0f);
    // Reading goes back through the registered getter, which shows that the key list survives the
    // round trip.
    platform::Value read;
    ASSERT_TRUE(instance.Get("_upCurve", read));
    std::vector<platform::Vector4> back;
    ASSERT_TRUE(read.To(back));
    EXPECT_EQ(back, keys);
}

}  // namespace
