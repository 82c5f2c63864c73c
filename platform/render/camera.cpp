/*
 * Keeps the enabled cameras in one process-wide list and does the arithmetic between world,
 * viewport and screen space. OnEnable and OnDisable maintain that list in creation order, and Main
 * and AllCameras read it. Point conversions go through HalfExtents and PixelRect, with the
 * distance in front of the camera carried along in z, while the matrix methods state the same view
 * in OpenGL's form for rendering. GeometryUtility turns those matrices into inward-facing planes
 * and tests boxes against them.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/ui/screen.h"

namespace platform {
namespace {

// Enabled cameras in creation order.
std::vector<Camera*>& EnabledCameras() {
    // Built on first use, so it does not depend on the order of static initialisation. The
    // pointers do not own their cameras.
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

void Camera::RegisterType() {
    Types::Enum<CameraClearFlags>("platform.CameraClearFlags");
    Types::Class<Camera, Behaviour>("platform.Camera")
        .Field("_orthographic", &Camera::_orthographic)
        .Field("_orthographicSize", &Camera::_orthographicSize)
        .Field("_fieldOfView", &Camera::_fieldOfView)
        .Field("_near", &Camera::_near)
        .Field("_far", &Camera::_far)
        .Field("_viewport", &Camera::_viewport)
        .Field("_depth", &Camera::_depth)
        .Field("_cullingMask", &Camera::_cullingMask)
        .Field("_clearFlags", &Camera::_clearFlags)
        .Field("_background", &Camera::_background);
}

void Camera::OnEnable() {
    auto& cameras = EnabledCameras();
    // The binary search needs the list sorted by creation index, and inserting at its result keeps
    // it so: with indices 1 and 4 listed, 3 goes between them. A camera already listed is found at
    // its own place and not added twice.
    auto at = std::lower_bound(cameras.begin(), cameras.end(), this,
                               [](Camera* a, Camera* b) { return a->CreationIndex() < b->CreationIndex(); });
    if (at == cameras.end() || *at != this) cameras.insert(at, this);
}

void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

Camera* Camera::Main() {
    for (Camera* camera : EnabledCameras())
        if (camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> cameras;
    AllCameras(cameras);
    return cameras;
}

void Camera::AllCameras(std::vector<Camera*>& cameras) {
    // Sorting works on the caller's copy, because OnEnable and Main rely on the shared list
    // staying in creation order. The strict comparison below stops at equal depths: 0, 0, -1
    // becomes -1, 0, 0 with the two zeros unswapped.
    cameras = EnabledCameras();
    // Insertion keeps equal depths in creation order without a sort buffer; there are few cameras.
    for (std::size_t i = 1; i < cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras[j]->_depth < cameras[j - 1]->_depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
}

// At 0 degrees the view would have no height, and towards 180 the tangent in HalfExtents grows
// without bound.
void Camera::SetFieldOfView(float degrees) { _fieldOfView = Mathf::Clamp(degrees, 0.00001f, 179.0f); }

float Camera::Aspect() const {
    // Zero or a negative value means no override.
    if (_aspect > 0.0f) return _aspect;
    const Rect pixels = PixelRect();
    return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

// Clamps edges, not sizes: x -1 with width 3 spans -1..2 and becomes 0..1. Each maximum is held at
// or above its minimum, so a rectangle wholly off the screen ends with size 0, not a negative one.
void Camera::SetViewportRect(Rect viewport) {
    const float xMin = Mathf::Clamp01(viewport.XMin());
    const float yMin = Mathf::Clamp01(viewport.YMin());
    _viewport = Rect::MinMaxRect(xMin, yMin, Mathf::Clamp(viewport.XMax(), xMin, 1.0f),
                                 Mathf::Clamp(viewport.YMax(), yMin, 1.0f));
}

Rect Camera::PixelRect() const {
    const auto w = static_cast<float>(Screen::Width());
    const auto h = static_cast<float>(Screen::Height());
    return {_viewport.x * w, _viewport.y * h, _viewport.width * w, _viewport.height * h};
}

// Stored as fractions of the current screen, so the pixel size follows later screen changes. Needs
// a nonzero screen width and height, which are divisors here.
void Camera::SetPixelRect(Rect pixels) {
    const auto w = static_cast<float>(Screen::Width());
    const auto h = static_cast<float>(Screen::Height());
    SetViewportRect({pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h});
}

int Camera::PixelWidth() const { return Mathf::RoundToInt(PixelRect().width); }
int Camera::PixelHeight() const { return Mathf::RoundToInt(PixelRect().height); }

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (_orthographic) {
        // Size 5 with aspect 0.5625 gives a half width of 2.8125.
        const float w = _orthographicSize * aspect;
        return Matrix4x4::Ortho(-w, w, -_orthographicSize, _orthographicSize, _near, _far);
    }
    return Matrix4x4::Perspective(_fieldOfView, aspect, _near, _far);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform* t = GetTransform();
    const Matrix4x4 inverseRotation = Matrix4x4::Rotate(Quaternion::Inverse(t->Rotation()));
    // Applied right to left: move the camera to the origin, undo its rotation, then flip z. From
    // (0, 0, -10) unrotated, the world origin goes to z 10 and then -10.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * inverseRotation * Matrix4x4::Translate(-t->Position());
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform* t = GetTransform();
    // The exact reverse of WorldToCameraMatrix; the z flip is its own inverse and must come first
    // here. Change both together.
    return Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::One()) * Matrix4x4::Scale({1.0f, 1.0f, -1.0f});
}

Vector2 Camera::HalfExtents(float distance) const {
    // At 90 degrees the half height equals the distance, as tan 45 is 1. A negative distance gives
    // negative extents, which mirrors points behind the camera just as dividing by a negative w
    // does.
    const float halfHeight =
        _orthographic ? _orthographicSize : Mathf::Tan(_fieldOfView * Mathf::Deg2Rad * 0.5f) * distance;
    return {halfHeight * Aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform* t = GetTransform();
    const Vector3 local = Quaternion::Inverse(t->Rotation()) * (world - t->Position());
    Vector2 half = HalfExtents(local.z);
    // A point in the camera's own plane has no perspective projection; keep the result finite.
    constexpr float kTiny = 1e-6f;
    // An orthographic size of 0 lands here too.
    if (half.x == 0.0f) half.x = kTiny;
    if (half.y == 0.0f) half.y = kTiny;
    return {(local.x / half.x + 1.0f) * 0.5f, (local.y / half.y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform* t = GetTransform();
    // In perspective a z of 0 makes both extents 0, so any x and y return the camera's own
    // position.
    const Vector2 half = HalfExtents(viewport.z);
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, viewport.z};
    return t->Position() + t->Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect pixels = PixelRect();
    // An empty viewport divides by 1 instead of 0.
    const float w = pixels.width > 0.0f ? pixels.width : 1.0f;
    const float h = pixels.height > 0.0f ? pixels.height : 1.0f;
    return {(screen.x - pixels.x) / w, (screen.y - pixels.y) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect pixels = PixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, _near});
    const Transform* t = GetTransform();
    // The perspective direction runs from the eye to the near-plane point, so the near distance
    // must not be 0 there.
    return Ray(origin, _orthographic ? t->Forward() : origin - t->Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    return CalculateFrustumPlanes(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& m) {
    const Vector4 x = m.GetRow(0), y = m.GetRow(1), z = m.GetRow(2), w = m.GetRow(3);
    // A point is inside when -w <= x, y, z <= w in clip space. Each bound, such as w + x >= 0, is
    // a sum of matrix rows dotted with the point, hence a plane in the space the matrix maps from.
    const std::array<Vector4, 6> rows = {w + x, w - x, w + y, w - y, w + z, w - z};
    std::array<Plane, 6> planes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Vector3 normal(rows[i]);
        const float length = normal.Magnitude();
        // A degenerate row becomes an all-zero plane, which rejects no box.
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        planes[i].normal = normal * scale;
        planes[i].distance = rows[i].w * scale;
    }
    return planes;
}

bool GeometryUtility::TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds) {
    for (const Plane& plane : planes) {
        const Vector3 n = plane.normal;
        // How far the box extends along the normal from its centre. With extents of 0.5, a centre
        // 0.4 behind a plane facing along z gives -0.4 + 0.5 = 0.1, so the box stays.
        const float reach = Mathf::Abs(n.x) * bounds.extents.x + Mathf::Abs(n.y) * bounds.extents.y +
                            Mathf::Abs(n.z) * bounds.extents.z;
        if (plane.GetDistanceToPoint(bounds.center) + reach < 0.0f) return false;
    }
    // A box outside near a corner of the volume, yet not fully behind one plane, also gets here.
    return true;
}

}  // namespace platform
