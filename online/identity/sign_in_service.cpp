/*
 * Keeps a sign-in's state in step with the platform's signed-in flag. Initialize and SignIn start
 * asynchronous steps of the concrete service, and when a step completes the flag, not a result
 * value, decides the new state. Between steps, reading the state refreshes it from the flag. A key
 * in the save store remembers a signed-in user, and Initialize uses it to sign in again.
 */
#include "online/identity/sign_in_service.h"

#include "platform/core/log.h"
#include "save/save_data_facade.h"

namespace VexloEngine {

std::string_view SignInService::StateName(ESignInState state) {
    switch (state) {
        case ESignInState::NULL_: return "NULL";
        case ESignInState::SIGNED_IN: return "SIGNED_IN";
        case ESignInState::SIGNED_OUT: return "SIGNED_OUT";
        case ESignInState::SIGNING_IN: return "SIGNING_IN";
        case ESignInState::SIGNING_OUT: return "SIGNING_OUT";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "UNKNOWN";
}

void SignInService::SetSignedInOrOut() {
    const ESignInState before = _signInState;
    _signInState = _pIsSignedIn() ? ESignInState::SIGNED_IN : ESignInState::SIGNED_OUT;
    // The new state is stored first, so handlers that read it see the new value. A failed sign-in
    // raises the event too, as SIGNING_IN becomes SIGNED_OUT.
    if (_signInState != before) _OnSignInStateChanged.Raise();
}

SignInService::ESignInState SignInService::_pSignInState() {
    // A plain read can therefore raise the change event.
    if (_signInState != ESignInState::SIGNING_IN && _signInState != ESignInState::SIGNING_OUT) SetSignedInOrOut();
    return _signInState;
}

bool SignInService::_pIsBusy() {
    const ESignInState state = _pSignInState();
    return state == ESignInState::SIGNING_IN || state == ESignInState::SIGNING_OUT;
}

bool SignInService::_pCanSignIn() { return _pSignInState() == ESignInState::SIGNED_OUT; }

bool SignInService::_pCanSignOut() {
    return _pSignInState() == ESignInState::SIGNED_IN && SupportsFeature(SIGN_OUT);
}

// Only the key's presence counts, since signing out deletes it instead of storing false.
bool SignInService::_pWasSignedIn() const { return SaveDataFacade::HasKey(_pSignedInStateSaveKey()); }

void SignInService::Initialize(std::function<void()> onComplete) {
    _onSave = platform::ScopedSubscription(SaveDataFacade::_pOnSave(), [this] { SaveSignedInState(); });
    std::weak_ptr<bool> alive = _alive;
    _Initialize([this, alive, onComplete = std::move(onComplete)] {
        // Once the service is destroyed the captured pointer must not be used; onComplete is then
        // dropped.
        if (alive.expired()) return;
        SetSignedInOrOut();
        if (_pWasSignedIn() && _signInState == ESignInState::SIGNED_OUT)
            SignIn(true, onComplete);
        else if (onComplete)
            onComplete();
    });
}

void SignInService::SignIn(bool isAutoSignIn, std::function<void()> onComplete) {
    // Tests the stored state without refreshing it, so a new service still at NULL_ is refused
    // until Initialize or a state read has settled it. A refused call still completes, so the
    // caller is not left waiting.
    if (_signInState != ESignInState::SIGNED_OUT) {
        LogUnexpectedState();
        if (onComplete) onComplete();
        return;
    }
    _signInState = ESignInState::SIGNING_IN;
    std::weak_ptr<bool> alive = _alive;
    _SignIn(isAutoSignIn, [this, alive, onComplete = std::move(onComplete)] {
        if (alive.expired()) return;
        SetSignedInOrOut();
        if (onComplete) onComplete();
    });
}

void SignInService::SignOut() {
    if (_signInState != ESignInState::SIGNED_IN) {
        LogUnexpectedState();
        return;
    }
    _signInState = ESignInState::SIGNING_OUT;
    _SignOut();
    // _SignOut has no callback, so the flag is read as soon as it returns; if it is still set, the
    // state goes back to SIGNED_IN.
    SetSignedInOrOut();
}

void SignInService::SaveSignedInState() {
    if (_pIsSignedIn())
        SaveDataFacade::SetBool(_pSignedInStateSaveKey(), true);
    else
        SaveDataFacade::DeleteKey(_pSignedInStateSaveKey());
}

void SignInService::LogUnexpectedState() const {
    platform::Log::Error(LOG_TAG() + "SignIn: Unexpected sign in state:" + std::string(StateName(_signInState)));
}

}  // namespace VexloEngine
