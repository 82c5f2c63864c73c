/*
 * Checks that a pixel buffer matches its stated size and hands it to stb_image_write.
 */
#include "platform/render/image_encode.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace platform {

bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    // Widening before multiplying keeps large dimensions from overflowing int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    // The last argument is the row stride in bytes.
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace platform
