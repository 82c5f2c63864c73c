/*
 * Ties animation to the runtime: types are registered by one call, and another hooks in a frame
 * step that runs tweens, then animators, then Animation components.
 */
#include "platform/anim/animation_systems.h"

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/types.h"

namespace platform {
namespace {

void AnimateFrame() {
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    Tweens::Update(scaled, unscaled);
    Animator::StepFrame(scaled, unscaled);
    // Animation components get scaled time only, while the two steps above also receive the
    // unscaled delta.
    Animation::Active().ForEach([&](Animation& a) { a.Step(scaled); });
}

}  // namespace

void RegisterAnimTypes() {
    Types::Enum<Ease>("platform.Ease");
    Types::Enum<LoopType>("platform.LoopType");
    AnimationClip::RegisterType();
    AnimatorController::RegisterType();
    Animation::RegisterType();
    Animator::RegisterType();
}

void InstallAnimationSystems() {
    // The flag keeps a repeated call from adding the hooks twice, which would step everything
    // twice a frame.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddFrameHook(FramePhase::Animate, AnimateFrame);
    Runtime::AddResetHook([] { Tweens::Reset(); });
}

}  // namespace platform
