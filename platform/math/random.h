#pragma once
#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace platform {

// The process-wide pseudo-random source (xorshift128). The same seed gives the same sequence.
// It starts from the default seed; seed it from a clock for varied runs.
class Random {
public:
    struct State {
        std::uint32_t s0, s1, s2, s3;
    };

    static constexpr int kDefaultSeed = 0;

    static void InitState(int seed);
    static State GetState();
    // An all-zero state would only ever produce zeros; it is replaced by the default seed's state.
    static void SetState(State state);
    // Back to the default seed (test fixtures).
    static void Reset() { InitState(kDefaultSeed); }

    // In [0, 1], both ends included.
    static float Value();
    // In [min, max], both ends included (either order).
    static float Range(float min, float max);
    // In [min, max) when min < max; in (max, min] when max < min; min when they are equal.
    static int Range(int min, int max);

    // A point inside or on the unit circle / sphere, uniformly distributed.
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    // A point on the unit sphere (a random direction).
    static Vector3 OnUnitSphere();
    // A uniformly distributed rotation.
    static Quaternion RotationUniform();

private:
    static std::uint32_t NextUInt();
};

}  // namespace platform
