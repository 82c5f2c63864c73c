/*
 * Offers analog axes as a digital pad that can be polled or listened to. OnUpdate refreshes a
 * current and a previous flag for each direction; the queries combine these flags, and the events
 * report the same changes as they happen. Between updates nothing changes, so the queries keep
 * giving the same answer.
 */
#pragma once
#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace VexloEngine {

// Four digital directions, with just-pressed and just-released edges, from two analog input
// axes. Its owner calls OnUpdate once per frame.
class AnalogDpad {
public:
    static constexpr std::string_view LOG_TAG = "[AnalogDpad] ";
    static constexpr std::string_view HORZ_AXIS_DEFAULT = "Horizontal";
    static constexpr std::string_view VERT_AXIS_DEFAULT = "Vertical";
    static constexpr float PRESS_VALUE_THRESHOLD_DEFAULT = 0.9f;

    // The threshold should be above 0. At 0, an axis at rest would count as pressed in both of its
    // directions.
    AnalogDpad(std::string horzAxis, std::string vertAxis, float pressValueThreshold);

    // A second call in the same frame would end the just-pressed and just-released states early.
    void OnUpdate();

    bool _pIsPressedUp() const { return _isPressedUp; }
    // True from the update that finds the press until the next one, when the previous flag catches
    // up.
    bool _pIsJustPressedUp() const { return _isPressedUp && !_wasPressedUp; }
    bool _pIsJustReleasedUp() const { return !_isPressedUp && _wasPressedUp; }
    bool _pIsPressedDown() const { return _isPressedDown; }
    bool _pIsJustPressedDown() const { return _isPressedDown && !_wasPressedDown; }
    bool _pIsJustReleasedDown() const { return !_isPressedDown && _wasPressedDown; }
    bool _pIsPressedLeft() const { return _isPressedLeft; }
    bool _pIsJustPressedLeft() const { return _isPressedLeft && !_wasPressedLeft; }
    bool _pIsJustReleasedLeft() const { return !_isPressedLeft && _wasPressedLeft; }
    bool _pIsPressedRight() const { return _isPressedRight; }
    bool _pIsJustPressedRight() const { return _isPressedRight && !_wasPressedRight; }
    bool _pIsJustReleasedRight() const { return !_isPressedRight && _wasPressedRight; }

    // Returns the member itself, so the reference is valid only as long as this object lives.
    platform::Event<>& _pOnJustPressedUp() { return _onJustPressedUp; }
    platform::Event<>& _pOnJustReleasedUp() { return _onJustReleasedUp; }
    platform::Event<>& _pOnJustPressedDown() { return _onJustPressedDown; }
    platform::Event<>& _pOnJustReleasedDown() { return _onJustReleasedDown; }
    platform::Event<>& _pOnJustPressedLeft() { return _onJustPressedLeft; }
    platform::Event<>& _pOnJustReleasedLeft() { return _onJustReleasedLeft; }
    platform::Event<>& _pOnJustPressedRight() { return _onJustPressedRight; }
    platform::Event<>& _pOnJustReleasedRight() { return _onJustReleasedRight; }

private:
    // Handles one direction and raises at most one of the two events; an unchanged state raises
    // neither.
    static void RaiseEdges(bool isPressed, bool wasPressed, const platform::Event<>& onJustPressed,
                           const platform::Event<>& onJustReleased);

    std::string _horzAxis;
    std::string _vertAxis;
    float _pressValueThreshold;
    bool _isPressedUp = false, _isPressedDown = false, _isPressedLeft = false, _isPressedRight = false;
    // All flags start as false, so a direction already held at the first update counts as just
    // pressed.
    bool _wasPressedUp = false, _wasPressedDown = false, _wasPressedLeft = false, _wasPressedRight = false;
    platform::Event<> _onJustPressedUp, _onJustReleasedUp, _onJustPressedDown, _onJustReleasedDown;
    platform::Event<> _onJustPressedLeft, _onJustReleasedLeft, _onJustPressedRight, _onJustReleasedRight;
};

}  // namespace VexloEngine
