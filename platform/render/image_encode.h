#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace platform {

// Writes 8-bit RGBA pixels, rows from the top of the picture down, as a PNG file. False when
// the size does not match the pixels or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);

}  // namespace platform
