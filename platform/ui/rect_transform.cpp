/*
 * Works out a rectangle's size and local position from its anchors, pivot, size delta and anchored
 * position, and meets such rectangles with rays from the screen. A rectangle query runs Sync,
 * which asks the parent for its own rectangle first, so the chain of rect transforms above is
 * settled before the element. Setters sync before they change a field, so that a move made on the
 * transform is read under the old values; those that change the rectangle then push it down with
 * LayoutChildren. _placed and _parentRect record the last layout, which is how Sync tells an
 * outside move from an outdated layout.
 */
#include "platform/ui/rect_transform.h"

#include <typeinfo>

#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/math/plane.h"
#include "platform/render/camera.h"

namespace platform {
namespace {

// Each axis has its own factor and nothing is clamped, so a pivot outside 0..1 gives a point
// beyond the anchors.
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

void RectTransform::RegisterType() {
    Types::Enum<RectAxis>("platform.RectAxis");
    Types::Enum<RectEdge>("platform.RectEdge");
    Types::Class<RectTransform, Transform>("platform.RectTransform")
        .Field("_anchorMin", &RectTransform::_anchorMin)
        .Field("_anchorMax", &RectTransform::_anchorMax)
        .Field("_pivot", &RectTransform::_pivot)
        .Field("_sizeDelta", &RectTransform::_sizeDelta)
        .Field("_anchoredPosition", &RectTransform::_anchoredPosition);
}

RectTransform* RectTransform::Of(Transform* transform) {
    // typeid of a dereferenced null pointer throws, so the null test has to come first.
    return transform && typeid(*transform) == typeid(RectTransform) ? static_cast<RectTransform*>(transform) : nullptr;
}

const RectTransform* RectTransform::Of(const Transform* transform) {
    return transform && typeid(*transform) == typeid(RectTransform) ? static_cast<const RectTransform*>(transform)
                                                                    : nullptr;
}

RectTransform* RectTransform::EnsureOn(SceneObject& object) {
    if (RectTransform* existing = Of(object.GetTransform())) return existing;
    return object.AddComponent<RectTransform>();
}

platform::Rect RectTransform::ParentRect() const {
    const RectTransform* parent = Of(Parent());
    return parent ? parent->Rect() : platform::Rect();
}

// The point the anchored position is measured from, in the parent's space. For a parent rectangle
// from (-200, -100) to (200, 100), anchors (0, 1) and (1, 1) and pivot (0.5, 1), the blend is
// (0.5, 1) and the point (0, 100).
Vector2 RectTransform::Reference(const platform::Rect& parentRect) const {
    return parentRect.Position() + Vector2::Scale(parentRect.Size(), Lerp2(_anchorMin, _anchorMax, _pivot));
}

platform::Rect RectTransform::RectIn(const platform::Rect& parentRect) const {
    // A 400 wide parent, anchors 0 to 1 and a size delta of -20 give 380; with pivot 0.5 the
    // rectangle then starts at -190.
    const Vector2 size = Vector2::Scale(parentRect.Size(), _anchorMax - _anchorMin) + _sizeDelta;
    return {-Vector2::Scale(_pivot, size), size};
}

void RectTransform::PlaceAt(Vector2 local) const {
    // Layout is kept up to date from const queries too; a rect transform is never a const object.
    auto* self = const_cast<RectTransform*>(this);
    const Vector3 current = LocalPosition();
    // Written only on a difference in x or y. Recording the position in _placed afterwards keeps
    // the next Sync from taking it for an outside move.
    if (current.x != local.x || current.y != local.y) self->SetLocalPosition({local.x, local.y, current.z});
    _placed = local;
}

const platform::Rect& RectTransform::Sync(const platform::Rect& parentRect) const {
    const Vector2 local(LocalPosition());
    // Moved through the transform since the last layout: that move is the new anchored position.
    if (_placed && (local.x != _placed->x || local.y != _placed->y))
        const_cast<RectTransform*>(this)->_anchoredPosition = local - Reference(_parentRect.value_or(parentRect));
    // Must follow the step above, which measures the move from the old parent rectangle. Stored
    // earlier, a move followed by a parent resize would be measured from the wrong point.
    _parentRect = parentRect;
    const Vector2 target = Reference(parentRect) + _anchoredPosition;
    // Before the first layout the stored anchored position wins over whatever position the
    // transform held.
    if (!_placed || target.x != _placed->x || target.y != _placed->y || target.x != local.x || target.y != local.y)
        PlaceAt(target);
    return *_parentRect;
}

platform::Rect RectTransform::Rect() const { return RectIn(Sync()); }

void RectTransform::SetAnchoredPosition(Vector2 position) {
    const platform::Rect& parent = Sync();
    _anchoredPosition = position;
    // No child layout follows: a move leaves the local rectangle, which the children hang on, as
    // it was.
    PlaceAt(Reference(parent) + position);
}

// The first Sync reads a pending move under the old anchor, the second places the element by the
// new one. The anchored position is kept, so the element shifts: under a 400 wide parent, with max
// 0.5 and pivot 0.5, taking min from 0.5 to 0 adds 200 to the width and moves the pivot 100 left.
void RectTransform::SetAnchorMin(Vector2 anchor) {
    Sync();
    _anchorMin = anchor;
    Sync();
    LayoutChildren();
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    Sync();
    _anchorMax = anchor;
    Sync();
    LayoutChildren();
}

void RectTransform::SetPivot(Vector2 pivot) {
    Sync();
    _pivot = pivot;
    Sync();
    // The size is the same, but the rectangle's origin in local space has shifted, and the
    // children with it.
    LayoutChildren();
}

void RectTransform::SetSizeDelta(Vector2 size) {
    Sync();
    _sizeDelta = size;
    // The element's own position does not depend on its size, so only the children need placing.
    LayoutChildren();
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Vector2::Scale(_sizeDelta, _pivot); }

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

// Moves the lower-left corner and holds the upper-right one. With pivot 0.5, an offset going from
// 0 to 10 takes the size delta from 0 to -10 and the anchored position from 0 to 5, so OffsetMax
// stays 5 - 5 = 0.
void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 change = offset - OffsetMin();
    _sizeDelta = _sizeDelta - change;
    SetAnchoredPosition(_anchoredPosition + Vector2::Scale(change, Vector2::One() - _pivot));
    LayoutChildren();
}

// The mirror case: the size grows by the change and the pivot moves by its own share of it, which
// holds the lower-left corner.
void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 change = offset - OffsetMax();
    _sizeDelta = _sizeDelta + change;
    SetAnchoredPosition(_anchoredPosition + Vector2::Scale(change, _pivot));
    LayoutChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    Vector2 sizeDelta = _sizeDelta;
    // Takes the anchor span off the wanted size: 300 under a 400 wide parent with anchors 0 to 1
    // gives -100.
    sizeDelta[i] = size - Sync().Size()[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(sizeDelta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    Sync();
    const int i = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    const bool farEdge = edge == RectEdge::Top || edge == RectEdge::Right;
    const float anchor = farEdge ? 1.0f : 0.0f;
    // With both anchors on one edge the span is zero, so the size delta is the size itself.
    _anchorMin[i] = anchor;
    _anchorMax[i] = anchor;
    _sizeDelta[i] = size;
    Vector2 anchored = _anchoredPosition;
    // From the edge to the pivot: Right with inset 20, size 50 and pivot 0.5 gives -20 - 25 = -45.
    // With the parent's edge at 200, the pivot is at 155 and the element runs from 130 to 180.
    anchored[i] = farEdge ? -inset - size * (1.0f - _pivot[i]) : inset + size * _pivot[i];
    SetAnchoredPosition(anchored);
    LayoutChildren();
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const platform::Rect r = Rect();
    return {Vector3(r.XMin(), r.YMin(), 0.0f), Vector3(r.XMin(), r.YMax(), 0.0f), Vector3(r.XMax(), r.YMax(), 0.0f),
            Vector3(r.XMax(), r.YMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // The corners come before the matrix because computing them syncs the chain, which may move
    // this transform or its parents.
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Matrix4x4 matrix = LocalToWorldMatrix();
    for (Vector3& c : corners) c = matrix.MultiplyPoint3x4(c);
    return corners;
}

void RectTransform::LayoutChildren() { LayoutChildren(Rect()); }

void RectTransform::LayoutChildren(const platform::Rect& own) {
    // Each child is synced against the rectangle just computed and hands its own on. A plain
    // transform ends the walk on its branch.
    for (Transform* child : Children())
        if (RectTransform* r = Of(child)) r->LayoutChildren(r->RectWithin(own));
}

void RectTransform::OnParentChanged() {
    // Keeps where it stands: the anchored position is re-read against the new parent.
    const platform::Rect parent = ParentRect();
    const Vector2 local(LocalPosition());
    // The three layout fields are set together, so the next Sync sees neither a move nor a new
    // target.
    _parentRect = parent;
    _anchoredPosition = local - Reference(parent);
    _placed = local;
    LayoutChildren();
}

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
    if (camera) return camera->ScreenPointToRay(Vector3(screenPoint));
    return Ray({screenPoint.x, screenPoint.y, -100.0f}, Vector3::Forward());
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    return camera ? Vector2(camera->WorldToScreenPoint(worldPoint)) : Vector2(worldPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    worldPoint = Vector3::Zero();
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    const Plane plane(rect.Rotation() * Vector3::Back(), rect.Position());
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance)) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    localPoint = Vector2::Zero();
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    localPoint = Vector2(rect.InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    float distance = 0.0f;
    return RayHitsCorners(rect.GetWorldCorners(), ScreenPointToRay(camera, screenPoint), distance);
}

bool RectTransformUtility::RayHitsCorners(const std::array<Vector3, 4>& corners, const Ray& ray, float& distance) {
    const Vector3 u = corners[3] - corners[0];  // along the rectangle's x
    const Vector3 v = corners[1] - corners[0];  // along its y
    const Vector3 normal = Vector3::Cross(u, v);
    const float facing = Vector3::Dot(normal, ray.direction);
    // Zero for a ray parallel to the plane, and also for a rectangle without area, whose normal is
    // zero.
    if (facing == 0.0f) return false;
    const float t = Vector3::Dot(normal, corners[0] - ray.origin) / facing;
    // Written as a negation so that a NaN is rejected too, as with the determinant below.
    if (!(t >= 0.0f)) return false;
    const Vector3 w = ray.GetPoint(t) - corners[0];
    const float uu = Vector3::Dot(u, u), uv = Vector3::Dot(u, v), vv = Vector3::Dot(v, v);
    const float wu = Vector3::Dot(w, u), wv = Vector3::Dot(w, v);
    // The hit's coordinates along the edges, times the (never negative) Gram determinant.
    const float det = uu * vv - uv * uv;
    if (!(det > 0.0f)) return false;
    // Solves w = a * u + b * v without dividing: s is a * det and r is b * det. For u = (100, 0,
    // 0), v = (0, 50, 0) and w = (25, 10, 0), det is 25000000, s is 6250000 (a = 0.25) and r is
    // 5000000 (b = 0.2).
    const float s = vv * wu - uv * wv;
    const float r = uu * wv - uv * wu;
    // With the maximum edges left out, a point on the border of two adjoining rectangles hits one
    // of them, not both.
    if (s < 0.0f || s >= det || r < 0.0f || r >= det) return false;
    distance = t;
    return true;
}

}  // namespace platform
