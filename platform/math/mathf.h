#pragma once
#include <cmath>
#include <initializer_list>
#include <limits>

namespace platform {

// Single-precision maths helpers. Transcendental functions are evaluated in double precision and
// rounded once to float, so results do not depend on the float variants of the C library.
class Mathf {
public:
    static constexpr float PI = 3.14159274f;
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    // The smallest positive (denormal) float.
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float f) { return std::fabs(f); }
    // Abs of the most negative int saturates to the largest int.
    static int Abs(int value) {
        return value == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max()
                                                        : (value < 0 ? -value : value);
    }

    static float Min(float a, float b) { return a < b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // An empty list gives 0.
    static float Min(std::initializer_list<float> values);
    static int Min(std::initializer_list<int> values);
    static float Max(std::initializer_list<float> values);
    static int Max(std::initializer_list<int> values);

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return Narrow(std::pow(double{f}, double{p})); }
    static float Exp(float power) { return Narrow(std::exp(double{power})); }
    static float Log(float f) { return Narrow(std::log(double{f})); }
    static float Log(float f, float base) { return Narrow(std::log(double{f}) / std::log(double{base})); }
    static float Log10(float f) { return Narrow(std::log10(double{f})); }
    static float Sin(float f) { return Narrow(std::sin(double{f})); }
    static float Cos(float f) { return Narrow(std::cos(double{f})); }
    static float Tan(float f) { return Narrow(std::tan(double{f})); }
    static float Asin(float f) { return Narrow(std::asin(double{f})); }
    static float Acos(float f) { return Narrow(std::acos(double{f})); }
    static float Atan(float f) { return Narrow(std::atan(double{f})); }
    static float Atan2(float y, float x) { return Narrow(std::atan2(double{y}, double{x})); }

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Halves round to the even neighbour.
    static float Round(float f);
    // Out-of-range values saturate to the int limits; NaN gives 0.
    static int FloorToInt(float f) { return SaturateToInt(std::floor(f)); }
    static int CeilToInt(float f) { return SaturateToInt(std::ceil(f)); }
    static int RoundToInt(float f) { return SaturateToInt(Round(f)); }

    // 1 for zero and positive values.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // 0 when a == b.
    static float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    // Interpolates along the shorter way round, in degrees.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float SmoothStep(float from, float to, float t);

    // Critically damped spring towards target; velocity carries the state between calls.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                                 float maxSpeed, float deltaTime);

    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // Wraps t into [0, length].
    static float Repeat(float t, float length) { return Clamp(t - Floor(t / length) * length, 0.0f, length); }
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        return delta > 180.0f ? delta - 360.0f : delta;
    }

    // Zero and negative values are not powers of two.
    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    // 0 for values <= 0; saturates at 2^30, the largest int power of two.
    static int NextPowerOfTwo(int value);
    // Ties go to the larger power; 0 for values <= 0; saturates at 2^30.
    static int ClosestPowerOfTwo(int value);

private:
    static float Narrow(double d) { return static_cast<float>(d); }
    static int SaturateToInt(float integral);
};

}  // namespace platform
