/*
 * Checks curve evaluation directly and clip playback through Animation components in a simulated
 * world. The fixture builds an object with one child, a receiver that records events, and two
 * clips parsed from JSON. Each playback test then advances the world and compares the child's
 * state or the recorded events with values worked out from the keys.
 */
#include "platform/anim/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animation_systems.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace platform {
namespace {

TEST(AnimationCurveTest, HermiteBetweenKeysAndHeldOutside) {
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(3.0f), 4.0f);
    // Flat tangents: h01(t) = 3t^2 - 2t^3, so a quarter of the way gives 0.15625.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // The infinite out tangent makes a step, so the value is still 1 just before the key at 1.
    AnimationCurve step({{0.0f, 1.0f, 0.0f, Mathf::Infinity}, {1.0f, 5.0f}});
    EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    // A long curve at a NaN time reads no key past its last.
    std::vector<Keyframe> many;
    // Twelve keys exceed kShortCurve, so this curve takes the binary search. Flat tangents still
    // give 9.5 halfway between 9 and 10.
    for (int i = 0; i < 12; ++i) many.emplace_back(static_cast<float>(i), static_cast<float>(i));
    const AnimationCurve ramp(many);
    EXPECT_FLOAT_EQ(ramp.Evaluate(9.5f), 9.5f);
    EXPECT_TRUE(std::isnan(ramp.Evaluate(std::nanf(""))));
    AnimationCurve added;
    EXPECT_EQ(added.AddKey(1.0f, 2.0f), 0);
    // The earlier key goes in front, hence index 0 again. The next call finds a key already at
    // time 1 and is refused.
    EXPECT_EQ(added.AddKey(0.0f, 1.0f), 0);
    EXPECT_EQ(added.AddKey(1.0f, 3.0f), -1);
    EXPECT_FLOAT_EQ(added.Duration(), 1.0f);
}

// Records each event as function:string, so an event without a string ends in a bare colon.
// Returning true marks it as handled, which avoids the error for an event no receiver takes.
class Doors : public Behaviour, public AnimationEventReceiver {
public:
    std::vector<std::string> events;
    bool OnAnimationEvent(const AnimationEvent& event) override {
        events.push_back(event.functionName + ":" + event.stringParameter);
        return true;
    }
};

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAnimationSystems();
        object = SceneObject::Create("Train");
        // The child's name must match the path used by the curves below.
        door = SceneObject::Create("Door", object->GetTransform());
        doors = object->AddComponent<Doors>();
        open = AnimationClip::FromJson(R"({"name": "Open", "length": 1, "wrapMode": "Once",
            "curves": [{"path": "Door", "property": "localPosition.x", "keys": [[0, 0, 2, 2], [1, 2, 2, 2]]}],
            "events": [{"time": 0, "function": "Begin"}, {"time": 1, "function": "Opened", "string": "wide"}]})");
        spin = AnimationClip::FromJson(R"({"name": "Spin", "length": 0.5, "wrapMode": "Loop",
            "events": [{"time": 0.25, "function": "Tick"}]})");
        ASSERT_TRUE(open && spin);
    }

    Animation* MakeAnimation(bool playAutomatically) {
        auto* a = object->AddComponent<Animation>();
        a->SetPlayAutomatically(playAutomatically);
        a->SetClip(open);
        a->AddClip(spin);
        return a;
    }

    testing::World world;
    SceneObject* object = nullptr;
    SceneObject* door = nullptr;
    Doors* doors = nullptr;
    AnimationClip* open = nullptr;
    AnimationClip* spin = nullptr;
};

TEST_F(AnimationTest, PlaysAutomaticallyAtStartAndStopsAtTheEndOfAOnceClip) {
    Animation* a = MakeAnimation(true);
    EXPECT_EQ(a->GetClipCount(), 2);
    world.Tick(0.1);  // Start plays; the first step runs in the same frame
    EXPECT_TRUE(a->IsPlaying("Open"));
    // The curve has slope 2 throughout, so it is a straight line and 0.1 seconds gives 0.2.
    EXPECT_NEAR(door->GetTransform()->LocalPosition().x, 0.2f, 1e-5f);
    // Together with the first tick this reaches the clip's length of 1. The end point counts, so
    // Opened fires and the door rests at the last key.
    world.Run(0.9, 0.1);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(door->GetTransform()->LocalPosition().x, 2.0f);
    EXPECT_EQ(doors->events, (std::vector<std::string>{"Begin:", "Opened:wide"}));
}

TEST_F(AnimationTest, NothingPlaysWithoutAutomaticPlayAndAHugeSpeedSnapsToTheEnd) {
    Animation* a = MakeAnimation(false);
    world.Tick(0.1);
    EXPECT_FALSE(a->IsPlaying());
    (*a)["Open"]->SetSpeed(999999.0f);
    EXPECT_TRUE(a->Play("Open"));
    // One step of 0.016 at this speed moves the clip by about 16000 seconds, far past its length
    // of 1.
    world.Tick(0.016);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FLOAT_EQ(door->GetTransform()->LocalPosition().x, 2.0f);
    EXPECT_FALSE(a->Play("Missing"));
}

TEST_F(AnimationTest, LoopingClipsRepeatTheirEventsUntilStopped) {
    Animation* a = MakeAnimation(false);
    a->Play("Spin");
    world.Run(1.3, 0.1);  // events at 0.25, 0.75, 1.25
    EXPECT_EQ(doors->events.size(), 3u);
    EXPECT_TRUE(a->IsPlaying("Spin"));
    // Normalized time counts whole loops rather than wrapping: 1.3 seconds over a length of 0.5 is
    // about 2.6.
    EXPECT_GT((*a)["Spin"]->NormalizedTime(), 2.0f);
    a->Play("Open");  // stops the other states
    EXPECT_FALSE(a->IsPlaying("Spin"));
    EXPECT_FLOAT_EQ((*a)["Spin"]->Time(), 0.0f);
    a->Stop();
    EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AnimationTest, ClipsFadeCanvasGroupsAndTintGraphics) {
    auto* group = door->AddComponent<CanvasGroup>();
    auto* image = door->AddComponent<Image>();
    AnimationClip* fade = AnimationClip::FromJson(R"({"name": "Fade", "curves": [
        {"path": "Door", "property": "alpha", "keys": [[0, 1, -1, -1], [1, 0, -1, -1]]},
        {"path": "Door", "property": "color.g", "keys": [[0, 0.5], [1, 0.5]]}]})");
    ASSERT_TRUE(fade);
    // The JSON gives no length, so it comes from the last key of the curves.
    EXPECT_FLOAT_EQ(fade->Length(), 1.0f);
    Animation* a = MakeAnimation(false);
    a->AddClip(fade);
    a->Play("Fade");
    world.Run(0.5, 0.1);
    // Alpha falls from 1 with slope -1, so half a second leaves 0.5.
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(image->GetColor().g, 0.5f);
    // Only the green bit is set in the pose, so red keeps the image's own value.
    EXPECT_FLOAT_EQ(image->GetColor().r, 1.0f);
}

}  // namespace
}  // namespace platform
