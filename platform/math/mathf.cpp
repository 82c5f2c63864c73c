/*
 * Implements the scalar helpers that need more than one expression: list extremes, rounding,
 * saturating conversion, stepping, damping and powers of two. The angle versions turn the target
 * into the equivalent angle nearest to current and then hand over to the plain versions. Nothing
 * is stored here; damping keeps its state in the velocity the caller passes back on each call.
 */
#include "platform/math/mathf.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kLargestPowerOfTwo = 1 << 30;

}  // namespace

float Mathf::Min(std::initializer_list<float> values) {
    if (values.size() == 0) return 0.0f;
    // Starting from the first element rather than 0 lets a list of positive values give its true
    // minimum.
    float result = *values.begin();
    for (float v : values) result = Min(result, v);
    return result;
}

int Mathf::Min(std::initializer_list<int> values) {
    return values.size() == 0 ? 0 : std::min(values);
}

float Mathf::Max(std::initializer_list<float> values) {
    if (values.size() == 0) return 0.0f;
    float result = *values.begin();
    for (float v : values) result = Max(result, v);
    return result;
}

int Mathf::Max(std::initializer_list<int> values) {
    return values.size() == 0 ? 0 : std::max(values);
}

// std::round sends halves away from zero, so they take another route: 2.5 halves to 1.25, rounds
// to 1 and doubles to 2, while 3.5 goes through 1.75 and 2 to 4.
float Mathf::Round(float f) {
    // f - trunc(f) is exact, so an exact half is detected reliably; halving is exact too.
    if (std::fabs(f - std::trunc(f)) == 0.5f) return 2.0f * std::round(f * 0.5f);
    return std::round(f);
}

int Mathf::SaturateToInt(float integral) {
    if (std::isnan(integral)) return 0;
    // 2^31 is exactly representable; every float below it converts without overflow.
    if (integral >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (integral <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(integral);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Snapping within reach prevents overshoot and oscillation around target.
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Returns target as given: 350 towards 10 by 25 yields 10, not 370. A partial step stays in
    // current's turn.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
    // Keeps the division below away from zero.
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A rational approximation of exp(-x); it is 1 when no time passes.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float maxChange = maxSpeed * smoothTime;
    // Limits the gap that pulls on the spring, and so its speed: with maxSpeed 2 and smoothTime
    // 0.5 the gap is at most 1.
    float change = Clamp(current - target, -maxChange, maxChange);
    // Kept because target is replaced next, and overshoot must be judged against the real one.
    float originalTarget = target;
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot; at the target the spring is at rest (also when deltaTime is 0).
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float maxSpeed, float deltaTime) {
    return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed,
                      deltaTime);
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 0) return 0;
    // Without this the shift below would overflow before reaching value.
    if (value > kLargestPowerOfTwo) return kLargestPowerOfTwo;
    int power = 1;
    while (power < value) power <<= 1;
    return power;
}

int Mathf::ClosestPowerOfTwo(int value) {
    int next = NextPowerOfTwo(value);
    if (next == kLargestPowerOfTwo && value > kLargestPowerOfTwo) return next;
    // For 5 the neighbours are 4 and 8 at distances 1 and 3, giving 4; for 6 both are 2 away and
    // the strict comparison picks 8.
    int previous = next >> 1;
    return value - previous < next - value ? previous : next;
}

}  // namespace platform
