/*
 * Gives small scene components their behaviour: most act once, when they wake or at their start-up
 * step, while the forwarder passes on every frame. Their effects go to application-wide settings
 * or to a static flag.
 */
#include "app/lifecycle/scene_helpers.h"

#include <string>

#include "app/statics_reset.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace VexloEngine {

void UpdateForwarder::Awake() {
    if (platform::Application::IsPlaying()) platform::Scenes::DontDestroyOnLoad(GetSceneObject());
}

void UpdateForwarder::Update() {
    // Calling an empty std::function would throw, so a forwarder without a function does nothing.
    if (OnUpdateFunction) OnUpdateFunction();
}

void UpdateForwarder::RegisterType() {
    platform::Types::Class<UpdateForwarder, platform::Behaviour>("VexloEngine.UpdateForwarder");
}

bool RunFromMain::_pDidRunFromMain() {
    // The warning is repeated at each question until a marker has woken.
    if (!_didRunFromMain) platform::Log::Warning(std::string(LOG_TAG) + "Did not run from Main");
    return _didRunFromMain;
}

void RunFromMain::Awake() {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    // The flag is static, so it stays set after the marker's object is gone, until ResetStatics
    // clears it.
    _didRunFromMain = true;
}

void RunFromMain::ResetStatics() { _didRunFromMain = false; }

void RunFromMain::RegisterType() { platform::Types::Class<RunFromMain, platform::Behaviour>("VexloEngine.RunFromMain"); }

// The enumerator's number is passed on as it is, so the enum values must match the platform's own.
// Changing the setting after this has no effect.
void SetScreenSleepTimeout::Awake() { platform::Application::SetSleepTimeout(static_cast<int>(_sleepTimeout)); }

void SetScreenSleepTimeout::RegisterType() {
    platform::Types::Enum<ESleepTimeout>("VexloEngine.SetScreenSleepTimeout+ESleepTimeout");
    platform::Types::Class<SetScreenSleepTimeout, platform::Behaviour>("VexloEngine.SetScreenSleepTimeout")
        .Field("_sleepTimeout", &SetScreenSleepTimeout::_sleepTimeout);
}

void ProjectGlobalSettings::OnStartInitialising() {
    _initState = InitialisationState::INITIALISING;
    Initialise();
    _initState = InitialisationState::FINISHED;
}

void ProjectGlobalSettings::Initialise() { platform::Application::SetTargetFrameRate(TARGET_FRAME_RATE); }

void ProjectGlobalSettings::RegisterType() {
    platform::Types::Class<ProjectGlobalSettings, platform::Behaviour>("VexloEngine.ProjectGlobalSettings");
}

}  // namespace VexloEngine
