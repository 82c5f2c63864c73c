#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/input/key_code.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace platform {

PLATFORM_ENUM(TouchPhase, Began, Moved, Stationary, Ended, Canceled);

// One finger on the screen. Positions are in pixels, y from the bottom edge.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;   // movement since the last frame
    float deltaTime = 0.0f;  // seconds since the last change of this touch
    int tapCount = 0;
    TouchPhase phase = TouchPhase::Began;
};

// The device's attitude sensor. It reports nothing (zero vectors, the identity) while disabled.
class Gyroscope {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    Vector3 Gravity() const { return _enabled ? _gravity : Vector3::Zero(); }
    Quaternion Attitude() const { return _enabled ? _attitude : Quaternion::Identity(); }
    Vector3 RotationRate() const { return _enabled ? _rotationRate : Vector3::Zero(); }
    Vector3 UserAcceleration() const { return _enabled ? _userAcceleration : Vector3::Zero(); }

private:
    friend class InputSimulator;
    friend class Input;
    bool _enabled = false;
    Vector3 _gravity{0.0f, -1.0f, 0.0f};
    Quaternion _attitude = Quaternion::Identity();
    Vector3 _rotationRate;
    Vector3 _userAcceleration;
};

// Pointer, touches, keys, axes and the gyroscope as seen in the current frame. The state is
// taken once per frame in the input step, so a "Down" or "Up" query is true for exactly one
// frame. With mouse simulation on (the default, as on a phone) the first touch also drives
// mouse button 0 and the mouse position.
class Input {
public:
    static Vector3 MousePosition();
    static Vector2 MouseScrollDelta();
    // Buttons 0 (primary), 1 (secondary) and 2 (middle); any other is logged and reads false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool MousePresent() { return true; }
    static bool SimulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool simulate);

    static bool TouchSupported() { return true; }
    static int TouchCount();
    // A default touch, logged, for an index out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // By name ("escape", "a", "left shift"); an unknown name is logged and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // Any key or mouse button held / pressed this frame.
    static bool AnyKey();
    static bool AnyKeyDown();

    // "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W), -1..1, plus any
    // analog axis the simulator set. GetAxis eases key input in and out (3 units a second, back
    // to 0 at once when the direction flips); GetAxisRaw is -1, 0 or 1 for keys. Where keys and a
    // stick feed the same axis the larger magnitude wins. Unknown names are logged and read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    static Gyroscope& Gyro();

    // The frame's input step: applies what was injected since the last one.
    static void Update();
    static void Reset();
};

// Injected input (the headless backend; a window backend feeds its events through the same
// calls). Events are applied at the next input step in the order given. An event that would
// undo a change already made in that step (a release of a key pressed in it, a finger lifted
// in the frame it went down) waits for the following step, with every event after it, so each
// press and release is seen for one frame.
class InputSimulator {
public:
    static void MouseMove(Vector2 position);
    static void MouseDown(int button);
    static void MouseUp(int button);
    static void Scroll(Vector2 delta);
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId);
    static void TouchCancel(int fingerId);
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    // An analog stick on a named axis, -1..1 (0 lets it go).
    static void SetAxis(std::string_view name, float value);
    static void SetGyroscope(Vector3 gravity, Quaternion attitude, Vector3 rotationRate = Vector3::Zero(),
                             Vector3 userAcceleration = Vector3::Zero());

    // Gestures over the coming frames. Tap: the finger goes down at the next step and up at the
    // one after. Drag: down at `from`, then `moves` (at least 1) evenly spaced moves, one a
    // frame, ending on `to`, then up. PressKey: down, then up a frame later.
    static void Tap(Vector2 position, int fingerId = 0);
    static void Drag(Vector2 from, Vector2 to, int moves, int fingerId = 0);
    static void PressKey(KeyCode key);

    // Frames of injected events still waiting to be applied.
    static int PendingFrames();
};

}  // namespace platform
