/*
 * Compares vectors and quaternions component by component within a tolerance. The macro at the end
 * is the entry point: it records the caller's expressions, then overload resolution picks the
 * helper that fits the argument types. The helpers use non-fatal expectations, so one failing
 * comparison reports each component that is off and the test carries on.
 */
#pragma once
// Comparison helpers for the maths tests (test files only).
#include <gtest/gtest.h>

#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace platform::testing {

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The tolerance bounds each component separately, so the distance between the two points can reach
// about 1.73 times it.
inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(Vector4 actual, Vector4 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Same rotation: q and -q alike, components within tolerance.
inline void ExpectNear(Quaternion actual, Quaternion expected, float tolerance) {
    // A negative dot product means the two lie in opposite halves of quaternion space, so actual
    // is negated before comparing. With (0, 0, 0, -1) against (0, 0, 0, 1) the dot is -1 and the
    // flipped w matches.
    float sign = Quaternion::Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.x * sign, expected.x, tolerance);
    EXPECT_NEAR(actual.y * sign, expected.y, tolerance);
    EXPECT_NEAR(actual.z * sign, expected.z, tolerance);
    EXPECT_NEAR(actual.w * sign, expected.w, tolerance);
}

}  // namespace platform::testing

// Reports the caller's line and expression on failure.
#define EXPECT_MATH_NEAR(actual, expected, tolerance)                          \
    do {                                                                       \
        SCOPED_TRACE(#actual " vs " #expected);                                \
        ::platform::testing::ExpectNear((actual), (expected), (tolerance));    \
    } while (false)
