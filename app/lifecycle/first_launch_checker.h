#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/prefs/prefs_value.h"
#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace VexloEngine {

// Decides once per run whether this is the application's first launch on the device, and
// remembers under "FLC_HDFL" that the first launch has happened. A persistent scene singleton
// placed in the first scene.
class FirstLaunchChecker : public platform::Behaviour, public InitialisationProxy::StateTarget {
public:
    static constexpr std::string_view LOG_TAG = "[FirstLaunchChecker] ";

    // Setting: a second key; when the storage holds it, the first launch counts as done.
    std::string _altCheckPrefsKey;

    // The decision of this run (made at the first ask when not made yet).
    static bool _pIsFirstLaunch();
    static void CheckSetFirstLaunchValue();
    static void SetFirstLaunchValue();

    void OnStartInitialising() override;

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool HasDoneFirstLaunch();
    static PrefsValue<bool> MakeHasDoneFirstLaunch();
    static void EnsureResetHook();

    inline static platform::Ref<FirstLaunchChecker> _instance;
    inline static std::optional<bool> _isFirstLaunch;
    inline static PrefsValue<bool> _hasDoneFirstLaunch = MakeHasDoneFirstLaunch();
    inline static bool _resetHookInstalled = false;

};

}  // namespace VexloEngine
