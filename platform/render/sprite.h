#pragma once
#include <string>

#include "platform/math/rect.h"
#include "platform/math/vector4.h"
#include "platform/render/memory_profiler.h"
#include "platform/render/texture.h"

namespace platform {

// A part of a texture drawn as a picture: the area in pixels (from the bottom-left), a pivot
// (0..1 within it), the pixels per world unit, and the border (left, bottom, right, top, in
// pixels) a sliced image keeps at its size.
class Sprite final : public SizedAsset {
public:
    static void RegisterType();
    // Null (logged) without a texture, for an area outside it or pixels per unit not above 0.
    static Sprite* Create(Texture2D* texture, Rect area, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                          std::string name = "");

    Texture2D* GetTexture() const { return _texture.Get(); }
    Rect Area() const { return _area; }
    Vector2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // The area in texture coordinates (0..1).
    Rect UvRect() const;
    // The area's size in world units.
    Vector2 Size() const { return _area.Size() / _pixelsPerUnit; }
    Vector4 Border() const { return _border; }
    void SetBorder(Vector4 border) { _border = border; }

    std::int64_t MemorySize() const override { return 0; }

private:
    Ref<Texture2D> _texture;
    Rect _area;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
    Vector4 _border;
};

}  // namespace platform
