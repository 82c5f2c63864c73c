#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/glyph_cache.h"
#include "platform/render/render_backend.h"

namespace platform {

// Paints a frame's draw list onto an SDL renderer: each view cleared and clipped to its pixel
// rectangle; its meshes and shapes through the view's matrices, far to near (boxes shaded by
// face with a rim and, when raised, a shadow; back faces left out; particles as sparkles around
// their effect); then canvases, immediate geometry and the screen overlay in the list's order:
// UI images with their sprites, fill and nine-slice borders, text through the glyph cache,
// masks as clip rectangles. Upright quads go as copies and fills, the rest as triangles batched
// by texture and clip. Buffers, textures and text layouts are kept between frames, so a steady
// frame allocates nothing. A texture without pixels is drawn as a magenta box (logged once).
class DrawListPainter {
public:
    explicit DrawListPainter(SDL_Renderer* renderer, std::string fontFolder = GlyphCache::kDefaultFontFolder);
    ~DrawListPainter();
    DrawListPainter(const DrawListPainter&) = delete;
    DrawListPainter& operator=(const DrawListPainter&) = delete;

    // The output is width x height pixels, the screen's pixels with y flipped.
    void Paint(const DrawList& list, int width, int height);

private:
    // Places points of one item: through a view's matrices or straight into pixels (y up).
    struct Projector {
        Matrix4x4 matrix;
        bool perspective = false;  // through a view: divide by w and map into pixelRect
        Rect pixelRect;
        float outputHeight = 0.0f;
        // False for a point behind the camera.
        bool Apply(Vector3 point, SDL_FPoint& out) const;
        float Depth(Vector3 point) const;
    };
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int version = -1;
        int lastFrame = 0;
    };
    struct CachedLayout {
        std::string text;
        float fontSize = 0.0f;
        Rect area;
        TextAlignment alignment = TextAlignment::Center;
        bool richText = false;
        bool wordWrap = false;
        Color color;
        TextLayout layout;
        bool built = false;
        int lastFrame = 0;
    };

    Projector ProjectorFor(const DrawList& list, const DrawItem& item, bool corners) const;
    void SetClip(const SDL_Rect* clip);
    void UseTexture(SDL_Texture* texture);
    void Flush();
    void Quad(const SDL_FPoint (&p)[4], SDL_Color color, const SDL_FPoint (&uv)[4]);
    // Draws an upright quad of the batch's texture (or colour) at once; false for any other.
    bool CopyUpright(const SDL_FPoint (&p)[4], SDL_Color color, const SDL_FPoint (&uv)[4]);
    void FlatQuad(const SDL_FPoint (&p)[4], SDL_Color color);
    void Triangle(const SDL_FPoint (&p)[3], const SDL_Color (&c)[3]);
    void Line(SDL_FPoint a, SDL_FPoint b, float width, SDL_Color color);

    // Null (and magenta drawn by the caller) for a texture without pixels.
    SDL_Texture* TextureFor(const Texture2D* texture);
    const TextLayout& LayoutFor(const DrawItem& item, Rect area);

    // Fills _order with the drawing order of the list's items.
    void OrderItems(const DrawList& list);
    void DrawMesh(const DrawList& list, const DrawItem& item);
    void DrawShape(const DrawList& list, const DrawItem& item);
    void DrawBox(const Projector& p, const DrawItem& item, const Matrix4x4& worldToCamera, bool orthographic);
    void DrawShadow(const Projector& world, const DrawItem& item);
    void DrawParticles(const DrawList& list, const DrawItem& item);
    void DrawDisc(const Projector& p, const DrawItem& item);
    void DrawImage(const DrawList& list, const DrawItem& item);
    void DrawPicture(const Projector& p, const std::array<Vector3, 4>& corners, const DrawItem& item);
    // The layout in the projector's space; glyphs carry their colours.
    void DrawText(const Projector& p, const TextLayout& layout);
    void DrawImmediate(const DrawList& list, const DrawItem& item);
    void DrawDebugLines(const DrawList& list);
    void ClipToItem(const DrawList& list, const DrawItem& item);

    SDL_Renderer* _renderer;
    GlyphCache _glyphs;
    int _width = 0, _height = 0;
    int _frame = 0;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    SDL_Texture* _batchTexture = nullptr;
    bool _clipOn = false;
    SDL_Rect _clip{};
    SDL_Rect _viewClip{};
    std::unordered_map<int, CachedTexture> _textures;  // by texture instance id
    std::unordered_map<int, CachedLayout> _layouts;    // by drawing component
    std::vector<std::pair<float, int>> _order;  // depth and item index
    std::vector<std::pair<float, int>> _triangleOrder;
    std::vector<std::uint32_t> _upload;  // ARGB
};

}  // namespace platform
