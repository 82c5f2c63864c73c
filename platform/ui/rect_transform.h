#pragma once
#include <array>
#include <optional>

#include "platform/core/enum_names.h"
#include "platform/core/transform.h"
#include "platform/math/ray.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace platform {

class Camera;
class Canvas;
class CanvasGroup;
class Graphic;
class RectMask;
class SceneObject;

PLATFORM_ENUM(RectAxis, Horizontal, Vertical);
PLATFORM_ENUM(RectEdge, Left, Right, Top, Bottom);

// The placement of a UI element: a rectangle laid out against its parent's rectangle.
//
// The anchors (0..1 of the parent rectangle on each axis) fix where the element's corners
// hang; its size is the anchors' span of the parent plus SizeDelta(). AnchoredPosition() is
// where the pivot sits relative to the point of the anchor span that matches the pivot. The
// parent rectangle is the parent rect transform's Rect(); without one it is an empty rectangle
// at the parent's origin (a screen-space root canvas sizes its own rect transform to the
// screen).
//
// The anchored position is what is kept: the local position's x and y follow from it (z is
// free), so an element follows its anchors when the parent rectangle changes. Moving the
// transform directly (local or world position) moves the anchored position with it, and an
// element moved under another parent keeps where it stands. The layout is brought up to date
// by every call of this class, by setters down the tree at once, and by the canvas walks of
// each frame, so fields written in any order (as data files do) settle the same way.
class RectTransform final : public Transform {
public:
    static void RegisterType();
    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot);
    Vector2 AnchoredPosition() const {
        Sync();
        return _anchoredPosition;
    }
    void SetAnchoredPosition(Vector2 position);
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 size);
    // The lower-left and upper-right corners relative to the anchors' lower-left and upper-right.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);

    // In local space: the pivot is at (0, 0).
    platform::Rect Rect() const;
    // Makes the size along the axis `size` with the anchors as they are.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors the element to one edge of the parent, `inset` from it, `size` along that axis.
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // The rectangle the anchors refer to.
    platform::Rect ParentRect() const;
    // Rect() for a walk down the tree that already has the parent's up-to-date rectangle.
    platform::Rect RectWithin(const platform::Rect& parentRect) const { return RectIn(Sync(parentRect)); }

    // The UI components on this object, as they registered themselves (the canvas walk reads
    // these instead of looking components up).
    Canvas* CanvasOnObject() const { return _canvas; }
    CanvasGroup* GroupOnObject() const { return _group; }
    Graphic* GraphicOnObject() const { return _graphic; }
    RectMask* MaskOnObject() const { return _mask; }

    // The rect transform a transform is, or null (a type check: this class is final).
    static RectTransform* Of(Transform* transform);
    static const RectTransform* Of(const Transform* transform);
    // The object's rect transform, replacing its plain transform when it has none.
    static RectTransform* EnsureOn(SceneObject& object);

protected:
    void OnParentChanged() override;

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class Graphic;
    friend class RectMask;

    Vector2 Reference(const platform::Rect& parentRect) const;
    platform::Rect RectIn(const platform::Rect& parentRect) const;
    // Brings the layout up to date with the parent's rectangle (and with a move made through
    // the transform since the last layout); returns that rectangle.
    const platform::Rect& Sync(const platform::Rect& parentRect) const;
    const platform::Rect& Sync() const { return Sync(ParentRect()); }
    void PlaceAt(Vector2 local) const;
    // Lays the children out again after this rectangle changed.
    void LayoutChildren();
    void LayoutChildren(const platform::Rect& own);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
    Vector2 _anchoredPosition;
    // The parent rectangle and local x, y of the last layout (none before the first).
    mutable std::optional<platform::Rect> _parentRect;
    mutable std::optional<Vector2> _placed;

    Canvas* _canvas = nullptr;
    CanvasGroup* _group = nullptr;
    Graphic* _graphic = nullptr;
    RectMask* _mask = nullptr;
};

// Screen points and rect transforms. A null camera means the screen itself (a screen-overlay
// canvas, whose world units are pixels).
class RectTransformUtility {
public:
    // Overlay: from 100 units in front of the screen, straight in.
    static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
    // Where the ray through the screen point meets the rectangle's plane; false (and zero)
    // when it does not meet it in front.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector3& worldPoint);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
    // Whether a ray meets the parallelogram of four world corners (as GetWorldCorners gives
    // them) in front of its origin; minimum edges count as inside, maximum edges do not.
    static bool RayHitsCorners(const std::array<Vector3, 4>& corners, const Ray& ray, float& distance);
};

}  // namespace platform
