#pragma once
#include "platform/math/vector3.h"

namespace platform {

// A rotation. Angles are in degrees; Euler angles apply Z, then X, then Y (q = Y * X * Z).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr float kEpsilon = 1e-6f;

    // The identity rotation (not the all-zero quaternion, which rotates nothing sensibly).
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Throws std::out_of_range("Invalid Quaternion index!") for an index outside 0..3.
    float operator[](int index) const;
    float& operator[](int index);

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler) { return Euler(euler.x, euler.y, euler.z); }
    // Each angle in [0, 360).
    Vector3 EulerAngles() const;
    // The identity when axis is (almost) zero; axis need not be normalised.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // angle in [0, 360]; axis is Right() when the rotation is (almost) the identity.
    void ToAngleAxis(float& angle, Vector3& axis) const;
    // The identity when forward is (almost) zero; falls back to the shortest turn from Forward()
    // when up is parallel to forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
    // The rotation taking Right, Up, Forward to the given orthonormal axes.
    static Quaternion FromAxes(Vector3 right, Vector3 up, Vector3 forward);

    // The conjugate: the inverse of a unit quaternion.
    static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Degrees, 0..180.
    static float Angle(Quaternion a, Quaternion b);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    // A quaternion of (almost) zero length normalises to the identity.
    Quaternion Normalized() const;
    void Normalize() { *this = Normalized(); }
};

constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (q is taken to be of unit length).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
            (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
            (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

constexpr Quaternion& operator*=(Quaternion& a, Quaternion b) { return a = a * b; }

// Approximate: the same rotation within about 0.16 degrees (q and -q compare unequal).
constexpr bool operator==(Quaternion a, Quaternion b) { return Quaternion::Dot(a, b) > 1.0f - Quaternion::kEpsilon; }

}  // namespace platform
