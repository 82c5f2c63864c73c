/*
 * Blends a camera between two snapshots of its placement and lens, and finds where a viewport
 * point lands on a plane. Each step of a blend advances a clock, eases it into a fraction, mixes
 * the start and target snapshots into a working one and writes that to the camera. Stepping with a
 * live target first refreshes the target snapshot, then takes the same path.
 */
#include "presentation/widgets/camera_blend.h"

#include "platform/core/transform.h"
#include "platform/math/mathf.h"

namespace VexloEngine {

void CameraState::CopyFrom(const platform::Camera& camera) {
    const platform::Transform* transform = camera.GetTransform();
    _position = transform->Position();
    _rotation = transform->Rotation();
    _nearClip = camera.NearClipPlane();
    _farClip = camera.FarClipPlane();
    _fieldOfView = camera.FieldOfView();
}

void CameraState::CopyTo(platform::Camera& camera) const {
    camera.GetTransform()->SetPositionAndRotation(_position, _rotation);
    camera.SetNearClipPlane(_nearClip);
    camera.SetFarClipPlane(_farClip);
    camera.SetFieldOfView(_fieldOfView);
}

void CameraState::Lerp(const CameraState& startState, const CameraState& endState, float t) {
    _position = platform::Vector3::Lerp(startState._position, endState._position, t);
    _rotation = platform::Quaternion::Slerp(startState._rotation, endState._rotation, t);
    _nearClip = platform::Mathf::Lerp(startState._nearClip, endState._nearClip, t);
    _farClip = platform::Mathf::Lerp(startState._farClip, endState._farClip, t);
    _fieldOfView = platform::Mathf::Lerp(startState._fieldOfView, endState._fieldOfView, t);
}

CameraBlend::CameraBlend(platform::Camera* blendCamera, const CameraState& start, const CameraState& target,
                         float duration, Easing::EaseType easeType, Action onComplete)
    : _blendCamera(blendCamera),
      _duration(duration),
      _easeType(easeType),
      _onComplete(std::move(onComplete)),
      _startState(start),
      _targetState(target),
      _blendState(start) {
    if (blendCamera) _startState.CopyTo(*blendCamera);
}

void CameraBlend::Update(float dt) {
    platform::Camera* camera = _blendCamera.Get();
    if (!camera) return;
    // The clock stops at the duration, so a long step lands on the end: 0.9 + 0.25 with a duration
    // of 1 gives 1.
    _clock = platform::Mathf::Min(_clock + dt, _duration);
    const float t = Easing::Ease(_easeType, _clock, _duration, 0.0f, 1.0f);
    _blendState.Lerp(_startState, _targetState, t);
    _blendState.CopyTo(*camera);
    // Runs after the camera has its final state, and again on each further step, because the clock
    // stays at the duration. A caller that wants one call must stop stepping.
    if (_clock >= _duration && _onComplete) _onComplete();
}

void CameraBlend::Update(const platform::Camera& target, float dt) {
    // Without a camera neither the target snapshot nor the clock changes.
    if (!_blendCamera) return;
    _targetState.CopyFrom(target);
    Update(dt);
}

bool CameraUtils::ViewToWorldPositionOnPlane(const platform::Camera* camera, platform::Vector2 viewPos,
                                             const platform::Plane& worldPlane, platform::Vector3& worldPos) {
    // Cleared before the checks, so a failed call never leaves the caller's old value in place.
    worldPos = platform::Vector3::Zero();
    if (!camera) return false;
    const platform::Ray ray = camera->ViewportPointToRay(platform::Vector3(viewPos.x, viewPos.y, 0.0f));
    float distance = 0.0f;
    if (!worldPlane.Raycast(ray, distance)) return false;
    worldPos = ray.GetPoint(distance);
    return true;
}

}  // namespace VexloEngine
