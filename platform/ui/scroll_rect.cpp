/*
 * Moves a content rect inside a viewport in answer to drags, wheel steps, a glide after release
 * and a spring at the edges. UpdateBounds measures view and content in the viewport's local space,
 * CalculateOffset tells how far a planned move would leave a gap at an edge, and the corrected
 * position goes to the content. Dragging places the content directly, while LateUpdate derives the
 * velocity from that movement, glides or springs once the drag is over and reports the normalised
 * position. The measured bounds go stale whenever the content or layout changes, so each entry
 * point refreshes them before relying on them.
 */
#include "platform/ui/scroll_rect.h"

#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/ui/canvas.h"

namespace platform {
namespace {

// How far content pulled `overStretching` past its edge shows, for a view of `viewSize`.
float RubberDelta(float overStretching, float viewSize) {
    // The result starts at 0.55 of the pull and flattens out, never reaching viewSize. A pull of
    // 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The sign of the pull is kept.
    return (1.0f - 1.0f / (Mathf::Abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

}  // namespace

void ScrollRect::RegisterType() {
    Types::Enum<MovementType>("platform.MovementType");
    // Only the settings are registered; velocity, drag state and measured bounds are not.
    Types::Class<ScrollRect, Behaviour>("platform.ScrollRect")
        .Field("_content", &ScrollRect::_content)
        .Field("_viewport", &ScrollRect::_viewport)
        .Field("_horizontal", &ScrollRect::_horizontal)
        .Field("_vertical", &ScrollRect::_vertical)
        .Field("_movementType", &ScrollRect::_movementType)
        .Field("_elasticity", &ScrollRect::_elasticity)
        .Field("_inertia", &ScrollRect::_inertia)
        .Field("_decelerationRate", &ScrollRect::_decelerationRate)
        .Field("_scrollSensitivity", &ScrollRect::_scrollSensitivity);
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* viewport = _viewport.Get()) return viewport;
    return RectTransform::Of(GetTransform());
}

void ScrollRect::UpdateBounds() {
    const RectTransform* viewport = Viewport();
    const RectTransform* content = _content.Get();
    if (!viewport) return;
    const Rect view = viewport->Rect();
    _viewBounds = Bounds(Vector3(view.Center()), Vector3(view.Size()));
    if (!content) {
        _contentBounds = Bounds();
        return;
    }
    // Content local to world to viewport local, so both bounds share one space. Taking the min and
    // max of all four corners keeps the box right for scaled or rotated content.
    const Matrix4x4 toViewport = viewport->WorldToLocalMatrix() * content->LocalToWorldMatrix();
    const std::array<Vector3, 4> corners = content->GetLocalCorners();
    Vector3 min = toViewport.MultiplyPoint3x4(corners[0]);
    Vector3 max = min;
    for (const Vector3& c : corners) {
        const Vector3 p = toViewport.MultiplyPoint3x4(c);
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
    _contentBounds.SetMinMax(min, max);
    // Content smaller than the view stays at the side its pivot is on.
    Vector3 size = _contentBounds.Size();
    Vector3 center = _contentBounds.center;
    const Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = _viewBounds.Size()[axis] - size[axis];
        if (excess <= 0.0f) continue;
        // Pads the bounds to the view's size while the edge at the pivot stays put. With a view of
        // 400, content of 300 and pivot 1, the centre moves by -50 and the half size grows from
        // 150 to 200, so the top edge is unchanged. CalculateOffset and the normalised position
        // then treat short content as an exact fit.
        center[axis] -= excess * (pivot[axis] - 0.5f);
        size[axis] = _viewBounds.Size()[axis];
    }
    _contentBounds = Bounds(center, size);
}

// Returns what must be added to a move of `delta` so that no gap opens on an enabled axis. With a
// view of 0 to 400 and content of -100 to 500, a delta of 150 puts the low edge at 50, so the
// offset is -50. It reads the stored bounds, so these must match the content's current position.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (_movementType == MovementType::Unrestricted) return offset;
    const Vector3 viewMin = _viewBounds.Min(), viewMax = _viewBounds.Max();
    const Vector3 contentMin = _contentBounds.Min(), contentMax = _contentBounds.Max();
    const bool enabled[2] = {_horizontal, _vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled[axis]) continue;
        const float min = contentMin[axis] + delta[axis];
        const float max = contentMax[axis] + delta[axis];
        // UpdateBounds makes the content at least as large as the view, so at most one edge can
        // lie inside it.
        if (min > viewMin[axis])
            offset[axis] = viewMin[axis] - min;
        else if (max < viewMax[axis])
            offset[axis] = viewMax[axis] - max;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = _content.Get();
    if (!content) return;
    const Vector2 current = content->AnchoredPosition();
    // A disabled axis keeps the position it has, whatever the caller worked out for it.
    if (!_horizontal) position.x = current.x;
    if (!_vertical) position.y = current.y;
    if (position == current) return;
    content->SetAnchoredPosition(position);
    UpdateBounds();
}

// The share of the hidden length that lies before the view's low edge: 150 of 600 hidden units
// gives 0.25. It isn't clamped, so content pulled past an edge reads below 0 or above 1.
Vector2 ScrollRect::NormalizedPosition() {
    UpdateBounds();
    Vector2 result;
    for (int axis = 0; axis < 2; ++axis) {
        const float hidden = _contentBounds.Size()[axis] - _viewBounds.Size()[axis];
        const float shown = _viewBounds.Min()[axis] - _contentBounds.Min()[axis];
        // Nothing is hidden, so there is nothing to divide by; the axis reads as one end or the
        // other.
        if (hidden <= 0.0f)
            result[axis] = shown > 0.001f ? 1.0f : 0.0f;
        else
            result[axis] = shown / hidden;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    SetNormalizedAxis(0, position.x);
    SetNormalizedAxis(1, position.y);
}

// The inverse of NormalizedPosition: with 600 hidden units and the view's low edge at 0, a value
// of 0.25 wants the content's low edge at -150. It writes to the content directly, so it also
// works on an axis that is disabled for dragging.
void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* content = _content.Get();
    if (!content) return;
    UpdateBounds();
    const float hidden = _contentBounds.Size()[axis] - _viewBounds.Size()[axis];
    const float contentMin = _viewBounds.Min()[axis] - value * hidden;
    Vector2 anchored = content->AnchoredPosition();
    const float target = anchored[axis] + contentMin - _contentBounds.Min()[axis];
    if (Mathf::Abs(anchored[axis] - target) > 0.01f) {
        anchored[axis] = target;
        content->SetAnchoredPosition(anchored);
        // Otherwise a running glide would carry the content away from the requested place.
        _velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

bool ScrollRect::LocalCursor(const PointerEventData& eventData, Vector2& local) const {
    const RectTransform* viewport = Viewport();
    if (!viewport) return false;
    const Canvas* canvas = viewport->GetComponentInParent<Canvas>();
    const Camera* camera = canvas ? canvas->EventCamera() : nullptr;
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(*viewport, eventData.position, camera, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) _velocity = Vector2::Zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !_content) return;
    UpdateBounds();
    // The drag flag is set only once a start point is known, so OnDrag can rely on both start
    // values.
    if (!LocalCursor(eventData, _pointerStartLocal)) return;
    _contentStartPosition = _content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != PointerButton::Left || !IsActiveAndEnabled() || !_content) return;
    Vector2 local;
    if (!LocalCursor(eventData, local)) return;
    UpdateBounds();
    // Measured from the start of the drag, not from the last event, so edge corrections don't add
    // up and the content meets the pointer again when it comes back.
    Vector2 position = _contentStartPosition + (local - _pointerStartLocal);
    // The bounds were measured at the current position, so the planned one is passed as a
    // difference from it.
    const Vector2 offset = CalculateOffset(position - _content->AnchoredPosition());
    position += offset;
    if (_movementType == MovementType::Elastic) {
        // Adding the offset has put the content exactly at its edge; this lets part of the pull
        // through again. For an offset of -100 in a view of 200, the content ends about 43 past
        // the edge.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], _viewBounds.Size()[axis]);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActiveAndEnabled() || !_content) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y = -delta.y;  // wheel up shows what lies above
    // A view with one axis takes the stronger wheel component, so a sideways wheel also scrolls a
    // vertical list.
    if (_vertical && !_horizontal) {
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (_horizontal && !_vertical) {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = _content->AnchoredPosition() + delta * _scrollSensitivity;
    // Elastic content may pass its edge here; LateUpdate springs it back.
    if (_movementType == MovementType::Clamped) position += CalculateOffset(position - _content->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* content = _content.Get();
    if (!content) return;
    const float dt = Time::UnscaledDeltaTime();
    UpdateBounds();
    const Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!_dragging && (!(offset == Vector2::Zero()) || !(_velocity == Vector2::Zero()))) {
        Vector2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (_movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = _velocity[axis];
                // SmoothDamp updates `speed` as well, so the spring takes over the speed of a
                // glide that runs past the edge. Speeds under 1 are cut to 0 to let the motion
                // end.
                position[axis] = Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed, _elasticity,
                                                   Mathf::Infinity, dt);
                if (Mathf::Abs(speed) < 1.0f) speed = 0.0f;
                _velocity[axis] = speed;
            } else if (_inertia) {
                // Raising the rate to the power of dt makes the slowdown independent of frame
                // rate: at 0.135 a speed of 1000 is 135 after one second, however many frames that
                // took.
                _velocity[axis] *= Mathf::Pow(Mathf::Clamp01(_decelerationRate), dt);
                if (Mathf::Abs(_velocity[axis]) < 1.0f) _velocity[axis] = 0.0f;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0.0f;
            }
        }
        if (_movementType == MovementType::Clamped) position += CalculateOffset(position - content->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && _inertia && dt > 0.0f) {
        const Vector2 moved = (content->AnchoredPosition() - _previousPosition) / dt;
        // Blends towards this frame's speed to even out jerky pointer movement. With dt 0.02, a
        // move of 10 units is a speed of 500, and a velocity of 0 becomes 100. The dt check above
        // prevents a division by zero.
        _velocity = Vector2::Lerp(_velocity, moved, dt * 10.0f);
    }
    // Recorded in frames without a drag too, so the first frame of a drag doesn't count older
    // movement.
    _previousPosition = content->AnchoredPosition();
    const Vector2 normalized = NormalizedPosition();
    // The first pass only records the position. If a listener moves the content, the stored value
    // is still the one just reported, so the new position is raised next frame.
    if (_reported && !(normalized == _lastReported)) _onValueChanged.Raise(normalized);
    _lastReported = normalized;
    _reported = true;
}

void ScrollRect::OnDisable() {
    // Later drag events are ignored until a new OnBeginDrag, so enabling the view again doesn't
    // resume an old drag.
    _dragging = false;
    _velocity = Vector2::Zero();
}

}  // namespace platform
