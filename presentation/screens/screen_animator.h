#pragma once
#include <string_view>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "presentation/screens/screen_tweener.h"

namespace VexloEngine {

// Animates a screen through the state-machine Animator of its own object and its bool "SHOW".
// An animation counts as running while it is the one started and the base layer is in a
// transition; the clips' animation events and the states' ScreenAnimatorStateBehaviour can end
// it earlier.
class ScreenAnimator : public platform::Behaviour, public IScreenTweener, public platform::AnimationEventReceiver {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenAnimator] ";
    static constexpr std::string_view SHOW_PARAMETER = "SHOW";
    enum class EAnimState : int { NULL_ = 0, SHOW = 1, EXIT = 2 };

    // Settings.
    bool _isAutoTweenIn = false;
    bool _isAutoTweenOut = false;
    bool _isAutoTweenInBlocking = false;
    bool _isAutoTweenOutBlocking = false;

    bool _pIsAutoTweenIn() const override { return _isAutoTweenIn; }
    bool _pIsAutoTweenOut() const override { return _isAutoTweenOut; }
    bool _pIsAutoTweenInBlocking() const override { return _isAutoTweenInBlocking; }
    bool _pIsAutoTweenOutBlocking() const override { return _isAutoTweenOutBlocking; }
    bool _pIsTweeningIn() const override { return _animState == EAnimState::SHOW && InTransition(); }
    bool _pIsTweeningOut() const override { return _animState == EAnimState::EXIT && InTransition(); }
    void BeginAutoTweenIn() override;
    void BeginAutoTweenOut() override;
    // Leaves the animator alone.
    void ForceEndTween() override { _animState = EAnimState::NULL_; }

    // Called by the clips' animation events; each ends only its own direction.
    void ANIM_EVENT_EndTweenIn();
    void ANIM_EVENT_EndTweenOut();
    bool OnAnimationEvent(const platform::AnimationEvent& event) override;

    EAnimState _pAnimState() const { return _animState; }

    static void RegisterType();

protected:
    void Awake() override;

private:
    bool InTransition() const;
    void SetShow(bool show);

    platform::Ref<platform::Animator> _animator;
    EAnimState _animState = EAnimState::NULL_;
};

// Attached to states of a screen animator's controller: leaving such a state ends the
// ScreenAnimator's animation of that direction.
class ScreenAnimatorStateBehaviour : public platform::StateMachineBehaviour {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenAnimatorStateBehaviour] ";
    // NULL is a macro in C++, so the empty member is NULL_ (its text is "NULL").
    enum class EAnimationType : int { NULL_ = 0, TWEEN_IN = 1, TWEEN_OUT = 2 };
    friend const platform::EnumTable& PlatformEnumTable(EAnimationType*);

    // Setting.
    EAnimationType _animationType = EAnimationType::NULL_;

    void OnStateExit(platform::Animator& animator, const platform::AnimatorStateInfo& info, int layerIndex) override;

    static void RegisterType();
};

}  // namespace VexloEngine
