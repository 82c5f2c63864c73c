/*
 * Blocks UI input by disabling the current event system as long as a request stands. Requests go
 * to one shared BooleanStateRequests, which calls SetInputBlocked when the desired state and the
 * reading differ. They all want true against a default of false, so they cannot conflict.
 */
#include "app/switches/ui_input_blocker.h"

#include <string>

#include "app/statics_reset.h"
#include "platform/core/log.h"

namespace VexloEngine {

BooleanStateRequests& UIInputBlocker::BlockRequests() {
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    if (!_blockRequests)
        _blockRequests = std::make_unique<BooleanStateRequests>(&SetInputBlocked, &_pIsInputBlocked, false,
                                                                BooleanStateRequests::ERequestField::SOURCE);
    return *_blockRequests;
}

void UIInputBlocker::RequestInputBlocked(bool wantBlocked, const BooleanStateRequests::Source& requester,
                                         std::int32_t priority) {
    BlockRequests().RequestState(wantBlocked, requester, priority, true);
}

void UIInputBlocker::SetInputBlocked(bool wantBlocked) {
    if (wantBlocked) {
        platform::EventSystem* current = platform::EventSystem::Current();
        if (!current) {
            platform::Log::Error(std::string(LOG_TAG) + "SetInputBlocked: No current EventSystem");
            return;
        }
        // Remembered because a disabled system cannot be found through Current when input is
        // switched on again.
        _blockedEventSystem = current;
        current->SetEnabled(false);
        return;
    }
    platform::EventSystem* blocked = _blockedEventSystem.Get();
    if (!blocked) {
        platform::Log::Error(std::string(LOG_TAG) + "SetInputBlocked: No blocked EventSystem");
        return;
    }
    blocked->SetEnabled(true);
    _blockedEventSystem.Reset();
}

void UIInputBlocker::ResetStatics() {
    // Destroying the switch does not call its setter, so the event system is not enabled here.
    _blockRequests.reset();
    _blockedEventSystem.Reset();
}

}  // namespace VexloEngine
