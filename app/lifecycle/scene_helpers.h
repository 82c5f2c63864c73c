#pragma once
#include <functional>
#include <string_view>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"

namespace VexloEngine {

// Calls OnUpdateFunction every frame; its (root) object survives scene loads.
class UpdateForwarder : public platform::Behaviour {
public:
    std::function<void()> OnUpdateFunction;

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
};

// A marker placed in the main scene: tells whether the application was started from it.
class RunFromMain : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[RunFromMain] ";

    // Warns when no marker was made.
    static bool _pDidRunFromMain();

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;

private:
    inline static bool _didRunFromMain = false;
    inline static bool _resetHookInstalled = false;
};

// Sets the device's screen sleep timeout when it is created.
class SetScreenSleepTimeout : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[SetScreenSleepTimeout] ";
    PLATFORM_NESTED_ENUM(ESleepTimeout, NEVER_SLEEP = -1, SYSTEM_SETTING = -2);

    // Setting.
    ESleepTimeout _sleepTimeout = ESleepTimeout::SYSTEM_SETTING;

    static void RegisterType();

protected:
    void Awake() override;
};

// A start-up target that sets the target frame rate.
class ProjectGlobalSettings : public platform::Behaviour, public InitialisationProxy::StateTarget {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[ProjectGlobalSettings] ";
    static constexpr int TARGET_FRAME_RATE = 300;

    void OnStartInitialising() override;
    void Initialise();

    static void RegisterType();
};

}  // namespace VexloEngine
