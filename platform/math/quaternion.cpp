#include "platform/math/quaternion.h"

#include <stdexcept>

namespace platform {

namespace {

// Below this cosine of the pitch the yaw and roll can no longer be told apart.
constexpr float kGimbalCosine = 3e-4f;
// Above this dot product slerp falls back to a normalised lerp (sin(theta) is too small to divide by).
constexpr float kSlerpLinearDot = 0.9995f;

Quaternion Blend(Quaternion a, float wa, Quaternion b, float wb) {
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .Normalized();
}

// b or -b, whichever lies on a's side, so interpolation takes the shorter way.
Quaternion SameHemisphere(Quaternion a, Quaternion b) {
    return Quaternion::Dot(a, b) < 0.0f ? Quaternion(-b.x, -b.y, -b.z, -b.w) : b;
}

float WrapDegrees(float radians) {
    float degrees = radians * Mathf::Rad2Deg;
    if (degrees < 0.0f) degrees += 360.0f;
    // A tiny negative angle plus 360 rounds to 360.
    return degrees >= 360.0f ? 0.0f : degrees;
}

}  // namespace

float Quaternion::operator[](int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index!");
    }
}

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index!");
    }
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    float halfX = x * Mathf::Deg2Rad * 0.5f, halfY = y * Mathf::Deg2Rad * 0.5f, halfZ = z * Mathf::Deg2Rad * 0.5f;
    float sx = Mathf::Sin(halfX), cx = Mathf::Cos(halfX);
    float sy = Mathf::Sin(halfY), cy = Mathf::Cos(halfY);
    float sz = Mathf::Sin(halfZ), cz = Mathf::Cos(halfZ);
    // Expanded product Y * X * Z of the three single-axis rotations.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz (rows, columns).
    float r01 = 2.0f * (q.x * q.y - q.w * q.z);
    float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    float sinX = Mathf::Clamp(2.0f * (q.w * q.x - q.y * q.z), -1.0f, 1.0f);
    float cosX = Mathf::Sqrt(r02 * r02 + r22 * r22);
    float ex = Mathf::Atan2(sinX, cosX);
    if (cosX > kGimbalCosine) {
        return {WrapDegrees(ex), WrapDegrees(Mathf::Atan2(r02, r22)), WrapDegrees(Mathf::Atan2(r10, r11))};
    }
    // Looking straight up or down: put the whole turn about the vertical into y.
    float ey = sinX > 0.0f ? Mathf::Atan2(r01, r00) : Mathf::Atan2(-r01, r00);
    return {WrapDegrees(ex), WrapDegrees(ey), 0.0f};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = Mathf::Sin(half);
    return {n.x * s, n.y * s, n.z * s, Mathf::Cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalized();
    float length = Mathf::Sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    angle = 2.0f * Mathf::Atan2(length, q.w) * Mathf::Rad2Deg;
    axis = length > 1e-6f ? Vector3(q.x / length, q.y / length, q.z / length) : Vector3::Right();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    Vector3 right = Vector3::Cross(up, f).Normalized();
    if (right == Vector3::Zero()) return FromToRotation(Vector3::Forward(), f);
    return FromAxes(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
    Vector3 a = fromDirection.Normalized();
    Vector3 b = toDirection.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    float d = Vector3::Dot(a, b);
    if (d < -1.0f + kEpsilon) {
        // Opposite directions: half a turn about any axis perpendicular to them.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quaternion Quaternion::FromAxes(Vector3 right, Vector3 up, Vector3 forward) {
    // The axes are the columns of a rotation matrix m; pick the best-conditioned of the four
    // ways of reading the quaternion from it.
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = Mathf::Sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = Mathf::Sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = Mathf::Sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = Mathf::Sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return d > 1.0f - kEpsilon ? 0.0f : Mathf::Acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    b = SameHemisphere(a, b);
    float d = Dot(a, b);
    if (d > kSlerpLinearDot) return Blend(a, 1.0f - t, b, t);
    float theta = Mathf::Acos(d);
    float sinTheta = Mathf::Sin(theta);
    return Blend(a, Mathf::Sin((1.0f - t) * theta) / sinTheta, b, Mathf::Sin(t * theta) / sinTheta);
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    return Blend(a, 1.0f - t, SameHemisphere(a, b), t);
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalized() const {
    float magnitude = Mathf::Sqrt(Dot(*this, *this));
    if (magnitude < Mathf::Epsilon) return Identity();
    return {x / magnitude, y / magnitude, z / magnitude, w / magnitude};
}

}  // namespace platform
