/*
 * Translates SDL window events into injected touches, mouse buttons, keys and scrolling, and
 * mirrors the pointer, wheel, key presses and text to the immediate GUI. Handle takes each event
 * and EndFrame follows once, before the frame's input step, because the wheel only sets a target
 * and the pretend fingers are moved at the end of the frame. The touch flag, the last GUI position
 * and the pinch state carry over between events, so one object has to see the whole stream in
 * order.
 */
#include "platform/input/window_input.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"

namespace platform {
namespace {

constexpr float kPinchPerNotch = 0.12f;  // spread change per wheel notch
// Limits in pixels. The lower one also keeps the spread positive, so the two fingers cannot meet
// or change sides.
constexpr float kMinSpread = 20.0f;
constexpr float kMaxSpread = 2000.0f;
constexpr float kGuiScrollPerNotch = 40.0f;  // pixels

// Right is 1 and middle is 2, the reverse of SDL's order; -1 marks a button the platform has no
// number for.
int MouseButton(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

void QueueGui(GUIEventType type, Vector2 position, int button = 0, Vector2 delta = {}, const char* character = "") {
    GUIEvent event;
    event.type = type;
    event.mousePosition = position;
    event.button = button;
    event.delta = delta;
    event.character = character;
    Gui::QueueEvent(event);
}

}  // namespace

// Letters, digits and function keys are mapped by their distance from the first of the run, so the
// KeyCode runs must stay consecutive like SDL's: SDLK_c is 2 past SDLK_a and gives KeyCode::C.
std::optional<KeyCode> WindowInput::KeyFor(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return std::nullopt;
    }
}

// A scale of zero or less falls back to 1, so positions do not collapse into one point. The height
// must follow a resize, since ToScreen flips y against it.
void WindowInput::SetSurface(float pixelsPerPoint, int heightPixels) {
    _scale = pixelsPerPoint > 0.0f ? pixelsPerPoint : 1.0f;
    _height = heightPixels;
}

// At scale 2 and height 960 the window point (10, 20) becomes (20, 920).
Vector2 WindowInput::ToScreen(float x, float y) const {
    return {x * _scale, static_cast<float>(_height) - y * _scale};
}

// The GUI keeps the window's downward y, so only the scale applies.
Vector2 WindowInput::ToGui(float x, float y) const { return {x * _scale, y * _scale}; }

// The first notch puts fingers 1 and 2 down at the starting spread. Later notches change only the
// target and keep the first centre, even if the pointer has moved since.
void WindowInput::Pinch(Vector2 centre, float notches) {
    if (!_pinching) {
        _pinching = true;
        _pinchCentre = centre;
        _spread = _target = kPinchSpread;
        _pinchFrames = 0;
        InputSimulator::TouchDown(1, centre - Vector2(kPinchSpread * 0.5f, 0.0f));
        InputSimulator::TouchDown(2, centre + Vector2(kPinchSpread * 0.5f, 0.0f));
    }
    // Notches scale the spread: from 200 one notch gives 224, and two notches back give 224 times
    // 0.76, about 170.
    _target = std::clamp(_target * (1.0f + kPinchPerNotch * notches), kMinSpread, kMaxSpread);
    _quietFrames = 0;
}

void WindowInput::EndFrame() {
    if (!_pinching) return;
    // The fingers move from the frame after they went down, so the pinch sees a change.
    if (_pinchFrames++ > 0 && _target != _spread) {
        // The fingers jump to the target at once, so each moves at most once a frame however many
        // notches came in.
        _spread = _target;
        InputSimulator::TouchMove(1, _pinchCentre - Vector2(_spread * 0.5f, 0.0f));
        InputSimulator::TouchMove(2, _pinchCentre + Vector2(_spread * 0.5f, 0.0f));
        _quietFrames = 0;
    } else if (++_quietFrames > kPinchQuietFrames) {
        // Cancelled rather than lifted: a small turn of the wheel must not click what lies
        // under the pretend fingers.
        InputSimulator::TouchCancel(1);
        InputSimulator::TouchCancel(2);
        // Quiet frames 1 to 6 pass and the seventh gets here. The next notch then starts a new
        // pinch around its own pointer position.
        _pinching = false;
    }
}

bool WindowInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: return false;
                case SDL_WINDOWEVENT_FOCUS_GAINED: Runtime::NotifyFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A finger cannot stay on a screen the player left.
                    if (_touching) InputSimulator::TouchCancel(0);
                    // With the flag cleared, a button release that comes later no longer touches
                    // the cancelled finger.
                    _touching = false;
                    Runtime::NotifyFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The flag pairs the calls: repeated minimise events pause once, and a resume
                    // is sent only after a pause.
                    if (!_minimized) Runtime::NotifyPause(true);
                    _minimized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // Also sent when a maximised window is restored: only a minimised one resumes.
                    if (_minimized) Runtime::NotifyPause(false);
                    _minimized = false;
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as mouse events under this id; they are skipped here and
            // for motion.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = MouseButton(e.button.button);
            if (button < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const Vector2 screen = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            _lastGui = ToGui(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (button == 0) {
                // A second press without a release in between does not put the finger down twice.
                if (down && !_touching) InputSimulator::TouchDown(0, screen);
                if (!down && _touching) {
                    // The release may lie away from the last motion, so the finger is brought
                    // there before it lifts.
                    InputSimulator::TouchMove(0, screen);
                    InputSimulator::TouchUp(0);
                }
                _touching = down;
            } else {
                // The pointer goes first, so that the press or release happens at its own
                // position.
                InputSimulator::MouseMove(screen);
                down ? InputSimulator::MouseDown(button) : InputSimulator::MouseUp(button);
            }
            QueueGui(down ? GUIEventType::MouseDown : GUIEventType::MouseUp, _lastGui, button);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vector2 screen = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            const Vector2 gui = ToGui(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (_touching)
                InputSimulator::TouchMove(0, screen);
            else
                InputSimulator::MouseMove(screen);
            // The delta runs from the last button or motion event, so _lastGui may only be updated
            // after this call.
            QueueGui(_touching ? GUIEventType::MouseDrag : GUIEventType::MouseMove, gui, 0, gui - _lastGui);
            _lastGui = gui;
            break;
        }
        case SDL_MOUSEWHEEL: {
            const float notches = e.wheel.preciseY;
            // A purely sideways turn ends here and reaches neither the pinch nor the scrolling.
            if (notches == 0.0f) break;
            const auto x = static_cast<float>(e.wheel.mouseX), y = static_cast<float>(e.wheel.mouseY);
            // One notch away from the user spreads the fingers, scrolls by (0, 1) and sends the
            // GUI (0, -40).
            Pinch(ToScreen(x, y), notches);
            InputSimulator::Scroll({e.wheel.preciseX, notches});
            // The GUI scrolls down for a positive delta, as the wheel turned towards the user.
            QueueGui(GUIEventType::ScrollWheel, ToGui(x, y), 0,
                     Vector2(-e.wheel.preciseX, -notches) * kGuiScrollPerNotch);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const std::optional<KeyCode> key = KeyFor(e.key.keysym.sym);
            // Auto-repeat is kept out of the key state, where a held key is pressed once; the GUI
            // still gets every repeat.
            if (key && !e.key.repeat) down ? InputSimulator::KeyDown(*key) : InputSimulator::KeyUp(*key);
            // Typed characters arrive as text input, so only Backspace brings its own here. Key
            // events carry no position and use the pointer's last one.
            if (down) QueueGui(GUIEventType::KeyDown, _lastGui, 0, {}, key == KeyCode::Backspace ? "\b" : "");
            break;
        }
        case SDL_TEXTINPUT: QueueGui(GUIEventType::KeyDown, _lastGui, 0, {}, e.text.text); break;
        default: break;
    }
    return true;
}

}  // namespace platform
