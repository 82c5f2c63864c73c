#pragma once
#include <array>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/math/bounds.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/plane.h"
#include "platform/math/ray.h"
#include "platform/math/rect.h"

namespace platform {

PLATFORM_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing);

// A view of the world. Left-handed: the camera looks along its transform's +z with +y up (its
// scale is ignored). The projection and clip space are OpenGL's (camera space looks down -z,
// clip z -1..1). Screen points are pixels from the bottom-left of the screen with z the
// distance in front of the camera; viewport points are 0..1 across the camera's viewport.
class Camera : public Behaviour {
public:
    static void RegisterType();
    // The first enabled camera on an active object tagged "MainCamera", in creation order.
    static Camera* Main();
    // Enabled cameras on active objects, by depth (lowest first, drawn first), then creation.
    static std::vector<Camera*> AllCameras();
    // The same into a list that keeps its storage.
    static void AllCameras(std::vector<Camera*>& cameras);

    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    // Half the view's height in world units (orthographic).
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    // Vertical, in degrees, kept within 0.00001..179 (perspective).
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees);
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float distance) { _near = distance; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float distance) { _far = distance; }
    // Width over height: the viewport's in pixels unless set.
    float Aspect() const;
    void SetAspect(float aspect) { _aspect = aspect; }
    void ResetAspect() { _aspect = 0.0f; }

    // The viewport as a part of the screen (0..1), clamped to it.
    Rect ViewportRect() const { return _viewport; }
    void SetViewportRect(Rect viewport);
    Rect PixelRect() const;
    void SetPixelRect(Rect pixels);
    int PixelWidth() const;
    int PixelHeight() const;

    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    // Bit n draws layer n.
    int CullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((_cullingMask >> layer) & 1) != 0; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(Color color) { _background = color; }

    Matrix4x4 ProjectionMatrix() const;
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point (z is ignored): away from the camera's position in
    // perspective, along its forward direction in orthographic.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half the view's size at a distance in front of the camera.
    Vector2 HalfExtents(float distance) const;

    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    float _aspect = 0.0f;  // 0: from the viewport
    Rect _viewport{0.0f, 0.0f, 1.0f, 1.0f};
    float _depth = 0.0f;
    int _cullingMask = ~0;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _background{0.19f, 0.3f, 0.47f, 0.0f};
};

// View-volume tests.
class GeometryUtility {
public:
    // Left, right, bottom, top, near, far; normals point into the volume.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    static std::array<Plane, 6> CalculateFrustumPlanes(const Matrix4x4& worldToProjection);
    // False only when the box lies entirely behind one of the planes.
    static bool TestPlanesAABB(std::span<const Plane> planes, const Bounds& bounds);
};

}  // namespace platform
