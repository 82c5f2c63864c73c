/*
 * Ties routines to a chosen owner, either the shared helper or a target passed in, so that the
 * owner's life decides how long they run. It also holds vector functions that replace single
 * components.
 */
#include "app/lifecycle/routine_helpers.h"

#include <string>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/types.h"

namespace VexloEngine {

platform::CoroutineHandle CorountineHelper::BeginCoroutine(platform::Coroutine routine) {
    return StartCoroutine(std::move(routine));
}

void CorountineHelper::Awake() {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    // The first helper to wake stays the instance; a later one is kept as a component but not
    // registered.
    if (!_instance) _instance = this;
}

void CorountineHelper::OnDestroy() {
    // A second helper going away leaves the first in place.
    if (_instance.Get() == this) _instance.Reset();
}

void CorountineHelper::ResetStatics() { _instance.Reset(); }

void CorountineHelper::RegisterType() {
    platform::Types::Class<CorountineHelper, platform::Behaviour>("VexloEngine.CorountineHelper");
}

namespace {
// The parameters are taken by value so that the routine holds its own copies; the caller's action
// may be gone by the time the wait ends.
platform::Coroutine DelayedCall(std::function<void()> action, float delay) {
    co_await platform::WaitForSecondsRealtime(delay);
    if (action) action();
}
}  // namespace

platform::CoroutineHandle ProjectExtensions::DoWithDelay(platform::Behaviour* targ, std::function<void()> action,
                                                         float delay) {
    // Without a target there is nothing to run the routine on: the action is dropped and an empty
    // handle returned.
    if (!targ) {
        platform::Log::Error(std::string(LOG_TAG) + "DoWithDelay: No target");
        return {};
    }
    return targ->StartCoroutine(DelayedCall(std::move(action), delay));
}

platform::Vector3 ProjectExtensions::Set(platform::Vector3 targ, std::optional<float> x, std::optional<float> y,
                                         std::optional<float> z) {
    // A given zero counts as a replacement: x = 0 turns (1, 2, 3) into (0, 2, 3).
    return platform::Vector3(x.value_or(targ.x), y.value_or(targ.y), z.value_or(targ.z));
}

platform::Vector2 ProjectExtensions::Set(platform::Vector2 targ, std::optional<float> x, std::optional<float> y) {
    return platform::Vector2(x.value_or(targ.x), y.value_or(targ.y));
}

}  // namespace VexloEngine
