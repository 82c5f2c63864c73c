/*
 * Defines a four-float value type with its arithmetic, almost all of it inline. The order matters:
 * the struct comes first, then the Vector3 constructor that reads a complete Vector4, then the
 * operators, and last Distance, which uses operator-.
 */
#pragma once
#include "platform/math/mathf.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace platform {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Compared with the length, not with the squared length.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    // w = 0 unless given: pass w = 1 for a point.
    explicit constexpr Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Explicit, like the Vector3 form, so a shorter vector does not turn into four components
    // unnoticed.
    explicit constexpr Vector4(Vector2 v) : x(v.x), y(v.y), z(0.0f), w(0.0f) {}

    // Throws std::out_of_range("Invalid Vector4 index!") for an index outside 0..3.
    float operator[](int index) const;
    // The reference points into this vector and is valid only as long as the vector is.
    float& operator[](int index);

    // Skips the root, so it is the cheaper choice for comparing lengths; compare it with a squared
    // limit.
    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return Mathf::Sqrt(x * x + y * y + z * z + w * w); }
    // A vector no longer than kEpsilon normalises to zero.
    Vector4 Normalized() const;
    void Normalize() { *this = Normalized(); }

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b);
    static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Extrapolates when t is outside 0..1: from 0 to 10 with t = 2 gives 20.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta);
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    // Zero when onNormal is (almost) zero.
    static Vector4 Project(Vector4 vector, Vector4 onNormal);
    // Works component by component, so the result can differ from both inputs: (1, 5, 0, 0) and
    // (2, 4, 0, 0) give (1, 4, 0, 0).
    static Vector4 Min(Vector4 a, Vector4 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static Vector4 Max(Vector4 a, Vector4 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
};

// Defined here because it needs the members of Vector4; code that makes this conversion must
// include this header. It drops w without dividing by it.
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
// Plain float division: d = 0 gives infinities or NaN, so test the divisor first, as Normalized
// does.
constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
constexpr Vector4& operator+=(Vector4& a, Vector4 b) { return a = a + b; }
constexpr Vector4& operator-=(Vector4& a, Vector4 b) { return a = a - b; }
constexpr Vector4& operator*=(Vector4& a, float d) { return a = a * d; }
constexpr Vector4& operator/=(Vector4& a, float d) { return a = a / d; }
// Approximate: equal when the squared distance is below 1e-10.
constexpr bool operator==(Vector4 a, Vector4 b) {
    // Vectors 5e-6 apart give 2.5e-11 and are equal; 2e-5 apart give 4e-10 and are not. Equality
    // does not chain: a can equal b and b equal c while a differs from c. A NaN component makes
    // the result false, even against itself.
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw < 9.99999944e-11f;
}

inline float Vector4::Distance(Vector4 a, Vector4 b) { return (a - b).Magnitude(); }

}  // namespace platform
