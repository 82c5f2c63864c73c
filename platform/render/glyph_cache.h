#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform {

// One rasterised character in the atlas. Sizes are pixels at the size it was rasterised at.
struct GlyphImage {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    float ascent = 0.0f;                      // the bitmap's top above the baseline
    bool blank = true;                        // nothing to draw (a space)
};

// Characters of the DejaVu monospaced faces (their advance matches the text layout's metric)
// rasterised once per style and pixel size into one atlas texture. A missing face falls back
// to the regular one, then to the proportional face; with none at all, Find answers null and
// the caller draws boxes. Missing files are logged in one error.
class GlyphCache {
public:
    static constexpr const char* kDefaultFontFolder = "/usr/share/fonts/truetype/dejavu";

    GlyphCache(SDL_Renderer* renderer, std::string fontFolder = kDefaultFontFolder);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    SDL_Texture* Atlas() const { return _atlas; }
    // The character at about `pixelSize`; `scale` turns the image's pixels into the size asked
    // for. Null without any font.
    const GlyphImage* Find(char32_t codePoint, float pixelSize, bool bold, bool italic, float& scale);
    bool HasFont() const { return _hasFont; }

    // The first code point of UTF-8 text (U+FFFD for a malformed sequence).
    static char32_t FirstCodePoint(std::string_view utf8);

private:
    static constexpr int kAtlasSize = 1024;

    TTF_Font* FontFor(int style, int size);
    bool Place(int width, int height, int& x, int& y);
    void ClearAtlas();

    SDL_Renderer* _renderer = nullptr;
    std::string _folder;
    SDL_Texture* _atlas = nullptr;
    bool _hasFont = false;
    std::string _files[4];  // by style: regular, bold, italic, bold italic; empty when missing
    TTF_Font* _fonts[4] = {};  // by style, at the size of the last character rasterised
    int _sizes[4] = {};
    bool _failed[4] = {};
    std::unordered_map<std::uint64_t, GlyphImage> _glyphs;  // style, size and code point
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
};

}  // namespace platform
