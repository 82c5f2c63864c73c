/*
 * Defines the three-component counterpart of Vector2, with products, projections and angles for a
 * left-handed space. A Vector2 converts to it implicitly with z = 0, so the two mix in arithmetic,
 * while the conversions that drop a component are explicit. Simple operations are inline and many
 * are constexpr; those with branches or thresholds are in the source file. Equality tolerates
 * small differences, as it does for Vector2.
 */
#pragma once
#include "platform/math/mathf.h"
#include "platform/math/vector2.h"

namespace platform {

// Declared and not included, as the constructor below takes it by reference; converting from a
// Vector4 requires vector4.h.
struct Vector4;

// Left-handed: X right, Y up, Z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Compared with the plain length in Normalized, not with the squared length.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // z = 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    // Drops w (defined in vector4.h).
    explicit constexpr Vector3(const Vector4& v);

    // Throws std::out_of_range("Invalid Vector3 index!") for an index outside 0..2.
    float operator[](int index) const;
    // The reference refers into this vector, so it must not outlive it.
    float& operator[](int index);

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return Mathf::Sqrt(x * x + y * y + z * z); }
    // A vector no longer than kEpsilon normalises to zero.
    Vector3 Normalized() const;
    // Leaves the vector at zero if it was too short to normalise.
    void Normalize() { *this = Normalized(); }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

    // Positive when the vectors point to the same side, zero when perpendicular; for unit vectors
    // it is the cosine of the angle.
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Left-handed: Cross(Right, Up) == Forward.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        // For Right and Up just the last term is non-zero, 1 * 1 - 0 * 0, giving (0, 0, 1).
        // Swapping the arguments flips the sign, and parallel vectors give zero.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // t outside 0 to 1 extrapolates along the line: t = 2 gives the point as far beyond b as b is
    // from a.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // A negative step moves away from target; otherwise the result does not pass it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Zero when onNormal is (almost) zero.
    static Vector3 Project(Vector3 vector, Vector3 onNormal);
    // The vector itself when planeNormal is (almost) zero.
    static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal);
    // inNormal must have unit length; a longer one overstates the reflected part by the square of
    // its length.
    static Vector3 Reflect(Vector3 inDirection, Vector3 inNormal);
    // Unsigned angle in degrees, 0..180.
    static float Angle(Vector3 from, Vector3 to);
    // Angle in degrees, negative when the turn from 'from' to 'to' is clockwise seen along axis.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Shorter vectors come back unchanged, so this limits a length and does not set it.
    static Vector3 ClampMagnitude(Vector3 vector, float maxLength);
    static Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // currentVelocity is both input and output: keep one per followed value, start it at zero for
    // a resting start, and pass it back on each step.
    static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

// Placed here because it reads the fields of v, which needs the complete Vector3; vector2.h has
// just the forward declaration.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
// Assigns through the reference and returns it, so the caller's vector changes and the calls can
// be chained.
constexpr Vector3& operator+=(Vector3& a, Vector3 b) { return a = a + b; }
constexpr Vector3& operator-=(Vector3& a, Vector3 b) { return a = a - b; }
constexpr Vector3& operator*=(Vector3& a, float d) { return a = a * d; }
constexpr Vector3& operator/=(Vector3& a, float d) { return a = a / d; }
// Approximate: equal when the squared distance is below 1e-10.
constexpr bool operator==(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // The strict comparison also makes vectors with a NaN component unequal to everything.
    return dx * dx + dy * dy + dz * dz < 9.99999944e-11f;
}

// Sits below the struct because the subtraction it uses is a free function declared after it.
inline float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }

}  // namespace platform
