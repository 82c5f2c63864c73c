/*
 * Checks both kinds of screen tweener against a real screen, stepping the world's time past the
 * moment the animation should end. The first test plays a plain clip, the second runs the state
 * machine described by kController, and the last leaves a state on an object that has no
 * ScreenAnimator. The expected order of log entries depends on when ScreenBase runs its callbacks.
 */
#include "presentation/screens/screen_animator.h"

#include <gtest/gtest.h>

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/scene_object.h"
#include "presentation/screens/screen_animations.h"
#include "presentation/screens/screen_test_support.h"

using namespace VexloEngine;
using namespace VexloEngine::testing;
using platform::LogType;

namespace {

// In and out take a quarter second of blending; leaving "Shown" or "Hidden" tells the animator.
constexpr const char* kController = R"({
  "name": "Screen",
  "parameters": [ {"name": "SHOW", "type": "Bool"} ],
  "layers": [{
    "name": "Base Layer",
    "defaultState": "Hidden",
    "states": [
      {"name": "Hidden", "behaviours": [{"type": "ScreenAnimatorStateBehaviour", "fields": {"_animationType": "TWEEN_OUT"}}]},
      {"name": "Shown", "behaviours": [{"type": "ScreenAnimatorStateBehaviour", "fields": {"_animationType": "TWEEN_IN"}}]}
    ],
    "transitions": [
      {"from": "Hidden", "to": "Shown", "duration": 0.25, "conditions": [{"mode": "If", "parameter": "SHOW"}]},
      {"from": "Shown", "to": "Hidden", "duration": 0.25, "conditions": [{"mode": "IfNot", "parameter": "SHOW"}]}
    ]
  }]
})";

using ScreenAnimatorTest = ScreenTest;
using AnimState = ScreenAnimator::EAnimState;

// The clip is half a second long, so 0.4 s must leave the show pending and 0.6 s must complete it.
TEST_F(ScreenAnimatorTest, ClipAnimationsPlayByClipNameAndCountWhileTheClipPlays) {
    ScreenBase* screen = MakeScreen("Menu");
    platform::SceneObject* object = screen->GetSceneObject();
    auto* animation = object->AddComponent<platform::Animation>();
    auto* clip = platform::AnimationClip::Create("Pop");
    clip->SetLength(0.5f);
    animation->AddClip(clip);
    auto* tweener = object->AddComponent<ScreenAnimations>();
    // The name matches no clip on purpose: the tween can only play if the assigned clip wins over
    // the name.
    tweener->_showScreenAnimID = "NotAClip";
    tweener->_showScreenAnimClip = clip;
    EXPECT_TRUE(tweener->_pIsAutoTweenIn());
    // Neither an exit clip nor an exit name is set, so there is no automatic out-tween.
    EXPECT_FALSE(tweener->_pIsAutoTweenOut());

    screen->ShowScreen(std::make_shared<ScreenFlow>(), false, Note("shown"));
    EXPECT_FALSE(animation->PlayAutomatically());
    EXPECT_TRUE(animation->IsPlaying("Pop"));
    EXPECT_TRUE(tweener->_pIsTweeningIn());
    world.Run(0.4);
    EXPECT_TRUE(log.empty() || log.back() != "shown");
    world.Run(0.2);
    // The screen's own entry is the last one because the callback given to ShowScreen runs earlier
    // in the completion.
    EXPECT_EQ(log.back(), "Menu.shown");
    // Without an exit clip the screen exits without waiting.
    screen->ExitScreen(false, false, Note("hidden"));
    EXPECT_EQ(log.back(), "hidden");
}

// Only the in-tween is enabled, so the show waits for the 0.25 s transition while the exit does
// not wait at all.
TEST_F(ScreenAnimatorTest, AnimatorTweensEndWithTheTransitionOrTheirOwnStateOnly) {
    ScreenBase* screen = MakeScreen("Menu");
    platform::SceneObject* object = screen->GetSceneObject();
    auto* animator = object->AddComponent<platform::Animator>();
    platform::AnimatorController* controller = platform::AnimatorController::FromJson(kController);
    ASSERT_NE(controller, nullptr);
    animator->SetController(controller);
    auto* tweener = object->AddComponent<ScreenAnimator>();
    tweener->_isAutoTweenIn = true;

    screen->ShowScreen(std::make_shared<ScreenFlow>(), false, Note("shown"));
    EXPECT_TRUE(animator->GetBool("SHOW"));
    EXPECT_EQ(tweener->_pAnimState(), AnimState::SHOW);
    EXPECT_TRUE(tweener->_pIsTweeningIn());
    // An event of the other direction ends nothing.
    tweener->ANIM_EVENT_EndTweenOut();
    EXPECT_EQ(tweener->_pAnimState(), AnimState::SHOW);
    // 0.2 s is still inside the 0.25 s blend; the next 0.1 s brings the total to 0.3 s and past
    // its end.
    world.Run(0.2);
    EXPECT_NE(log.back(), "Menu.shown");
    world.Run(0.1);
    EXPECT_EQ(log.back(), "Menu.shown");

    // Out-tweens are off: the exit completes at once and the animator is not told.
    screen->ExitScreen(false, false, Note("hidden"));
    EXPECT_EQ(log.back(), "hidden");
    EXPECT_TRUE(animator->GetBool("SHOW"));

    // Leaving a TWEEN_IN state while exiting leaves EXIT; leaving a TWEEN_OUT state ends it.
    ScreenAnimatorStateBehaviour state;
    // Called directly, because the screen itself starts no out-tween here; it puts the tweener in
    // EXIT for the checks below.
    tweener->BeginAutoTweenOut();
    for (auto type : {ScreenAnimatorStateBehaviour::EAnimationType::NULL_,
                      ScreenAnimatorStateBehaviour::EAnimationType::TWEEN_IN}) {
        state._animationType = type;
        // The behaviour is called by hand, so each type is tested without having to drive the
        // controller through its states.
        state.OnStateExit(*animator, {}, 0);
        EXPECT_EQ(tweener->_pAnimState(), AnimState::EXIT);
    }
    state._animationType = ScreenAnimatorStateBehaviour::EAnimationType::TWEEN_OUT;
    state.OnStateExit(*animator, {}, 0);
    EXPECT_EQ(tweener->_pAnimState(), AnimState::NULL_);
}

// Setting SHOW moves the controller from "Hidden" to "Shown" in 0.25 s. Within the 0.3 s run only
// "Hidden" is left, so the error is expected exactly once.
TEST_F(ScreenAnimatorTest, AStateBehaviourWithoutAScreenAnimatorReportsIt) {
    auto* object = platform::SceneObject::Create("Lonely");
    auto* animator = object->AddComponent<platform::Animator>();
    animator->SetController(platform::AnimatorController::FromJson(kController));
    animator->SetBool("SHOW", true);
    world.Run(0.3);
    EXPECT_EQ(logCapture.Count("[ScreenAnimatorStateBehaviour] Expected ScreenAnimator component", LogType::Error), 1);
}

}  // namespace
