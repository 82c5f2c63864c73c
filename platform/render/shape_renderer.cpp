/*
 * Describes one shape twice over: as a box for the view test and as a single draw item. The shape
 * kind selects which fields count in LocalBounds and again in AppendDrawItems, so the two switches
 * have to stay in step when a kind is added or changed. WorldBounds carries the local box through
 * the object's matrix, while the item keeps local values and takes the matrix along.
 */
#include "platform/render/shape_renderer.h"

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"

namespace platform {

void ShapeRenderer::RegisterType() {
    Types::Enum<ShapeKind>("platform.ShapeKind");
    Types::Class<ShapeRenderer, Renderer>("platform.ShapeRenderer")
        .Field("_shape", &ShapeRenderer::_shape)
        .Field("_color", &ShapeRenderer::_color)
        .Field("_size", &ShapeRenderer::_size)
        .Field("_radius", &ShapeRenderer::_radius)
        .Field("_lineEnd", &ShapeRenderer::_lineEnd)
        .Field("_lineWidth", &ShapeRenderer::_lineWidth)
        .Field("_text", &ShapeRenderer::_text)
        .Field("_fontSize", &ShapeRenderer::_fontSize)
        .Field("_sprite", &ShapeRenderer::_sprite);
}

Bounds ShapeRenderer::LocalBounds() const {
    switch (_shape) {
        case ShapeKind::Box: return Bounds(Vector3::Zero(), _size);
        // Bounds takes full sizes, so a radius of 0.5 gives 1 by 0 by 1, flat in y.
        case ShapeKind::Disc: return Bounds(Vector3::Zero(), {_radius * 2.0f, 0.0f, _radius * 2.0f});
        case ShapeKind::Line: {
            Bounds bounds(Vector3::Zero(), Vector3::Zero());
            // The box starts as a point at the origin and grows to the end point, so a line end
            // with negative coordinates works too. The width then gives thickness to a line that
            // runs along an axis.
            bounds.Encapsulate(_lineEnd);
            bounds.Expand(_lineWidth);
            return bounds;
        }
        case ShapeKind::Text: {
            // Laid out again only when the text changes: the view test asks every frame.
            if (_textBoundsText != _text || _textBoundsSize != _fontSize) {
                // Only the text and font size decide whether the kept box is still good. Any
                // further setting that changes glyph boxes must join that comparison. The kept
                // size starts at -1, so a first call at the default size of 1 measures even empty
                // text.
                const TextLayout layout =
                    TextLayout::Build(_text, false, _fontSize, _color, Rect(), TextAlignment::Center, false);
                // Starting from the origin keeps it inside the box, and text without glyphs gives
                // a point there.
                Bounds bounds(Vector3::Zero(), Vector3::Zero());
                for (const Glyph& glyph : layout.glyphs) {
                    bounds.Encapsulate(Vector3(glyph.box.Min()));
                    bounds.Encapsulate(Vector3(glyph.box.Max()));
                }
                _textBounds = bounds;
                _textBoundsText = _text;
                _textBoundsSize = _fontSize;
            }
            return _textBounds;
        }
        case ShapeKind::Sprite: {
            const Sprite* sprite = _sprite.Get();
            if (!sprite) return Bounds(Vector3::Zero(), Vector3::Zero());
            const Vector2 size = sprite->Size();
            // The lower left corner, placed so that the pivot lands on the origin. For a size of
            // (2, 1), pivot (0.5, 0.5) gives (-1, -0.5) and a box centred on 0; pivot (0, 0) gives
            // (0, 0) and a centre of (1, 0.5).
            const Vector2 min = -Vector2::Scale(sprite->Pivot(), size);
            return Bounds(Vector3(min + size * 0.5f), Vector3(size));
        }
    }
    return {};
}

Bounds ShapeRenderer::WorldBounds() const {
    return TransformBounds(GetTransform()->LocalToWorldMatrix(), LocalBounds());
}

void ShapeRenderer::AppendDrawItems(DrawList& list, int view) const {
    DrawItem item;
    item.kind = DrawItemKind::Shape;
    item.view = view;
    item.sourceId = GetInstanceID();
    item.layer = GetSceneObject()->Layer();
    item.matrix = GetTransform()->LocalToWorldMatrix();
    item.color = _color;
    // Shapes use the first material only, and null when there is none.
    item.material = SharedMaterial();
    item.shape = _shape;
    switch (_shape) {
        case ShapeKind::Box: item.size = _size; break;
        // The radius travels in x of the size, not as a diameter like in LocalBounds.
        case ShapeKind::Disc: item.size = {_radius, 0.0f, 0.0f}; break;
        case ShapeKind::Line:
            item.lineEnd = _lineEnd;
            item.lineWidth = _lineWidth;
            break;
        case ShapeKind::Text:
            item.text = _text;
            item.fontSize = _fontSize;
            break;
        case ShapeKind::Sprite: {
            const Sprite* sprite = _sprite.Get();
            // Leaves before the push below, so a sprite shape without a sprite draws nothing.
            if (!sprite) return;
            item.texture = sprite->GetTexture();
            item.uv = sprite->UvRect();
            // Replaces the tint set above; the item is still drawn.
            if (!item.texture) item.color = Color::Magenta();  // its texture did not load
            item.size = LocalBounds().Size();
            const Vector2 size = sprite->Size();
            const Vector2 min = -Vector2::Scale(sprite->Pivot(), size);
            // Corners run from bottom left to top left, top right and bottom right, in local
            // space.
            item.corners = {Vector3(min), Vector3(min.x, min.y + size.y), Vector3(min + size),
                            Vector3(min.x + size.x, min.y)};
            break;
        }
    }
    list.items.push_back(std::move(item));
}

}  // namespace platform
