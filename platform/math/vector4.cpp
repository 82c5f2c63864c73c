/*
 * Implements checked indexing, normalising, stepping toward a target and projection for the
 * four-component vector. The last three test for a zero length before they divide, so such input
 * gives a defined vector instead of NaN.
 */
#include "platform/math/vector4.h"

#include <stdexcept>

namespace platform {

float Vector4::operator[](int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index!");
    }
}

float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Vector4 index!");
    }
}

Vector4 Vector4::Normalized() const {
    float magnitude = Magnitude();
    return magnitude > kEpsilon ? *this / magnitude : Zero();
}

Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
    Vector4 toTarget = target - current;
    float sqrDistance = toTarget.SqrMagnitude();
    // Comparing squares saves a root on arrival. The sign is tested first because squaring would
    // hide a negative step, which has to fall through and move away from the target.
    if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / Mathf::Sqrt(sqrDistance) * maxDistanceDelta;
}

Vector4 Vector4::Project(Vector4 vector, Vector4 onNormal) {
    float sqrMagnitude = Dot(onNormal, onNormal);
    if (sqrMagnitude < Mathf::Epsilon) return Zero();
    return onNormal * Dot(vector, onNormal) / sqrMagnitude;
}

}  // namespace platform
