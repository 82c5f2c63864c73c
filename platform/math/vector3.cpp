/*
 * Implements the longer Vector3 operations: bounded movement, projection, angles and damped
 * following. Lengths are compared squared where possible, and the square root is taken when a
 * division needs it. Degenerate vectors return early with a fixed result, so the divisions after
 * those checks have a usable divisor.
 */
#include "platform/math/vector3.h"

#include <stdexcept>

namespace platform {

namespace {

// Below this product of squared lengths the angle between two vectors is meaningless.
constexpr float kEpsilonNormalSqrt = 1e-15f;

}  // namespace

float Vector3::operator[](int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index!");
    }
}

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index!");
    }
}

Vector3 Vector3::Normalized() const {
    float magnitude = Magnitude();
    // Tiny vectors become zero rather than a unit vector whose direction is mostly rounding error,
    // so callers cannot assume a length of 1.
    return magnitude > kEpsilon ? *this / magnitude : Zero();
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float sqrDistance = toTarget.SqrMagnitude();
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    // Dividing by the distance gives a unit direction, which is then scaled to the step: from the
    // origin towards (0, 0, 10) with a step of 2 this gives (0, 0, 2).
    return current + toTarget / Mathf::Sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Vector3::Project(Vector3 vector, Vector3 onNormal) {
    float sqrMagnitude = Dot(onNormal, onNormal);
    if (sqrMagnitude < Mathf::Epsilon) return Zero();
    // Dividing by the squared length means onNormal need not be unit length. Projecting (3, 4, 0)
    // on (2, 0, 0) gives (2, 0, 0) * 6 / 4 = (3, 0, 0).
    return onNormal * Dot(vector, onNormal) / sqrMagnitude;
}

Vector3 Vector3::ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
    float sqrMagnitude = Dot(planeNormal, planeNormal);
    if (sqrMagnitude < Mathf::Epsilon) return vector;
    // Removes the part along the normal: (3, 4, 0) with normal (0, 2, 0) loses (0, 4, 0) and
    // leaves (3, 0, 0).
    return vector - planeNormal * Dot(vector, planeNormal) / sqrMagnitude;
}

Vector3 Vector3::Reflect(Vector3 inDirection, Vector3 inNormal) {
    float factor = -2.0f * Dot(inNormal, inDirection);
    return factor * inNormal + inDirection;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denominator = Mathf::Sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    // The denominator is the product of the two lengths, so a zero vector on either side yields an
    // angle of 0.
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    // The cross product is perpendicular to both vectors, and its side relative to axis sets the
    // sign: Right to Up is +90 about Forward and -90 about Back.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(Vector3 vector, float maxLength) {
    float sqrMagnitude = vector.SqrMagnitude();
    if (sqrMagnitude <= maxLength * maxLength) return vector;
    return vector / Mathf::Sqrt(sqrMagnitude) * maxLength;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limiting the offset to maxSpeed * smoothTime limits the speed. The target is then moved to
    // match, so the spring pulls towards a point within that reach.
    Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // Kept because target is replaced next, while the overshoot test needs the real goal.
    Vector3 originalTarget = target;
    target = current - change;
    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector3 output = target + (change + temp) * decay;
    // Never overshoot: stopping at the target leaves the spring at rest.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Zero();
    }
    return output;
}

}  // namespace platform
