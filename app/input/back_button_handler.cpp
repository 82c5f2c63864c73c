/*
 * Raises one static event when the Escape key goes down, unless a block request has switched the
 * key off. The first handler to wake registers itself as the shared instance, which
 * BlockBackButton looks up and Update checks. Listeners belong to the static event and not to the
 * instance, so they survive a handler's destruction; ResetStatics clears both.
 */
#include "app/input/back_button_handler.h"

#include <string>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/input/input.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

BackButtonHandler::DOnDeviceBackButtonPressed& BackButtonHandler::_pOnDeviceBackButtonPressed() {
    // Listeners may subscribe before a handler wakes, so the reset hook is requested here as well
    // as in Awake.
    EnsureResetHook();
    return _onDeviceBackButtonPressed;
}

void BackButtonHandler::BlockBackButton(bool wantBlocked, const BooleanStateRequests::Source& source) {
    BackButtonHandler* handler = _instance.Get();
    if (!handler) {
        platform::Log::Warning(std::string(LOG_TAG) + "BlockBackButton: No handler");
        return;
    }
    platform::Log::Info(std::string(LOG_TAG) + "BlockBackButton: " + platform::text::ToString(wantBlocked) + ", " +
                        source.ToString());
    handler->_backButtonDisableRequests->RequestState(wantBlocked, source, BooleanStateRequests::DEFAULT_PRIORITY,
                                                      true);
}

void BackButtonHandler::Awake() {
    EnsureResetHook();
    // A duplicate leaves before it creates its request object. BlockBackButton goes through
    // _instance, so it does not meet that null pointer.
    if (_instance && _instance.Get() != this) {
        platform::Log::Error(std::string(LOG_TAG) + "Instance already exists");
        platform::Object::Destroy(this);
        return;
    }
    _instance = this;
    _backButtonDisableRequests = std::make_unique<BooleanStateRequests>(
        [this](bool disabled) { _isBackButtonDisabled = disabled; }, [this] { return _isBackButtonDisabled; },
        false, BooleanStateRequests::ERequestField::SOURCE);
}

void BackButtonHandler::Update() {
    // A second copy waiting for its removal has no say over the key.
    if (_instance.Get() != this || _isBackButtonDisabled || !platform::Input::GetKeyDown(platform::KeyCode::Escape)) return;
    bool isHandled = false;
    _onDeviceBackButtonPressed.Raise(isHandled);
}

void BackButtonHandler::OnDestroy() {
    // Without this check, a duplicate being destroyed would unregister the live handler.
    if (_instance.Get() == this) _instance.Reset();
}

void BackButtonHandler::ResetStatics() {
    _instance.Reset();
    _onDeviceBackButtonPressed.Clear();
}

void BackButtonHandler::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

void BackButtonHandler::RegisterType() {
    platform::Types::Class<BackButtonHandler, platform::Behaviour>("BackButtonHandler");
}

}  // namespace VexloEngine
