#pragma once
#include <functional>
#include <string_view>

#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace VexloEngine {

// An input source of the UI toolkit whose touch count and touches can be replaced by functions.
class OverridableInput : public platform::BaseInput {
public:
    static constexpr std::string_view LOG_TAG = "[OverridableInput] ";

    using DGetTouchCount = std::function<int()>;
    using DGetTouch = std::function<platform::Touch(int)>;

    // The first live one.
    static OverridableInput* _pInstance() { return _instance.Get(); }
    static void _pInstance(OverridableInput* instance);

    const DGetTouchCount& _pGetTouchCountOverride() const { return _getTouchCountOverride; }
    void _pGetTouchCountOverride(DGetTouchCount function) { _getTouchCountOverride = std::move(function); }
    const DGetTouch& _pGetTouchOverride() const { return _getTouchOverride; }
    void _pGetTouchOverride(DGetTouch function) { _getTouchOverride = std::move(function); }

    int TouchCount() override;
    platform::Touch GetTouch(int index) override;

    static void ResetStatics() { _instance.Reset(); }
    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    inline static platform::Ref<OverridableInput> _instance;
    inline static bool _resetHookInstalled = false;

    DGetTouchCount _getTouchCountOverride;
    DGetTouch _getTouchOverride;
};

// The standard input module, reading through an OverridableInput on its own object.
class OverridableInputModule : public platform::StandaloneInputModule {
public:
    static constexpr std::string_view LOG_TAG = "[OverridableInputModule] ";

    static void RegisterType();

protected:
    void Awake() override;
};

// Presses a UI button directly, or through a faked finger that the toolkit sees go down on the
// button's centre in one poll and lift in the next.
class SimulateButtonPress {
public:
    static constexpr std::string_view LOG_TAG = "[SimulateButtonPress] ";

    // Raises the click at once; no pointer events.
    static void SimulateButtonPressSuccess(platform::Button* button);
    // Whether the faked touch makes a click is the toolkit's decision.
    static void SimulateButtonPressAttempt(platform::Button* button);
};

}  // namespace VexloEngine
