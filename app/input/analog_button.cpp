/*
 * Moves a button's analog value along a curve as it is pressed and released. UI events set the
 * held state in AnalogButton, its Update advances a normalised time in AnalogButtonCore each
 * frame, and _pValue samples the matching curve on demand. The registration functions expose the
 * settings to scene data, with curves converted to lists of keys.
 */
#include "app/input/analog_button.h"

#include <algorithm>
#include <vector>

#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/math/vector4.h"

namespace VexloEngine {

namespace {

// Scene data writes a curve as [[time, value, inTangent, outTangent], ...].
std::vector<platform::Vector4> KeysOf(const platform::AnimationCurve& curve) {
    std::vector<platform::Vector4> keys;
    for (const platform::Keyframe& key : curve.Keys())
        keys.emplace_back(key.time, key.value, key.inTangent, key.outTangent);
    return keys;
}

// The inverse of KeysOf. Both must use the same component order, or a curve would come back with
// its values or tangents swapped.
platform::AnimationCurve CurveOf(const std::vector<platform::Vector4>& keys) {
    std::vector<platform::Keyframe> frames;
    for (const platform::Vector4& key : keys) frames.emplace_back(key.x, key.y, key.z, key.w);
    return platform::AnimationCurve(std::move(frames));
}

}  // namespace

void AnalogButtonParams::RegisterType() {
    platform::Types::Record<AnalogButtonParams>("VexloEngine.AnalogButtonParams")
        .Field("_downTime", &AnalogButtonParams::_downTime)
        .Field("_upTime", &AnalogButtonParams::_upTime)
        .Property(
            "_downCurve", [](const AnalogButtonParams& p) { return KeysOf(p._downCurve); },
            [](AnalogButtonParams& p, std::vector<platform::Vector4> keys) { p._downCurve = CurveOf(keys); })
        .Property(
            "_upCurve", [](const AnalogButtonParams& p) { return KeysOf(p._upCurve); },
            [](AnalogButtonParams& p, std::vector<platform::Vector4> keys) { p._upCurve = CurveOf(keys); });
}

float AnalogButtonCore::_pValue() const {
    return _buttonDown ? _params._pDownCurve().Evaluate(_currTime) : _params._pUpCurve().Evaluate(_currTime);
}

void AnalogButtonCore::SetFullyUp() {
    _buttonDown = false;
    _currTime = 0.0f;
}

// Time carries over when the direction changes. With a down time of 0.5 and an up time of 1,
// holding for 0.25 s reaches 0.5, and releasing for 0.25 s falls to 0.25. A time of 0 or less
// jumps straight to the end and avoids the division.
void AnalogButtonCore::Update(bool buttonDown, float dt) {
    _buttonDown = buttonDown;
    if (buttonDown) {
        const float downTime = _params._pDownTime();
        _currTime = downTime > 0.0f ? std::min(1.0f, _currTime + dt / downTime) : 1.0f;
    } else {
        const float upTime = _params._pUpTime();
        _currTime = upTime > 0.0f ? std::max(0.0f, _currTime - dt / upTime) : 0.0f;
    }
}

// The core works on a copy, so changes to _params after this point do not reach it.
void AnalogButton::Start() { _core.SetParams(_params); }

void AnalogButton::Update() {
    // Applies only while this button is not held; if both are held, this one keeps rising.
    if (_oppositeButton && _oppositeButton->_buttonDown && !_buttonDown) _core.SetFullyUp();
    _core.Update(_buttonDown, platform::Time::DeltaTime());
}

void AnalogButton::OnPressed() {
    _buttonDown = _isToggle ? !_buttonDown : true;
    // A step of 0 switches the curve at once without moving the time, unless the time for that
    // direction is 0 or less.
    _core.Update(_buttonDown, 0.0f);
}

void AnalogButton::OnReleased() {
    if (_isToggle) return;
    _buttonDown = false;
    _core.Update(_buttonDown, 0.0f);
}

void AnalogButton::RegisterType() {
    platform::Types::Class<AnalogButton, platform::Behaviour>("VexloEngine.AnalogButton")
        .Field("_params", &AnalogButton::_params)
        .Field("_oppositeButton", &AnalogButton::_oppositeButton)
        .Field("_isToggle", &AnalogButton::_isToggle);
}

}  // namespace VexloEngine
