/*
 * Runs a start-up step that has no work to wait for: both initialising calls put the state to
 * FINISHED, which also marks checks as ready. State and start time are static, so all instances
 * share them until a reset.
 */
#include "online/internet_check_facade.h"

#include "app/statics_reset.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/types.h"

namespace VexloEngine {

void InternetCheckFacade::Awake() {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
}

void InternetCheckFacade::RequestInternetCheck(const std::function<void(bool)>& onResult) {
    // The callback runs before this returns, so callers must be ready for it; an empty one is
    // ignored.
    if (onResult) onResult(false);
}

void InternetCheckFacade::OnStartInitialising() {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _startTime = platform::Time::RealtimeSinceStartup();
    _initState = InitialisationState::FINISHED;
}

InitialisationState InternetCheckFacade::OnUpdateInitialising() {
    _initState = InitialisationState::FINISHED;
    return _initState;
}

void InternetCheckFacade::ResetStatics() {
    _initState = InitialisationState::WAITING_TO_START;
    _startTime = 0.0f;
}

void InternetCheckFacade::RegisterType() {
    platform::Types::Class<InternetCheckFacade, platform::Behaviour>("VexloEngine.InternetCheckFacade")
        .Field("_timeout", &InternetCheckFacade::_timeout);
}

}  // namespace VexloEngine
