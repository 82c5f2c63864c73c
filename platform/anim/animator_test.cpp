/*
 * Drives an Animator through small JSON controllers in a simulated world and checks what it
 * reports, which callbacks it makes and how it moves transforms. The AnimatorTest fixture gives
 * its tests a fresh object with an event taker and an animator; the other suites build their own
 * worlds. Recorder writes state callbacks to the global g_calls, which SetUp clears before it sets
 * the controller, because entering the default state already adds an entry. Time is stepped by
 * hand with Tick, Run or a direct Update, so the expected numbers follow from the seconds stepped,
 * the speed and the state's length.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animation_systems.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"
#include "platform/ui/canvas.h"

namespace platform {
namespace {

// A screen-like controller: Hidden -> Shown while SHOW, back when not; a trigger and an
// exit-time state besides; the show clip ends with an event.
constexpr const char* kController = R"({
  "name": "Screen",
  "parameters": [
    {"name": "SHOW", "type": "Bool"},
    {"name": "Poke", "type": "Trigger"},
    {"name": "Speed_f", "type": "Float", "default": 0.5},
    {"name": "Level", "type": "Int", "default": 2}
  ],
  "clips": [
    {"name": "ShowClip", "length": 1.0,
     "curves": [{"path": "", "property": "localPosition.x", "keys": [[0, 0], [1, 10, 10, 10]]}],
     "events": [{"time": 1.0, "function": "ANIM_EVENT_EndTweenIn"}]}
  ],
  "layers": [{
    "name": "Base Layer",
    "defaultState": "Hidden",
    "states": [
      {"name": "Hidden", "behaviours": ["Recorder"]},
      {"name": "Shown", "clip": "ShowClip", "behaviours": [{"type": "Recorder", "fields": {"_mark": "!"}}]},
      {"name": "Poked", "length": 0.5},
      {"name": "Fast"}
    ],
    "transitions": [
      {"from": "Hidden", "to": "Shown", "duration": 0.25, "conditions": [{"mode": "If", "parameter": "SHOW"}]},
      {"from": "Shown", "to": "Hidden", "duration": 0.25, "conditions": [{"mode": "IfNot", "parameter": "SHOW"}]},
      {"from": "Any State", "to": "Poked", "duration": 0.1, "canTransitionToSelf": false,
       "conditions": [{"mode": "If", "parameter": "Poke"}]},
      {"from": "Poked", "to": "Hidden", "duration": 0, "hasExitTime": true, "exitTime": 1},
      {"from": "Hidden", "to": "Fast", "duration": 0.1,
       "conditions": [{"mode": "Greater", "parameter": "Speed_f", "threshold": 1},
                      {"mode": "Equals", "parameter": "Level", "threshold": 3}]}
    ]
  }]
})";

// Recorders are made from the controller's data and not by the tests, which hold no pointer to
// them, so they report through this global. It keeps the order of the calls.
std::vector<std::string> g_calls;

class Recorder : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator&, const AnimatorStateInfo& info, int layer) override { Note("enter", info, layer); }
    void OnStateExit(Animator&, const AnimatorStateInfo& info, int layer) override { Note("exit", info, layer); }
    // The controller data names the type by the part after the dot, "Recorder", and sets _mark
    // through the field name given here.
    static void RegisterType() {
        Types::Record<Recorder, StateMachineBehaviour>("test.Recorder").Field("_mark", &Recorder::_mark);
    }

private:
    void Note(const char* what, const AnimatorStateInfo& info, int layer) const {
        // Matches Hidden by its short name and Shown by its full path, so both forms IsName
        // accepts are exercised. Other states are noted as "?".
        const char* name = info.IsName("Hidden") ? "Hidden" : info.IsName("Base Layer.Shown") ? "Shown" : "?";
        // Gives entries such as "enter Shown 0!": the call, the state, the layer, then the mark,
        // which is empty for the recorder on Hidden.
        g_calls.push_back(std::string(what) + " " + name + " " + text::ToString(layer) + _mark);
    }
    std::string _mark;
};

class EventTaker : public Behaviour, public AnimationEventReceiver {
public:
    std::vector<std::string> events;
    bool OnAnimationEvent(const AnimationEvent& event) override {
        // Returning false tells the caller that this receiver did not take the event.
        if (event.functionName != "ANIM_EVENT_EndTweenIn") return false;
        events.push_back(event.functionName);
        return true;
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    // Types are registered before the controller is set, since its states name Recorder. A failed
    // ASSERT here makes GoogleTest skip the test body, so the tests can use the pointers
    // unchecked.
    void SetUp() override {
        InstallAnimationSystems();
        RegisterAnimTypes();
        Recorder::RegisterType();
        // The global outlives each test, so entries of the previous one must go.
        g_calls.clear();
        object = SceneObject::Create("Screen");
        taker = object->AddComponent<EventTaker>();
        animator = object->AddComponent<Animator>();
        controller = AnimatorController::FromJson(kController);
        ASSERT_TRUE(controller);
        animator->SetController(controller);
    }

    // GoogleTest builds a new fixture for each test, so every test starts with its own world.
    testing::World world;
    SceneObject* object = nullptr;
    EventTaker* taker = nullptr;
    Animator* animator = nullptr;
    AnimatorController* controller = nullptr;
};

TEST_F(AnimatorTest, SetBoolReportsTheTransitionInTheSameFrameAndExitsTheOldStateAtItsEnd) {
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    EXPECT_FALSE(animator->IsInTransition(0));

    // The setter itself looks for a transition that now passes; no tick is needed before the next
    // three checks.
    animator->SetBool("SHOW", true);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Shown"));
    // Hidden was entered when the controller was set and Shown as soon as the transition began.
    // Hidden has no exit yet, because both states are live until the transition ends.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"enter Hidden 0", "enter Shown 0!"}));

    // 0.2 s of the 0.25 s transition have passed; the next tick brings it to 0.3 s and ends it.
    world.Tick(0.2);
    EXPECT_TRUE(animator->IsInTransition(0));
    world.Tick(0.1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(g_calls.back(), "exit Hidden 0");
    const AnimatorStateInfo shown = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(shown.fullPathHash, Animator::StringToHash("Base Layer.Shown"));
    EXPECT_EQ(shown.shortNameHash, Animator::StringToHash("Shown"));
    // Shown's time counts from the start of the transition, not its end: 0.2 s + 0.1 s over a
    // length of 1 s is 0.3.
    EXPECT_NEAR(shown.normalizedTime, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(shown.length, 1.0f);

    // Uses the hash overload, which must reach the same parameter as the name did.
    animator->SetBool(Animator::StringToHash("SHOW"), false);
    EXPECT_TRUE(animator->IsInTransition(0));
    world.Run(0.3);
    EXPECT_EQ(g_calls.back(), "exit Shown 0!");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
}

TEST_F(AnimatorTest, ClipEventsCallReceiversAndCurvesMoveTheObject) {
    animator->SetBool("SHOW", true);
    // Shown stands at 0.5 s here, short of the event at 1.0 s. The next run takes it to 1.1 s,
    // past the event, which must arrive exactly once.
    world.Run(0.5, 0.1);
    EXPECT_TRUE(taker->events.empty());
    world.Run(0.6, 0.1);
    EXPECT_EQ(taker->events, (std::vector<std::string>{"ANIM_EVENT_EndTweenIn"}));
    // The clip is over by 0.1 s and the state does not loop, so x holds the value of the last key.
    EXPECT_FLOAT_EQ(object->GetTransform()->LocalPosition().x, 10.0f);
}

TEST_F(AnimatorTest, TriggersAreConsumedAndExitTimeLeadsOn) {
    animator->SetTrigger("Poke");
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Poked"));
    // Ends the 0.1 s transition exactly, which leaves Poked at 0.1 s of its 0.5 s.
    world.Tick(0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Poked"));
    // The trigger went with the transition, and Poked cannot restart itself.
    animator->SetTrigger("Poke");
    EXPECT_FALSE(animator->IsInTransition(0));
    // This second trigger was never consumed. Left set, it could take the any-state transition
    // again once the machine leaves Poked.
    animator->ResetTrigger("Poke");
    world.Run(0.4, 0.1);  // reaches exit time 1 of the 0.5 s state
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Hidden"));
    // A transition of zero duration is still reported as pending after the step that starts it;
    // any following step, however short, completes it.
    world.Tick(0.01);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
}

// The first two checks also show that the defaults from the JSON reach the animator.
TEST_F(AnimatorTest, NumericConditionsNeedEveryCondition) {
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed_f"), 0.5f);
    EXPECT_EQ(animator->GetInteger("Level"), 2);
    // 1.5 passes the threshold of 1, but Level is still 2 and the second condition wants 3.
    animator->SetFloat("Speed_f", 1.5f);
    EXPECT_FALSE(animator->IsInTransition(0));
    animator->SetInteger("Level", 3);
    EXPECT_TRUE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, UnknownAndMistypedParametersAreLoggedAndIgnored) {
    std::vector<std::string> warnings;
    Log::MessageReceived().Add([&](const std::string& m, const std::string&, LogType) { warnings.push_back(m); });
    animator->SetBool("Missing", true);
    // SHOW is a Bool and Speed_f a Float, so this call and the read below are mistyped. With the
    // missing name above that makes the three warnings expected.
    animator->SetFloat("SHOW", 1.0f);
    EXPECT_FALSE(animator->GetBool("Speed_f"));
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0], "[Animator] Parameter 'Missing' does not exist.");
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, DisablingResetsStatesAndParametersUnlessKept) {
    animator->SetBool("SHOW", true);
    // Well past the 0.25 s transition, so Shown is the current state when the object goes
    // inactive.
    world.Run(0.5);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Hidden"));
    // SHOW has no default in the JSON, so a reset brings it back to false.
    EXPECT_FALSE(animator->GetBool("SHOW"));

    animator->SetKeepAnimatorStateOnDisable(true);
    // Has to be set again because the reset above cleared it. This time both the state and its
    // parameter must survive.
    animator->SetBool("SHOW", true);
    world.Run(0.5);
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Shown"));
}

TEST_F(AnimatorTest, AParameterSetWhileDisabledLeadsOnOnceEnabled) {
    animator->SetKeepAnimatorStateOnDisable(true);
    world.Run(0.5);  // Hidden, with nothing to pass for many frames
    // Disables the component alone, while the test before this one deactivates the whole object.
    animator->SetEnabled(false);
    animator->SetBool("SHOW", true);
    // The value is stored while disabled, but no transition is looked for until the animator runs
    // again.
    EXPECT_FALSE(animator->IsInTransition(0));
    animator->SetEnabled(true);
    // 0.1 s is shorter than the 0.25 s transition, so Shown is still the next state and not yet
    // the current one.
    world.Tick(0.1);
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Shown"));
}

TEST_F(AnimatorTest, ManualUpdateStepsWhileDisabledAndSpeedScales) {
    animator->SetEnabled(false);
    world.Tick(1.0);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    animator->SetSpeed(2.0f);
    // A direct call steps even a disabled animator: 0.25 s at speed 2 is 0.5 s, half of Hidden's
    // default length of 1 s.
    animator->Update(0.25f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

// States without clips or behaviours: such an animator sleeps between parameter changes.
constexpr const char* kQuietController = R"({
  "name": "Walker",
  "parameters": [{"name": "Speed_f", "type": "Float"}],
  "layers": [{
    "name": "Base Layer",
    "states": [{"name": "Idle", "loop": true, "length": 2}, {"name": "Walk", "loop": true}],
    "transitions": [
      {"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": [{"mode": "Greater", "parameter": "Speed_f", "threshold": 0.1}]}
    ]
  }]
})";

// Each reading must match what stepping every frame would give, although the animator may have
// slept through those frames.
TEST(AnimatorSleepTest, AQuietAnimatorKeepsTimeAndWakesForParametersSpeedAndDisabling) {
    testing::World world;
    InstallAnimationSystems();
    RegisterAnimTypes();
    Animator* animator = SceneObject::Create("Walker")->AddComponent<Animator>();
    animator->SetController(AnimatorController::FromJson(kQuietController));
    animator->SetKeepAnimatorStateOnDisable(true);
    auto normalized = [&] { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; };
    world.Run(1.0, 0.1);
    // Idle is 2 s long, so 1 s at speed 1 is half of it.
    EXPECT_NEAR(normalized(), 0.5f, 1e-5f);
    animator->SetSpeed(2.0f);  // the time so far at speed 1, from now on at 2
    world.Run(0.5, 0.1);
    // Adds 0.5 s at speed 2, which is 1 s or another half. The time of a looping state keeps
    // counting past 1 and does not wrap.
    EXPECT_NEAR(normalized(), 1.0f, 1e-5f);
    animator->SetEnabled(false);  // time stands while disabled
    world.Run(1.0, 0.1);
    animator->SetEnabled(true);
    EXPECT_NEAR(normalized(), 1.0f, 1e-5f);
    world.Run(0.5, 0.1);
    // The 1 s spent disabled adds nothing; only the 0.5 s after enabling counts, again worth a
    // half.
    EXPECT_NEAR(normalized(), 1.5f, 1e-5f);
    animator->SetFloat("Speed_f", 1.0f);
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Walk"));
    world.Run(0.2, 0.1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // Walk began with the parameter change and is 1 s long by default: 0.2 s at speed 2 gives 0.4.
    // The 0.1 s transition is over by then.
    EXPECT_NEAR(normalized(), 0.4f, 1e-5f);
    world.Run(0.5, 0.1);
    EXPECT_NEAR(normalized(), 1.4f, 1e-5f);
}

// One looping state whose clip holds "Body/Arm" at x = 5.
constexpr const char* kArmController = R"({
  "name": "Arm",
  "clips": [{"name": "Hold", "length": 1.0,
             "curves": [{"path": "Body/Arm", "property": "localPosition.x", "keys": [[0, 5], [1, 5]]}]}],
  "layers": [{"name": "Base Layer", "states": [{"name": "Hold", "clip": "Hold", "loop": true}]}]
})";

TEST(AnimatorBindingTest, AnimatedPathsFindTheirTransformAgainAfterRenamesDestructionAndReparenting) {
    testing::World world;
    InstallAnimationSystems();
    RegisterAnimTypes();
    SceneObject* walker = SceneObject::Create("Walker");
    SceneObject* body = SceneObject::Create("Body", walker->GetTransform());
    SceneObject* first = SceneObject::Create("Arm", body->GetTransform());
    walker->AddComponent<Animator>()->SetController(AnimatorController::FromJson(kArmController));
    auto x = [](SceneObject* o) { return o->GetTransform()->LocalPosition().x; };
    world.Tick(0.1);
    EXPECT_FLOAT_EQ(x(first), 5.0f);

    first->SetName("Old");
    // Back to zero, so that any further write by the animator would show up as 5. The same reset
    // comes before later checks.
    first->GetTransform()->SetLocalPosition({});
    SceneObject* second = SceneObject::Create("Arm", body->GetTransform());
    // "Body/Arm" now leads to the second arm, so the animator must drop the transform it had found
    // and look the path up again.
    world.Tick(0.1);
    EXPECT_FLOAT_EQ(x(first), 0.0f) << "renamed away";
    EXPECT_FLOAT_EQ(x(second), 5.0f);

    Object::DestroyImmediate(second);
    first->SetName("Arm");
    world.Tick(0.1);
    EXPECT_FLOAT_EQ(x(first), 5.0f) << "the name is back after the other arm went";

    first->GetTransform()->SetParent(walker->GetTransform(), false);
    first->GetTransform()->SetLocalPosition({});
    world.Tick(0.1);
    // Directly below the walker its path is "Arm", which the clip does not animate.
    EXPECT_FLOAT_EQ(x(first), 0.0f) << "no longer at Body/Arm";
    first->GetTransform()->SetParent(body->GetTransform(), false);
    world.Tick(0.1);
    EXPECT_FLOAT_EQ(x(first), 5.0f);

    // A canvas group gives the arm a rect transform in place of the one that was found.
    first->AddComponent<CanvasGroup>();
    first->GetTransform()->SetLocalPosition({});
    world.Tick(0.1);
    EXPECT_FLOAT_EQ(x(first), 5.0f) << "the replacing transform";
}

// Two clips on different paths, both on the object itself; B gains a path while playing.
constexpr const char* kBlendController = R"({
  "name": "Blend",
  "parameters": [{"name": "Go", "type": "Bool"}],
  "clips": [
    {"name": "A", "length": 1, "curves": [{"path": "", "property": "localPosition.x", "keys": [[0, 0], [1, 0]]},
                                          {"path": "Arm", "property": "localPosition.y", "keys": [[0, 4], [1, 4]]}]},
    {"name": "B", "length": 1, "curves": [{"path": "Leg", "property": "localPosition.z", "keys": [[0, 6], [1, 6]]},
                                          {"path": "", "property": "localPosition.x", "keys": [[0, 10], [1, 10]]}]}
  ],
  "layers": [{"name": "Base Layer",
    "states": [{"name": "A", "clip": "A", "loop": true}, {"name": "B", "clip": "B", "loop": true}],
    "transitions": [{"from": "A", "to": "B", "duration": 1, "conditions": [{"mode": "If", "parameter": "Go"}]}]}]
})";

TEST(AnimatorBlendTest, ATransitionMixesWhatBothClipsSetAndTakesTheRestAsItIs) {
    testing::World world;
    InstallAnimationSystems();
    RegisterAnimTypes();
    SceneObject* body = SceneObject::Create("Body");
    Transform* arm = SceneObject::Create("Arm", body->GetTransform())->GetTransform();
    Transform* leg = SceneObject::Create("Leg", body->GetTransform())->GetTransform();
    AnimatorController* controller = AnimatorController::FromJson(kBlendController);
    ASSERT_TRUE(controller);
    Animator* animator = body->AddComponent<Animator>();
    animator->SetController(controller);
    world.Tick(0.1);
    animator->SetBool("Go", true);
    world.Tick(0.25);
    // A quarter of the 1 s transition mixes A's 0 and B's 10 into 0.75 * 0 + 0.25 * 10 = 2.5.
    EXPECT_FLOAT_EQ(body->GetTransform()->LocalPosition().x, 2.5f);
    // Only A sets the arm and only B the leg, so each gets its clip's full value; scaled by the
    // weight, the leg would be at 1.5.
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 4.0f);
    EXPECT_FLOAT_EQ(leg->LocalPosition().z, 6.0f);
    world.Tick(0.25);
    EXPECT_FLOAT_EQ(body->GetTransform()->LocalPosition().x, 5.0f);

    // Together with the two ticks of 0.25 s this completes the 1 s transition, leaving B alone in
    // charge.
    world.Run(0.5, 0.1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(body->GetTransform()->LocalPosition().x, 10.0f);
    // B gains "Arm" while it plays. The controller's pool already holds that path from clip A, so
    // B's state only needs one more index pointing at it.
    controller->FindClip("B")->SetCurve("Arm", ClipProperty::LocalScaleX, AnimationCurve::Constant(0.0f, 1.0f, 3.0f));
    world.Tick(0.1);
    EXPECT_FLOAT_EQ(arm->LocalScale().x, 3.0f) << "a path the clip gained later";
    EXPECT_FLOAT_EQ(arm->LocalPosition().y, 4.0f) << "left where A put it";
}

// Ends its object when the show clip's event comes, or when it enters a state.
class Ender : public Behaviour, public AnimationEventReceiver {
public:
    bool OnAnimationEvent(const AnimationEvent&) override {
        Object::DestroyImmediate(GetSceneObject());
        return true;
    }
};

class EndOnEnter : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int) override {
        // Limited to Shown so that entering the default state Hidden does not end the object
        // before the test sets SHOW.
        if (info.IsName("Shown")) Object::DestroyImmediate(animator.GetSceneObject());
    }
};

TEST_F(AnimatorTest, AnEventOrABehaviourMayDestroyTheAnimatorMidStep) {
    // Both receivers are asked; the first ends the object the second sits on.
    SceneObject* shown = SceneObject::Create("Shown");
    shown->AddComponent<Ender>();
    auto* late = shown->AddComponent<EventTaker>();
    Animator* a = shown->AddComponent<Animator>();
    a->SetController(controller);
    a->SetBool("SHOW", true);
    // The Ref turns false once the object is destroyed, which the raw pointer could not show.
    const Ref<SceneObject> first(shown);
    // The event at 1.0 s falls inside this run, so the remaining steps go on with the animator
    // already gone.
    world.Run(1.5, 0.1);
    EXPECT_FALSE(first);
    (void)late;

    SceneObject* entering = SceneObject::Create("Entering");
    Animator* b = entering->AddComponent<Animator>();
    b->SetController(controller);
    ASSERT_TRUE(b->AddStateBehaviour(0, "Shown", std::make_unique<EndOnEnter>()));
    const Ref<SceneObject> second(entering);
    // Shown is entered within this call, so the object is destroyed before it returns and b must
    // not be used afterwards.
    b->SetBool("SHOW", true);
    EXPECT_FALSE(second);
    // Steps the world once more to show that nothing still refers to the destroyed animator.
    world.Tick(0.1);
}

TEST(AnimatorControllerTest, MalformedControllersAreRefused) {
    testing::World world;
    std::vector<std::string> errors;
    Log::MessageReceived().Add([&](const std::string& m, const std::string&, LogType) { errors.push_back(m); });
    // In order: cut-off JSON, no layers, a transition to a missing state, a Greater condition on a
    // Bool parameter, and a state that plays an unknown clip.
    const char* cases[] = {
        "{",
        R"({"layers": []})",
        R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]}]})",
        R"({"parameters": [{"name": "b", "type": "Bool"}], "layers": [{"states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"mode": "Greater", "parameter": "b"}]}]}]})",
        R"({"layers": [{"states": [{"name": "A", "clip": "nope"}]}]})",
    };
    for (const char* text : cases) EXPECT_FALSE(AnimatorController::FromJson(text)) << text;
    // One message for each case: a refusal is logged once, with no follow-up errors.
    EXPECT_EQ(errors.size(), std::size(cases));
}

}  // namespace
}  // namespace platform
