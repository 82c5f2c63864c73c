/*
 * Answers whether this run is the first launch by reading a stored flag once and keeping the
 * result in a static for the rest of the run. The decision falls at the earliest of the
 * component's Awake, its start-up step or the first question. A first launch sets the stored flag
 * at once, so the next run reads it as done.
 */
#include "app/lifecycle/first_launch_checker.h"

#include "app/prefs/prefs_utils.h"
#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/prefs/prefs.h"

namespace VexloEngine {

PrefsValue<bool> FirstLaunchChecker::MakeHasDoneFirstLaunch() {
    return PrefsValue<bool>(
        "FLC_HDFL", [](const std::string& key, bool def) { return PrefsUtils::GetBool(key, def); },
        [](const std::string& key, bool value) { PrefsUtils::SetBool(key, value); }, false, false);
}

bool FirstLaunchChecker::_pIsFirstLaunch() {
    // A missing instance is only logged: the answer then rests on the stored flag alone, without
    // the second key.
    if (!_instance)
        platform::Log::Error(std::string(LOG_TAG) + "Missing singleton instance.  Please ensure placement in Main scene.");
    CheckSetFirstLaunchValue();
    return *_isFirstLaunch;
}

// The guard keeps the answer stable: deciding sets the stored flag, so deciding again in the same
// run would turn true into false.
void FirstLaunchChecker::CheckSetFirstLaunchValue() {
    if (!_isFirstLaunch) SetFirstLaunchValue();
}

void FirstLaunchChecker::SetFirstLaunchValue() {
    EnsureResetHook();
    if (HasDoneFirstLaunch()) {
        _isFirstLaunch = false;
    } else {
        _isFirstLaunch = true;
        _hasDoneFirstLaunch._pValue(true);
    }
}

// Only the presence of the second key counts, not its value. When that key alone decides,
// "FLC_HDFL" is not written, so later runs depend on the key still being there.
bool FirstLaunchChecker::HasDoneFirstLaunch() {
    if (_hasDoneFirstLaunch._pValue()) return true;
    return _instance && !_instance->_altCheckPrefsKey.empty() && platform::Prefs::HasKey(_instance->_altCheckPrefsKey);
}

void FirstLaunchChecker::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    CheckSetFirstLaunchValue();
    _initState = InitialisationState::FINISHED;
}

void FirstLaunchChecker::Awake() {
    EnsureResetHook();
    if (_instance && _instance.Get() != this) {
        platform::Log::Error(std::string(LOG_TAG) + "Instance already exists");
        platform::Object::Destroy(this);
        return;
    }
    // Must come before the decision, which reads the second key through _instance. A question
    // asked before this point is decided without that key, and its answer stands.
    _instance = this;
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    CheckSetFirstLaunchValue();
}

void FirstLaunchChecker::OnDestroy() {
    // A rejected duplicate stops here and leaves the real instance registered.
    if (_instance.Get() != this) return;
    _instance.Reset();
    // Makes "FLC_HDFL" durable.
    platform::Prefs::Save();
}

// The next question is decided afresh from storage, so after a first launch it answers false.
void FirstLaunchChecker::ResetStatics() {
    _instance.Reset();
    _isFirstLaunch.reset();
    _hasDoneFirstLaunch = MakeHasDoneFirstLaunch();
}

void FirstLaunchChecker::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

void FirstLaunchChecker::RegisterType() {
    platform::Types::Class<FirstLaunchChecker, platform::Behaviour>("VexloEngine.FirstLaunchChecker")
        .Field("_altCheckPrefsKey", &FirstLaunchChecker::_altCheckPrefsKey);
}

}  // namespace VexloEngine
