#pragma once
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/render/sprite.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class Canvas;
struct CanvasElement;
struct DrawList;

// Something drawn on a canvas over its rect transform's rectangle. A graphic marked as a
// raycast target catches pointers over its rectangle (and stops them reaching what lies
// beneath). Adding one gives the object a rect transform.
class Graphic : public Behaviour {
public:
    static void RegisterType();
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    RectTransform* GetRectTransform() const { return RectTransform::Of(GetTransform()); }
    // The nearest canvas on this object or above it.
    Canvas* GetCanvas() const;

    // Appends what this graphic draws as the element of its canvas tree; view as in DrawItem.
    virtual void AppendDrawItems(DrawList& list, const CanvasElement& element, int view) const = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Color _color = Color::White();
    bool _raycastTarget = true;
};

PLATFORM_ENUM(ImageType, Simple, Filled, Sliced);
PLATFORM_ENUM(FillMethod, Horizontal, Vertical);

// A picture (a sprite, or plain colour without one; magenta for a sprite whose texture is
// missing) stretched over the rectangle. A filled
// image shows only FillAmount() of it, from the left or bottom (origin 0) or the right or top
// (origin 1); a sliced one keeps its sprite's border at the sprite's size (one sprite pixel a
// unit at 100 pixels per unit) and stretches the middle.
class Image : public Graphic {
public:
    static void RegisterType();
    Sprite* GetSprite() const { return _sprite.Get(); }
    void SetSprite(Sprite* sprite) { _sprite = sprite; }
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin == 1 ? 1 : 0; }
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);

    void AppendDrawItems(DrawList& list, const CanvasElement& element, int view) const override;

private:
    Ref<Sprite> _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
};

}  // namespace platform
