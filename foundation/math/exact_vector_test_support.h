#pragma once
// Exact component comparison of vectors for the maths tests (test files only): the platform's
// vector == is approximate.
#include <gtest/gtest.h>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace VexloEngine::testing {

inline void ExpectExactly(platform::Vector2 actual, platform::Vector2 expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
}

inline void ExpectExactly(platform::Vector3 actual, platform::Vector3 expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

}  // namespace VexloEngine::testing

#define EXPECT_VECTOR_EXACT(actual, expected)                                 \
    do {                                                                      \
        SCOPED_TRACE(#actual " vs " #expected);                               \
        ::VexloEngine::testing::ExpectExactly((actual), (expected));          \
    } while (false)
