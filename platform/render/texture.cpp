/*
 * Keeps a picture as rows of 32-bit pixels from the bottom up, with access by pixel, in bulk or
 * from encoded image data. The format takes effect on reading and in the reported size, not in
 * what is stored. Pixel writes leave the applied version alone until Apply is called, whereas
 * setting or loading an image applies by itself.
 */
#include "platform/render/texture.h"

#include "platform/core/log.h"
#include "platform/render/image_decode.h"

namespace platform {
namespace {

int BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::Alpha8: return 1;
        case TextureFormat::RGB24: return 3;
        case TextureFormat::RGBA32: return 4;
    }
    return 4;
}

}  // namespace

Texture2D* Texture2D::Create(int width, int height, TextureFormat format, std::string name) {
    if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
        // The limit is written out in this text and has to change together with kMaxSize.
        Log::Error("[Texture2D] Create: the size must be 1..16384 on each side");
        return nullptr;
    }
    Texture2D* texture = Asset::Create<Texture2D>(std::move(name));
    texture->_width = width;
    texture->_height = height;
    texture->_format = format;
    texture->_pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return texture;
}

// Needs a non-empty picture, since with a width of 0 the clamp range would be 0 to -1; GetPixel
// and SetPixel check that first. In a 2 x 3 picture (5, 9) clamps to (1, 2), index 2 * 2 + 1 = 5.
std::size_t Texture2D::Index(int x, int y) const {
    x = Mathf::Clamp(x, 0, _width - 1);
    y = Mathf::Clamp(y, 0, _height - 1);
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (_pixels.empty()) return Color::Clear();
    const Color c = _pixels[Index(x, y)];
    switch (_format) {
        case TextureFormat::Alpha8: return {1.0f, 1.0f, 1.0f, c.a};
        case TextureFormat::RGB24: return {c.r, c.g, c.b, 1.0f};
        case TextureFormat::RGBA32: return c;
    }
    return c;
}

void Texture2D::SetPixel(int x, int y, Color color) {
    // Stores the four channels whatever the format; GetPixel masks them on the way out.
    if (!_pixels.empty()) _pixels[Index(x, y)] = Color32(color);
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (pixels.size() != _pixels.size()) {
        Log::Error("[Texture2D] SetPixels32: the pixel count does not match the texture size", this);
        return false;
    }
    _pixels.assign(pixels.begin(), pixels.end());
    return true;
}

void Texture2D::SetImage(DecodedImage image) {
    _width = image.width;
    _height = image.height;
    _format = TextureFormat::RGBA32;
    const auto w = static_cast<std::size_t>(_width);
    const auto h = static_cast<std::size_t>(_height);
    _pixels.resize(w * h);
    for (std::size_t row = 0; row < h; ++row) {
        const std::uint8_t* source = image.rgba.data() + row * w * 4;
        // Turns the rows over: with h = 2, source row 0 goes to row 1.
        Color32* target = _pixels.data() + (h - 1 - row) * w;
        for (std::size_t x = 0; x < w; ++x)
            target[x] = Color32(source[x * 4], source[x * 4 + 1], source[x * 4 + 2], source[x * 4 + 3]);
    }
    Apply();
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes) {
    // Decoded in full before any member changes, which is what keeps the old picture on failure.
    std::optional<DecodedImage> image = DecodeImage(bytes);
    if (!image) {
        Log::Error("[Texture2D] LoadImage: the data is not an image that can be read", this);
        return false;
    }
    SetImage(std::move(*image));
    return true;
}

std::int64_t Texture2D::MemorySize() const {
    // Counts by format, not by the storage: a 2 x 3 RGB24 texture reports 18.
    return static_cast<std::int64_t>(_width) * _height * BytesPerPixel(_format);
}

}  // namespace platform
