#pragma once
#include <SDL.h>

#include <optional>

#include "platform/input/key_code.h"
#include "platform/math/vector2.h"

namespace platform {

// Turns a window's events into the platform's input. The left mouse button is the first touch
// (finger 0: down, drag, up), the other buttons are mouse buttons, the wheel is a pinch of
// fingers 1 and 2 around the pointer (and the scroll delta), keys become key codes (Escape, and
// the phone's back key, arrive as Escape). Clicks, moves, keys and typed text also reach the
// immediate GUI; focus and minimising (as the phone's pause) reach the frame loop. Positions
// become screen pixels with y up.
class WindowInput {
public:
    // Fingers of the pinch start this far apart and end it after this many quiet frames.
    static constexpr float kPinchSpread = 200.0f;
    static constexpr int kPinchQuietFrames = 6;

    // Window points to drawing pixels, and the drawing's height in pixels.
    void SetSurface(float pixelsPerPoint, int heightPixels);
    // False when the event asks the window to close.
    bool Handle(const SDL_Event& event);
    // Once a frame, after its events: moves the pinch's fingers, and takes them away (cancelled)
    // once the wheel has been quiet.
    void EndFrame();

    static std::optional<KeyCode> KeyFor(SDL_Keycode key);

private:
    Vector2 ToScreen(float x, float y) const;
    Vector2 ToGui(float x, float y) const;
    void Pinch(Vector2 centre, float notches);

    float _scale = 1.0f;
    int _height = 0;
    bool _touching = false;
    bool _minimized = false;
    Vector2 _lastGui;
    bool _pinching = false;
    Vector2 _pinchCentre;
    float _spread = 0.0f;  // as the fingers are
    float _target = 0.0f;  // as the wheel wants them
    int _pinchFrames = 0;
    int _quietFrames = 0;
};

}  // namespace platform
