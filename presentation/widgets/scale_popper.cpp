/*
 * Drives a scale pop from a clock: Awake stores the object's scale, TriggerPop restarts the clock,
 * and UpdatePop turns it into a factor on the stored scale. The factor is written on each update,
 * also when no pop runs, so other changes to the local scale are overwritten. Pop adds a popper
 * that goes away after one use.
 */
#include "presentation/widgets/scale_popper.h"

#include <utility>

#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"

namespace VexloEngine {

void ScalePopper::Awake() { _baseScale = GetTransform()->LocalScale(); }

void ScalePopper::Update() { UpdatePop(platform::Time::DeltaTime()); }

void ScalePopper::TriggerPop(Action onEnd) {
    _isPopping = true;
    _popClock = 0.0f;
    // Callbacks queued by earlier triggers stay, so a restarted pop still owes them their call.
    if (onEnd) _onNextPopEnd.push_back(std::move(onEnd));
}

void ScalePopper::UpdatePop(float dt) {
    float factor = 1.0f;
    if (_isPopping) {
        _popClock += dt;
        const float settling = _popClock - _popTime;
        if (_popClock < _popTime) {
            factor = Easing::Ease(_popEasing, _popClock, _popTime, 1.0f, _popScale);
        } else if (settling < _unpopTime) {
            factor = Easing::Ease(_unpopEasing, settling, _unpopTime, _popScale, 1.0f);
        } else {
            // Ends on time rather than on the curve's value: some curves never come back to 1.
            _isPopping = false;
            // The queue is emptied before the calls, so a callback may trigger again: its new
            // callback waits for the next pop.
            std::vector<Action> callbacks = std::exchange(_onNextPopEnd, {});
            for (const Action& callback : callbacks) callback();
        }
        // Curves can overshoot, so the factor is held between 1 and _popScale.
        if (factor < 1.0f) factor = 1.0f;
        if (factor > _popScale) factor = _popScale;
    }
    _currentScale = factor;
    GetTransform()->SetLocalScale(_baseScale * factor);
}

ScalePopper* ScalePopper::Pop(platform::SceneObject* obj, float popScale, float popTime, float unpopTime,
                              Easing::EaseType popEasing, Easing::EaseType unpopEasing, Action onEndPop) {
    if (!obj) return nullptr;
    auto* popper = obj->AddComponent<ScalePopper>();
    popper->_popScale = popScale;
    popper->_popTime = popTime;
    popper->_unpopTime = unpopTime;
    popper->_popEasing = popEasing;
    popper->_unpopEasing = unpopEasing;
    popper->TriggerPop([popper, onEndPop = std::move(onEndPop)] {
        // UpdatePop still writes the scale after its callbacks return, so it relies on Destroy not
        // taking effect at once.
        platform::Object::Destroy(popper);
        if (onEndPop) onEndPop();
    });
    return popper;
}

void ScalePopper::RegisterType() {
    platform::Types::Class<ScalePopper, platform::Behaviour>("VexloEngine.ScalePopper")
        .Field("_popScale", &ScalePopper::_popScale)
        .Field("_popTime", &ScalePopper::_popTime)
        .Field("_unpopTime", &ScalePopper::_unpopTime)
        .Field("_popEasing", &ScalePopper::_popEasing)
        .Field("_unpopEasing", &ScalePopper::_unpopEasing);
}

}  // namespace VexloEngine
