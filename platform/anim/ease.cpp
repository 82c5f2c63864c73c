/*
 * Turns linear progress into shaped progress with one switch over the curve kinds, keeping no
 * state between calls. Many Out curves shift t to run from -1 to 0, and the InOut curves other
 * than the sine double t and join two half-height pieces at 0.5. The bounce and elastic shapes
 * come from the helpers ahead of the switch. The result is a plain factor that the caller blends
 * its own values with.
 */
#include "platform/anim/ease.h"

#include "platform/math/mathf.h"

namespace platform {
namespace {

constexpr float kHalfPi = Mathf::PI * 0.5f;
constexpr float kTwoPi = Mathf::PI * 2.0f;
constexpr float kDefaultOvershoot = 1.70158f;

float OutBounce(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// The Elastic curves' wave: amplitude a, period p, and the phase shift s that makes the wave
// pass through the end points.
struct Wave {
    float a, p, s;
};

Wave MakeWave(float amplitude, float period) {
    // Asin has no result above 1, which 1 / amplitude would exceed here, so smaller amplitudes
    // count as 1. Both branches agree at amplitude 1: Asin(1) is a quarter turn, which gives
    // period / 4.
    if (amplitude < 1.0f) return {1.0f, period, period / 4.0f};
    return {amplitude, period, period / kTwoPi * Mathf::Asin(1.0f / amplitude)};
}

}  // namespace

float EaseValue(Ease ease, float t, float overshoot, float amplitude, float period) {
    // The ends are exact whatever the curve's arithmetic gives there.
    if (t == 0.0f || t == 1.0f) return t;
    const float s = overshoot != 0.0f ? overshoot : kDefaultOvershoot;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - Mathf::Cos(t * kHalfPi);
        case Ease::OutSine: return Mathf::Sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (Mathf::Cos(Mathf::PI * t) - 1.0f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2.0f);
        case Ease::InOutQuad:
            // The doubled t picks the half. For t = 0.75 it becomes 1.5, then 0.5, and the result
            // is -0.5 * (0.5 * -1.5 - 1) = 0.875.
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t;
            t -= 1.0f;
            return -0.5f * (t * (t - 2.0f) - 1.0f);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: t -= 1.0f; return t * t * t + 1.0f;
        case Ease::InOutCubic:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: t -= 1.0f; return -(t * t * t * t - 1.0f);
        case Ease::InOutQuart:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t;
            t -= 2.0f;
            return -0.5f * (t * t * t * t - 2.0f);
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: t -= 1.0f; return t * t * t * t * t + 1.0f;
        case Ease::InOutQuint:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t * t * t + 2.0f);
        // At t = 0 this formula would give 2^-10, about 0.001, which is why the exact ends are
        // handled before the switch.
        case Ease::InExpo: return Mathf::Pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo: return 1.0f - Mathf::Pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * Mathf::Pow(2.0f, 10.0f * (t - 1.0f));
            return 0.5f * (2.0f - Mathf::Pow(2.0f, -10.0f * (t - 1.0f)));
        case Ease::InCirc: return -(Mathf::Sqrt(1.0f - t * t) - 1.0f);
        case Ease::OutCirc: t -= 1.0f; return Mathf::Sqrt(1.0f - t * t);
        case Ease::InOutCirc:
            t *= 2.0f;
            if (t < 1.0f) return -0.5f * (Mathf::Sqrt(1.0f - t * t) - 1.0f);
            t -= 2.0f;
            return 0.5f * (Mathf::Sqrt(1.0f - t * t) + 1.0f);
        case Ease::InElastic: {
            const Wave w = MakeWave(amplitude, period > 0.0f ? period : 0.3f);
            t -= 1.0f;
            return -(w.a * Mathf::Pow(2.0f, 10.0f * t) * Mathf::Sin((t - w.s) * kTwoPi / w.p));
        }
        case Ease::OutElastic: {
            const Wave w = MakeWave(amplitude, period > 0.0f ? period : 0.3f);
            return w.a * Mathf::Pow(2.0f, -10.0f * t) * Mathf::Sin((t - w.s) * kTwoPi / w.p) + 1.0f;
        }
        case Ease::InOutElastic: {
            const Wave w = MakeWave(amplitude, period > 0.0f ? period : 0.45f);
            t = t * 2.0f - 1.0f;
            const float wave = w.a * Mathf::Sin((t - w.s) * kTwoPi / w.p);
            // Both halves meet at 0.5: at t = 0 the phase shift makes wave -1, so this side tends
            // to 0.5 and the other gives -0.5 + 1.
            if (t < 0.0f) return -0.5f * Mathf::Pow(2.0f, 10.0f * t) * wave;
            return 0.5f * Mathf::Pow(2.0f, -10.0f * t) * wave + 1.0f;
        }
        case Ease::InBack: return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: t -= 1.0f; return t * t * ((s + 1.0f) * t + s) + 1.0f;
        case Ease::InOutBack: {
            // The larger factor makes up for the halved height: with the default overshoot the dip
            // is still about 0.1 below 0, as deep as InBack's.
            const float s2 = s * 1.525f;
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * (t * t * ((s2 + 1.0f) * t - s2));
            t -= 2.0f;
            return 0.5f * (t * t * ((s2 + 1.0f) * t + s2) + 2.0f);
        }
        case Ease::InBounce: return InBounce(t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? InBounce(t * 2.0f) * 0.5f : OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    }
    // A value outside the enum falls through to here and behaves as Linear.
    return t;
}

}  // namespace platform
