#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "presentation/screens/screen_tweener.h"

namespace platform {
class Animation;
class AnimationClip;
}  // namespace platform

namespace VexloEngine {

// Animates a screen with a show clip and an exit clip on the Animation component of its own
// object; it counts as tweening while the clip it started plays.
class ScreenAnimations : public platform::Behaviour, public IScreenTweener {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenAnimations] ";
    enum class EAnimState : int { NULL_ = 0, SHOW = 1, EXIT = 2 };

    // Settings: a clip, when set, is played by its name; otherwise the clip of the given name.
    std::string _showScreenAnimID;
    std::string _exitScreenAnimID;
    platform::Ref<platform::AnimationClip> _showScreenAnimClip;
    platform::Ref<platform::AnimationClip> _exitScreenAnimClip;
    bool _isShowScreenAnimBlocking = true;
    bool _isExitScreenAnimBlocking = true;

    bool _pIsAutoTweenIn() const override;
    bool _pIsAutoTweenOut() const override;
    bool _pIsAutoTweenInBlocking() const override { return _isShowScreenAnimBlocking; }
    bool _pIsAutoTweenOutBlocking() const override { return _isExitScreenAnimBlocking; }
    bool _pIsTweeningIn() const override { return _animState == EAnimState::SHOW && IsPlaying(); }
    bool _pIsTweeningOut() const override { return _animState == EAnimState::EXIT && IsPlaying(); }
    void BeginAutoTweenIn() override;
    void BeginAutoTweenOut() override;
    void ForceEndTween() override;

    static void RegisterType();

protected:
    // Finds the Animation and switches its automatic play off, so nothing plays before the screen asks.
    void Awake() override;

private:
    bool IsPlaying() const;
    void Play(const platform::AnimationClip* clip, const std::string& name);

    platform::Ref<platform::Animation> _animation;
    EAnimState _animState = EAnimState::NULL_;
};

}  // namespace VexloEngine
