#pragma once
#include <string_view>

#include "platform/anim/animation_curve.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace VexloEngine {

// How an analog button rises while held and falls after release: a time and a curve over
// normalised time 0..1 for each way.
class AnalogButtonParams {
public:
    static constexpr std::string_view LOG_TAG = "[AnalogButtonParams] ";

    // Copies the times and the keys of both curves.
    void CopyFrom(const AnalogButtonParams& other) { *this = other; }

    float _pDownTime() const { return _downTime; }
    void _pDownTime(float seconds) { _downTime = seconds; }
    float _pUpTime() const { return _upTime; }
    void _pUpTime(float seconds) { _upTime = seconds; }
    platform::AnimationCurve& _pDownCurve() { return _downCurve; }
    const platform::AnimationCurve& _pDownCurve() const { return _downCurve; }
    platform::AnimationCurve& _pUpCurve() { return _upCurve; }
    const platform::AnimationCurve& _pUpCurve() const { return _upCurve; }

    static void RegisterType();

private:
    float _downTime = 0.0f;
    platform::AnimationCurve _downCurve;
    float _upTime = 0.0f;
    platform::AnimationCurve _upCurve;
};

// An on/off input turned into a value 0..1 that follows the down curve while held and the up
// curve back to 0 after release.
class AnalogButtonCore {
public:
    static constexpr std::string_view LOG_TAG = "[AnalogButtonCore] ";

    float _pValue() const;
    void SetParams(const AnalogButtonParams& params) { _params.CopyFrom(params); }
    // Not held, back at time 0.
    void SetFullyUp();
    void Update(bool buttonDown, float dt);

private:
    AnalogButtonParams _params;
    bool _buttonDown = false;
    float _currTime = 0.0f;
};

// A UI button with an analog value; an opposite button that is held cancels this one.
// OnPressed and OnReleased are for the object's UI events.
class AnalogButton : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[AnalogButton] ";

    // Settings (scene data).
    AnalogButtonParams _params;
    platform::Ref<AnalogButton> _oppositeButton;
    bool _isToggle = false;

    float _pValue() const { return _core._pValue(); }
    void OnPressed();
    void OnReleased();

    static void RegisterType();

protected:
    void Start() override;
    void Update() override;

private:
    AnalogButtonCore _core;
    bool _buttonDown = false;
};

}  // namespace VexloEngine
