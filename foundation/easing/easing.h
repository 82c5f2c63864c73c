#pragma once
#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace VexloEngine {

// The classic easing curves: the time elapsed within a duration mapped to a progress between a
// start and an end value. Time is not clamped, so the curves extrapolate outside the duration,
// except for colours and rotations, whose factor is clamped to 0..1. A duration of 0 gives the
// end value.
class Easing {
public:
    PLATFORM_NESTED_ENUM(EaseType, Linear, EaseIn, EaseOut, EaseInOut, EaseInSine, EaseOutSine, EaseInOutSine,
                         EaseInExpo, EaseOutExpo, EaseInOutExpo, EaseInCircle, EaseOutCircle, EaseInOutCircle,
                         EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseInBack, EaseOutBack, EaseInOutBack,
                         EaseInBounce, EaseOutBounce, EaseInOutBounce);
    PLATFORM_NESTED_ENUM(FadeType, None, In, Out, InOut);

    static float Ease(EaseType easing, float time, float duration, float start, float end);
    static platform::Vector2 Ease(EaseType easing, float time, float duration, platform::Vector2 start,
                                  platform::Vector2 end);
    static platform::Vector3 Ease(EaseType easing, float time, float duration, platform::Vector3 start,
                                  platform::Vector3 end);
    static platform::Vector4 Ease(EaseType easing, float time, float duration, platform::Vector4 start,
                                  platform::Vector4 end);
    static platform::Color Ease(EaseType easing, float time, float duration, platform::Color start,
                                platform::Color end);
    static platform::Quaternion Ease(EaseType easing, float time, float duration, platform::Quaternion start,
                                     platform::Quaternion end);

    // The curve's progress: 0 at time 0, 1 at time = duration (and for a duration of 0); back and
    // elastic curves leave 0..1 in between. A value outside the list is Linear.
    static float CalculateTime(EaseType easing, float time, float duration);

    // Goes from start to max and back `cycles` times over the duration, the time within each
    // half-cycle scaled by the fade envelope. A cycle count or cycle length of 0 or less gives
    // start.
    static float Wave(EaseType easing, float time, float duration, float start, float max, int cycles, FadeType fade);
    static platform::Vector2 Wave(EaseType easing, float time, float duration, platform::Vector2 start,
                                  platform::Vector2 max, int cycles, FadeType fade);
    static platform::Vector3 Wave(EaseType easing, float time, float duration, platform::Vector3 start,
                                  platform::Vector3 max, int cycles, FadeType fade);
    static platform::Vector4 Wave(EaseType easing, float time, float duration, platform::Vector4 start,
                                  platform::Vector4 max, int cycles, FadeType fade);
    static platform::Color Wave(EaseType easing, float time, float duration, platform::Color start,
                                platform::Color max, int cycles, FadeType fade);

    // Turns the wave's time and duration into those of one eased half-cycle (the second half of
    // each cycle runs backwards). False, leaving both alone, when there is no cycle to run.
    static bool WaveTransformTime(float& time, float& duration, int cycles, FadeType fade);
    // In: t/d; Out: 1 - t/d; InOut: up to 1 at the middle and back to 0; None (and others): 1.
    static float FadeMultiplier(FadeType fade, float time, float duration);

    static float EaseInBounce(float time, float duration);
    static float EaseOutBounce(float time, float duration);
};

}  // namespace VexloEngine
