#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/render/memory_profiler.h"

namespace platform {

struct DecodedImage;

PLATFORM_ENUM(TextureFormat, Alpha8, RGB24, RGBA32);

// A picture in memory, row 0 at the bottom. Pixels are kept as 8-bit RGBA whatever the format
// (the format says which channels mean something: RGB24 reads alpha 1, Alpha8 reads white).
// A texture made by Asset::Create is 0 x 0 until an image is set or loaded.
class Texture2D final : public SizedAsset {
public:
    static constexpr int kMaxSize = 16384;

    Texture2D() = default;
    // Null (logged) for a size outside 1..kMaxSize. Starts transparent black.
    static Texture2D* Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                             std::string name = "");

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }

    // Coordinates outside the picture are clamped to its edge; a 0 x 0 texture reads clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    // Row by row from the bottom.
    const std::vector<Color32>& GetPixels32() const { return _pixels; }
    // Needs exactly Width() * Height() pixels; else logged, false.
    bool SetPixels32(std::span<const Color32> pixels);
    // Hands the pixels to the renderer; a change since the last Apply is not drawn before it.
    void Apply() { ++_appliedVersion; }
    // How many times the pixels were applied.
    int AppliedVersion() const { return _appliedVersion; }

    // Takes a decoded image (rows from the top, as decoders give them): size, pixels, format
    // RGBA32; applied.
    void SetImage(DecodedImage image);
    // Decodes PNG, JPEG, ... data into the texture. Data that is not an image is logged and
    // leaves the texture as it was.
    bool LoadImage(std::span<const std::uint8_t> bytes);

    std::int64_t MemorySize() const override;

private:
    std::size_t Index(int x, int y) const;

    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA32;
    std::vector<Color32> _pixels;
    int _appliedVersion = 0;
};

}  // namespace platform
