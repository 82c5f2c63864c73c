/*
 * Makes sprites from a checked area of a texture and converts that area to texture coordinates.
 * Create runs its checks before it makes the asset, so a refused call leaves no half-filled sprite
 * behind.
 */
#include "platform/render/sprite.h"

#include "platform/core/log.h"
#include "platform/core/types.h"

namespace platform {

void Sprite::RegisterType() {
    Types::Class<Sprite, Asset>("platform.Sprite")
        .Field("_texture", &Sprite::_texture)
        .Field("_area", &Sprite::_area)
        .Field("_pivot", &Sprite::_pivot)
        .Field("_pixelsPerUnit", &Sprite::_pixelsPerUnit)
        .Field("_border", &Sprite::_border);
}

Sprite* Sprite::Create(Texture2D* texture, Rect area, Vector2 pivot, float pixelsPerUnit, std::string name) {
    if (!texture) {
        Log::Error("[Sprite] Create: no texture");
        return nullptr;
    }
    // An area may touch the far edges: on a texture 64 wide, x 32 with width 32 passes and width
    // 33 does not.
    if (area.XMin() < 0.0f || area.YMin() < 0.0f || area.width <= 0.0f || area.height <= 0.0f ||
        area.XMax() > static_cast<float>(texture->Width()) || area.YMax() > static_cast<float>(texture->Height())) {
        Log::Error("[Sprite] Create: the area must lie inside the texture", texture);
        return nullptr;
    }
    // Written as a negated comparison so that NaN is refused too. Size() divides by this value.
    if (!(pixelsPerUnit > 0.0f)) {
        Log::Error("[Sprite] Create: pixels per unit must be above 0", texture);
        return nullptr;
    }
    Sprite* sprite = Asset::Create<Sprite>(std::move(name));
    sprite->_texture = texture;
    sprite->_area = area;
    sprite->_pivot = pivot;
    sprite->_pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

Rect Sprite::UvRect() const {
    const Texture2D* texture = _texture.Get();
    // Without a texture there is no size to divide by, so the result is an empty rectangle.
    if (!texture) return {};
    const auto w = static_cast<float>(texture->Width());
    const auto h = static_cast<float>(texture->Height());
    // An area at (32, 0) of 32 by 64 in a 128 by 64 texture gives (0.25, 0, 0.25, 1).
    return {_area.x / w, _area.y / h, _area.width / w, _area.height / h};
}

}  // namespace platform
