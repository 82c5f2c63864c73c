/*
 * Plays a screen's show and exit animations through the Animation component found beside it in
 * Awake. Beginning a tween records which one is running and starts its clip; forcing an end clears
 * that state and stops playback. Without an Animation component the state still changes, but
 * nothing plays and IsPlaying reports false.
 */
#include "presentation/screens/screen_animations.h"

#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/core/types.h"

namespace VexloEngine {

void ScreenAnimations::Awake() {
    _animation = GetComponent<platform::Animation>();
    // Playback is meant to start from the Begin methods below, not by itself.
    if (_animation) _animation->SetPlayAutomatically(false);
}

bool ScreenAnimations::_pIsAutoTweenIn() const {
    // Either a name or a clip is enough to count as having a show animation.
    return !_showScreenAnimID.empty() || static_cast<bool>(_showScreenAnimClip);
}

bool ScreenAnimations::_pIsAutoTweenOut() const {
    return !_exitScreenAnimID.empty() || static_cast<bool>(_exitScreenAnimClip);
}

bool ScreenAnimations::IsPlaying() const { return _animation && _animation->IsPlaying(); }

void ScreenAnimations::Play(const platform::AnimationClip* clip, const std::string& name) {
    // An assigned clip wins over the name: the clip's own name is played and the id is ignored.
    if (_animation) _animation->Play(clip ? clip->Name() : name);
}

void ScreenAnimations::BeginAutoTweenIn() {
    _animState = EAnimState::SHOW;
    Play(_showScreenAnimClip.Get(), _showScreenAnimID);
}

void ScreenAnimations::BeginAutoTweenOut() {
    _animState = EAnimState::EXIT;
    Play(_exitScreenAnimClip.Get(), _exitScreenAnimID);
}

void ScreenAnimations::ForceEndTween() {
    _animState = EAnimState::NULL_;
    if (_animation) _animation->Stop();
}

void ScreenAnimations::RegisterType() {
    platform::Types::Class<ScreenAnimations, platform::Behaviour>("ScreenAnimations")
        .Field("_showScreenAnimID", &ScreenAnimations::_showScreenAnimID)
        .Field("_exitScreenAnimID", &ScreenAnimations::_exitScreenAnimID)
        .Field("_showScreenAnimClip", &ScreenAnimations::_showScreenAnimClip)
        .Field("_exitScreenAnimClip", &ScreenAnimations::_exitScreenAnimClip)
        .Field("_isShowScreenAnimBlocking", &ScreenAnimations::_isShowScreenAnimBlocking)
        .Field("_isExitScreenAnimBlocking", &ScreenAnimations::_isExitScreenAnimBlocking);
}

}  // namespace VexloEngine
