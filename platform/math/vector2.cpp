/*
 * Implements the Vector2 operations that need a branch or several steps. Most guard a division:
 * they compare a length or squared length with a threshold first, so that zero vectors give a
 * defined result instead of NaN. SmoothDamp keeps its state in the caller's velocity, which must
 * be passed back in on the next step.
 */
#include "platform/math/vector2.h"

#include <stdexcept>

namespace platform {

namespace {

// Below this product of squared lengths the angle between two vectors is meaningless.
constexpr float kEpsilonNormalSqrt = 1e-15f;

}  // namespace

float Vector2::operator[](int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index!");
    }
}

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index!");
    }
}

Vector2 Vector2::Normalized() const {
    float magnitude = Magnitude();
    return magnitude > kEpsilon ? *this / magnitude : Zero();
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 toTarget = target - current;
    float sqrDistance = toTarget.SqrMagnitude();
    // The zero test prevents a division by zero below. The sign test keeps a negative delta, whose
    // square is positive, from snapping to the target; it moves away from it instead.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / Mathf::Sqrt(sqrDistance) * maxDistanceDelta;
}

// Mirrors about the line perpendicular to inNormal, which must have unit length. For (1, -2) and
// Up the dot is -2, the factor 4, and the result (1, 2).
Vector2 Vector2::Reflect(Vector2 inDirection, Vector2 inNormal) {
    float factor = -2.0f * Dot(inNormal, inDirection);
    return factor * inNormal + inDirection;
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denominator = Mathf::Sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient slightly past 1, where the arc cosine is NaN.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // The 2D cross product carries the turn direction: Right to Up gives 1 * 1 - 0 * 0 = 1, hence
    // +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 vector, float maxLength) {
    float sqrMagnitude = vector.SqrMagnitude();
    if (sqrMagnitude <= maxLength * maxLength) return vector;
    return vector / Mathf::Sqrt(sqrMagnitude) * maxLength;
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) and stays within 0 to 1 for x >= 0, so long frames remain stable.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    Vector2 originalTarget = target;
    target = current - change;
    // Must be computed before currentVelocity is overwritten, since both the new velocity and the
    // output use it.
    Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector2 output = target + (change + temp) * decay;
    // Never overshoot: stopping at the target leaves the spring at rest.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Zero();
    }
    return output;
}

}  // namespace platform
