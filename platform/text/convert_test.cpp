/*
 * Checks the saturating conversions around the limits of their target types, where a plain cast
 * would wrap or be undefined. One table sends the same double through the four 32-bit and 64-bit
 * wrappers, and further checks cover float sources, narrow targets and integer clamping.
 */
#include "platform/text/convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace platform::text {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fractions are cut toward zero, so -1.9 gives -1 for the signed targets, while the unsigned ones
// stop at their minimum, 0.
TEST(ConvertTest, FloatingPointToIntegerTruncatesAndSaturates) {
    const struct {
        double value;
        int32_t int32;
        uint32_t uint32;
        int64_t int64;
        uint64_t uint64;
    } cases[] = {
        {0.0, 0, 0, 0, 0},
        {-1.9, -1, 0, -1, 0},
        {2.9, 2, 2, 2, 2},
        {kNaN, 0, 0, 0, 0},
        {kInf, INT32_MAX, UINT32_MAX, INT64_MAX, UINT64_MAX},
        {-kInf, INT32_MIN, 0, INT64_MIN, 0},
        {2147483647.9, INT32_MAX, 2147483647u, 2147483647, 2147483647u},
        {2147483648.0, INT32_MAX, 2147483648u, 2147483648, 2147483648u},
        {-2147483648.9, INT32_MIN, 0, -2147483648, 0},
        {4294967295.5, INT32_MAX, UINT32_MAX, 4294967295, 4294967295u},
        {4294967296.0, INT32_MAX, UINT32_MAX, 4294967296, 4294967296u},
        {9223372036854775807.0, INT32_MAX, UINT32_MAX, INT64_MAX, 9223372036854775808u},  // the double is 2^63
        {-9223372036854775808.0, INT32_MIN, 0, INT64_MIN, 0},
        {18446744073709549568.0, INT32_MAX, UINT32_MAX, INT64_MAX, 18446744073709549568u},
        {18446744073709551616.0, INT32_MAX, UINT32_MAX, INT64_MAX, UINT64_MAX},
        {1e300, INT32_MAX, UINT32_MAX, INT64_MAX, UINT64_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturateToInt32(c.value), c.int32) << c.value;
        EXPECT_EQ(SaturateToUInt32(c.value), c.uint32) << c.value;
        EXPECT_EQ(SaturateToInt64(c.value), c.int64) << c.value;
        EXPECT_EQ(SaturateToUInt64(c.value), c.uint64) << c.value;
    }
    EXPECT_EQ(SaturateCast<int32_t>(3e9f), INT32_MAX);
    EXPECT_EQ(SaturateCast<int16_t>(-40000.5f), INT16_MIN);
    // The upper bound is exclusive at 256, so 255.9 is still in range and is truncated, not
    // clamped.
    EXPECT_EQ(SaturateCast<uint8_t>(255.9f), 255);
}

TEST(ConvertTest, IntegerNarrowingClamps) {
    // The low 32 bits of 2^40 are zero, so plain narrowing would give 0 here instead of the limit.
    EXPECT_EQ(SaturateCast<int32_t>(int64_t{1} << 40), INT32_MAX);
    EXPECT_EQ(SaturateCast<int32_t>(-(int64_t{1} << 40)), INT32_MIN);
    EXPECT_EQ(SaturateCast<int32_t>(int64_t{-5}), -5);
    // Mixed signs are compared by value: -1 lies below 0 and is not taken for a huge unsigned
    // number.
    EXPECT_EQ(SaturateCast<uint8_t>(-1), 0);
    EXPECT_EQ(SaturateCast<int16_t>(40000u), INT16_MAX);
    EXPECT_EQ(SaturateCast<int64_t>(UINT64_MAX), INT64_MAX);
    EXPECT_EQ(SaturateCast<uint64_t>(INT64_MIN), 0u);
}

}  // namespace
}  // namespace platform::text
