/*
 * Turns one frame's DrawList into SDL renderer calls. Paint clears the views, orders the items,
 * sets the clip for each and passes it to the drawing method for its kind. Those methods project
 * points to output pixels through a Projector and end in Quad, Triangle or Line, which collect
 * triangles in a batch sharing one texture, or draw upright rectangles at once. SDL paints in call
 * order, so whatever changes the clip, the texture or draws directly has to Flush the batch first.
 * Textures and text layouts are cached across frames, stamped with the frame that last used them,
 * and dropped once stale.
 */
#include "platform/render/draw_list_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform {
namespace {

constexpr int kEvictAfterFrames = 600;
constexpr int kDiscSegments = 28;
constexpr float kLineWidthPixels = 1.5f;
// Where the light comes from, for the faces of boxes and meshes: above, a little left and behind
// (the top of the screen seen from above).
const Vector3 kLight = Vector3(-0.35f, 1.0f, 0.45f).Normalized();
constexpr Color kMissingTexture = Color::Magenta();
constexpr float kRimShade = 0.72f;
constexpr Color kSparkle{1.0f, 0.84f, 0.29f, 1.0f};  // particles without a material
constexpr float kSparkleRadius = 0.12f;             // world units
constexpr float kSparkleSpread = 1.2f;
constexpr int kMaxSparkles = 64;
constexpr SDL_Color kShadow{0, 0, 0, 64};
constexpr float kShadowMinimumHeight = 0.3f;  // world units
constexpr float kShadowLength = 0.5f;         // of the height
constexpr float kRimPixels = 2.0f;
constexpr float kRimMinimumPixels = 12.0f;
// The monospaced faces' baseline above the bottom of a 1.2-em line box, in ems.
constexpr float kBaselineInLine = 0.254f;

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }
SDL_Color Shaded(Color c, float shade) { return ToSdl({c.r * shade, c.g * shade, c.b * shade, c.a}); }
// Runs from 0.62 for faces turned away from the light to 1.0 for faces straight at it. The normal
// need not be of unit length.
float Shade(Vector3 worldNormal) {
    const Vector3 n = worldNormal.Normalized();
    return 0.62f + 0.38f * std::max(0.0f, Vector3::Dot(n, kLight));
}

SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r{};
    // Without an overlap the result is a zero-size rectangle, so a clip made from it lets nothing
    // through.
    if (!SDL_IntersectRect(&a, &b, &r)) r = {a.x, a.y, 0, 0};
    return r;
}

// Rounds outwards so partly covered pixels stay inside: x from 10.2 to 20.1 gives left 10 and
// width 11. Reads the first point unconditionally, so count must be at least 1.
SDL_Rect Bounding(const SDL_FPoint* points, int count) {
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x), x1 = std::max(x1, points[i].x);
        y0 = std::min(y0, points[i].y), y1 = std::max(y1, points[i].y);
    }
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    return {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}

}  // namespace

bool DrawListPainter::Projector::Apply(Vector3 p, SDL_FPoint& out) const {
    // The flag is set for items in a view, orthographic ones included, where w is simply 1.
    // Without a view the matrix already yields pixels from the bottom left, and just y is turned
    // over for SDL, whose y runs down.
    if (!perspective) {
        const Vector3 q = matrix.MultiplyPoint3x4(p);
        out = {q.x, outputHeight - q.y};
        return true;
    }
    const Vector4 v = matrix * Vector4(p.x, p.y, p.z, 1.0f);
    // In perspective w is the distance in front of the camera. At or behind the eye the division
    // would blow up or mirror the point, so callers must drop it and leave out unset.
    if (v.w <= 1e-5f) return false;
    // Maps -1..1 across the view's pixels: 0 in a view at x 540 with width 540 lands on 810.
    const float x = pixelRect.x + (v.x / v.w + 1.0f) * 0.5f * pixelRect.width;
    const float y = pixelRect.y + (v.y / v.w + 1.0f) * 0.5f * pixelRect.height;
    out = {x, outputHeight - y};
    return true;
}

// Grows with distance from the camera, the opposite of the camera-space z that OrderItems sorts
// by. Without a view all points tie at 0.
float DrawListPainter::Projector::Depth(Vector3 p) const {
    if (!perspective) return 0.0f;
    const Vector4 v = matrix * Vector4(p.x, p.y, p.z, 1.0f);
    return v.w != 0.0f ? v.z / v.w : 0.0f;
}

DrawListPainter::DrawListPainter(SDL_Renderer* renderer, std::string fontFolder)
    : _renderer(renderer), _glyphs(renderer, std::move(fontFolder)) {
    // Flush clears these vectors but keeps their storage, so they stop allocating once they have
    // held the largest batch.
    _vertices.reserve(4096);
    _indices.reserve(8192);
}

// The renderer is borrowed and must outlive the painter, since its textures are destroyed here.
DrawListPainter::~DrawListPainter() {
    for (auto& [id, cached] : _textures)
        if (cached.texture) SDL_DestroyTexture(cached.texture);
}

// With corners set, the points to project are already in world space, or output pixels without a
// view, so the item's own matrix is left out. Otherwise they are in the item's local space.
DrawListPainter::Projector DrawListPainter::ProjectorFor(const DrawList& list, const DrawItem& item,
                                                         bool corners) const {
    Projector p;
    p.outputHeight = static_cast<float>(_height);
    if (item.view >= 0 && item.view < static_cast<int>(list.views.size())) {
        const RenderView& view = list.views[static_cast<std::size_t>(item.view)];
        p.perspective = true;
        p.pixelRect = view.pixelRect;
        p.matrix = corners ? view.projection * view.worldToCamera : view.projection * view.worldToCamera * item.matrix;
    } else {
        p.matrix = corners ? Matrix4x4::Identity() : item.matrix;
    }
    return p;
}

// Draws the pending triangles and empties the batch. Does nothing when none are queued, so callers
// can flush freely.
void DrawListPainter::Flush() {
    if (_indices.empty()) return;
    // CopyUpright leaves its tint on the texture. Batched vertices carry their own colours, so the
    // tint must go back to white or they would be coloured twice.
    if (_batchTexture) {
        SDL_SetTextureColorMod(_batchTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(_batchTexture, 255);
    }
    // Governs the untextured triangles; textured ones use the texture's own blend mode.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
}

// Triangles already queued belong to the old clip, so a real change flushes them first, while an
// unchanged clip keeps the batch growing. The rectangle is copied, so the caller's may be a
// temporary.
void DrawListPainter::SetClip(const SDL_Rect* clip) {
    const bool on = clip != nullptr;
    if (on == _clipOn && (!on || SDL_RectEquals(clip, &_clip))) return;
    Flush();
    _clipOn = on;
    if (on) _clip = *clip;
    SDL_RenderSetClipRect(_renderer, on ? &_clip : nullptr);
}

// One draw call takes one texture, so switching ends the batch. Null stands for plain colour.
void DrawListPainter::UseTexture(SDL_Texture* texture) {
    if (texture == _batchTexture) return;
    Flush();
    _batchTexture = texture;
}

// Draws an axis-aligned quad directly and returns true, or returns false before touching any
// state, which leaves the quad for the caller to queue as triangles.
bool DrawListPainter::CopyUpright(const SDL_FPoint (&p)[4], SDL_Color color, const SDL_FPoint (&uv)[4]) {
    // Rotations leave sides off true by rounding: within a hundredth of a pixel is upright.
    const auto same = [](float a, float b) { return std::abs(a - b) < 0.01f; };
    const float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    // Each corner must sit on an outer x and an outer y. A diamond fails, as its top point lies
    // midway between the left and right ones.
    for (const SDL_FPoint& q : p)
        if (!(same(q.x, x0) || same(q.x, x1)) || !(same(q.y, y0) || same(q.y, y1))) return false;
    // Edges snap to whole pixels so pieces that share an edge (a nine-slice) leave no hairline gap.
    const float left = std::round(x0), top = std::round(y0);
    // The size comes from the rounded edges, not from rounding the width: 10.4 to 20.6 becomes 10
    // to 21, and a neighbour that begins at 20.6 also starts at 21.
    const SDL_FRect dst{left, top, std::round(x1) - left, std::round(y1) - top};
    if (!_batchTexture) {
        // Queued triangles come earlier in paint order and must reach the output before this fill.
        Flush();
        SDL_SetRenderDrawBlendMode(_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(_renderer, &dst);
        return true;
    }
    // A picture goes as a copy when its corners run bottom-left, top-left, top-right,
    // bottom-right, along the picture without a mirror.
    if (!same(p[0].x, p[1].x) || !same(p[2].x, p[3].x) || !same(p[0].y, p[3].y) || !same(p[1].y, p[2].y))
        return false;
    // Compared exactly, unlike the positions, because these coordinates have not been through a
    // projection.
    if (uv[0].x != uv[1].x || uv[2].x != uv[3].x || uv[0].y != uv[3].y || uv[1].y != uv[2].y) return false;
    // After a half turn the first corner is at the right or the bottom. Picking the coordinates by
    // screen side shows whether the picture would be mirrored, which a plain copy cannot do, so
    // such quads go back to be triangles.
    const bool leftFirst = p[0].x <= p[2].x, topFirst = p[1].y <= p[0].y;
    const float uLeft = leftFirst ? uv[0].x : uv[2].x, uRight = leftFirst ? uv[2].x : uv[0].x;
    const float vTop = topFirst ? uv[1].y : uv[0].y, vBottom = topFirst ? uv[0].y : uv[1].y;
    if (uLeft > uRight || vTop > vBottom) return false;
    int width = 0, height = 0;
    SDL_QueryTexture(_batchTexture, nullptr, nullptr, &width, &height);
    // Source edges round to whole texels, and the size is again the difference of two rounded
    // edges.
    const int x = static_cast<int>(std::lround(uLeft * static_cast<float>(width)));
    const int y = static_cast<int>(std::lround(vTop * static_cast<float>(height)));
    const SDL_Rect src{x, y, static_cast<int>(std::lround(uRight * static_cast<float>(width))) - x,
                       static_cast<int>(std::lround(vBottom * static_cast<float>(height))) - y};
    // Must come before the tint is set, since Flush resets the tint of this same texture and the
    // queued triangles need it white.
    Flush();
    // A source that rounds to no texels draws nothing but still counts as handled.
    if (src.w > 0 && src.h > 0) {
        SDL_SetTextureColorMod(_batchTexture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(_batchTexture, color.a);
        SDL_RenderCopyF(_renderer, _batchTexture, &src, &dst);
    }
    return true;
}

// Draws with the current batch texture, so call UseTexture first. Corners go round the outline;
// the triangles share the diagonal from corner 0 to corner 2.
void DrawListPainter::Quad(const SDL_FPoint (&p)[4], SDL_Color color, const SDL_FPoint (&uv)[4]) {
    // Upright rectangles (most of a frame) go as plain copies and fills: far cheaper than
    // triangles in the software renderer.
    if (CopyUpright(p, color, uv)) return;
    // Indices count from the start of the shared vertex array: with 8 vertices queued, this quad
    // uses 8, 9, 10 and 8, 10, 11.
    const int base = static_cast<int>(_vertices.size());
    for (int i = 0; i < 4; ++i) _vertices.push_back({p[i], color, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
}

void DrawListPainter::FlatQuad(const SDL_FPoint (&p)[4], SDL_Color color) {
    UseTexture(nullptr);
    static constexpr SDL_FPoint kNoUv[4]{};
    Quad(p, color, kNoUv);
}

void DrawListPainter::Triangle(const SDL_FPoint (&p)[3], const SDL_Color (&c)[3]) {
    UseTexture(nullptr);
    const int base = static_cast<int>(_vertices.size());
    for (int i = 0; i < 3; ++i) _vertices.push_back({p[i], c[i], {0.0f, 0.0f}});
    for (int i = 0; i < 3; ++i) _indices.push_back(base + i);
}

// Widens the segment into a quad by half the width on either side. From (0, 0) to (10, 0) with
// width 2 the offset is (0, 1), so the quad covers y -1 to 1.
void DrawListPainter::Line(SDL_FPoint a, SDL_FPoint b, float width, SDL_Color color) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero length has no direction and would divide by zero below.
    if (length <= 0.0f) return;
    const float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
    const SDL_FPoint p[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    FlatQuad(p, color);
}

// Returns the SDL copy of a texture, uploading again when its applied version has changed. Null
// means it cannot be drawn, and DrawPicture then paints magenta.
SDL_Texture* DrawListPainter::TextureFor(const Texture2D* texture) {
    CachedTexture& cached = _textures[texture->GetInstanceID()];
    cached.lastFrame = _frame;
    if (texture->Width() <= 0 || texture->Height() <= 0) {
        // Version -1 marks an entry not yet tried. Moving to -2 keeps the message from repeating
        // on later frames.
        if (cached.version == -1) {
            Log::Error("[DrawListPainter] Paint: texture '" + texture->Name() + "' has no pixels; drawn in magenta");
            cached.version = -2;
        }
        return nullptr;
    }
    if (cached.texture && cached.version == texture->AppliedVersion()) return cached.texture;
    int width = 0, height = 0;
    if (cached.texture) SDL_QueryTexture(cached.texture, nullptr, nullptr, &width, &height);
    // A new version of the same size reuses the SDL texture; a changed size needs a new one.
    if (!cached.texture || width != texture->Width() || height != texture->Height()) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
        cached.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           texture->Width(), texture->Height());
        if (!cached.texture) {
            Log::Error("[DrawListPainter] Paint: texture '" + texture->Name() + "' did not load: " + SDL_GetError());
            cached.version = -2;
            return nullptr;
        }
        SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    }
    // Rows are kept from the bottom up and go to the renderer from the top down (v flips), in
    // the renderer's own pixel order, which its fast copies need.
    const std::vector<Color32>& pixels = texture->GetPixels32();
    const auto w = static_cast<std::size_t>(texture->Width()), h = static_cast<std::size_t>(texture->Height());
    // The loop below writes width times height entries, so the pixel list must hold that many.
    _upload.resize(pixels.size());
    bool opaque = true;
    for (std::size_t row = 0; row < h; ++row)
        for (std::size_t x = 0; x < w; ++x) {
            const Color32 c = pixels[row * w + x];
            // Packs alpha, red, green and blue from the high byte down, matching ARGB8888. In a
            // texture 4 rows high, row 0 goes to row 3.
            _upload[(h - 1 - row) * w + x] = static_cast<std::uint32_t>(c.a) << 24 |
                                             static_cast<std::uint32_t>(c.r) << 16 |
                                             static_cast<std::uint32_t>(c.g) << 8 | c.b;
            opaque = opaque && c.a == 255;
        }
    // The last argument is the length of a row in bytes, at 4 per pixel.
    SDL_UpdateTexture(cached.texture, nullptr, _upload.data(), texture->Width() * 4);
    SDL_SetTextureBlendMode(cached.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    cached.version = texture->AppliedVersion();
    return cached.texture;
}

// Rebuilds the layout when an input has changed and otherwise returns the stored one. The
// reference points into the cache entry, so use it before the next call.
const TextLayout& DrawListPainter::LayoutFor(const DrawItem& item, Rect area) {
    CachedLayout& c = _layouts[item.sourceId];
    c.lastFrame = _frame;
    // Colour counts as an input because the layout's glyphs carry their own colours. The built
    // flag keeps a fresh entry from matching an item that happens to equal its defaults.
    const bool same = c.text == item.text && c.fontSize == item.fontSize && c.area == area &&
                      c.alignment == item.alignment && c.richText == item.richText && c.wordWrap == item.wordWrap &&
                      c.color == item.color && c.built;
    if (!same) {
        c.text = item.text;
        c.fontSize = item.fontSize;
        c.area = area;
        c.alignment = item.alignment;
        c.richText = item.richText;
        c.wordWrap = item.wordWrap;
        c.color = item.color;
        c.built = true;
        c.layout = TextLayout::Build(item.text, item.richText, item.fontSize, item.color, area, item.alignment,
                                     item.wordWrap);
    }
    return c.layout;
}

void DrawListPainter::ClipToItem(const DrawList& list, const DrawItem& item) {
    const bool inView = item.view >= 0 && item.view < static_cast<int>(list.views.size());
    if (!item.clipped) {
        // Unclipped items in a view still stay inside that view; the rest may cover the whole
        // output.
        SetClip(inView ? &_viewClip : nullptr);
        return;
    }
    const Rect& r = item.clipRect;
    // Puts the clip rectangle at the depth of the item's first corner, so both project alike in
    // perspective.
    const float z = item.corners[0].z;
    const Vector3 corners[4] = {{r.XMin(), r.YMin(), z}, {r.XMin(), r.YMax(), z}, {r.XMax(), r.YMax(), z},
                                {r.XMax(), r.YMin(), z}};
    const Projector p = ProjectorFor(list, item, true);
    SDL_FPoint points[4];
    for (int i = 0; i < 4; ++i)
        if (!p.Apply(corners[i], points[i])) points[i] = {0.0f, 0.0f};
    // SDL clips to upright rectangles, so a turned clip area widens to its bounding box.
    SDL_Rect clip = Bounding(points, 4);
    if (inView) clip = Intersect(clip, _viewClip);
    SetClip(&clip);
}

// Draws a whole frame. Items are expected with their views in ascending order, because a view is
// cleared when the first item at or beyond it comes up.
void DrawListPainter::Paint(const DrawList& list, int width, int height) {
    _width = width;
    _height = height;
    _frame = list.frame;
    // Nothing is pending here: the previous Paint ended with a Flush.
    _batchTexture = nullptr;
    _clipOn = true;  // forces the first SetClip through
    SetClip(nullptr);
    // Black where no view clears: unless the first view clears the whole output anyway.
    const bool coveredByFirstView =
        !list.views.empty() &&
        (list.views[0].clearFlags == CameraClearFlags::SolidColor ||
         list.views[0].clearFlags == CameraClearFlags::Skybox) &&
        list.views[0].pixelRect == Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    if (!coveredByFirstView) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
        SDL_RenderClear(_renderer);
    }

    std::size_t cleared = 0;
    // Clears views in list order up to and including the given index. The counter lives outside
    // the lambda and moves forward alone, so no view is cleared twice and no background wipes
    // items already drawn in its own view.
    auto clearViewsUpTo = [&](std::size_t last) {
        for (; cleared <= last && cleared < list.views.size(); ++cleared) {
            const RenderView& view = list.views[cleared];
            // Depth and Nothing keep what earlier views drew. A Skybox view is filled with its
            // background colour here.
            if (view.clearFlags != CameraClearFlags::SolidColor && view.clearFlags != CameraClearFlags::Skybox)
                continue;
            Flush();
            // Views measure y from the bottom, SDL from the top: with height 1920, a view at y 0
            // that is 960 high starts at row 960.
            const SDL_Rect rect{static_cast<int>(view.pixelRect.x),
                                height - static_cast<int>(view.pixelRect.y + view.pixelRect.height),
                                static_cast<int>(view.pixelRect.width), static_cast<int>(view.pixelRect.height)};
            // Otherwise the clip left by the previous item would cut the fill.
            SetClip(nullptr);
            const SDL_Color c = ToSdl(view.background);
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            // The fill is written opaque whatever the background's alpha, which is 0 in a camera's
            // default colour.
            SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
            SDL_RenderFillRect(_renderer, &rect);
        }
    };
    OrderItems(list);
    for (const auto& [depth, index] : _order) {
        const DrawItem& item = list.items[static_cast<std::size_t>(index)];
        const bool inView = item.view >= 0 && item.view < static_cast<int>(list.views.size());
        if (inView) {
            clearViewsUpTo(static_cast<std::size_t>(item.view));
            const Rect& r = list.views[static_cast<std::size_t>(item.view)].pixelRect;
            // Must be set before ClipToItem, which reads it.
            _viewClip = {static_cast<int>(r.x), height - static_cast<int>(r.y + r.height), static_cast<int>(r.width),
                         static_cast<int>(r.height)};
        } else {
            // An item outside the views lies over all of them, so the remaining backgrounds have
            // to be down first.
            clearViewsUpTo(list.views.size());
        }
        ClipToItem(list, item);
        switch (item.kind) {
            case DrawItemKind::Mesh: DrawMesh(list, item); break;
            case DrawItemKind::Shape: DrawShape(list, item); break;
            case DrawItemKind::UIImage: DrawImage(list, item); break;
            case DrawItemKind::UIText: {
                // The layout runs in the rect transform's own space, as hit tests see it.
                const Matrix4x4 toLocal = item.matrix.Inverse();
                const Vector3 min = toLocal.MultiplyPoint3x4(item.corners[0]);
                const Vector3 max = toLocal.MultiplyPoint3x4(item.corners[2]);
                const Rect area = Rect::MinMaxRect(std::min(min.x, max.x), std::min(min.y, max.y),
                                                   std::max(min.x, max.x), std::max(min.y, max.y));
                DrawText(ProjectorFor(list, item, false), LayoutFor(item, area));
                break;
            }
            case DrawItemKind::Immediate: DrawImmediate(list, item); break;
            case DrawItemKind::Particles: DrawParticles(list, item); break;
        }
    }
    // Views that no item reached still need their background, and the debug lines must come after
    // it.
    clearViewsUpTo(list.views.size());
    DrawDebugLines(list);
    Flush();
    // Hands the renderer back unclipped.
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipOn = false;

    // Sweeps run every 600 frames and drop entries at least 600 frames old, so an entry leaves 600
    // to 1199 frames after its last use. One last used at frame 601 is 599 old at frame 1200 and
    // goes at 1800.
    if (_frame % kEvictAfterFrames == 0) {
        std::erase_if(_textures, [this](auto& entry) {
            if (_frame - entry.second.lastFrame < kEvictAfterFrames) return false;
            // Erasing the entry would not free the texture behind its raw pointer.
            if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
            return true;
        });
        std::erase_if(_layouts, [this](auto& entry) { return _frame - entry.second.lastFrame >= kEvictAfterFrames; });
    }
}

void DrawListPainter::OrderItems(const DrawList& list) {
    // Without a depth buffer, each view's renderers go far to near (list order among equals);
    // canvases, immediate geometry and the overlay keep the list's order.
    const auto isRenderer = [&](const DrawItem& item) {
        return (item.kind == DrawItemKind::Mesh || item.kind == DrawItemKind::Shape) && item.view >= 0 &&
               item.view < static_cast<int>(list.views.size());
    };
    _order.clear();
    const std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count;) {
        const DrawItem& first = list.items[i];
        // Anything else keeps its place and ends the current run, so renderers before and after it
        // are not mixed.
        if (!isRenderer(first)) {
            _order.emplace_back(0.0f, static_cast<int>(i++));
            continue;
        }
        const Matrix4x4& toCamera = list.views[static_cast<std::size_t>(first.view)].worldToCamera;
        const std::size_t start = _order.size();
        // Takes in the consecutive renderers of one view; a change of view starts a new run with
        // its own camera.
        for (; i < count && isRenderer(list.items[i]) && list.items[i].view == first.view; ++i) {
            // Column 3 holds the item's origin, so a large item is ordered by that one point, not
            // by its nearest part.
            const Vector4 origin = list.items[i].matrix.GetColumn(3);
            // Camera space looks down -z: the farthest has the lowest z.
            _order.emplace_back(toCamera.MultiplyPoint3x4(Vector3(origin)).z, static_cast<int>(i));
        }
        // Pairs compare by depth and then by list index, which gives list order among equals.
        // Depths -5 and -20 come out as -20, -5, the farther one first.
        std::sort(_order.begin() + static_cast<std::ptrdiff_t>(start), _order.end());
    }
}

// Projects, culls and shades the triangles of one submesh on the CPU. The projector already
// includes the item's matrix; the separate world positions serve the lighting.
void DrawListPainter::DrawMesh(const DrawList& list, const DrawItem& item) {
    const Mesh* mesh = item.mesh;
    if (!mesh || item.subMesh < 0 || item.subMesh >= mesh->SubMeshCount()) return;
    const std::vector<int>& triangles = mesh->GetTriangles(item.subMesh);
    const std::vector<Vector3>& vertices = mesh->Vertices();
    const std::vector<Vector3>& normals = mesh->Normals();
    const std::vector<Color>& colors = mesh->Colors();
    const Projector p = ProjectorFor(list, item, false);
    // Without a depth buffer, triangles go far to near.
    _triangleOrder.clear();
    // Leftover indices that do not make up a full triangle are ignored.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vector3 centre = (vertices[static_cast<std::size_t>(triangles[t])] +
                                vertices[static_cast<std::size_t>(triangles[t + 1])] +
                                vertices[static_cast<std::size_t>(triangles[t + 2])]) /
                               3.0f;
        _triangleOrder.emplace_back(p.Depth(centre), static_cast<int>(t));
    }
    // Larger depth is farther here, hence the descending order. Sorting by centres is an
    // approximation, so long triangles that cross each other can still overlap wrongly.
    std::sort(_triangleOrder.begin(), _triangleOrder.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, t] : _triangleOrder) {
        SDL_FPoint points[3];
        SDL_Color shades[3];
        Vector3 world[3];
        bool visible = true;
        for (int k = 0; k < 3; ++k) {
            const std::size_t v = static_cast<std::size_t>(triangles[static_cast<std::size_t>(t + k)]);
            visible = visible && p.Apply(vertices[v], points[k]);
            world[k] = item.matrix.MultiplyPoint3x4(vertices[v]);
        }
        // A triangle with one corner at or behind the eye is dropped whole; there is no clipping
        // against the near plane.
        if (!visible) continue;
        // Front faces run clockwise on the screen.
        const float area = (points[1].x - points[0].x) * (points[2].y - points[0].y) -
                           (points[1].y - points[0].y) * (points[2].x - points[0].x);
        // With y running down, a positive area is clockwise: (0, 0), (10, 0), (10, 10) gives 10 *
        // 10 - 0 * 10 = 100. Triangles seen edge-on give 0 and go too.
        if (area <= 0.0f) continue;
        // Stands in for missing vertex normals and gives the whole triangle one flat shade.
        const Vector3 faceNormal = Vector3::Cross(world[1] - world[0], world[2] - world[0]);
        for (int k = 0; k < 3; ++k) {
            const std::size_t v = static_cast<std::size_t>(triangles[static_cast<std::size_t>(t + k)]);
            // Vertex colours tint the item's colour. When present, colours and normals are read by
            // vertex index, so they must be as many as the vertices.
            const Color base = colors.empty() ? item.color : item.color * colors[v];
            const Vector3 n = normals.empty() ? faceNormal : item.matrix.MultiplyVector(normals[v]);
            shades[k] = Shaded(base, Shade(n));
        }
        Triangle(points, shades);
    }
}

// Draws the faces turned towards the camera. A box is convex, so those faces do not cover each
// other and need no sorting.
void DrawListPainter::DrawBox(const Projector& p, const DrawItem& item, const Matrix4x4& worldToCamera,
                              bool orthographic) {
    const Vector3 h = item.size * 0.5f;
    const Matrix4x4 toCamera = worldToCamera * item.matrix;
    struct Face {
        Vector3 direction, u, v;  // outward axis, then the half edges across the face
    };
    // A face's corners are its centre plus or minus u and v. For a box of 2 x 4 x 6 the first face
    // has its centre at (0, 0, -3), u (1, 0, 0) and v (0, 2, 0).
    const Face faces[6] = {{{0, 0, -1}, {h.x, 0, 0}, {0, h.y, 0}}, {{0, 0, 1}, {-h.x, 0, 0}, {0, h.y, 0}},
                           {{-1, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}}, {{1, 0, 0}, {0, 0, h.z}, {0, h.y, 0}},
                           {{0, 1, 0}, {h.x, 0, 0}, {0, 0, h.z}},   {{0, -1, 0}, {h.x, 0, 0}, {0, 0, -h.z}}};
    for (const Face& face : faces) {
        if (face.u.SqrMagnitude() == 0.0f || face.v.SqrMagnitude() == 0.0f) continue;  // a flat box's rim
        const Vector3 centre = Vector3::Scale(face.direction, h);
        // The camera is at the origin of camera space, so cc is also the line of sight to the
        // face. In perspective a face shows when its normal points against that line; in
        // orthographic the sight lines are parallel and the normal's z alone decides.
        const Vector3 cn = toCamera.MultiplyVector(face.direction);
        const Vector3 cc = toCamera.MultiplyPoint3x4(centre);
        // Camera space looks down -z.
        if (orthographic ? cn.z <= 0.0f : Vector3::Dot(cn, cc) >= 0.0f) continue;
        SDL_FPoint points[4];
        const Vector3 corners[4] = {centre - face.u - face.v, centre - face.u + face.v, centre + face.u + face.v,
                                    centre + face.u - face.v};
        bool visible = true;
        for (int i = 0; i < 4; ++i) visible = visible && p.Apply(corners[i], points[i]);
        if (!visible) continue;
        // Taken in world space, where the light's direction is given.
        const float shade = Shade(item.matrix.MultiplyVector(face.direction));
        FlatQuad(points, Shaded(item.color, shade));
        // A darker rim tells neighbouring areas of one colour apart.
        const SDL_Color rim = Shaded(item.color, shade * kRimShade);
        for (int i = 0; i < 4; ++i) {
            const SDL_FPoint a = points[i], b = points[(i + 1) % 4];
            // Edges shorter than 12 pixels get no rim, or a small box would be almost all rim.
            if (std::hypot(b.x - a.x, b.y - a.y) >= kRimMinimumPixels) Line(a, b, kRimPixels, rim);
        }
    }
}

void DrawListPainter::DrawShadow(const Projector& world, const DrawItem& item) {
    // Raised boxes throw a soft shadow on the floor, away from the light, so height reads from above.
    const Vector3 h = item.size * 0.5f;
    // World height of the box's own vertical edge, so scale and tilt count.
    const float height = (item.matrix.MultiplyVector({0.0f, item.size.y, 0.0f})).y;
    // Low boxes cast no shadow, and neither do translucent ones.
    if (height < kShadowMinimumHeight || item.color.a < 1.0f) return;
    // Points away from the light along the floor and grows with height: a box 2 high shifts its
    // shadow by about (0.30, 0, -0.39).
    const Vector3 offset = Vector3(-kLight.x, 0.0f, -kLight.z) * (height * kShadowLength);
    // The bottom face. Its corners are moved to world space before the offset is added, so the
    // projector passed in must not apply the item's matrix again.
    const Vector3 corners[4] = {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}};
    SDL_FPoint points[4];
    for (int i = 0; i < 4; ++i)
        if (!world.Apply(item.matrix.MultiplyPoint3x4(corners[i]) + offset, points[i])) return;
    FlatQuad(points, kShadow);
}

void DrawListPainter::DrawParticles(const DrawList& list, const DrawItem& item) {
    // Effects carry their timing only: each living particle becomes a sparkle at a place of its
    // own around the effect, the same every frame.
    const Projector p = ProjectorFor(list, item, false);
    SDL_FPoint centre, unit;
    // Projects a point one sparkle radius away to learn the radius in pixels at this distance; the
    // next line keeps it at 2 or more.
    if (!p.Apply(Vector3::Zero(), centre) || !p.Apply({kSparkleRadius, 0.0f, 0.0f}, unit)) return;
    const float size = std::max(2.0f, std::hypot(unit.x - centre.x, unit.y - centre.y));
    const SDL_Color color = ToSdl(item.material ? item.color : kSparkle);
    for (int k = 0; k < item.particleCount && k < kMaxSparkles; ++k) {
        // Mixes the source and the particle's number into well-spread bits. Nothing here depends
        // on time, which keeps a sparkle in its place. The arithmetic is unsigned, so overflow
        // wraps by definition.
        std::uint32_t h =
            static_cast<std::uint32_t>(item.sourceId) * 2654435761u ^ static_cast<std::uint32_t>(k) * 40503u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        // The low 16 bits choose the angle and the high 16 the distance, which runs from 1.2 *
        // 0.25 = 0.3 to just under 1.2, so the middle stays clear.
        const float angle = static_cast<float>(h & 0xFFFF) / 65536.0f * 2.0f * Mathf::PI;
        const float distance = kSparkleSpread * (0.25f + 0.75f * static_cast<float>(h >> 16) / 65536.0f);
        SDL_FPoint at;
        if (!p.Apply({distance * std::cos(angle), 0.0f, distance * std::sin(angle)}, at)) continue;
        // Not upright, so CopyUpright declines it and the sparkles gather in one batch.
        const SDL_FPoint diamond[4] = {
            {at.x, at.y + size}, {at.x - size, at.y}, {at.x, at.y - size}, {at.x + size, at.y}};
        FlatQuad(diamond, color);
    }
}

// Draws a fan of triangles around the centre in the item's local xz plane, with size.x as the
// radius. Nothing is culled, so the disc shows from both sides.
void DrawListPainter::DrawDisc(const Projector& p, const DrawItem& item) {
    const float r = item.size.x;
    SDL_FPoint centre;
    if (!p.Apply(Vector3::Zero(), centre)) return;
    const SDL_Color color = ToSdl(item.color);
    const SDL_Color colors[3] = {color, color, color};
    SDL_FPoint previous;
    if (!p.Apply({r, 0.0f, 0.0f}, previous)) return;
    // Runs up to and including the last segment, whose angle is the full circle, so the rim closes
    // on its starting point.
    for (int i = 1; i <= kDiscSegments; ++i) {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(kDiscSegments);
        SDL_FPoint next;
        if (!p.Apply({r * std::cos(angle), 0.0f, r * std::sin(angle)}, next)) return;
        const SDL_FPoint points[3] = {centre, previous, next};
        Triangle(points, colors);
        previous = next;
    }
}

void DrawListPainter::DrawShape(const DrawList& list, const DrawItem& item) {
    const Projector p = ProjectorFor(list, item, false);
    const bool inView = item.view >= 0 && item.view < static_cast<int>(list.views.size());
    const RenderView* view = inView ? &list.views[static_cast<std::size_t>(item.view)] : nullptr;
    switch (item.shape) {
        case ShapeKind::Box:
            // Goes first so that the box covers the near part of its shadow. Without a view there
            // is no floor to project onto.
            if (view) DrawShadow(ProjectorFor(list, item, true), item);
            // In an orthographic projection w does not depend on z, so m32 is 0, and DrawBox picks
            // its culling rule by that.
            DrawBox(p, item, view ? view->worldToCamera : Matrix4x4::Identity(),
                    !view || view->projection.m32 == 0.0f);
            break;
        case ShapeKind::Disc: DrawDisc(p, item); break;
        case ShapeKind::Line: {
            SDL_FPoint a, b;
            if (!p.Apply(Vector3::Zero(), a) || !p.Apply(item.lineEnd, b)) return;
            const float localLength = item.lineEnd.Magnitude();
            const float pixels = std::hypot(b.x - a.x, b.y - a.y);
            // Converts the width by the line's own scale on screen: 0.1 wide and 2 long, drawn
            // over 100 pixels, gives 5 pixels. Thin lines are raised to 1 pixel so they do not
            // vanish.
            const float width = localLength > 0.0f ? item.lineWidth * pixels / localLength : 1.0f;
            Line(a, b, std::max(width, 1.0f), ToSdl(item.color));
            break;
        }
        case ShapeKind::Text:
            DrawText(p, LayoutFor(item, Rect()));
            break;
        case ShapeKind::Sprite: DrawPicture(p, item.corners, item); break;
    }
}

void DrawListPainter::DrawImage(const DrawList& list, const DrawItem& item) {
    // An image's corners have the item's matrix applied already, whereas a Sprite's are local and
    // go through the projector that includes it.
    DrawPicture(ProjectorFor(list, item, true), item.corners, item);
}

// Draws a picture whose corners run bottom-left, top-left, top-right, bottom-right, the order
// CopyUpright needs for a direct copy. It is left out whole when a corner lies at or behind the
// eye.
void DrawListPainter::DrawPicture(const Projector& p, const std::array<Vector3, 4>& corners, const DrawItem& item) {
    SDL_FPoint points[4];
    for (int i = 0; i < 4; ++i)
        if (!p.Apply(corners[static_cast<std::size_t>(i)], points[i])) return;
    SDL_Texture* texture = item.texture ? TextureFor(item.texture) : nullptr;
    if (!texture) {
        // No texture at all means a plain rectangle in the item's colour; a texture that could not
        // be loaded shows in magenta.
        FlatQuad(points, ToSdl(item.texture ? kMissingTexture : item.color));
        return;
    }
    UseTexture(texture);
    const SDL_Color color = ToSdl(item.color);
    const Rect& uv = item.uv;
    const Vector4& b = item.sliceBorder;
    if (b.x + b.y + b.z + b.w <= 0.0f) {
        // v is turned over because TextureFor uploads the top row first.
        const SDL_FPoint uvs[4] = {{uv.XMin(), 1.0f - uv.YMin()}, {uv.XMin(), 1.0f - uv.YMax()},
                                   {uv.XMax(), 1.0f - uv.YMax()}, {uv.XMax(), 1.0f - uv.YMin()}};
        Quad(points, color, uvs);
        return;
    }
    // Nine-slice: the borders keep their size, the middle stretches.
    const Vector3 across = corners[3] - corners[0], up = corners[1] - corners[0];
    const float width = across.Magnitude(), height = up.Magnitude();
    if (width <= 0.0f || height <= 0.0f) return;
    const float tw = static_cast<float>(item.texture->Width()), th = static_cast<float>(item.texture->Height());
    // Capped at half the picture so opposite borders meet but do not cross: two borders of 16 in a
    // width of 20 become 10 each.
    const float left = std::min(b.x * item.sliceScale, width * 0.5f),
                right = std::min(b.z * item.sliceScale, width * 0.5f);
    const float bottom = std::min(b.y * item.sliceScale, height * 0.5f),
                top = std::min(b.w * item.sliceScale, height * 0.5f);
    // Cut positions as fractions of the picture: a width of 200 with borders of 20 gives 0, 0.1,
    // 0.9, 1.
    const float xs[4] = {0.0f, left / width, 1.0f - right / width, 1.0f};
    const float ys[4] = {0.0f, bottom / height, 1.0f - top / height, 1.0f};
    // Texture cuts use the unscaled border in texels, so sliceScale changes the size on screen but
    // not the part of the picture shown. Borders of 16 in a full texture 64 wide cut at 0.25 and
    // 0.75.
    const float us[4] = {uv.XMin(), uv.XMin() + b.x / tw, uv.XMax() - b.z / tw, uv.XMax()};
    const float vs[4] = {1.0f - uv.YMin(), 1.0f - (uv.YMin() + b.y / th), 1.0f - (uv.YMax() - b.w / th),
                         1.0f - uv.YMax()};
    // Neighbouring pieces read the same projected point, so their shared edges round to the same
    // pixel.
    SDL_FPoint grid[4][4];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            if (!p.Apply(corners[0] + across * xs[i] + up * ys[j], grid[j][i])) return;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const SDL_FPoint q[4] = {grid[j][i], grid[j + 1][i], grid[j + 1][i + 1], grid[j][i + 1]};
            const SDL_FPoint t[4] = {{us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
            Quad(q, color, t);
        }
}

// Draws a laid-out text glyph by glyph from the atlas, with underlines and strikethroughs. The
// projector must map the layout's own space.
void DrawListPainter::DrawText(const Projector& p, const TextLayout& layout) {
    if (layout.glyphs.empty()) return;
    // Pixels per unit of the layout's space, measured where the text is.
    const Vector3 origin = Vector3(layout.glyphs.front().box.Min());
    // Projects a step of one unit up from the first glyph. The whole text uses this one scale,
    // even where perspective would vary it along the line.
    SDL_FPoint o, u;
    if (!p.Apply(origin, o) || !p.Apply(origin + Vector3(0.0f, 1.0f, 0.0f), u)) return;
    const float unitPixels = std::hypot(u.x - o.x, u.y - o.y);
    // The scale is a divisor further down, and text of no height would not show anyway.
    if (unitPixels <= 0.0f) return;
    for (const Glyph& glyph : layout.glyphs) {
        if (glyph.color.a <= 0.0f) continue;
        const SDL_Color c = ToSdl(glyph.color);
        // Offset and length count bytes, not characters, and the view borrows the layout's string.
        const std::string_view bytes(layout.visibleText.data() + glyph.offset, glyph.length);
        // For size 10 the baseline sits 2.54 units above the bottom of the box.
        const float baseline = glyph.box.YMin() + kBaselineInLine * glyph.size;
        const float x0 = glyph.box.XMin(), x1 = glyph.box.XMax();
        // Find takes the wanted size in output pixels and reports through scale how the image it
        // found relates to that.
        float scale = 1.0f;
        const GlyphImage* image =
            _glyphs.Find(GlyphCache::FirstCodePoint(bytes), glyph.size * unitPixels, glyph.bold, glyph.italic, scale);
        if (!image) {
            // No font at all: a box where the character would be.
            if (bytes != " ") {
                SDL_FPoint q[4];
                const Vector3 v[4] = {{x0 + glyph.size * 0.1f, baseline, 0.0f},
                                      {x0 + glyph.size * 0.1f, baseline + glyph.size * 0.6f, 0.0f},
                                      {x1 - glyph.size * 0.1f, baseline + glyph.size * 0.6f, 0.0f},
                                      {x1 - glyph.size * 0.1f, baseline, 0.0f}};
                bool ok = true;
                for (int i = 0; i < 4; ++i) ok = ok && p.Apply(v[i], q[i]);
                if (ok) FlatQuad(q, c);
            }
        } else if (!image->blank) {
            // With scale 0.5 and 2 pixels per unit this is 0.25, so an image 24 pixels high spans
            // 6 layout units.
            const float k = scale / unitPixels;  // layout units per atlas pixel
            const float top = baseline + image->ascent * k;
            const float bottom = top - static_cast<float>(image->height) * k;
            const float right = x0 + static_cast<float>(image->width) * k;
            const Vector3 v[4] = {{x0, bottom, 0.0f}, {x0, top, 0.0f}, {right, top, 0.0f}, {right, bottom, 0.0f}};
            SDL_FPoint q[4];
            bool ok = true;
            for (int i = 0; i < 4; ++i) ok = ok && p.Apply(v[i], q[i]);
            if (ok) {
                // Has to match the side of the glyph atlas, or the coordinates below would pick
                // the wrong pixels.
                constexpr float atlas = 1024.0f;
                const float ua = static_cast<float>(image->x) / atlas,
                            ub = static_cast<float>(image->x + image->width) / atlas;
                const float va = static_cast<float>(image->y) / atlas,
                            vb = static_cast<float>(image->y + image->height) / atlas;
                // Atlas rows are counted from the top, so the smaller v belongs to the upper
                // corners and no turning over is needed.
                const SDL_FPoint t[4] = {{ua, vb}, {ua, va}, {ub, va}, {ub, vb}};
                UseTexture(_glyphs.Atlas());
                Quad(q, c, t);
            }
        }
        // Drawn per glyph across its full box, blank ones included, so a rule runs on over spaces
        // and takes each glyph's colour. The thickness is 7% of the size in pixels, 1.4 for 20,
        // and at least 1.
        auto rule = [&](float y) {
            SDL_FPoint a, b;
            if (p.Apply({x0, y, 0.0f}, a) && p.Apply({x1, y, 0.0f}, b))
                Line(a, b, std::max(1.0f, glyph.size * unitPixels * 0.07f), c);
        };
        if (glyph.underline) rule(baseline - glyph.size * 0.1f);
        if (glyph.strikethrough) rule(baseline + glyph.size * 0.3f);
    }
}

void DrawListPainter::DrawImmediate(const DrawList& list, const DrawItem& item) {
    if (item.space == ImmediateSpace::World && item.view < 0) return;  // no main camera to see it through
    Projector p = ProjectorFor(list, item, false);
    // Viewport positions run 0..1 across the output. Scaling them to pixels fits the projector's
    // path without a view: x 0.5 at width 1080 becomes 540.
    if (item.space == ImmediateSpace::Viewport)
        p.matrix = Matrix4x4::Scale({static_cast<float>(_width), static_cast<float>(_height), 1.0f}) * item.matrix;
    const int first = item.firstVertex, count = item.vertexCount;
    // An item whose range leaves the shared vertex list is skipped whole.
    if (first < 0 || count <= 0 || static_cast<std::size_t>(first + count) > list.vertices.size()) return;
    const ImmediateVertex* v = list.vertices.data() + first;
    auto point = [&](int i, SDL_FPoint& out) { return p.Apply(v[i].position, out); };
    auto color = [&](int i) { return ToSdl(v[i].color * item.color); };
    // Indices count from the item's first vertex. There is no culling, so winding does not matter,
    // and a triangle with a corner at or behind the eye is dropped.
    auto triangle = [&](int a, int b, int c) {
        SDL_FPoint q[3];
        if (!point(a, q[0]) || !point(b, q[1]) || !point(c, q[2])) return;
        const SDL_Color colors[3] = {color(a), color(b), color(c)};
        Triangle(q, colors);
    };
    auto line = [&](int a, int b) {
        SDL_FPoint q[2];
        // The whole line takes the colour of its first vertex.
        if (point(a, q[0]) && point(b, q[1])) Line(q[0], q[1], kLineWidthPixels, color(a));
    };
    switch (item.primitive) {
        case GL::TRIANGLES:
            for (int i = 0; i + 2 < count; i += 3) triangle(i, i + 1, i + 2);
            break;
        case GL::TRIANGLE_STRIP:
            // Each vertex from the third on forms a triangle with the two before it, so 5 vertices
            // make 3 triangles.
            for (int i = 0; i + 2 < count; ++i) triangle(i, i + 1, i + 2);
            break;
        case GL::QUADS:
            // Splits each four vertices along the diagonal from the first to the third; an
            // incomplete last group is ignored.
            for (int i = 0; i + 3 < count; i += 4) {
                triangle(i, i + 1, i + 2);
                triangle(i, i + 2, i + 3);
            }
            break;
        case GL::LINES:
            for (int i = 0; i + 1 < count; i += 2) line(i, i + 1);
            break;
        case GL::LINE_STRIP:
            // Joins neighbours without closing the loop: 4 vertices give 3 lines.
            for (int i = 0; i + 1 < count; ++i) line(i, i + 1);
            break;
        default: break;
    }
}

void DrawListPainter::DrawDebugLines(const DrawList& list) {
    if (list.lines.empty() || list.mainView < 0) return;
    // A blank item that just carries the view index. Line ends are in world space, so the
    // projector is asked to leave out the item's matrix.
    DrawItem through;
    through.view = list.mainView;
    const Projector p = ProjectorFor(list, through, true);
    // Lines are not held to the main view's rectangle and may run over other views and the
    // interface.
    SetClip(nullptr);
    for (const DebugLine& line : list.lines) {
        SDL_FPoint a, b;
        if (p.Apply(line.start, a) && p.Apply(line.end, b)) Line(a, b, kLineWidthPixels, ToSdl(line.color));
    }
}

}  // namespace platform
