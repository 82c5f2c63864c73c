#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::text {

// SHA-256 (FIPS 180-4) of the bytes of a text.
std::array<std::uint8_t, 32> Sha256(std::string_view message);
// The digest in lower-case hexadecimal, 64 digits.
std::string Sha256Hex(std::string_view message);
// Two lower-case hexadecimal digits per byte.
std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace platform::text
