#pragma once
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

namespace platform::text {

// Conversions that saturate instead of overflowing: a floating-point value is truncated toward
// zero and clamped to the target's range (NaN gives 0); an integer is clamped.
template <std::integral To, std::floating_point From>
constexpr To SaturateCast(From value) {
    if (value != value) return 0;  // NaN
    // The bounds as From: min is a power of two (exact); max + 1 is one too.
    constexpr From lower = static_cast<From>(std::numeric_limits<To>::min());
    constexpr From upperExclusive = static_cast<From>(std::numeric_limits<To>::max() / 2 + 1) * From{2};
    if (value <= lower) return std::numeric_limits<To>::min();
    if (value >= upperExclusive) return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

template <std::integral To, std::integral From>
constexpr To SaturateCast(From value) {
    if (std::cmp_less(value, std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
    if (std::cmp_greater(value, std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

constexpr int32_t SaturateToInt32(double value) { return SaturateCast<int32_t>(value); }
constexpr int64_t SaturateToInt64(double value) { return SaturateCast<int64_t>(value); }
constexpr uint32_t SaturateToUInt32(double value) { return SaturateCast<uint32_t>(value); }
constexpr uint64_t SaturateToUInt64(double value) { return SaturateCast<uint64_t>(value); }

}  // namespace platform::text
