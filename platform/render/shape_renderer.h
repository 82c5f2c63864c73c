#pragma once
#include <string>

#include "platform/render/render_backend.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace platform {

// How our content is drawn: one flat-coloured shape in the object's local space.
//   Box:    a box of Size() around the origin.
//   Disc:   a disc of Radius() around the origin, lying in the local x-z plane.
//   Line:   from the origin to LineEnd(), LineWidth() wide.
//   Text:   Text() centred on the origin, FontSize() world units high per line (plain text).
//   Sprite: the sprite in the local x-y plane, its pivot on the origin, tinted by the colour.
class ShapeRenderer : public Renderer {
public:
    static void RegisterType();
    ShapeKind Shape() const { return _shape; }
    void SetShape(ShapeKind shape) { _shape = shape; }
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size) { _size = size; }
    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }
    Vector3 LineEnd() const { return _lineEnd; }
    void SetLineEnd(Vector3 end) { _lineEnd = end; }
    float LineWidth() const { return _lineWidth; }
    void SetLineWidth(float width) { _lineWidth = width; }
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    Sprite* GetSprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* sprite) { _sprite = sprite; }

    // The shape's box in its own space.
    Bounds LocalBounds() const;
    Bounds WorldBounds() const override;
    void AppendDrawItems(DrawList& list, int view) const override;

private:
    ShapeKind _shape = ShapeKind::Box;
    Color _color = Color::White();
    Vector3 _size{1.0f, 1.0f, 1.0f};
    float _radius = 0.5f;
    Vector3 _lineEnd{1.0f, 0.0f, 0.0f};
    float _lineWidth = 0.1f;
    std::string _text;
    float _fontSize = 1.0f;
    Ref<Sprite> _sprite;
    // The text's box, for the text and size it was measured at.
    mutable Bounds _textBounds;
    mutable std::string _textBoundsText;
    mutable float _textBoundsSize = -1.0f;
};

}  // namespace platform
