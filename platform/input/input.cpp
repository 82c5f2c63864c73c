/*
 * Turns queued input events into the state that callers poll during a frame. InputSimulator
 * appends events to a queue of frames; Input::Update takes the front frame, applies it, and then
 * derives the mouse and the keyboard axes from the result, which the Input getters read. All of it
 * shares one static InputState. An event that would undo a change of the same step waits for the
 * next one together with everything behind it, so a press and a release queued together are both
 * seen, one frame apart. Getters show new events only after the next Update.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <deque>
#include <map>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

constexpr int kMouseButtons = 3;
// Key codes index the bitsets directly, so a valid key must stay below this count.
constexpr std::size_t kKeyCount = static_cast<std::size_t>(KeyCode::Count);
// Keyboard axes ease at this rate (units a second) toward their target and back to rest.
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;

struct InputEvent {
    enum class Kind {
        MouseMove,
        MouseDown,
        MouseUp,
        Scroll,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp
    };
    Kind kind;
    int code = 0;  // button, finger id or key
    // The position for mouse moves, touch downs and touch moves, the wheel delta for Scroll, and
    // unused for the other kinds.
    Vector2 value;
};

struct KeyAxis {
    float value = 0.0f;  // eased
    // The target itself without easing: -1, 0 or 1.
    float raw = 0.0f;
};

struct InputState {
    std::deque<std::vector<InputEvent>> frames;  // frames[0] is applied at the next input step

    // What mouse events alone have set. UpdateMouse builds the published mouse state below from
    // this and from the touches, so a simulated press never overwrites the real one.
    Vector2 rawMousePosition;
    std::array<bool, kMouseButtons> rawMouseHeld{};
    bool simulateMouse = true;

    Vector2 mousePosition;
    std::array<bool, kMouseButtons> mouseHeld{};
    std::array<bool, kMouseButtons> mouseDown{};
    std::array<bool, kMouseButtons> mouseUp{};
    Vector2 scrollDelta;

    // In the order the fingers went down; the front one drives the simulated mouse. A lifted touch
    // stays for one step so that its end can be read.
    std::vector<Touch> touches;
    std::vector<double> touchChangedAt;  // parallel to touches: real time of the last change

    std::bitset<kKeyCount> keysHeld;
    std::bitset<kKeyCount> keysDown;
    std::bitset<kKeyCount> keysUp;

    KeyAxis horizontal;
    KeyAxis vertical;
    // The transparent comparison lets ReadAxis look up a string_view without building a string.
    std::map<std::string, float, std::less<>> sticks;

    Gyroscope gyro;
};

// Built on first use, so it is ready even when called during the start-up of other static objects.
InputState& State() {
    static InputState state;
    return state;
}

std::size_t KeyIndex(KeyCode key) { return static_cast<std::size_t>(key); }

bool ValidKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }

// Callers test this before they index a button array or queue an event, which keeps bad numbers
// out of both.
bool ValidButton(int button, const char* operation) {
    if (button >= 0 && button < kMouseButtons) return true;
    Log::Error(std::string("[Input] ") + operation + ": no mouse button " + text::ToString(button));
    return false;
}

// Frames up to the offset are added empty where they are missing: offset 2 on an empty queue makes
// three. An empty frame still uses up a step, which is how Tap and Drag space their events.
std::vector<InputEvent>& NextFrame(std::size_t offset = 0) {
    auto& frames = State().frames;
    while (frames.size() <= offset) frames.emplace_back();
    return frames[offset];
}

void Queue(InputEvent event) { NextFrame().push_back(event); }

// The pointer goes into the vector and is valid until a touch is added or removed. The index lets
// the caller reach the matching entry of touchChangedAt.
Touch* FindTouch(int fingerId, std::size_t* index = nullptr) {
    auto& touches = State().touches;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        if (touches[i].fingerId != fingerId) continue;
        if (index) *index = i;
        return &touches[i];
    }
    return nullptr;
}

bool Lifted(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled; }

// What this step has changed already, so that an event undoing it waits a frame.
struct StepChanges {
    std::bitset<kKeyCount> keys;
    std::array<bool, kMouseButtons> buttons{};
};

// Applies one event; false when it would undo a change of this step (nothing is applied).
bool Apply(const InputEvent& event, StepChanges& changes, double now) {
    InputState& s = State();
    using Kind = InputEvent::Kind;
    switch (event.kind) {
        // Several moves in one step are all applied, and the last one wins.
        case Kind::MouseMove: s.rawMousePosition = event.value; return true;
        case Kind::MouseDown:
        case Kind::MouseUp: {
            const bool down = event.kind == Kind::MouseDown;
            auto b = static_cast<std::size_t>(event.code);
            // Repeating the current state changes nothing, yet counts as applied; returning false
            // would hold up the events behind it.
            if (s.rawMouseHeld[b] == down) return true;
            // The button already changed in this step, so this event would hide that change. It
            // waits for the next step.
            if (changes.buttons[b]) return false;
            changes.buttons[b] = true;
            s.rawMouseHeld[b] = down;
            return true;
        }
        case Kind::Scroll: s.scrollDelta += event.value; return true;
        case Kind::TouchDown: {
            if (Touch* existing = FindTouch(event.code)) {
                if (Lifted(*existing)) return false;  // lifted this step: goes down again next frame
                Log::Warning("[InputSimulator] TouchDown: finger " + text::ToString(event.code) + " is already down");
                return true;
            }
            Touch touch;
            touch.fingerId = event.code;
            touch.position = event.value;
            touch.tapCount = 1;
            touch.phase = TouchPhase::Began;
            s.touches.push_back(touch);
            // Both vectors must grow and shrink together, as they are matched by index.
            s.touchChangedAt.push_back(now);
            return true;
        }
        case Kind::TouchMove:
        case Kind::TouchUp:
        case Kind::TouchCancel: {
            std::size_t index = 0;
            Touch* touch = FindTouch(event.code, &index);
            if (!touch || Lifted(*touch)) return true;  // nothing down to move or lift
            if (event.kind == Kind::TouchMove) {
                // Adds up over the step: moves from x 0 to 5 and then to 12 report a delta of 12,
                // not 7.
                touch->deltaPosition += event.value - touch->position;
                touch->position = event.value;
                // A touch that moves in its first step keeps Began, or readers would miss its
                // start.
                if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
            } else {
                // Lifting now would replace Began before anyone could read it. Update turns Began
                // into Stationary at the start of the next step, and the lift then goes through.
                if (touch->phase == TouchPhase::Began) return false;
                touch->phase = event.kind == Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            // Measured from this touch's last change, which can lie several steps back.
            touch->deltaTime = static_cast<float>(now - s.touchChangedAt[index]);
            s.touchChangedAt[index] = now;
            return true;
        }
        case Kind::KeyDown:
        case Kind::KeyUp: {
            const bool down = event.kind == Kind::KeyDown;
            const std::size_t k = static_cast<std::size_t>(event.code);
            // Also drops the repeated KeyDown events of a key that is held, so keysDown is set
            // once for each press.
            if (s.keysHeld[k] == down) return true;
            if (changes.keys[k]) return false;
            changes.keys[k] = true;
            s.keysHeld[k] = down;
            (down ? s.keysDown : s.keysUp)[k] = true;
            return true;
        }
    }
    return true;
}

void ApplyFrameEvents(double now) {
    InputState& s = State();
    if (s.frames.empty()) return;
    // The frame leaves the queue before its events are applied, so NextFrame below means the
    // following step and not this one.
    std::vector<InputEvent> batch = std::move(s.frames.front());
    s.frames.pop_front();
    StepChanges changes;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (Apply(batch[i], changes, now)) continue;
        // The rest keeps its order ahead of what was queued for the next frame.
        auto& next = NextFrame();
        // KeyDown, KeyUp, KeyDown of one key queued together therefore take three steps, one
        // change in each.
        next.insert(next.begin(), batch.begin() + static_cast<std::ptrdiff_t>(i), batch.end());
        return;
    }
}

void UpdateMouse() {
    InputState& s = State();
    const Touch* primary = nullptr;
    bool touchHeld = false;
    if (s.simulateMouse && !s.touches.empty()) {
        // A lifted touch is still in the list for this step, so the simulated release is reported
        // at the finger's last position.
        primary = &s.touches.front();
        // Button 0 stays held while any finger is down, even after the front one has lifted.
        touchHeld = std::any_of(s.touches.begin(), s.touches.end(), [](const Touch& t) { return !Lifted(t); });
    }
    s.mousePosition = primary ? primary->position : s.rawMousePosition;
    for (int b = 0; b < kMouseButtons; ++b) {
        const auto i = static_cast<std::size_t>(b);
        const bool held = s.rawMouseHeld[i] || (b == 0 && touchHeld);
        // Both edges compare with the state of the step before, so they have to be worked out
        // before mouseHeld is overwritten.
        s.mouseDown[i] = held && !s.mouseHeld[i];
        s.mouseUp[i] = !held && s.mouseHeld[i];
        s.mouseHeld[i] = held;
    }
}

// Two keys for the same direction count once, and opposite directions cancel to 0.
float KeyDirection(KeyCode negative1, KeyCode negative2, KeyCode positive1, KeyCode positive2) {
    const auto& held = State().keysHeld;
    float value = 0.0f;
    if (held[KeyIndex(positive1)] || held[KeyIndex(positive2)]) value += 1.0f;
    if (held[KeyIndex(negative1)] || held[KeyIndex(negative2)]) value -= 1.0f;
    return value;
}

void EaseAxis(KeyAxis& axis, float target, float dt) {
    axis.raw = target;
    if (target == 0.0f) {
        axis.value = Mathf::MoveTowards(axis.value, 0.0f, kAxisGravity * dt);
        return;
    }
    // On a reversal the axis drops to rest first, so it responds at once: at value 1 with target
    // -1 and a step of 0.1 s it goes to -0.3, not to 0.7.
    if (axis.value != 0.0f && Mathf::Sign(axis.value) != Mathf::Sign(target)) axis.value = 0.0f;
    axis.value = Mathf::MoveTowards(axis.value, target, kAxisSensitivity * dt);
}

const KeyAxis* KeyboardAxis(std::string_view name) {
    if (name == "Horizontal") return &State().horizontal;
    if (name == "Vertical") return &State().vertical;
    return nullptr;
}

float ReadAxis(std::string_view name, bool raw, const char* operation) {
    const KeyAxis* keys = KeyboardAxis(name);
    auto stick = State().sticks.find(name);
    // A stick axis is known once SetAxis has been called for it; the two keyboard axes are always
    // known.
    if (!keys && stick == State().sticks.end()) {
        Log::Error(std::string("[Input] ") + operation + ": unknown axis '" + std::string(name) + "'");
        return 0.0f;
    }
    const float fromKeys = keys ? (raw ? keys->raw : keys->value) : 0.0f;
    const float fromStick = stick != State().sticks.end() ? stick->second : 0.0f;
    // The stronger source wins and the two are not added: keys at 1 and a stick at -0.4 give 1. On
    // a tie the keys win. Stick values are not eased, so they read the same raw or not.
    return Mathf::Abs(fromStick) > Mathf::Abs(fromKeys) ? fromStick : fromKeys;
}

std::optional<KeyCode> NamedKey(std::string_view name, const char* operation) {
    auto key = KeyCodeFromName(name);
    if (!key) Log::Error(std::string("[Input] ") + operation + ": unknown key name '" + std::string(name) + "'");
    return key;
}

}  // namespace

Vector3 Input::MousePosition() { return Vector3(State().mousePosition); }
Vector2 Input::MouseScrollDelta() { return State().scrollDelta; }

bool Input::GetMouseButton(int button) {
    return ValidButton(button, "GetMouseButton") && State().mouseHeld[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button, "GetMouseButtonDown") && State().mouseDown[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button, "GetMouseButtonUp") && State().mouseUp[static_cast<std::size_t>(button)];
}

bool Input::SimulateMouseWithTouches() { return State().simulateMouse; }
void Input::SetSimulateMouseWithTouches(bool simulate) { State().simulateMouse = simulate; }

// Includes touches that ended in this step, so a count above 0 does not mean that a finger is
// still down.
int Input::TouchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = State().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error("[Input] GetTouch: index " + text::ToString(index) + " out of range");
        return {};
    }
    return touches[static_cast<std::size_t>(index)];
}

// A live view of the list, which the next Update changes; copy it to keep a frame's touches.
const std::vector<Touch>& Input::Touches() { return State().touches; }

// None and codes out of range read as not pressed, without a log entry; the overloads by name do
// log an unknown name.
bool Input::GetKey(KeyCode key) { return ValidKey(key) && State().keysHeld[KeyIndex(key)]; }
bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && State().keysDown[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && State().keysUp[KeyIndex(key)]; }

bool Input::GetKey(std::string_view name) {
    auto key = NamedKey(name, "GetKey");
    return key && GetKey(*key);
}
bool Input::GetKeyDown(std::string_view name) {
    auto key = NamedKey(name, "GetKeyDown");
    return key && GetKeyDown(*key);
}
bool Input::GetKeyUp(std::string_view name) {
    auto key = NamedKey(name, "GetKeyUp");
    return key && GetKeyUp(*key);
}

// Mouse buttons count as keys here, including button 0 when a touch simulates it.
bool Input::AnyKey() {
    const auto& s = State();
    return s.keysHeld.any() || std::find(s.mouseHeld.begin(), s.mouseHeld.end(), true) != s.mouseHeld.end();
}

bool Input::AnyKeyDown() {
    const auto& s = State();
    return s.keysDown.any() || std::find(s.mouseDown.begin(), s.mouseDown.end(), true) != s.mouseDown.end();
}

float Input::GetAxis(std::string_view name) { return ReadAxis(name, false, "GetAxis"); }
float Input::GetAxisRaw(std::string_view name) { return ReadAxis(name, true, "GetAxisRaw"); }

Gyroscope& Input::Gyro() { return State().gyro; }

void Input::Update() {
    InputState& s = State();
    const double now = Time::RealtimeSinceStartupAsDouble();
    // Clears what belonged to the last step before new events arrive. It runs backwards because
    // erasing shifts the later entries down.
    for (std::size_t i = s.touches.size(); i-- > 0;) {
        if (Lifted(s.touches[i])) {
            s.touches.erase(s.touches.begin() + static_cast<std::ptrdiff_t>(i));
            s.touchChangedAt.erase(s.touchChangedAt.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Began and Moved last for one step; a finger without a new event rests as Stationary
            // with no delta.
            s.touches[i].phase = TouchPhase::Stationary;
            s.touches[i].deltaPosition = Vector2::Zero();
        }
    }
    // The edges and the scroll are cleared every step, while keysHeld carries over until a KeyUp.
    s.keysDown.reset();
    s.keysUp.reset();
    s.scrollDelta = Vector2::Zero();
    ApplyFrameEvents(now);
    // Needs the buttons and touches as this step's events left them; the axes below need the keys
    // in the same way.
    UpdateMouse();
    // Unscaled time lets the axes go on easing while game time is slowed or stopped.
    const float dt = Time::UnscaledDeltaTime();
    EaseAxis(s.horizontal, KeyDirection(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D), dt);
    EaseAxis(s.vertical, KeyDirection(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W), dt);
}

// This also discards queued frames and stick values, and turns mouse simulation by touch back on.
void Input::Reset() { State() = InputState{}; }

void InputSimulator::MouseMove(Vector2 position) { Queue({InputEvent::Kind::MouseMove, 0, position}); }

void InputSimulator::MouseDown(int button) {
    if (ValidButton(button, "MouseDown")) Queue({InputEvent::Kind::MouseDown, button, {}});
}

void InputSimulator::MouseUp(int button) {
    if (ValidButton(button, "MouseUp")) Queue({InputEvent::Kind::MouseUp, button, {}});
}

void InputSimulator::Scroll(Vector2 delta) { Queue({InputEvent::Kind::Scroll, 0, delta}); }
void InputSimulator::TouchDown(int fingerId, Vector2 position) {
    Queue({InputEvent::Kind::TouchDown, fingerId, position});
}
void InputSimulator::TouchMove(int fingerId, Vector2 position) {
    Queue({InputEvent::Kind::TouchMove, fingerId, position});
}
void InputSimulator::TouchUp(int fingerId) { Queue({InputEvent::Kind::TouchUp, fingerId, {}}); }
void InputSimulator::TouchCancel(int fingerId) { Queue({InputEvent::Kind::TouchCancel, fingerId, {}}); }

// Apply indexes the key bitsets without a check, so invalid keys are dropped here.
void InputSimulator::KeyDown(KeyCode key) {
    if (ValidKey(key)) Queue({InputEvent::Kind::KeyDown, static_cast<int>(key), {}});
}
void InputSimulator::KeyUp(KeyCode key) {
    if (ValidKey(key)) Queue({InputEvent::Kind::KeyUp, static_cast<int>(key), {}});
}

// Skips the queue: the value can be read at once and stays until it is set again or Reset runs.
void InputSimulator::SetAxis(std::string_view name, float value) {
    State().sticks.insert_or_assign(std::string(name), Mathf::Clamp(value, -1.0f, 1.0f));
}

void InputSimulator::SetGyroscope(Vector3 gravity, Quaternion attitude, Vector3 rotationRate,
                                  Vector3 userAcceleration) {
    Gyroscope& gyro = State().gyro;
    gyro._gravity = gravity;
    gyro._attitude = attitude;
    gyro._rotationRate = rotationRate;
    gyro._userAcceleration = userAcceleration;
}

// The lift goes into the frame after the press, so the finger is seen down for one step. Events
// already queued for those frames stay ahead of these.
void InputSimulator::Tap(Vector2 position, int fingerId) {
    NextFrame(0).push_back({InputEvent::Kind::TouchDown, fingerId, position});
    NextFrame(1).push_back({InputEvent::Kind::TouchUp, fingerId, {}});
}

void InputSimulator::Drag(Vector2 from, Vector2 to, int moves, int fingerId) {
    // At least one move, so the drag reaches its end point and the division below is not by zero.
    moves = Mathf::Max(moves, 1);
    NextFrame(0).push_back({InputEvent::Kind::TouchDown, fingerId, from});
    for (int i = 1; i <= moves; ++i) {
        // The last move uses the end point itself, free of rounding. From x 0 to 100 in 4 moves
        // gives 25, 50, 75 and 100 in frames 1 to 4, with the lift in frame 5.
        const Vector2 at = i == moves ? to : Vector2::LerpUnclamped(from, to, static_cast<float>(i) / moves);
        NextFrame(static_cast<std::size_t>(i)).push_back({InputEvent::Kind::TouchMove, fingerId, at});
    }
    NextFrame(static_cast<std::size_t>(moves) + 1).push_back({InputEvent::Kind::TouchUp, fingerId, {}});
}

void InputSimulator::PressKey(KeyCode key) {
    if (!ValidKey(key)) return;
    NextFrame(0).push_back({InputEvent::Kind::KeyDown, static_cast<int>(key), {}});
    NextFrame(1).push_back({InputEvent::Kind::KeyUp, static_cast<int>(key), {}});
}

// Counts empty frames too. A Drag of 4 moves on an empty queue gives 6, and each Update takes one
// off unless it has to hold events back.
int InputSimulator::PendingFrames() { return static_cast<int>(State().frames.size()); }

}  // namespace platform
