/*
 * Keeps one screen description for the whole process and makes the canvases follow it. The setters
 * finish writing the state before they call Changed(), because the canvases are updated within
 * that call. Reset puts the defaults back without such an update.
 */
#include "platform/ui/screen.h"

#include "platform/core/log.h"
#include "platform/ui/canvas.h"

namespace platform {
namespace {

struct ScreenState {
    int width = 1080;
    int height = 1920;
    Rect safeArea{0.0f, 0.0f, 1080.0f, 1920.0f};
    float dpi = 420.0f;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};

ScreenState& State() {
    // Built on first use, so a call made during static initialization finds the defaults in place.
    static ScreenState state;
    return state;
}

bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

// Screen-space canvases follow the screen at once.
void Changed() { Canvas::ForceUpdateCanvases(); }

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
Rect Screen::SafeArea() { return State().safeArea; }
float Screen::Dpi() { return State().dpi; }
ScreenOrientation Screen::Orientation() { return State().orientation; }

bool Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("[Screen] SetResolution: the size must be at least 1 x 1");
        return false;
    }
    ScreenState& s = State();
    s.width = width;
    s.height = height;
    // A new size drops any safe area set before, so a custom one has to be set after the
    // resolution.
    s.safeArea = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    Changed();
    return true;
}

void Screen::SetSafeArea(Rect area) {
    ScreenState& s = State();
    const float xMin = Mathf::Clamp(area.XMin(), 0.0f, static_cast<float>(s.width));
    const float yMin = Mathf::Clamp(area.YMin(), 0.0f, static_cast<float>(s.height));
    // The lower bound is xMin, so the area cannot turn inside out: 1200 to 1300 on a 1080 wide
    // screen becomes an empty span at 1080.
    const float xMax = Mathf::Clamp(area.XMax(), xMin, static_cast<float>(s.width));
    const float yMax = Mathf::Clamp(area.YMax(), yMin, static_cast<float>(s.height));
    s.safeArea = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
    Changed();
}

void Screen::SetDpi(float dpi) {
    State().dpi = dpi;
    Changed();
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    ScreenState& s = State();
    // Only a change between portrait and non-portrait swaps the sides, 1080 x 1920 to 1920 x 1080,
    // and resets the safe area through SetResolution. Portrait to PortraitUpsideDown keeps both.
    const bool turn = IsPortrait(orientation) != IsPortrait(s.orientation);
    s.orientation = orientation;
    if (turn)
        SetResolution(s.height, s.width);
    else
        Changed();
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace platform
