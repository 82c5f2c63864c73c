/*
 * Declares the camera controller that other code reaches through static accessors, for the
 * instance and for the events it listens to. Because the events are static, callers can raise them
 * without holding a controller, and the flags tell them when the view is being dragged or is
 * zoomed in. The drag state is carried from frame to frame, while the pose for the flight back is
 * stored when a zoom starts.
 */
#pragma once
#include <functional>
#include <memory>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/anim/tween.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/render/camera.h"

// Moves the view over the station: one-finger drags across the ground with a glide after the
// release, kept inside a rectangle; flights to an area's camera point and back; moves asked for
// by the tutorial and the auto-upgrade buttons. Taps and buttons pause the drag briefly.
class CameraController : public platform::Behaviour, public VexloEngine::InitialisationProxy::StateTarget {
public:
    static constexpr float CAMERA_TRANSITION_DURATION = 0.6f;
    static constexpr float BUTTON_COOLDOWN = 0.2f;
    static constexpr float FTUE_MOVE_DURATION = 0.75f;
    // Squared ground units per frame: 0.02 corresponds to a step of about 0.14 units. A smaller
    // step still shifts the rig but does not count as a drag.
    static constexpr float DRAG_THRESHOLD_SQRD = 0.02f;

    // Settings (scene data).
    float _cameraDragSpeed = 0.75f;
    float _cameraMinX = -32.0f;
    float _cameraMaxX = 3.5f;
    float _cameraMinZ = 8.5f;
    float _cameraMaxZ = 30.0f;
    float _defaultCameraSize = 20.0f;
    float _zoomedCameraSize = 12.0f;
    float _cameraInteria = 0.15f;
    platform::Vector3 _startPosition;

    static CameraController* _pInstance() { return _instance.Get(); }
    static platform::Event<platform::Transform*, std::function<void()>>& _OnCameraMoveToUIPosition() {
        return _onCameraMoveToUIPosition;
    }
    static platform::Event<>& _OnUIButtonPressed() { return _onUIButtonPressed; }
    bool _pIsCameraFocusOnArea() const { return _isCameraFocusOnArea; }
    bool _pIsDragging() const { return _isDragging; }
    platform::Camera* _pCamera() const { return _camera.Get(); }

    void OnCameraMoveToUIPosition(platform::Transform* target, std::function<void()> onReachedPosition);
    void ResetCameraPosition();
    void FtueMoveCamera(platform::Vector3 destination, std::function<void()> onComplete = {});
    // A fixed offset along x: a world x of 40 gives a camera x of 7. The result is not clamped to
    // the drag limits.
    static float GetCameraXToFocusOnWorldPos(float worldX) { return worldX - 33.0f; }
    // A press restarts the full cooldown, so quick presses extend the pause instead of adding up.
    void OnUIButtonPressed() { _pressedUIButtonCooldown = BUTTON_COOLDOWN; }
    platform::Vector3 MouseToGroundPlane(platform::Vector3 screenPosition) const;

    void OnStartInitialising() override;

    static void RegisterType();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateCameraMoveZoom();
    platform::Vector3 PointerOnGround() const;
    // One sequence of the camera's position, rotation and size, together.
    std::shared_ptr<platform::Sequence> Fly(platform::Vector3 position, platform::Quaternion rotation, float size,
                                            platform::Space space);
    static void ResetStatics();

    inline static platform::Ref<CameraController> _instance;
    inline static platform::Event<platform::Transform*, std::function<void()>> _onCameraMoveToUIPosition;
    inline static platform::Event<> _onUIButtonPressed;
    inline static bool _resetHookInstalled = false;

    platform::Ref<platform::Camera> _camera;
    platform::Vector3 _lastMouseGroundPlanePosition;
    // Ground step of the last drag frame; after the release it is what the glide shrinks towards
    // zero.
    platform::Vector3 _dragMoveDiff;
    bool _isDragging = false;
    // Blend weight of the glide, not seconds: it grows by unscaled time multiplied by
    // _cameraInteria and returns to zero on the next press.
    float _cameraInteriaTime = 0.0f;
    // True from the start of the flight in until the flight back has completed.
    bool _isCameraFocusOnArea = false;
    platform::Vector3 _originPosition;  // under the rig
    platform::Quaternion _originRotation;
    float _pressedUIButtonCooldown = 0.0f;
    bool _isFtueMovingCamera = false;
    platform::ScopedSubscription _moveRequests;
    platform::ScopedSubscription _buttonPresses;
};
