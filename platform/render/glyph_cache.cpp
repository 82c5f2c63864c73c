/*
 * Turns characters into white bitmaps packed in one atlas texture and remembers where each one
 * lies. The constructor settles which font file serves each style; Find then looks up style,
 * rounded size and code point, and on a miss gets the face from FontFor, renders the character,
 * reserves room with Place and uploads it. When no room is left the whole atlas is restarted,
 * which ends the life of the pointers Find returned before.
 */
#include "platform/render/glyph_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>

#include "platform/core/log.h"

namespace platform {
namespace {

// Indexed by style, where bit 0 is bold and bit 1 is italic, so the order must match the style
// computed in Find.
constexpr const char* kFaceFiles[4] = {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
                                       "DejaVuSansMono-BoldOblique.ttf"};
constexpr const char* kLastResortFile = "DejaVuSans.ttf";
constexpr int kMinSize = 4;
constexpr int kMaxSize = 128;

// Fewer distinct sizes as they grow: one a pixel up to 32, every 2 up to 64, then every 8.
int RasterSize(float pixelSize) {
    // For example 33.2 becomes 34, 67 becomes 64, 68 becomes 72 and 200 is held at 128; Find's
    // scale makes up the difference.
    int size = static_cast<int>(std::lround(pixelSize));
    if (size > 64)
        size = (size + 4) / 8 * 8;
    else if (size > 32)
        size = (size + 1) / 2 * 2;
    return size < kMinSize ? kMinSize : (size > kMaxSize ? kMaxSize : size);
}

}  // namespace

char32_t GlyphCache::FirstCodePoint(std::string_view s) {
    if (s.empty()) return U'\uFFFD';
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The lead byte's high bits give the sequence length; 0 marks a continuation byte or an
    // invalid lead.
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || static_cast<int>(s.size()) < length) return U'\uFFFD';
    if (length == 1) return b0;
    // The mask keeps the lead byte's payload. For C3 A9 the length is 2, the mask 0x1F leaves 3,
    // and (3 << 6) | 0x29 gives U+00E9.
    char32_t cp = b0 & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) return U'\uFFFD';
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp > 0x10FFFF ? U'\uFFFD' : cp;
}

GlyphCache::GlyphCache(SDL_Renderer* renderer, std::string fontFolder)
    : _renderer(renderer), _folder(std::move(fontFolder)) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("[GlyphCache] Open: the font library did not start: ") + TTF_GetError());
        return;
    }
    namespace fs = std::filesystem;
    // The error_code overload keeps an unreadable folder from throwing; such a file counts as
    // missing.
    std::error_code error;
    std::string missing;
    for (int style = 0; style < 4; ++style) {
        const fs::path path = fs::path(_folder) / kFaceFiles[style];
        if (fs::is_regular_file(path, error))
            _files[style] = path.string();
        else
            missing += (missing.empty() ? "" : ", ") + std::string(kFaceFiles[style]);
    }
    // This must come before the loop below, which copies the regular slot into the empty styles.
    // If the slot is still empty afterwards, no style has a file.
    if (_files[0].empty()) {
        const fs::path path = fs::path(_folder) / kLastResortFile;
        if (fs::is_regular_file(path, error)) _files[0] = path.string();
    }
    for (int style = 1; style < 4; ++style)
        if (_files[style].empty()) _files[style] = _files[0];
    _hasFont = !_files[0].empty();
    if (!missing.empty())
        Log::Error("[GlyphCache] Open: " + missing + " not found in " + _folder +
                   (_hasFont ? "; " + fs::path(_files[0]).filename().string() + " stands in" : "; text is drawn as boxes"));
    _atlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kAtlasSize, kAtlasSize);
    // Without an atlas there is nowhere to put glyphs, so Find must answer null even if the font
    // files exist.
    if (_atlas)
        SDL_SetTextureBlendMode(_atlas, SDL_BLENDMODE_BLEND);
    else
        _hasFont = false;
}

GlyphCache::~GlyphCache() {
    // Faces have to be closed before TTF_Quit, and the atlas released while its renderer still
    // exists.
    for (TTF_Font* font : _fonts)
        if (font) TTF_CloseFont(font);
    if (_atlas) SDL_DestroyTexture(_atlas);
    if (TTF_WasInit()) TTF_Quit();
}

TTF_Font* GlyphCache::FontFor(int style, int size) {
    // One open face per style, set to the size wanted: only characters not cached yet need it.
    TTF_Font*& font = _fonts[style];
    // A failed open is remembered, so a bad file is tried and logged once per style instead of for
    // every character.
    if (!font && !_failed[style]) {
        font = TTF_OpenFont(_files[style].c_str(), size);
        _sizes[style] = size;
        if (!font) {
            Log::Error("[GlyphCache] Find: " + _files[style] + " did not open: " + TTF_GetError());
            _failed[style] = true;
        }
    }
    // The recorded size changes only when resizing succeeds; otherwise the next line returns null
    // rather than a face at the wrong size.
    if (font && _sizes[style] != size && TTF_SetFontSize(font, size) == 0) _sizes[style] = size;
    return font && _sizes[style] == size ? font : nullptr;
}

void GlyphCache::ClearAtlas() {
    // Entries and shelf position are reset together, since the old entries would point at areas
    // about to be overwritten.
    _glyphs.clear();
    _shelfX = _shelfY = _shelfHeight = 0;
}

bool GlyphCache::Place(int width, int height, int& x, int& y) {
    if (width > kAtlasSize || height > kAtlasSize) return false;
    // Glyphs fill shelves from left to right with a one-pixel gap. At 24 by 47 pixels, 41 fit on a
    // shelf (40 * 25 + 24 = 1024) and the next starts a shelf at y = 48.
    if (_shelfX + width > kAtlasSize) {
        _shelfX = 0;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    if (_shelfY + height > kAtlasSize) return false;
    x = _shelfX;
    y = _shelfY;
    _shelfX += width + 1;
    if (height > _shelfHeight) _shelfHeight = height;
    return true;
}

const GlyphImage* GlyphCache::Find(char32_t codePoint, float pixelSize, bool bold, bool italic, float& scale) {
    if (!_hasFont) return nullptr;
    const int size = RasterSize(pixelSize);
    // Set before the cache lookup, because requests for 33 and 34 pixels share one image but need
    // different scales.
    scale = pixelSize / static_cast<float>(size);
    const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
    // The fields cannot overlap: a code point up to 0x10FFFF needs 21 bits, and the size, at most
    // 128, fits between bits 24 and 39.
    const std::uint64_t key = static_cast<std::uint64_t>(style) << 40 | static_cast<std::uint64_t>(size) << 24 |
                              static_cast<std::uint64_t>(codePoint);
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return &it->second;

    GlyphImage image;
    TTF_Font* font = FontFor(style, size);
    if (!font) return nullptr;
    // The key was built from the character asked for, so the question mark is cached under it and
    // the face is not asked again.
    if (!TTF_GlyphIsProvided32(font, codePoint)) codePoint = U'?';
    image.ascent = static_cast<float>(TTF_FontAscent(font));
    // Spaces and tabs take no atlas room but are still cached, with their ascent, as blank images.
    if (codePoint != U' ' && codePoint != U'\t') {
        SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
        SDL_Surface* surface = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (surface && surface->w > 0 && surface->h > 0) {
            if (!Place(surface->w, surface->h, image.x, image.y)) {
                // The atlas is full of sizes no longer wanted: start it again.
                ClearAtlas();
                Place(surface->w, surface->h, image.x, image.y);
            }
            const SDL_Rect area{image.x, image.y, surface->w, surface->h};
            SDL_UpdateTexture(_atlas, &area, surface->pixels, surface->pitch);
            image.width = surface->w;
            image.height = surface->h;
            image.blank = false;
        }
        if (surface) SDL_FreeSurface(surface);
    }
    // Map elements keep their address when others are added, so the pointer holds until ClearAtlas
    // runs.
    return &_glyphs.emplace(key, image).first->second;
}

}  // namespace platform
