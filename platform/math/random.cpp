#include "platform/math/random.h"

#include <cmath>

namespace platform {

namespace {

// Spreads the seed over the four words with the Mersenne Twister's initialisation recurrence, so
// that nearby seeds start far apart. s0 == 0 forces s1 == 1, so no seed gives the all-zero state.
Random::State Seeded(int seed) {
    Random::State s{};
    std::uint32_t value = static_cast<std::uint32_t>(seed);
    s.s0 = value;
    s.s1 = value = value * 1812433253u + 1u;
    s.s2 = value = value * 1812433253u + 1u;
    s.s3 = value * 1812433253u + 1u;
    return s;
}

Random::State& CurrentState() {
    static Random::State state = Seeded(Random::kDefaultSeed);
    return state;
}

constexpr float kTwoPi = 2.0f * Mathf::PI;

}  // namespace

void Random::InitState(int seed) {
    CurrentState() = Seeded(seed);
}

Random::State Random::GetState() {
    return CurrentState();
}

void Random::SetState(State state) {
    bool allZero = state.s0 == 0 && state.s1 == 0 && state.s2 == 0 && state.s3 == 0;
    CurrentState() = allZero ? Seeded(kDefaultSeed) : state;
}

std::uint32_t Random::NextUInt() {
    State& s = CurrentState();
    std::uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

float Random::Value() {
    // 23 random bits over 2^23 - 1 steps, so that both 0 and 1 can come up.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    float t = Value();
    // This form gives min and max exactly at t = 0 and 1, and cannot overflow to infinity.
    float value = min * (1.0f - t) + max * t;
    return Mathf::Clamp(value, Mathf::Min(min, max), Mathf::Max(min, max));
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    std::uint32_t r = NextUInt();
    if (min < max) {
        auto span = static_cast<std::uint32_t>(std::int64_t{max} - min);
        return static_cast<int>(std::int64_t{min} + r % span);
    }
    auto span = static_cast<std::uint32_t>(std::int64_t{min} - max);
    return static_cast<int>(std::int64_t{min} - r % span);
}

Vector2 Random::InsideUnitCircle() {
    float angle = Value() * kTwoPi;
    // The square root makes the points uniform over the area rather than bunched at the centre.
    float radius = Mathf::Sqrt(Value());
    return {Mathf::Cos(angle) * radius, Mathf::Sin(angle) * radius};
}

Vector3 Random::InsideUnitSphere() {
    Vector3 direction = OnUnitSphere();
    return direction * static_cast<float>(std::cbrt(double{Value()}));
}

Vector3 Random::OnUnitSphere() {
    // Uniform height and uniform angle around the vertical give a uniform point on the sphere.
    float z = Value() * 2.0f - 1.0f;
    float angle = Value() * kTwoPi;
    float radius = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {Mathf::Cos(angle) * radius, Mathf::Sin(angle) * radius, z};
}

Quaternion Random::RotationUniform() {
    // Shoemake's method: a uniform point on the unit 3-sphere.
    float u1 = Value(), u2 = Value() * kTwoPi, u3 = Value() * kTwoPi;
    float a = Mathf::Sqrt(1.0f - u1), b = Mathf::Sqrt(u1);
    return Quaternion(a * Mathf::Sin(u2), a * Mathf::Cos(u2), b * Mathf::Sin(u3), b * Mathf::Cos(u3)).Normalized();
}

}  // namespace platform
