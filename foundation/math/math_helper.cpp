/*
 * Provides free functions for rounding, wrapping, vector and quaternion geometry, interpolation,
 * springs and smoothing over time, and logs numbers that are not finite. Results are returned or
 * written to the caller's variables. The rotation, projection and clipping functions use their
 * axis as given, so it must have unit length. Rotations take radians, while GetAngle and
 * WrapAngles work in degrees. The LambdaApproach overloads share one blend fraction from
 * LambdaDecay.
 */
#include "foundation/math/math_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"

namespace VexloEngine::MathHelper {

using platform::Mathf;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {
constexpr std::array<double, 16> kPowersOf10{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// Beyond this every double is an integer and rounding changes nothing.
constexpr double kDoubleRoundLimit = 1e16;

void CheckNanComponent(float num, const char* component, std::string_view message) {
    // Checked here first so that the text is built only for a bad number.
    if (std::isfinite(num)) return;
    std::string text(component);
    text += message;
    CheckNan(num, text);
}
}  // namespace

float RoundToPrecision(float n, int decimalPlaces) {
    if (decimalPlaces < 0 || decimalPlaces >= static_cast<int>(_exponents.size())) {
        throw std::out_of_range("[MathHelper] RoundToPrecision: decimalPlaces must be 0 to 9");
    }
    const ExponentInfo& exponent = _exponents[static_cast<std::size_t>(decimalPlaces)];
    // Adding a half with the sign of n before the cast cuts the fraction rounds halves away from
    // zero. With factor 10 and reciprocal 0.1, -1.26 becomes -13.1, then -13, then -1.3.
    const float scaled = n * exponent._exp + Mathf::Sign(n) * 0.5f;
    // Too large (or NaN) to go through an int: nothing is left to round at that precision.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return n;
    return static_cast<float>(static_cast<std::int32_t>(scaled)) * exponent._rec;
}

double RoundToPrecision(double n, int decimalPlaces) {
    if (decimalPlaces < 0 || decimalPlaces >= static_cast<int>(kPowersOf10.size())) {
        throw std::out_of_range("[MathHelper] RoundToPrecision: decimalPlaces must be 0 to 15");
    }
    // Written as a negated comparison so that NaN is returned unchanged too.
    if (!(std::fabs(n) < kDoubleRoundLimit)) return n;
    const double power = kPowersOf10[static_cast<std::size_t>(decimalPlaces)];
    // In the default rounding mode halves go to the even neighbour, so 2.5 at 0 places gives 2,
    // unlike the float overload. Dividing avoids a reciprocal such as 0.1, which a double cannot
    // hold exactly.
    return std::nearbyint(n * power) / power;
}

Vector3 RoundVector3ToPrecision(Vector3 v, int decimalPlaces) {
    return {RoundToPrecision(v.x, decimalPlaces), RoundToPrecision(v.y, decimalPlaces),
            RoundToPrecision(v.z, decimalPlaces)};
}

// The tolerance itself still counts as equal. A NaN never does, nor do two equal infinities, whose
// difference is NaN.
bool ApproxEquals(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }
// Measures the distance between the points, not each component.
bool ApproxEquals(Vector2 a, Vector2 b, float tolerance) { return (a - b).Magnitude() <= tolerance; }
bool ApproxEquals(Vector3 a, Vector3 b, float tolerance) { return (a - b).Magnitude() <= tolerance; }

float Wrap(float val, float closedMin, float openMax) {
    const float range = openMax - closedMin;
    // fmod keeps the sign of its first argument, so values below closedMin need one more range. In
    // -180 to 180, -190 gives -10, then -190, then 170; 180 itself gives -180. An empty range
    // yields NaN.
    const float wrapped = std::fmod(val - closedMin, range) + closedMin;
    return wrapped < closedMin ? wrapped + range : wrapped;
}

int Wrap(int val, int closedMin, int openMax) {
    // In 64 bits: the range and the offset of any two ints fit.
    const std::int64_t range = std::int64_t{openMax} - closedMin;
    // An empty range would divide by zero below.
    if (range == 0) return val;
    const std::int64_t remainder = (std::int64_t{val} - closedMin) % range;
    // Adding openMax to a negative remainder equals adding range and closedMin. For 1 in 3 to 8,
    // the remainder is -2 and the result 6.
    const std::int64_t wrapped = remainder < 0 ? remainder + openMax : remainder + closedMin;
    // With bounds in order the result already lies between them; only reversed bounds can push it
    // outside an int.
    return static_cast<int>(std::clamp<std::int64_t>(wrapped, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
}

Vector3 WrapAngles(Vector3 angles) {
    return {Wrap(angles.x, -180.0f, 180.0f), Wrap(angles.y, -180.0f, 180.0f), Wrap(angles.z, -180.0f, 180.0f)};
}

float GetAngle(Vector3 v1, Vector3 v2, Vector3 normal) {
    // The sign tells on which side of normal the turn goes: from x to y about z gives 90, about -z
    // gives -90. The lengths of v1 and v2 cancel, but normal must be a unit vector.
    return Mathf::Atan2(Vector3::Dot(normal, Vector3::Cross(v1, v2)), Vector3::Dot(v1, v2)) * 57.29578f;
}

float GetAxisAndAngle(Vector3 fromVecA, Vector3 toVecB, Vector3& axis) {
    // One root gives the product of both lengths, which turns the cross and dot products into sine
    // and cosine. The angle returned is in radians, unlike GetAngle's.
    const float scale = Mathf::Sqrt(fromVecA.SqrMagnitude() * toVecB.SqrMagnitude());
    const Vector3 cross = Vector3::Cross(fromVecA, toVecB) / scale;
    const float sine = cross.Magnitude();
    if (sine == 0.0f) {
        axis = Vector3::Right();
        return 0.0f;
    }
    axis = cross / sine;
    return Mathf::Atan2(sine, Vector3::Dot(fromVecA, toVecB) / scale);
}

void QuaternionToAxisAngleRad(Quaternion q, Vector3& axis, float& angle) {
    // Rounding can push w slightly past 1, where the arc cosine is undefined.
    if (std::fabs(q.w) > 1.0f) q = q.Normalized();
    angle = 2.0f * Mathf::Acos(q.w);
    // This is the sine of half the angle, the factor by which x, y and z scale the axis. Near zero
    // the division would only amplify noise, so a fixed axis is used.
    const float s = Mathf::Sqrt(1.0f - q.w * q.w);
    axis = s > 0.0001f ? Vector3(q.x / s, q.y / s, q.z / s) : Vector3::Right();
}

// The result is the turn to apply on the right: from times it gives to.
Quaternion GetRelativeQuaternion(Quaternion from, Quaternion to) { return Quaternion::Inverse(from) * to; }

// The outputs are the columns of the rotation matrix, valid for a unit quaternion. A quarter turn
// about y, with y and w near 0.7071, gives right (0, 0, -1) and forward (1, 0, 0).
void GetAxesFromQuaternion(Quaternion quat, Vector3& rightOut, Vector3& upOut, Vector3& forwardOut) {
    const float x = quat.x, y = quat.y, z = quat.z, w = quat.w;
    rightOut = {1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * z * w, 2.0f * x * z - 2.0f * y * w};
    upOut = {2.0f * x * y - 2.0f * z * w, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * x * w};
    forwardOut = {2.0f * x * z + 2.0f * y * w, 2.0f * y * z - 2.0f * x * w, 1.0f - 2.0f * x * x - 2.0f * y * y};
}

Vector3 RotateVector3(Vector3 v, Vector3 axis, float angle) {
    const float cosine = Mathf::Cos(angle);
    const float sine = Mathf::Sin(angle);
    // Rodrigues' formula; subtracting v cross axis is the same as adding axis cross v. Turning x
    // about z by a quarter turn gives y.
    return v * cosine + axis * ((1.0f - cosine) * Vector3::Dot(v, axis)) - Vector3::Cross(v, axis) * sine;
}

Vector2 RotateVector2(Vector2 v, float angle) {
    const float cosine = Mathf::Cos(angle);
    const float sine = Mathf::Sin(angle);
    return {v.x * cosine - v.y * sine, v.y * cosine + v.x * sine};
}

// There is no division by the squared length: an axis of length 2 would give four times the
// projection.
Vector3 ProjectVector3(Vector3 v, Vector3 axis) { return axis * Vector3::Dot(v, axis); }
Vector2 ProjectVector2(Vector2 v, Vector2 axis) { return axis * Vector2::Dot(v, axis); }
Vector3 ClipVector3(Vector3 v, Vector3 axis) { return v - ProjectVector3(v, axis); }
Vector2 ClipVector2(Vector2 v, Vector2 axis) { return v - ProjectVector2(v, axis); }

Vector3 GeneratePerpVector3(Vector3 a) {
    const float ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
    // The reference is a unit axis other than the one of a's largest component, so the cross
    // product cannot vanish for a nonzero vector. For (0, 5, 0) it is x, and the result is (0, 0,
    // 1).
    Vector3 reference;
    if (ax > ay)
        reference = ax > az ? Vector3::Forward() : Vector3::Up();
    else
        reference = ay > az ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(reference, a).Normalized();
}

// Expands a cross (b cross c) into dot products.
Vector3 TripleProduct(Vector3 a, Vector3 b, Vector3 c) { return b * Vector3::Dot(a, c) - c * Vector3::Dot(a, b); }

Vector3 GetUphillVector(Vector3 groundNormal) {
    // Takes the part along the normal out of up, leaving the slope direction: (0.6, 0.8, 0) gives
    // (-0.8, 0.6, 0). The normal must have unit length, and level ground leaves nothing to
    // normalise.
    return (Vector3::Up() - groundNormal * groundNormal.y).Normalized();
}

// The line through both points, without clamping: (0, 10) and (4, 18) give 22 at x = 6. x1 and x2
// must differ.
float Lerp(float x1, float y1, float x2, float y2, float x) { return (y2 - y1) / (x2 - x1) * (x - x1) + y1; }
double Lerp(double x1, double y1, double x2, double y2, double x) { return (y2 - y1) / (x2 - x1) * (x - x1) + y1; }

Vector2 LerpVector2(float x1, Vector2 y1, float x2, Vector2 y2, float x) {
    return y1 + ((y2 - y1) / (x2 - x1)) * (x - x1);
}

Vector3 LerpVector3(float x1, Vector3 y1, float x2, Vector3 y2, float x) {
    return y1 + ((y2 - y1) / (x2 - x1)) * (x - x1);
}

float StepSpring(float& pos, float& vel, float spring, float damping, float extForce, float mass, float dt) {
    const float p = pos;
    const float v = vel;
    // The spring rests at 0, and this acceleration is held for the whole step.
    const float acceleration = (extForce - p * spring - v * damping) / mass;
    pos = p + (v * dt + acceleration * 0.5f * dt * dt);
    vel = v + acceleration * dt;
    // Returns the change in spring plus kinetic energy. With p 1, v 0, spring 4, mass 1, dt 0.5
    // and no damping or force, pos is 0.5, vel is -2 and the result is 0.5.
    return 0.5f * (spring * pos * pos + mass * vel * vel) - 0.5f * (mass * v * v + spring * p * p);
}

float LambdaDecay(float lambda, float dt) {
    if (lambda <= 0.0f) return 1.0f;
    // lambda is a half-life: after that time half the distance is left, however the time is split.
    // Two steps of half a lambda each leave about 0.7071, together 0.5.
    return 1.0f - Mathf::Pow(2.0f, -dt / lambda);
}

float LambdaDecay(float value, float lambda, float dt) { return value * LambdaDecay(lambda, dt); }

float LambdaApproach(float value, float target, float lambda, float dt) {
    return Mathf::Lerp(value, target, LambdaDecay(lambda, dt));
}

Vector3 LambdaApproach(Vector3 value, Vector3 target, float lambda, float dt) {
    return Vector3::Lerp(value, target, LambdaDecay(lambda, dt));
}

Vector2 LambdaApproach(Vector2 value, Vector2 target, float lambda, float dt) {
    return Vector2::Lerp(value, target, LambdaDecay(lambda, dt));
}

Quaternion LambdaApproach(Quaternion value, Quaternion target, float lambda, float dt) {
    return Quaternion::Lerp(value, target, LambdaDecay(lambda, dt));
}

float EaseTowards(float value, float to, float lambda, float dt) {
    // Unlike LambdaDecay this has no case for a lambda of 0, so it must be nonzero.
    return value + (to - value) * (1.0f - HalfToPowerApprox(dt / lambda));
}

void EaseTowards(float* value, float to, float lambda, float dt) {
    if (value) *value = EaseTowards(*value, to, lambda, dt);
}

bool SolveQuadratic(float a, float b, float c, float& r1, float& r2) {
    const float discriminant = b * b - 4.0f * a * c;
    // A linear equation counts as unsolved as well, and both outputs are then 0.
    if (a == 0.0f || discriminant < 0.0f) {
        r1 = 0.0f;
        r2 = 0.0f;
        return false;
    }
    const float root = Mathf::Sqrt(discriminant);
    // r1 is the smaller root only for a positive a: 1, -5, 6 gives 2 and 3, while -1, 5, -6 gives
    // 3 and 2.
    r1 = (-b - root) / (2.0f * a);
    r2 = (-b + root) / (2.0f * a);
    return true;
}

Vector3 RandomOnUnitCircle() {
    const float theta = TAU * platform::Random::Value();
    return {Mathf::Sin(theta), Mathf::Cos(theta), 0.0f};
}

void CheckNan(float num, std::string_view message) {
    // Infinities are logged too, under the same NaN prefix.
    if (std::isfinite(num)) return;
    std::string text = "NaN: ";
    text += message;
    platform::Log::Error(text);
}

void CheckNan(Vector2 vec, std::string_view message) {
    // Each bad component gets a log line of its own.
    CheckNanComponent(vec.x, "vec.x: ", message);
    CheckNanComponent(vec.y, "vec.y: ", message);
}

void CheckNan(Vector3 vec, std::string_view message) {
    CheckNanComponent(vec.x, "vec.x: ", message);
    CheckNanComponent(vec.y, "vec.y: ", message);
    CheckNanComponent(vec.z, "vec.z: ", message);
}

}  // namespace VexloEngine::MathHelper
