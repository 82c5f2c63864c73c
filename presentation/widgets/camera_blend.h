#pragma once
#include <functional>
#include <string_view>

#include "foundation/easing/easing.h"
#include "platform/math/plane.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/render/camera.h"

namespace VexloEngine {

// A snapshot of a camera's placement and lens.
class CameraState {
public:
    static constexpr std::string_view LOG_TAG = "[CameraState] ";

    CameraState() = default;
    explicit CameraState(const platform::Camera& camera) { CopyFrom(camera); }

    void CopyFrom(const CameraState& other) { *this = other; }
    void CopyFrom(const platform::Camera& camera);
    void CopyTo(platform::Camera& camera) const;
    // This snapshot becomes the blend of the two; t is clamped to 0..1.
    void Lerp(const CameraState& startState, const CameraState& endState, float t);

    platform::Vector3 _pPosition() const { return _position; }
    void _pPosition(platform::Vector3 value) { _position = value; }
    platform::Quaternion _pRotation() const { return _rotation; }
    void _pRotation(platform::Quaternion value) { _rotation = value; }
    float _pNearClip() const { return _nearClip; }
    void _pNearClip(float value) { _nearClip = value; }
    float _pFarClip() const { return _farClip; }
    void _pFarClip(float value) { _farClip = value; }
    float _pFieldOfView() const { return _fieldOfView; }
    void _pFieldOfView(float value) { _fieldOfView = value; }

private:
    platform::Vector3 _position;
    platform::Quaternion _rotation = platform::Quaternion::Identity();
    float _nearClip = 0.3f;
    float _farClip = 1000.0f;
    float _fieldOfView = 60.0f;
};

// Moves a camera from one snapshot to another along an easing curve.
class CameraBlend {
public:
    static constexpr std::string_view LOG_TAG = "[CameraBlend] ";
    using Action = std::function<void()>;

    // An empty blend: stepping it does nothing.
    CameraBlend() = default;
    // Applies the start snapshot to the camera at once.
    CameraBlend(platform::Camera* blendCamera, const CameraState& start, const CameraState& target, float duration,
                Easing::EaseType easeType, Action onComplete);

    void Update(float dt);
    // Follows a target camera that moves: its state now becomes the target snapshot.
    void Update(const platform::Camera& target, float dt);

    float _pClock() const { return _clock; }

private:
    platform::Ref<platform::Camera> _blendCamera;
    float _duration = 0.0f;
    Easing::EaseType _easeType = Easing::EaseType::Linear;
    Action _onComplete;
    CameraState _startState;
    CameraState _targetState;
    CameraState _blendState;
    float _clock = 0.0f;
};

class CameraUtils {
public:
    // Where the view ray through a viewport point meets the plane ahead of the camera; false
    // and zero without a camera, for a parallel ray, or a meeting behind it.
    static bool ViewToWorldPositionOnPlane(const platform::Camera* camera, platform::Vector2 viewPos,
                                           const platform::Plane& worldPlane, platform::Vector3& worldPos);
};

}  // namespace VexloEngine
