/*
 * Runs pops by hand through UpdatePop, and through the world's ticks for the popper that removes
 * itself. The object's scale starts at 2 rather than 1, so a test can tell the stored scale
 * multiplied by the factor from the bare factor.
 */
#include "presentation/widgets/scale_popper.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::Vector3;

namespace {

class ScalePopperTest : public ::testing::Test {
protected:
    platform::SceneObject* MakeObject() {
        auto* object = platform::SceneObject::Create("Coin");
        object->GetTransform()->SetLocalScale({2, 2, 2});
        return object;
    }
    platform::testing::World world;
};

TEST_F(ScalePopperTest, ADefaultPopJumpsUpSettlesAndEndsOnce) {
    ScalePopper* popper = MakeObject()->AddComponent<ScalePopper>();
    std::string ends;
    popper->TriggerPop([&] { ends += "A"; });
    popper->TriggerPop([&] { ends += "B"; });
    popper->UpdatePop(0.01f);
    EXPECT_GT(popper->_pCurrentScale(), 1.9f) << "from the settling curve, near the top";
    EXPECT_EQ(popper->GetTransform()->LocalScale().x, 2.0f * popper->_pCurrentScale());
    // The default pop has no rise and settles in 0.2: the clock reads 0.11 here and 0.21 after the
    // next update, which ends it.
    popper->UpdatePop(0.1f);
    EXPECT_EQ(ends, "");
    popper->UpdatePop(0.1f);
    EXPECT_EQ(ends, "AB") << "one end, callbacks in the order they came";
    EXPECT_FALSE(popper->_pIsPopping());
    EXPECT_EQ(popper->GetTransform()->LocalScale(), Vector3(2, 2, 2));
    popper->UpdatePop(1.0f);
    EXPECT_EQ(ends, "AB");
}

TEST_F(ScalePopperTest, CurvesThatNeverComeBackStillEndOnTime) {
    struct Case {
        Easing::EaseType curve;
        float step;
    };
    // The first two curves take many small steps, one stopping short of its end value and one
    // overshooting it; the last case jumps past the whole pop in one step.
    for (const Case c : {Case{Easing::EaseType::EaseOutExpo, 0.01f}, Case{Easing::EaseType::EaseOutBack, 0.01f},
                         Case{Easing::EaseType::EaseInSine, 5.0f}}) {
        ScalePopper* popper = MakeObject()->AddComponent<ScalePopper>();
        popper->_unpopEasing = c.curve;
        int ends = 0;
        popper->TriggerPop([&] { ++ends; });
        // The bound of 100 steps makes a pop that never ends fail the count below instead of
        // hanging.
        for (int i = 0; i < 100 && popper->_pIsPopping(); ++i) {
            popper->UpdatePop(c.step);
            EXPECT_GE(popper->_pCurrentScale(), 1.0f);
            EXPECT_LE(popper->_pCurrentScale(), 2.0f);
        }
        EXPECT_EQ(ends, 1) << platform::ToString(c.curve);
        EXPECT_EQ(popper->_pCurrentScale(), 1.0f);
    }
}

TEST_F(ScalePopperTest, PopRemovesItsPopperAtTheEndOfTheFrame) {
    platform::SceneObject* object = MakeObject();
    int ended = 0;
    ScalePopper::Pop(object, 1.5f, 0.1f, 0.1f, Easing::EaseType::Linear, Easing::EaseType::EaseOutCircle,
                     [&] { ++ended; });
    world.Tick(0.05);
    // Halfway through a linear rise to 1.5 the factor is 1.25, so the scale is 2.5.
    EXPECT_GT(object->GetTransform()->LocalScale().x, 2.0f);
    // Rise and settling take 0.2 together, so this runs well past the end.
    world.Run(0.3, 0.05);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(object->GetComponent<ScalePopper>(), nullptr);
    EXPECT_EQ(object->GetTransform()->LocalScale(), Vector3(2, 2, 2));
}

}  // namespace
