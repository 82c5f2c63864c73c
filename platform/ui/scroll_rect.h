#pragma once
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/math/bounds.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace platform {

PLATFORM_ENUM(MovementType, Unrestricted, Elastic, Clamped);

// A scroll view: the content (a child of the viewport) is dragged within the viewport along
// the enabled axes. Elastic content may be pulled past its edges and springs back in
// Elasticity() seconds; clamped content stops at them. With inertia the content glides on
// after a drag, its speed shrinking to DecelerationRate() of itself every second. Times are
// unscaled. OnValueChanged() gets the normalised position after each frame it changed.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    static void RegisterType();
    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // Its own rect transform unless set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool vertical) { _vertical = vertical; }
    MovementType GetMovementType() const { return _movementType; }
    void SetMovementType(MovementType type) { _movementType = type; }
    float Elasticity() const { return _elasticity; }
    void SetElasticity(float seconds) { _elasticity = Mathf::Max(seconds, 0.0f); }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }
    float DecelerationRate() const { return _decelerationRate; }
    void SetDecelerationRate(float rate) { _decelerationRate = Mathf::Clamp01(rate); }
    float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float sensitivity) { _scrollSensitivity = sensitivity; }
    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = Vector2::Zero(); }

    // 0 shows the content's left (bottom) end, 1 its right (top) end.
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 position);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(0, value); }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(1, value); }

    Event<Vector2>& OnValueChanged() { return _onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedAxis(int axis, float value);
    bool LocalCursor(const PointerEventData& eventData, Vector2& local) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    float _scrollSensitivity = 1.0f;

    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointerStartLocal;
    Vector2 _contentStartPosition;
    Bounds _viewBounds;
    Bounds _contentBounds;
    Vector2 _previousPosition;
    Vector2 _lastReported{-1.0f, -1.0f};
    bool _reported = false;
    Event<Vector2> _onValueChanged;
};

}  // namespace platform
