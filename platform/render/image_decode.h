#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// An image decoded to 8-bit RGBA, rows from the top of the picture down.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// Decodes PNG, JPEG, BMP, GIF (first frame), TGA, PSD, HDR and PNM data. Null for data that is
// empty, not an image, damaged, or larger than 8192 pixels on a side. Writes no log and touches no
// shared state, so it may run on any thread; callers report the failure.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes);

}  // namespace platform
