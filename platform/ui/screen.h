#pragma once
#include "platform/core/enum_names.h"
#include "platform/math/rect.h"

namespace platform {

PLATFORM_ENUM(ScreenOrientation, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight);

// The device screen: size in pixels, the safe area (the part no notch or rounded corner
// covers, in pixels from the bottom-left), pixel density and orientation. Tests set them; the
// default is a 1080 x 1920 portrait phone at 420 dpi with the whole screen safe.
class Screen {
public:
    static int Width();
    static int Height();
    static Rect SafeArea();
    static float Dpi();
    static ScreenOrientation Orientation();

    // Sizes below 1 are logged and refused. The safe area becomes the whole screen.
    static bool SetResolution(int width, int height);
    // Clipped to the screen.
    static void SetSafeArea(Rect area);
    static void SetDpi(float dpi);
    // Turning between portrait and landscape swaps width and height (and resets the safe area).
    static void SetOrientation(ScreenOrientation orientation);

    static void Reset();
};

}  // namespace platform
