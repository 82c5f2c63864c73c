/*
 * Pans a camera rig over the ground plane by dragging and animates the camera itself to and from
 * close-up points. The two use different transforms: drags and tutorial moves shift the rig, while
 * zoom flights move the camera under it. Update runs the drag code only after initialisation has
 * finished, with the tutorial gate open, no button cooldown left and neither a focus nor a
 * tutorial move under way. Zoom requests and button presses arrive through static events that the
 * instance subscribes to while initialising.
 */
#include "game/camera/camera_controller.h"
#include "game/tutorial/ftue_controller.h"

#include "app/statics_reset.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/input/input.h"
#include "platform/math/mathf.h"

using platform::Input;
using platform::Vector3;

void CameraController::OnStartInitialising() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _initState = VexloEngine::InitialisationState::INITIALISING;
    if (!_instance) _instance = this;
    _camera = platform::Camera::Main();
    _moveRequests = platform::ScopedSubscription(
        _onCameraMoveToUIPosition,
        [this](platform::Transform* target, std::function<void()> onReached) { OnCameraMoveToUIPosition(target, std::move(onReached)); });
    _buttonPresses = platform::ScopedSubscription(_onUIButtonPressed, [this] { OnUIButtonPressed(); });
    GetTransform()->SetPosition(_startPosition);
    _initState = VexloEngine::InitialisationState::FINISHED;
}

void CameraController::OnDestroy() {
    // Only the registered controller clears the reference, so destroying a second one leaves the
    // shared instance reachable.
    if (_instance.Get() == this) _instance.Reset();
}

Vector3 CameraController::MouseToGroundPlane(Vector3 screenPosition) const {
    if (!_camera) return Vector3::Zero();
    const platform::Ray ray = _camera->ScreenPointToRay(screenPosition);
    // From a camera above the ground, a level or upward ray never comes down to y = 0, so zero is
    // returned instead of a point behind the camera.
    if (ray.direction.y >= 0.0f) return Vector3::Zero();
    // Solves for y = 0: from origin (3, 20, 5) straight down, 20 / -1 = -20, and subtracting
    // direction * -20 lands on (3, 0, 5).
    return ray.origin - ray.direction * (ray.origin.y / ray.direction.y);
}

Vector3 CameraController::PointerOnGround() const { return MouseToGroundPlane(Input::MousePosition()); }

void CameraController::Update() {
    if (_initState != VexloEngine::InitialisationState::FINISHED) return;
    if (FtueController::IsGateClosed(&FtueModuleBase::_pIsCameraLocked)) return;
    if (_pressedUIButtonCooldown > 0.0f) {
        // Keeps the reference point fresh during the cooldown; otherwise a pointer still held down
        // would make the camera jump by everything it moved in the meantime.
        _lastMouseGroundPlanePosition = PointerOnGround();
        _pressedUIButtonCooldown -= platform::Time::UnscaledDeltaTime();
        return;
    }
    if (!_isCameraFocusOnArea && !_isFtueMovingCamera) UpdateCameraMoveZoom();
}

void CameraController::UpdateCameraMoveZoom() {
    platform::Transform* rig = GetTransform();
    if (Input::GetMouseButtonUp(0)) {
        _lastMouseGroundPlanePosition = PointerOnGround();
        _isDragging = false;
    }
    if (Input::GetMouseButtonDown(0)) {
        _lastMouseGroundPlanePosition = PointerOnGround();
        _dragMoveDiff = Vector3::Zero();
        _cameraInteriaTime = 0.0f;
    }
    if (Input::GetMouseButton(0)) {
        // The rig moves against the pointer: ground under it going from x = 5 to x = 7 gives -2,
        // and at the default speed of 0.75 the rig shifts by -1.5.
        _dragMoveDiff = _lastMouseGroundPlanePosition - PointerOnGround();
        // A mouse counts as one finger.
        if (Input::TouchCount() <= 1) rig->Translate(_dragMoveDiff * _cameraDragSpeed, platform::Space::World);
        if (!_isDragging && _dragMoveDiff.SqrMagnitude() > DRAG_THRESHOLD_SQRD) _isDragging = true;
        // Read again after the translate, because the moved camera puts another ground point under
        // the same pixel; the old point would count the rig's own motion as a drag in the next
        // frame.
        _lastMouseGroundPlanePosition = PointerOnGround();
    } else if (_dragMoveDiff != Vector3::Zero()) {
        // The last drag step glides out: the blend weight starts at 0 and by default grows by 0.15
        // a second, so the step is zero at the latest about 6.7 seconds after the release.
        _dragMoveDiff = Vector3::Lerp(_dragMoveDiff, Vector3::Zero(), platform::Mathf::Clamp01(_cameraInteriaTime));
        _cameraInteriaTime += platform::Time::UnscaledDeltaTime() * _cameraInteria;
        rig->Translate(_dragMoveDiff * _cameraDragSpeed, platform::Space::World);
    }
    Vector3 position = rig->Position();
    position.x = platform::Mathf::Clamp(position.x, _cameraMinX, _cameraMaxX);
    position.z = platform::Mathf::Clamp(position.z, _cameraMinZ, _cameraMaxZ);
    rig->SetPosition(position);
}

std::shared_ptr<platform::Sequence> CameraController::Fly(Vector3 position, platform::Quaternion rotation, float size,
                                                         platform::Space space) {
    platform::Camera* camera = _camera.Get();
    platform::Transform* view = camera->GetTransform();
    const bool local = space == platform::Space::Self;
    auto sequence = platform::Tweens::CreateSequence();
    sequence->Join(local ? platform::Tweens::LocalMove(view, position, CAMERA_TRANSITION_DURATION)
                         : platform::Tweens::Move(view, position, CAMERA_TRANSITION_DURATION));
    sequence->Join(local ? platform::Tweens::LocalRotate(view, rotation, CAMERA_TRANSITION_DURATION)
                         : platform::Tweens::Rotate(view, rotation, CAMERA_TRANSITION_DURATION));
    sequence->Join(platform::Tweens::To([camera] { return camera->OrthographicSize(); },
                                        [camera](float value) { camera->SetOrthographicSize(value); }, size,
                                        CAMERA_TRANSITION_DURATION)
                       ->SetTarget(camera));
    return sequence;
}

void CameraController::OnCameraMoveToUIPosition(platform::Transform* target, std::function<void()> onReachedPosition) {
    if (_isCameraFocusOnArea || !target || !_camera) return;
    // Set before the flight starts, so a second request is dropped and dragging stops at once; it
    // is cleared only when the flight back completes.
    _isCameraFocusOnArea = true;
    // The way back is kept relative to the rig: the tutorial may move the rig while the view is zoomed in.
    _originPosition = _camera->GetTransform()->LocalPosition();
    _originRotation = _camera->GetTransform()->LocalRotation();
    Fly(target->Position(), target->Rotation(), _zoomedCameraSize, platform::Space::World)->OnComplete([onReachedPosition] {
        if (onReachedPosition) onReachedPosition();
    });
}

void CameraController::ResetCameraPosition() {
    if (!_isCameraFocusOnArea || !_camera) return;
    platform::Ref<CameraController> self(this);
    Fly(_originPosition, _originRotation, _defaultCameraSize, platform::Space::Self)->OnComplete([self] {
        if (self) self->_isCameraFocusOnArea = false;
    });
}

void CameraController::FtueMoveCamera(Vector3 destination, std::function<void()> onComplete) {
    _isFtueMovingCamera = true;
    _isDragging = false;
    platform::Ref<CameraController> self(this);
    platform::Tweens::Move(GetTransform(), destination, FTUE_MOVE_DURATION)->OnComplete([self, onComplete] {
        // The move may end after this controller is gone, so the callback holds a Ref and tests it
        // first.
        if (!self) return;
        self->_lastMouseGroundPlanePosition = self->PointerOnGround();
        // Cleared before onComplete, so a callback that starts another tutorial move does not have
        // its flag wiped.
        self->_isFtueMovingCamera = false;
        if (onComplete) onComplete();
    });
}

void CameraController::ResetStatics() {
    _instance.Reset();
    _onCameraMoveToUIPosition.Clear();
    _onUIButtonPressed.Clear();
}

void CameraController::RegisterType() {
    platform::Types::Class<CameraController, platform::Behaviour>("CameraController")
        .Field("_cameraDragSpeed", &CameraController::_cameraDragSpeed)
        .Field("_cameraMinX", &CameraController::_cameraMinX)
        .Field("_cameraMaxX", &CameraController::_cameraMaxX)
        .Field("_cameraMinZ", &CameraController::_cameraMinZ)
        .Field("_cameraMaxZ", &CameraController::_cameraMaxZ)
        .Field("_defaultCameraSize", &CameraController::_defaultCameraSize)
        .Field("_zoomedCameraSize", &CameraController::_zoomedCameraSize)
        .Field("_cameraInteria", &CameraController::_cameraInteria)
        .Field("_startPosition", &CameraController::_startPosition);
}
