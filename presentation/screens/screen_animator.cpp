/*
 * Drives a screen's show and exit animation through one bool parameter of a state machine. A begin
 * call records the direction and sets the bool; the tween then counts as running while that
 * direction is recorded and layer 0 is in transition. Animation events, or a state behaviour when
 * its state is left, clear the recorded direction early, and both routes go through the same two
 * end methods.
 */
#include "presentation/screens/screen_animator.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/types.h"

namespace VexloEngine {

void ScreenAnimator::Awake() { _animator = GetComponent<platform::Animator>(); }

// Without an animator this is false, so a started tween reads as already finished instead of
// holding the screen open.
bool ScreenAnimator::InTransition() const { return _animator && _animator->IsInTransition(0); }

void ScreenAnimator::SetShow(bool show) {
    if (_animator) _animator->SetBool(SHOW_PARAMETER, show);
}

void ScreenAnimator::BeginAutoTweenIn() {
    _animState = EAnimState::SHOW;
    SetShow(true);
}

void ScreenAnimator::BeginAutoTweenOut() {
    _animState = EAnimState::EXIT;
    SetShow(false);
}

// The direction is compared first, so a late end of the show cannot cut short an exit that has
// since replaced it.
void ScreenAnimator::ANIM_EVENT_EndTweenIn() {
    if (_animState == EAnimState::SHOW) _animState = EAnimState::NULL_;
}

void ScreenAnimator::ANIM_EVENT_EndTweenOut() {
    if (_animState == EAnimState::EXIT) _animState = EAnimState::NULL_;
}

// True means the name was recognised, even when the recorded direction did not match and nothing
// was cleared.
bool ScreenAnimator::OnAnimationEvent(const platform::AnimationEvent& event) {
    if (event.functionName == "ANIM_EVENT_EndTweenIn") {
        ANIM_EVENT_EndTweenIn();
        return true;
    }
    if (event.functionName == "ANIM_EVENT_EndTweenOut") {
        ANIM_EVENT_EndTweenOut();
        return true;
    }
    return false;
}

void ScreenAnimator::RegisterType() {
    platform::Types::Class<ScreenAnimator, platform::Behaviour>("ScreenAnimator")
        .Field("_isAutoTweenIn", &ScreenAnimator::_isAutoTweenIn)
        .Field("_isAutoTweenOut", &ScreenAnimator::_isAutoTweenOut)
        .Field("_isAutoTweenInBlocking", &ScreenAnimator::_isAutoTweenInBlocking)
        .Field("_isAutoTweenOutBlocking", &ScreenAnimator::_isAutoTweenOutBlocking);
}

// The unused pointer parameter only selects the overload for this enum.
const platform::EnumTable& PlatformEnumTable(ScreenAnimatorStateBehaviour::EAnimationType*) {
    static const platform::EnumTable table("EAnimationType", {{"NULL", 0}, {"TWEEN_IN", 1}, {"TWEEN_OUT", 2}}, false);
    return table;
}

void ScreenAnimatorStateBehaviour::OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& info,
                                               int layerIndex) {
    StateMachineBehaviour::OnStateExit(animator, info, layerIndex);
    auto* screenAnimator = animator.GetComponent<ScreenAnimator>();
    if (!screenAnimator) {
        platform::Log::Error(std::string(LOG_TAG) + "Expected ScreenAnimator component");
        return;
    }
    // NULL_ matches neither branch, so leaving such a state ends nothing.
    if (_animationType == EAnimationType::TWEEN_IN)
        screenAnimator->ANIM_EVENT_EndTweenIn();
    else if (_animationType == EAnimationType::TWEEN_OUT)
        screenAnimator->ANIM_EVENT_EndTweenOut();
}

void ScreenAnimatorStateBehaviour::RegisterType() {
    platform::Types::Enum<EAnimationType>("ScreenAnimatorStateBehaviour.EAnimationType");
    platform::Types::Record<ScreenAnimatorStateBehaviour, platform::StateMachineBehaviour>(
        "ScreenAnimatorStateBehaviour")
        .Field("_animationType", &ScreenAnimatorStateBehaviour::_animationType);
}

}  // namespace VexloEngine
