/*
 * Turns elapsed time into progress along a chosen curve and blends two values by it. The Ease
 * overloads share one template that handles a zero duration, asks CalculateTime for the progress
 * and applies the blend for the value type. The Wave overloads first fold the time into a rising
 * or falling half cycle and then go through Ease, so both use the same curves. Progress is not
 * clamped and may leave 0..1.
 */
#include "foundation/easing/easing.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace VexloEngine {

using platform::Color;
using platform::Mathf;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;
using platform::Vector4;

namespace {
constexpr float kHalfPi = Mathf::PI / 2.0f;
constexpr float kTwoPi = Mathf::PI * 2.0f;
// Sets how far the Back curves overshoot: EaseInBack dips to about -0.1 near x = 0.42.
constexpr float kBack = 1.70158f;
// The in-out form halves its result, so it needs the larger factor to reach the same overshoot of
// about 0.1.
constexpr float kBackInOut = 2.5949095f;  // kBack × 1.525

template <typename T>
T Unclamped(T start, T end, float progress) {
    // Progress outside 0..1 runs past the ends, which the Back and Elastic curves depend on: from
    // 0 to 10, -0.1 gives -1.
    return start + (end - start) * progress;
}

template <typename T, typename Blend>
T EaseWith(Easing::EaseType easing, float time, float duration, T start, T end, Blend blend) {
    // With no duration the motion counts as finished, so the end value is returned as given,
    // without a blend.
    if (duration == 0.0f) return end;
    return blend(start, end, Easing::CalculateTime(easing, time, duration));
}

template <typename T>
T WaveWith(Easing::EaseType easing, float time, float duration, T start, T max, int cycles, Easing::FadeType fade) {
    // Rewrites the local copies of time and duration, which Ease then reads. When it refuses, the
    // value rests at start.
    if (!Easing::WaveTransformTime(time, duration, cycles, fade)) return start;
    return Easing::Ease(easing, time, duration, start, max);
}
}  // namespace

float Easing::Ease(EaseType easing, float time, float duration, float start, float end) {
    return EaseWith(easing, time, duration, start, end, Unclamped<float>);
}
Vector2 Easing::Ease(EaseType easing, float time, float duration, Vector2 start, Vector2 end) {
    return EaseWith(easing, time, duration, start, end, Unclamped<Vector2>);
}
Vector3 Easing::Ease(EaseType easing, float time, float duration, Vector3 start, Vector3 end) {
    return EaseWith(easing, time, duration, start, end, Unclamped<Vector3>);
}
Vector4 Easing::Ease(EaseType easing, float time, float duration, Vector4 start, Vector4 end) {
    return EaseWith(easing, time, duration, start, end, Unclamped<Vector4>);
}
Color Easing::Ease(EaseType easing, float time, float duration, Color start, Color end) {
    return EaseWith(easing, time, duration, start, end, [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
}
Quaternion Easing::Ease(EaseType easing, float time, float duration, Quaternion start, Quaternion end) {
    // Rotations are blended by Slerp because a componentwise blend would not keep unit length.
    return EaseWith(easing, time, duration, start, end,
                    [](Quaternion a, Quaternion b, float t) { return Quaternion::Slerp(a, b, t); });
}

// The curves are shaped for t in 0..d and t is not clamped: Linear at t = 2d gives 2, and
// EaseInCircle would take the root of a negative number there.
float Easing::CalculateTime(EaseType easing, float t, float d) {
    if (d == 0.0f) return 1.0f;
    const float x = t / d;
    switch (easing) {
        case EaseType::EaseIn:
            return x * x;
        case EaseType::EaseOut:
            return -x * (x - 2.0f);
        case EaseType::EaseInOut: {
            // In the in-out curves u runs from 0 to 2, with the halves meeting at u = 1, where
            // both give 0.5. At t = 0.75d, u is 1.5 and the second half gives 0.875.
            const float u = t / (d / 2.0f);
            if (u < 1.0f) return 0.5f * u * u;
            return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
        }
        case EaseType::EaseInSine:
            return 1.0f - Mathf::Cos(x * kHalfPi);
        case EaseType::EaseOutSine:
            return Mathf::Sin(x * kHalfPi);
        case EaseType::EaseInOutSine:
            return -0.5f * (Mathf::Cos(Mathf::PI * x) - 1.0f);
        case EaseType::EaseInExpo:
            // The power alone would give 2^-10, about 0.001, at the start, so the end points of
            // the Expo curves are set by hand.
            if (Mathf::Approximately(t, 0.0f)) return 0.0f;
            return Mathf::Pow(2.0f, 10.0f * (x - 1.0f));
        case EaseType::EaseOutExpo:
            if (Mathf::Approximately(t, d)) return 1.0f;
            return 1.0f - Mathf::Pow(2.0f, -10.0f * x);
        case EaseType::EaseInOutExpo: {
            if (Mathf::Approximately(t, 0.0f)) return 0.0f;
            if (Mathf::Approximately(t, d)) return 1.0f;
            const float u = t / (d / 2.0f);
            if (u < 1.0f) return 0.5f * Mathf::Pow(2.0f, 10.0f * (u - 1.0f));
            return 0.5f * (2.0f - Mathf::Pow(2.0f, -10.0f * (u - 1.0f)));
        }
        case EaseType::EaseInCircle:
            // A quarter circle: x = 0.6 gives 1 - 0.8 = 0.2.
            return 1.0f - Mathf::Sqrt(1.0f - x * x);
        case EaseType::EaseOutCircle:
            return Mathf::Sqrt(1.0f - (x - 1.0f) * (x - 1.0f));
        case EaseType::EaseInOutCircle: {
            const float u = t / (d / 2.0f);
            if (u < 1.0f) return -0.5f * (Mathf::Sqrt(1.0f - u * u) - 1.0f);
            return 0.5f * (Mathf::Sqrt(1.0f - (u - 2.0f) * (u - 2.0f)) + 1.0f);
        }
        case EaseType::EaseInElastic: {
            if (Mathf::Approximately(t, 0.0f)) return 0.0f;
            if (Mathf::Approximately(x, 1.0f)) return 1.0f;
            const float p = 0.3f * d;
            // A quarter period of shift puts the sine at -1 when v is 0, so the curve arrives at
            // exactly 1. Both p and s scale with d, so the shape does not depend on the duration.
            const float s = p / 4.0f;
            const float v = x - 1.0f;
            return -(Mathf::Pow(2.0f, 10.0f * v) * Mathf::Sin((v * d - s) * kTwoPi / p));
        }
        case EaseType::EaseOutElastic: {
            if (Mathf::Approximately(t, 0.0f)) return 0.0f;
            if (Mathf::Approximately(x, 1.0f)) return 1.0f;
            const float p = 0.3f * d;
            const float s = p / 4.0f;
            return Mathf::Pow(2.0f, -10.0f * x) * Mathf::Sin((x * d - s) * kTwoPi / p) + 1.0f;
        }
        case EaseType::EaseInOutElastic: {
            if (Mathf::Approximately(t, 0.0f)) return 0.0f;
            const float u = t / (d / 2.0f);
            if (Mathf::Approximately(u, 2.0f)) return 1.0f;
            const float p = 0.45f * d;
            const float s = p / 4.0f;
            const float v = u - 1.0f;
            // At v = 0 this is -1, and both branches below give 0.5, so the halves join without a
            // jump.
            const float wave = Mathf::Sin((v * d - s) * kTwoPi / p);
            if (v < 0.0f) return -0.5f * Mathf::Pow(2.0f, 10.0f * v) * wave;
            return 0.5f * Mathf::Pow(2.0f, -10.0f * v) * wave + 1.0f;
        }
        case EaseType::EaseInBack:
            return x * x * ((kBack + 1.0f) * x - kBack);
        case EaseType::EaseOutBack: {
            // Measured back from the end, v runs from -1 to 0. The curve passes 1 before settling:
            // x = 0.5 gives about 1.088.
            const float v = x - 1.0f;
            return v * v * ((kBack + 1.0f) * v + kBack) + 1.0f;
        }
        case EaseType::EaseInOutBack: {
            const float u = t / (d / 2.0f);
            if (u < 1.0f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f);
        }
        case EaseType::EaseInBounce:
            return EaseInBounce(t, d);
        case EaseType::EaseOutBounce:
            return EaseOutBounce(t, d);
        case EaseType::EaseInOutBounce:
            // Each half plays a full bounce at double speed and half height. At t = d / 2 both
            // sides give 0.5.
            if (t < d / 2.0f) return 0.5f * (1.0f - EaseOutBounce(d - 2.0f * t, d));
            return 0.5f * EaseOutBounce(2.0f * t - d, d) + 0.5f;
        // Leaves the switch for the plain ratio below. There is no default label, so a value not
        // listed ends there too.
        case EaseType::Linear:
            break;
    }
    return x;
}

// Each cycle goes from start towards max and back. The easing shapes the way up, and the way down
// is its mirror image.
float Easing::Wave(EaseType easing, float time, float duration, float start, float max, int cycles, FadeType fade) {
    return WaveWith(easing, time, duration, start, max, cycles, fade);
}
Vector2 Easing::Wave(EaseType easing, float time, float duration, Vector2 start, Vector2 max, int cycles,
                     FadeType fade) {
    return WaveWith(easing, time, duration, start, max, cycles, fade);
}
Vector3 Easing::Wave(EaseType easing, float time, float duration, Vector3 start, Vector3 max, int cycles,
                     FadeType fade) {
    return WaveWith(easing, time, duration, start, max, cycles, fade);
}
Vector4 Easing::Wave(EaseType easing, float time, float duration, Vector4 start, Vector4 max, int cycles,
                     FadeType fade) {
    return WaveWith(easing, time, duration, start, max, cycles, fade);
}
Color Easing::Wave(EaseType easing, float time, float duration, Color start, Color max, int cycles, FadeType fade) {
    return WaveWith(easing, time, duration, start, max, cycles, fade);
}

// Changes time and duration only when it returns true. With duration 4 and 2 cycles the period is
// 2: times 0.5, 1.5 and 2.5 all become 0.5 out of a new duration of 1.
bool Easing::WaveTransformTime(float& time, float& duration, int cycles, FadeType fade) {
    if (cycles <= 0) return false;
    const float period = duration / static_cast<float>(cycles);
    // Written as a negated comparison so that NaN is refused along with zero and negative periods.
    if (!(period > 0.0f) || !std::isfinite(period)) return false;
    // Has to come before time and duration are overwritten, since the fade spans the whole wave
    // and not one cycle.
    const float envelope = FadeMultiplier(fade, time, duration);
    // The remainder at once (exact), rather than subtracting one period at a time.
    float within = time >= period ? std::fmod(time, period) : time;
    const float half = period / 2.0f;
    if (within > half) within = period - within;
    duration = half;
    // The fade scales the time, not the value. At a peak with envelope 0.5, EaseIn therefore
    // reaches 0.25 of the way to max, not half.
    time = envelope * within;
    return true;
}

// Divides by duration, which WaveTransformTime has found to be positive before it calls this.
// InOut peaks at 1 in the middle: of duration 4, times 1 and 3 both give 0.5.
float Easing::FadeMultiplier(FadeType fade, float time, float duration) {
    switch (fade) {
        case FadeType::In:
            return time / duration;
        case FadeType::Out:
            return 1.0f - time / duration;
        case FadeType::InOut:
            return 2.0f * time < duration ? 2.0f * time / duration : 2.0f - 2.0f * time / duration;
        case FadeType::None:
            break;
    }
    return 1.0f;
}

float Easing::EaseInBounce(float time, float duration) {
    if (duration == 0.0f) return 1.0f;
    // The outgoing bounce mirrored in time and in value: at time 0 it is 1 - 1 = 0.
    return 1.0f - EaseOutBounce(duration - time, duration);
}

float Easing::EaseOutBounce(float time, float duration) {
    if (duration == 0.0f) return 1.0f;
    // This is 2.75 squared, so the first arc reaches 1 exactly at x = 1 / 2.75. The later arcs are
    // the same parabola shifted sideways and raised; their low points 0.75, 0.9375 and 0.984375
    // lie 1/4, 1/16 and 1/64 below 1, and neighbouring arcs meet at 1.
    constexpr float k = 7.5625f;
    float x = time / duration;
    if (x < 1.0f / 2.75f) return k * x * x;
    if (x < 2.0f / 2.75f) {
        x -= 1.5f / 2.75f;
        return k * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return k * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return k * x * x + 0.984375f;
}

}  // namespace VexloEngine
