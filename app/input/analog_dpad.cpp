/*
 * Reads two analog axes, turns them into four pressed states and raises an event for each change.
 * All of it happens in OnUpdate, in a fixed order: save the old states, sample, compare, then
 * notify.
 */
#include "app/input/analog_dpad.h"

#include "platform/input/input.h"

namespace VexloEngine {

AnalogDpad::AnalogDpad(std::string horzAxis, std::string vertAxis, float pressValueThreshold)
    : _horzAxis(std::move(horzAxis)), _vertAxis(std::move(vertAxis)), _pressValueThreshold(pressValueThreshold) {}

void AnalogDpad::RaiseEdges(bool isPressed, bool wasPressed, const platform::Event<>& onJustPressed,
                            const platform::Event<>& onJustReleased) {
    if (isPressed && !wasPressed) onJustPressed.Raise();
    if (!isPressed && wasPressed) onJustReleased.Raise();
}

void AnalogDpad::OnUpdate() {
    // Saved before the new states overwrite them; otherwise no change would ever be seen.
    _wasPressedUp = _isPressedUp;
    _wasPressedDown = _isPressedDown;
    _wasPressedLeft = _isPressedLeft;
    _wasPressedRight = _isPressedRight;
    const float h = platform::Input::GetAxis(_horzAxis);
    const float v = platform::Input::GetAxis(_vertAxis);
    _isPressedUp = v >= _pressValueThreshold;
    // The limit itself counts: at a threshold of 0.9, a reading of -0.9 is down.
    _isPressedDown = v <= -_pressValueThreshold;
    _isPressedRight = h >= _pressValueThreshold;
    _isPressedLeft = h <= -_pressValueThreshold;
    // Raised after all four states are set, so a handler sees the complete new state.
    RaiseEdges(_isPressedUp, _wasPressedUp, _onJustPressedUp, _onJustReleasedUp);
    RaiseEdges(_isPressedDown, _wasPressedDown, _onJustPressedDown, _onJustReleasedDown);
    RaiseEdges(_isPressedLeft, _wasPressedLeft, _onJustPressedLeft, _onJustReleasedLeft);
    RaiseEdges(_isPressedRight, _wasPressedRight, _onJustPressedRight, _onJustReleasedRight);
}

}  // namespace VexloEngine
