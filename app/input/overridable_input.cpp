/*
 * Feeds made-up touches to the UI toolkit and uses them to press a button as a finger would. The
 * module adds an input component to its own object and reads through it; that component answers
 * from a stored function when one is set and from the platform's base input otherwise. A simulated
 * press stores two such functions on the shared instance, and the second touch read removes them.
 * The instance must therefore exist before a press attempt, and the press ends only when touches
 * are polled.
 */
#include "app/input/overridable_input.h"

#include <memory>
#include <string>

#include "app/statics_reset.h"
#include "foundation/scene/extensions_scene.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/ui/rect_transform.h"

namespace VexloEngine {

void OverridableInput::_pInstance(OverridableInput* instance) {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _instance = instance;
}

int OverridableInput::TouchCount() {
    return _getTouchCountOverride ? _getTouchCountOverride() : platform::BaseInput::TouchCount();
}

platform::Touch OverridableInput::GetTouch(int index) {
    if (!_getTouchOverride) return platform::BaseInput::GetTouch(index);
    // A copy: the override may clear itself while it runs.
    const DGetTouch getTouch = _getTouchOverride;
    return getTouch(index);
}

void OverridableInput::Awake() {
    // With the slot taken, a later component still serves as an input but is not the shared
    // instance.
    if (!_instance) _pInstance(this);
}

void OverridableInput::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void OverridableInput::RegisterType() {
    platform::Types::Class<OverridableInput, platform::BaseInput>("VexloEngine.OverridableInput");
}

void OverridableInputModule::Awake() {
    platform::StandaloneInputModule::Awake();
    SetInputOverride(GetSceneObject()->AddComponent<OverridableInput>());
}

void OverridableInputModule::RegisterType() {
    platform::Types::Class<OverridableInputModule, platform::StandaloneInputModule>(
        "VexloEngine.OverridableInputModule");
}

void SimulateButtonPress::SimulateButtonPressSuccess(platform::Button* button) {
    if (button) button->OnClick().Raise();
}

void SimulateButtonPress::SimulateButtonPressAttempt(platform::Button* button) {
    OverridableInput* input = OverridableInput::_pInstance();
    if (!input) {
        platform::Log::Error(std::string(LOG_TAG) + "Cannot simulate button press without OverridableInput");
        return;
    }
    if (!button) return;
    const platform::Rect rect =
        Extensions::GetScreenSpaceRect(platform::RectTransform::Of(button->GetTransform()), true);
    platform::Touch touch;
    touch.fingerId = 1;
    touch.position = rect.Center();
    touch.phase = platform::TouchPhase::Began;
    touch.tapCount = 0;
    input->_pGetTouchCountOverride([] { return 1; });
    // The second poll lifts the finger and hands input back.
    auto calls = std::make_shared<int>(0);
    platform::Ref<OverridableInput> inputRef(input);
    // GetTouch runs a copy of this function, so the counter is shared by pointer: read one takes
    // it from 0 to 1 and returns Began, read two falls through to Ended. A count held by value
    // would start at 0 in each copy.
    input->_pGetTouchOverride([touch, calls, inputRef](int) {
        if ((*calls)++ == 0) return touch;
        platform::Touch ended = touch;
        ended.phase = platform::TouchPhase::Ended;
        if (OverridableInput* owner = inputRef.Get()) {
            owner->_pGetTouchCountOverride(nullptr);
            owner->_pGetTouchOverride(nullptr);
        }
        return ended;
    });
}

}  // namespace VexloEngine
