/*
 * Shows the configured first screen on the main flow as one step of start-up, unless showing is
 * disabled at that moment. Requests to disable are gathered in one shared object, built on first
 * use, which writes the combined result into the flag that the step reads.
 */
#include "presentation/screens/screen_flow_init.h"

#include "app/singletons/facades.h"
#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/types.h"
#include "presentation/screens/screen_base.h"
#include "presentation/screens/screen_facade.h"

namespace VexloEngine {

BooleanStateRequests& ScreenFlowInit::DisableAddRequests() {
    // The flag is cleared together with the requests; otherwise it could stay true with no request
    // left to withdraw.
    InstallResetHookOnce(_resetHookInstalled, [] {
        _disableAddRequests.reset();
        _isDisableAll = false;
    });
    if (!_disableAddRequests)
        _disableAddRequests = std::make_unique<BooleanStateRequests>([](bool state) { _isDisableAll = state; },
                                                                     [] { return _isDisableAll; }, false,
                                                                     BooleanStateRequests::ERequestField::SOURCE);
    return *_disableAddRequests;
}

void ScreenFlowInit::DisableAll(const BooleanStateRequests::Source& requester) {
    DisableAddRequests().RequestState(true, requester, 0, true);
}

void ScreenFlowInit::ReenableAll(const BooleanStateRequests::Source& requester) {
    DisableAddRequests().RequestState(false, requester, 0, true);
}

// The step finishes within this call and passes no completion callback, so start-up does not wait
// for the screen's tweens. The disabled state is read only here, so requests made later do not
// affect a step that has already run.
void ScreenFlowInit::startInitialising() {
    _currentState = InitialisationState::INITIALISING;
    if (!_isDisableAll) {
        if (ScreenFacade* facade = Facades<ScreenFacade>::Instance())
            facade->ShowScreen(_screenName, _doClearHistory, true, nullptr);
        else
            // Finishing anyway: a step left initialising would hold the whole start-up.
            platform::Log::Error(std::string(LOG_TAG) + "Screen Facade not found!");
    }
    _currentState = InitialisationState::FINISHED;
}

void ScreenFlowInit::RegisterType() {
    platform::Types::Class<ScreenFlowInit, InitialisationObject>("ScreenFlowInit")
        .Field("_screenName", &ScreenFlowInit::_screenName)
        .Field("_screenPrefabEditorOnly", &ScreenFlowInit::_screenPrefabEditorOnly)
        .Field("_doClearHistory", &ScreenFlowInit::_doClearHistory);
}

}  // namespace VexloEngine
