#pragma once
#include <array>
#include <string_view>

#include "platform/core/time.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

// The framework's maths toolkit: rounding, ranges and wrapping, angles, vector helpers,
// interpolation and the half-life smoothing rule. Overloads without dt use the frame's scaled
// time step. (The geometric half lives in math_helper_geometry.h.)
namespace VexloEngine::MathHelper {

// 2π in single precision.
inline constexpr float TAU = 6.2831855f;

// Slope of the chord of 2^-p between p = 0 and p = 1/30, (2^(-1/30) - 1) * 30 in single
// precision: exact at one frame of 30 fps.
inline constexpr float _halfToPowerGradient = -0.68520063f;

struct ExponentInfo {
    constexpr ExponentInfo(float exp, float rec) : _exp(exp), _rec(rec) {}
    float _exp;  // 10^i
    float _rec;  // 10^-i as the nearest float
};

inline constexpr std::array<ExponentInfo, 10> _exponents{{{1.0f, 1.0f},
                                                          {10.0f, 0.1f},
                                                          {100.0f, 0.01f},
                                                          {1000.0f, 0.001f},
                                                          {10000.0f, 0.0001f},
                                                          {100000.0f, 0.00001f},
                                                          {1000000.0f, 0.000001f},
                                                          {10000000.0f, 0.0000001f},
                                                          {100000000.0f, 0.00000001f},
                                                          {1000000000.0f, 0.000000001f}}};

// ---- Rounding

// Ties away from zero; the result is the rounded integer times the stored reciprocal, so it
// carries its float error (1.25 to 1 decimal gives 1.3000001). decimalPlaces outside 0..9
// throws std::out_of_range; an n too large to round at that precision is returned as it is.
float RoundToPrecision(float n, int decimalPlaces);
// Ties to even (2.5 gives 2); decimalPlaces outside 0..15 throws std::out_of_range.
double RoundToPrecision(double n, int decimalPlaces);
platform::Vector3 RoundVector3ToPrecision(platform::Vector3 v, int decimalPlaces);

// ---- Comparisons and ranges

// Inclusive; false with a NaN.
bool ApproxEquals(float a, float b, float tolerance);
bool ApproxEquals(platform::Vector2 a, platform::Vector2 b, float tolerance);
bool ApproxEquals(platform::Vector3 a, platform::Vector3 b, float tolerance);
inline bool IsInOpenRange(float val, float min, float max) { return min < val && val < max; }
inline bool IsInClosedRange(float val, float min, float max) { return min <= val && val <= max; }
inline bool IsBetween01(float val) { return 0.0f < val && val < 1.0f; }
// 0 lies on neither side.
inline bool SameSideOfZero(float a, float b) { return (a < 0.0f && b < 0.0f) || (a > 0.0f && b > 0.0f); }
inline bool OppositeSidesOfZero(float a, float b) { return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f); }
inline float Square(float n) { return n * n; }

// val wrapped into [closedMin, openMax); an empty range gives NaN.
float Wrap(float val, float closedMin, float openMax);
// val wrapped into [closedMin, openMax); an empty range gives val.
int Wrap(int val, int closedMin, int openMax);
inline float Wrap01(float val) { return Wrap(val, 0.0f, 1.0f); }
// Each angle in degrees wrapped into [-180, 180).
platform::Vector3 WrapAngles(platform::Vector3 angles);

// ---- Angles and rotations

// Signed degrees from v1 to v2 about normal, in (-180, 180]; positive about up turns forward
// towards right.
float GetAngle(platform::Vector3 v1, platform::Vector3 v2, platform::Vector3 normal);
// The unsigned angle in radians from A to B and the unit axis; parallel vectors give 0 about right.
float GetAxisAndAngle(platform::Vector3 fromVecA, platform::Vector3 toVecB, platform::Vector3& axis);
// Axis and radians of a rotation; no rotation gives angle 0 about right.
void QuaternionToAxisAngleRad(platform::Quaternion q, platform::Vector3& axis, float& angle);
// inverse(from) × to.
platform::Quaternion GetRelativeQuaternion(platform::Quaternion from, platform::Quaternion to);
// The images of right, up and forward (quat is not normalised first).
void GetAxesFromQuaternion(platform::Quaternion quat, platform::Vector3& rightOut, platform::Vector3& upOut,
                           platform::Vector3& forwardOut);
// v rotated by angle radians about the unit axis.
platform::Vector3 RotateVector3(platform::Vector3 v, platform::Vector3 axis, float angle);
// Counter-clockwise for positive radians.
platform::Vector2 RotateVector2(platform::Vector2 v, float angle);

// ---- Vectors (axes are expected to be of unit length)

platform::Vector3 ProjectVector3(platform::Vector3 v, platform::Vector3 axis);
platform::Vector2 ProjectVector2(platform::Vector2 v, platform::Vector2 axis);
// The part of v across axis.
platform::Vector3 ClipVector3(platform::Vector3 v, platform::Vector3 axis);
platform::Vector2 ClipVector2(platform::Vector2 v, platform::Vector2 axis);
inline float Vector2Cross(platform::Vector2 a, platform::Vector2 b) { return a.x * b.y - a.y * b.x; }
inline platform::Vector2 Vector2Perp(platform::Vector2 a) { return {-a.y, a.x}; }
// A unit vector perpendicular to a (zero for the zero vector).
platform::Vector3 GeneratePerpVector3(platform::Vector3 a);
// a × (b × c).
platform::Vector3 TripleProduct(platform::Vector3 a, platform::Vector3 b, platform::Vector3 c);
// Up laid into the ground plane of a unit normal, pointing uphill; zero on level ground.
platform::Vector3 GetUphillVector(platform::Vector3 groundNormal);

// ---- Interpolation and smoothing

// The straight line through (x1, y1) and (x2, y2) at x, not clamped.
float Lerp(float x1, float y1, float x2, float y2, float x);
double Lerp(double x1, double y1, double x2, double y2, double x);
platform::Vector2 LerpVector2(float x1, platform::Vector2 y1, float x2, platform::Vector2 y2, float x);
platform::Vector3 LerpVector3(float x1, platform::Vector3 y1, float x2, platform::Vector3 y2, float x);

// One constant-acceleration step of a damped spring; returns the change of its energy.
float StepSpring(float& pos, float& vel, float spring, float damping, float extForce, float mass, float dt);

// The fraction of the remaining distance covered in dt with a half-life of lambda seconds:
// 1 - 2^(-dt / lambda), and 1 (snap) for lambda <= 0.
float LambdaDecay(float lambda, float dt);
float LambdaDecay(float value, float lambda, float dt);
// Moves by LambdaDecay, the fraction clamped to 0..1.
float LambdaApproach(float value, float target, float lambda, float dt = platform::Time::DeltaTime());
platform::Vector3 LambdaApproach(platform::Vector3 value, platform::Vector3 target, float lambda,
                                 float dt = platform::Time::DeltaTime());
platform::Vector2 LambdaApproach(platform::Vector2 value, platform::Vector2 target, float lambda,
                                 float dt = platform::Time::DeltaTime());
platform::Quaternion LambdaApproach(platform::Quaternion value, platform::Quaternion target, float lambda,
                                    float dt = platform::Time::DeltaTime());

// 1 + _halfToPowerGradient × p: a straight-line stand-in for 2^-p, exact at 0 and 1/30.
inline float HalfToPowerApprox(float p) { return 1.0f + _halfToPowerGradient * p; }
// A cheap LambdaApproach: no guard for lambda <= 0 and no clamp, so dt / lambda above about
// 1.4594 overshoots.
float EaseTowards(float value, float to, float lambda, float dt = platform::Time::DeltaTime());
// The same, stored back into *value (a pointer, so the call cannot be mistaken for the above).
void EaseTowards(float* value, float to, float lambda, float dt = platform::Time::DeltaTime());

// ---- Other

// Real roots r1 = (-b - √d) / 2a and r2 = (-b + √d) / 2a; false (both 0) when a is 0 or d < 0.
bool SolveQuadratic(float a, float b, float c, float& r1, float& r2);
// (sin θ, cos θ, 0) for θ uniform over a turn.
platform::Vector3 RandomOnUnitCircle();
// Logs "NaN: " + message for a NaN or infinite value; vectors check x, y(, z) with "vec.x: "...
void CheckNan(float num, std::string_view message);
void CheckNan(platform::Vector2 vec, std::string_view message);
void CheckNan(platform::Vector3 vec, std::string_view message);

}  // namespace VexloEngine::MathHelper
