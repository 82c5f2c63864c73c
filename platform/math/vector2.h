/*
 * Defines a two-float value type with its arithmetic, interpolation and comparison. Short
 * operations are inline here, while the branching ones live in the source file. Vectors are passed
 * by value, and just the compound operators, Normalize, the mutable index and SmoothDamp's
 * velocity write through to the caller. Equality is approximate, so it must not be used as a key
 * comparison or taken to be transitive.
 */
#pragma once
#include "platform/math/mathf.h"

namespace platform {

// A declaration is enough for the converting constructor's reference parameter, and it avoids a
// circular include, since vector3.h includes this header. Code that calls that constructor must
// include vector3.h.
struct Vector3;

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Length limit for Normalized: at or below it the direction is treated as noise.
    static constexpr float kEpsilon = 1e-5f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z (defined in vector3.h).
    explicit constexpr Vector2(const Vector3& v);

    // Throws std::out_of_range("Invalid Vector2 index!") for an index other than 0 or 1.
    float operator[](int index) const;
    // Returns a reference to the component itself, so v[1] = 2 changes y.
    float& operator[](int index);

    // Skips the square root, which is enough for comparing lengths if the other side is squared
    // too.
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return Mathf::Sqrt(x * x + y * y); }
    // A vector no longer than kEpsilon normalises to zero.
    Vector2 Normalized() const;
    void Normalize() { *this = Normalized(); }

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b);
    // Clamping t keeps the result between a and b: from 2 to 6 with t = 1.5 this gives 6, where
    // LerpUnclamped gives 8.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 Reflect(Vector2 inDirection, Vector2 inNormal);
    // Unsigned angle in degrees.
    static float Angle(Vector2 from, Vector2 to);
    // Angle in degrees, positive counter-clockwise from 'from' to 'to'.
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 ClampMagnitude(Vector2 vector, float maxLength);
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
// There is no zero check; dividing by zero gives infinity or NaN, so callers test the divisor
// first.
constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
constexpr Vector2& operator+=(Vector2& a, Vector2 b) { return a = a + b; }
constexpr Vector2& operator-=(Vector2& a, Vector2 b) { return a = a - b; }
constexpr Vector2& operator*=(Vector2& a, float d) { return a = a * d; }
constexpr Vector2& operator/=(Vector2& a, float d) { return a = a / d; }
// Approximate: equal when the squared distance is below 1e-10.
constexpr bool operator==(Vector2 a, Vector2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    // Points 5e-6 apart give 2.5e-11 and are equal; points 2e-5 apart give 4e-10 and are not. A
    // NaN component makes the comparison false, even against itself.
    return dx * dx + dy * dy < 9.99999944e-11f;
}

// Defined after the operators because it needs the subtraction declared above; inline lets several
// source files include it.
inline float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }

}  // namespace platform
