#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "foundation/easing/easing.h"
#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace platform {
class SceneObject;
}

namespace VexloEngine {

// Makes its object's scale pop up to _popScale and settle back to its scale at creation, once
// per trigger.
class ScalePopper : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[ScalePopper] ";
    using Action = std::function<void()>;

    float _popScale = 2.0f;
    float _popTime = 0.0f;
    float _unpopTime = 0.2f;
    Easing::EaseType _popEasing = Easing::EaseType::EaseInSine;
    Easing::EaseType _unpopEasing = Easing::EaseType::EaseInSine;

    // Restarts the pop; onEnd joins the callbacks that run once when it ends.
    void TriggerPop(Action onEnd = nullptr);
    void UpdatePop(float dt);

    // A new popper on obj that removes itself at the end of its pop, then calls onEndPop.
    static ScalePopper* Pop(platform::SceneObject* obj, float popScale, float popTime, float unpopTime,
                            Easing::EaseType popEasing, Easing::EaseType unpopEasing, Action onEndPop);

    bool _pIsPopping() const { return _isPopping; }
    float _pCurrentScale() const { return _currentScale; }

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Vector3 _baseScale = platform::Vector3::One();
    float _currentScale = 1.0f;
    float _popClock = 0.0f;
    bool _isPopping = false;
    std::vector<Action> _onNextPopEnd;
};

}  // namespace VexloEngine
