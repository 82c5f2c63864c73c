#pragma once
#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace VexloEngine {

// Runs routines on behalf of other objects, so that they outlive the object that asked for them.
// Never made on demand: scene data places it.
class CorountineHelper : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[CorountineHelper] ";

    static CorountineHelper* _pInstance() { return _instance.Get(); }
    static bool _pExists() { return static_cast<bool>(_instance); }

    // Starts the routine on the helper.
    platform::CoroutineHandle BeginCoroutine(platform::Coroutine routine);

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    inline static platform::Ref<CorountineHelper> _instance;
    inline static bool _resetHookInstalled = false;
};

class ProjectExtensions {
public:
    static constexpr std::string_view LOG_TAG = "[ProjectExtensions] ";

    // Calls action after delay seconds of real time, never inside this call; the routine runs
    // on targ and ends with it.
    static platform::CoroutineHandle DoWithDelay(platform::Behaviour* targ, std::function<void()> action, float delay);

    // targ with the given components replaced.
    static platform::Vector3 Set(platform::Vector3 targ, std::optional<float> x = std::nullopt,
                                 std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);
    static platform::Vector2 Set(platform::Vector2 targ, std::optional<float> x = std::nullopt,
                                 std::optional<float> y = std::nullopt);
};

}  // namespace VexloEngine
