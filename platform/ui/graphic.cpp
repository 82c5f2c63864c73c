/*
 * Ties each graphic to its object's rect transform and turns an image into a draw item. Awake
 * claims the rect transform's single graphic slot and OnDestroy gives it back. AppendDrawItems
 * starts from the canvas element's matrix, corners and alpha, adds the sprite's texture and uv,
 * then adjusts for sliced or filled images before queuing the item.
 */
#include "platform/ui/graphic.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/render/render_backend.h"
#include "platform/ui/canvas.h"

namespace platform {

void Graphic::RegisterType() {
    Types::Class<Graphic, Behaviour>("platform.Graphic")
        .Field("_color", &Graphic::_color)
        .Field("_raycastTarget", &Graphic::_raycastTarget);
}

void Image::RegisterType() {
    Types::Enum<ImageType>("platform.ImageType");
    Types::Enum<FillMethod>("platform.FillMethod");
    Types::Class<Image, Graphic>("platform.Image")
        .Field("_sprite", &Image::_sprite)
        .Field("_type", &Image::_type)
        .Field("_fillMethod", &Image::_fillMethod)
        .Field("_fillOrigin", &Image::_fillOrigin)
        .Field("_fillAmount", &Image::_fillAmount);
}

void Graphic::Awake() {
    RectTransform* rt = RectTransform::EnsureOn(*GetSceneObject());
    // The first graphic keeps the slot; a second one logs an error and stays unregistered.
    if (rt->_graphic && rt->_graphic != this) {
        Log::Error("[Graphic] Awake: the object already has a graphic; this one is not drawn", this);
        return;
    }
    rt->_graphic = this;
}

void Graphic::OnDestroy() {
    // The ownership check keeps a rejected second graphic from unhooking the one that is drawn.
    if (RectTransform* rt = GetRectTransform(); rt && rt->_graphic == this) rt->_graphic = nullptr;
}

Canvas* Graphic::GetCanvas() const { return GetComponentInParent<Canvas>(); }

void Image::SetFillAmount(float amount) { _fillAmount = Mathf::Clamp01(amount); }

void Image::AppendDrawItems(DrawList& list, const CanvasElement& element, int view) const {
    DrawItem item;
    item.kind = DrawItemKind::UIImage;
    item.view = view;
    item.sourceId = GetInstanceID();
    item.layer = GetSceneObject()->Layer();
    item.matrix = element.matrix;
    item.color = GetColor();
    item.color.a *= element.alpha;
    item.corners = element.corners;
    if (const Sprite* sprite = _sprite.Get()) {
        item.texture = sprite->GetTexture();
        item.uv = sprite->UvRect();
        // Replaces the tint and the element's alpha computed above.
        if (!item.texture) item.color = Color::Magenta();  // its texture did not load
        if (_type == ImageType::Sliced) {
            item.sliceBorder = sprite->Border();
            const Vector4 column = element.matrix.GetColumn(0);
            // The length of the matrix's first column is its x scale: at 200 pixels per unit and
            // scale 2 this gives 100 / 200 * 2 = 1.
            item.sliceScale = 100.0f / sprite->PixelsPerUnit() * Vector3(column).Magnitude();
        }
    }
    if (_type == ImageType::Filled) {
        const float f = Mathf::Clamp01(_fillAmount);
        // An empty fill queues no item at all.
        if (f <= 0.0f) return;
        auto& c = item.corners;  // bottom-left, top-left, top-right, bottom-right
        Rect& uv = item.uv;
        if (_fillMethod == FillMethod::Horizontal && _fillOrigin == 0) {
            c[2] = Vector3::LerpUnclamped(c[1], c[2], f);
            c[3] = Vector3::LerpUnclamped(c[0], c[3], f);
        } else if (_fillMethod == FillMethod::Horizontal) {
            c[0] = Vector3::LerpUnclamped(c[3], c[0], f);
            c[1] = Vector3::LerpUnclamped(c[2], c[1], f);
            // Skips the hidden left part using the full width, so it must run before the width
            // shrinks below. With f 0.25 and uv 0..1, x becomes 0.75 and the width 0.25.
            uv.x += uv.width * (1.0f - f);
        } else if (_fillOrigin == 0) {
            c[1] = Vector3::LerpUnclamped(c[0], c[1], f);
            c[2] = Vector3::LerpUnclamped(c[3], c[2], f);
        } else {
            c[0] = Vector3::LerpUnclamped(c[1], c[0], f);
            c[3] = Vector3::LerpUnclamped(c[2], c[3], f);
            uv.y += uv.height * (1.0f - f);
        }
        // Cuts the uv by the same share as the corners, so the picture is cropped and not
        // squeezed.
        if (_fillMethod == FillMethod::Horizontal)
            uv.width *= f;
        else
            uv.height *= f;
    }
    list.items.push_back(std::move(item));
}

}  // namespace platform
