/*
 * Keeps the Facebook session in one static state: the backend, the access token, the profile and
 * the friends list. One of four moments (Awake, Start, the start-up step or a manual call) adopts
 * the backend and starts the SDK; Login then fetches the token and can go on to refresh profile
 * and friends. The start, login and refresh calls pass through SdkCallTimeout::Guard together with
 * the arguments to use when no answer comes in time. The scene component mainly supplies settings,
 * and defaults apply when there is none.
 */
#include "online/social/facebook_facade.h"

#include <tuple>

#include "app/statics_reset.h"
#include "foundation/json/extensions_json.h"
#include "online/identity/user_tracking_facade.h"
#include "online/social/facebook_backend_sdk.h"
#include "online/social/sdk_call_timeout.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

// Everything that ResetStatics clears in one assignment. A null pointer or an empty optional means
// not fetched, whereas a friends list without entries is a valid answer.
struct FacebookFacade::StaticState {
    platform::Ref<FacebookFacade> instance;
    std::shared_ptr<IFacebookBackend> backend;
    std::optional<std::string> accessToken;
    std::optional<std::string> userId;
    JsonNodePtr userInfo;
    std::optional<std::vector<std::string>> friends;
    platform::ScopedSubscription consentChanged;
};

namespace {

// Lies outside StaticState, so a reset leaves it set and the hook stays marked as installed.
bool s_resetHookInstalled = false;

}  // namespace

// Built at first use and kept from then on: a reset replaces the contents and not the object, so
// references to it stay valid.
FacebookFacade::StaticState& FacebookFacade::State() {
    static std::unique_ptr<StaticState> state;
    if (!state) {
        InstallResetHookOnce(s_resetHookInstalled, &ResetStatics);
        state = std::make_unique<StaticState>();
    }
    return *state;
}

void FacebookFacade::ResetStatics() {
    StaticState& state = State();
    // Backend, session data and consent listener go together. A login still under way then finds
    // no backend when it ends and records no token.
    state = StaticState();
}

FacebookFacade* FacebookFacade::_pInstance() { return State().instance.Get(); }
// True as soon as a backend is adopted, which is before the SDK has finished starting. CheckInit
// relies on this to refuse a second start in the meantime.
bool FacebookFacade::_pIsInitialised() { return State().backend != nullptr; }

bool FacebookFacade::_pIsLoggedIn() {
    const auto& backend = State().backend;
    return backend && backend->_pIsLoggedIn();
}

const std::optional<std::string>& FacebookFacade::_pAccessToken() { return State().accessToken; }
const std::optional<std::string>& FacebookFacade::_pUserId() { return State().userId; }
bool FacebookFacade::_pIsUserInfoValid() { return State().userInfo != nullptr; }
bool FacebookFacade::_pIsFriendsListValid() { return State().friends.has_value(); }
const std::optional<std::vector<std::string>>& FacebookFacade::_pFriendsList() { return State().friends; }

// 0 stands both for no list and for an empty one; _pIsFriendsListValid tells them apart.
int FacebookFacade::_pFriendsCount() {
    const auto& friends = State().friends;
    return friends ? static_cast<int>(friends->size()) : 0;
}

// The comma goes in once there is text before it: "12" and "34" give "12,34".
std::string FacebookFacade::_pFriendsListCsv() {
    std::string csv;
    if (const auto& friends = State().friends)
        for (const std::string& id : *friends) csv += (csv.empty() ? "" : ",") + id;
    return csv;
}

std::vector<std::string> FacebookFacade::_pExtendedPermissions() {
    const FacebookFacade* instance = _pInstance();
    return instance ? instance->_extendedPermissions : std::vector<std::string>();
}

bool FacebookFacade::_pInitAdvertiserTrackingEnabled() {
    const FacebookFacade* instance = _pInstance();
    return instance && instance->_initAdvertiserTrackingEnabled;
}

float FacebookFacade::_pSdkTimeoutSecs() {
    const FacebookFacade* instance = _pInstance();
    return instance ? instance->_sdkTimeoutSecs : DEFAULT_SDK_TIMEOUT_SECS;
}

std::string FacebookFacade::GetUserInfo(std::string_view key, const std::string& defaultValue) {
    const JsonNodePtr member = Extensions::TryGet(State().userInfo, key, JsonType::String);
    return member ? std::string(member->GetString()) : defaultValue;
}

void FacebookFacade::ManualInitialize(std::function<void()> onComplete) {
    // CheckInit gets a copy of onComplete, so it is still usable below. A refused start completes
    // as well, and the caller is not left waiting.
    if (CheckInit(EInitializeType::MANUAL, onComplete)) return;
    platform::Log::Error(Tagged("ManualInitialize: Invalid manual init"));
    if (onComplete) onComplete();
}

void FacebookFacade::InitFacade(std::shared_ptr<IFacebookBackend> backend) {
    StaticState& state = State();
    // The first backend stays and a second is refused; ForgetBackend has to clear the place before
    // another can be adopted.
    if (state.backend) {
        platform::Log::Error(Tagged("InitFacade: Already initialized"));
        return;
    }
    if (!backend) {
        platform::Log::Error(Tagged("InitFacade: Must specify backend"));
        return;
    }
    // Stored before InitBackend runs, so the facade already counts as initialised if the backend
    // calls into it.
    state.backend = std::move(backend);
    state.backend->InitBackend();
}

// Acts only for the backend in use, so a late call for one that is no longer held changes nothing.
// Token, profile and friends stay as they are.
void FacebookFacade::ForgetBackend(const IFacebookBackend* backend) {
    StaticState& state = State();
    if (!backend || state.backend.get() != backend) return;
    state.backend.reset();
    // Otherwise the next consent change would find no backend and log an error.
    state.consentChanged.Reset();
}

// When this gives null, onComplete has already been dealt with and the caller just returns.
// Otherwise the shared pointer keeps the backend alive during the caller's call, even if the state
// lets go of it.
std::shared_ptr<IFacebookBackend> FacebookFacade::BackendOrComplete(const std::function<void()>& onComplete) {
    std::shared_ptr<IFacebookBackend> backend = State().backend;
    if (!backend) {
        platform::Log::Error(Tagged("No backend"));
        if (onComplete) onComplete();
    }
    return backend;
}

// Starts the SDK if the moment is the one the instance is set to; without an instance only MANUAL
// is accepted. For an instance set to START, the call from Awake gives false and the one from
// Start goes ahead. False also means that onComplete will not be called from here.
bool FacebookFacade::CheckInit(EInitializeType moment, std::function<void()> onComplete) {
    if (_pIsInitialised()) return false;
    const FacebookFacade* instance = _pInstance();
    if (instance ? moment != instance->_initType : moment != EInitializeType::MANUAL) return false;
    Initialise(std::move(onComplete));
    return true;
}

void FacebookFacade::Initialise(std::function<void()> onComplete) {
    // Has to come first, since InitFacebook takes the backend from the static state.
    InitFacade(std::make_shared<FacebookBackend_FacebookSDK>());
    InitFacebook(std::move(onComplete));
}

void FacebookFacade::InitFacebook(std::function<void()> onComplete) {
    // Tracking is set once the start has ended, in success, failure or timeout, and before
    // onComplete, so the caller finds that step done.
    std::function<void()> then = [onComplete = std::move(onComplete)] {
        InitAdvertiserTrackingEnabled();
        if (onComplete) onComplete();
    };
    const std::shared_ptr<IFacebookBackend> backend = State().backend;
    if (!backend) {
        platform::Log::Error(Tagged("InitFacebook: No backend"));
        then();
        return;
    }
    backend->InitFacebook(
        SdkCallTimeout::Guard(Tagged("InitFacebook"), _pSdkTimeoutSecs(), std::move(then), std::tuple<>()));
}

void FacebookFacade::InitAdvertiserTrackingEnabled() {
    StaticState& state = State();
    if (!state.backend) {
        platform::Log::Error(Tagged("InitAdvertiserTrackingEnabled: No backend"));
        return;
    }
    bool enabled = _pInitAdvertiserTrackingEnabled();
    // The scene setting counts only while the user has not decided: if it is true and consent was
    // refused, false is sent.
    if (UserTrackingFacade::_pIsUserConsentDetermined()) enabled = UserTrackingFacade::_pIsUserConsentGiven();
    state.consentChanged = platform::ScopedSubscription(UserTrackingFacade::_OnUserConsentStateChanged(),
                                                        [] { OnUserConsentStateChanged(); });
    state.backend->SetAdvertiserTrackingEnabled(enabled);
}

void FacebookFacade::OnUserConsentStateChanged() {
    const std::shared_ptr<IFacebookBackend> backend = State().backend;
    if (!backend) {
        platform::Log::Error(Tagged("OnUserConsentStateChanged: No backend"));
        return;
    }
    // Consent alone decides here; after a change the scene setting has no more say.
    backend->SetAdvertiserTrackingEnabled(UserTrackingFacade::_pIsUserConsentGiven());
}

// Works in stages: the login, then the profile, then the friends, with onComplete handed to the
// last stage wanted. A failed refresh does not stop the chain. The outcome is not passed on, so
// callers ask _pIsLoggedIn.
void FacebookFacade::Login(std::function<void()> onComplete, bool isRefreshUserInfo, bool isRefreshFriends) {
    const std::shared_ptr<IFacebookBackend> backend = BackendOrComplete(onComplete);
    if (!backend) return;
    std::function<void(bool)> ended = [onComplete = std::move(onComplete), isRefreshUserInfo,
                                       isRefreshFriends](bool answered) {
        StaticState& state = State();
        // Reads the backend afresh, since it may have been dropped while the login was open. This
        // happens before the outcome is checked, so a failed login replaces the old token too.
        state.accessToken = state.backend ? state.backend->_pAccessToken() : std::nullopt;
        if (!answered || !_pIsLoggedIn()) {
            platform::Log::Warning(Tagged("Login failed"));
            if (onComplete) onComplete();
            return;
        }
        std::function<void()> refreshFriends = [onComplete, isRefreshFriends] {
            if (isRefreshFriends)
                RefreshFriends(onComplete);
            else if (onComplete)
                onComplete();
        };
        if (isRefreshUserInfo)
            RefreshUserInfo(refreshFriends);
        else
            refreshFriends();
    };
    // The tuple supplies answered = false when time runs out, and the wrapper below supplies true
    // when the backend completes. A timeout therefore counts as a failed login even if the backend
    // reports a user.
    auto guarded = SdkCallTimeout::Guard(Tagged("Login"), _pSdkTimeoutSecs(), std::move(ended), std::tuple<bool>(false));
    backend->Login(_pExtendedPermissions(), [guarded] { guarded(true); });
}

void FacebookFacade::Logout() {
    StaticState& state = State();
    // Local data is cleared first and whether or not there is a backend, so the old user's profile
    // cannot be read after a logout that ends in the error below.
    state.accessToken.reset();
    state.userId.reset();
    state.userInfo.reset();
    state.friends.reset();
    if (!state.backend) {
        platform::Log::Error(Tagged("No backend"));
        return;
    }
    state.backend->Logout();
}

void FacebookFacade::Share(const std::string& name, const std::string& caption, const std::string& summary,
                           const std::string& url, const std::string& image, std::function<void(bool)> callback) {
    const std::shared_ptr<IFacebookBackend> backend = State().backend;
    if (!backend) {
        // Being called too early is only a warning, and the caller learns of it as false.
        platform::Log::Warning("Initialise Facebook facade before sharing.");
        if (callback) callback(false);
        return;
    }
    backend->Share(name, caption, summary, url, image, std::move(callback));
}

void FacebookFacade::Invite(const std::string& title, const std::string& message, std::function<void(bool)> callback) {
    const std::shared_ptr<IFacebookBackend> backend = State().backend;
    if (!backend) {
        platform::Log::Warning("Initialise Facebook facade before inviting.");
        if (callback) callback(false);
        return;
    }
    backend->Invite(title, message, std::move(callback));
}

void FacebookFacade::RefreshUserInfo(std::function<void()> onComplete) {
    // Cleared before the request, so a failed refresh leaves no profile instead of an outdated
    // one. The user id keeps its value until an answer with data arrives.
    State().userInfo.reset();
    const std::shared_ptr<IFacebookBackend> backend = BackendOrComplete(onComplete);
    if (!backend) return;
    std::function<void(JsonNodePtr)> answered = [onComplete = std::move(onComplete)](JsonNodePtr answer) {
        // The error is looked for first. A timeout takes this path too, with the text "no answer".
        if (const JsonNodePtr error = Extensions::TryGet(answer, "error")) {
            platform::Log::Error(std::string(error->GetString()));
        } else if (const JsonNodePtr data = Extensions::TryGet(answer, "data")) {
            StaticState& now = State();
            now.userInfo = data;
            const JsonNodePtr id = Extensions::TryGet(data, "id", JsonType::String);
            // A profile without an id text is still kept as valid; the user id is then set but
            // empty, which differs from having none.
            now.userId = id ? std::string(id->GetString()) : std::string();
        } else {
            platform::Log::Warning(Tagged("Unexpected response data"));
        }
        if (onComplete) onComplete();
    };
    backend->GetUserInfo(SdkCallTimeout::Guard(Tagged("RefreshUserInfo"), _pSdkTimeoutSecs(), std::move(answered),
                                               std::tuple<JsonNodePtr>(FacebookErrorAnswer("no answer"))));
}

void FacebookFacade::RefreshFriends(std::function<void()> onComplete) {
    // As with the profile, no old list survives a failed refresh.
    State().friends.reset();
    const std::shared_ptr<IFacebookBackend> backend = BackendOrComplete(onComplete);
    if (!backend) return;
    std::function<void(JsonNodePtr)> answered = [onComplete = std::move(onComplete)](JsonNodePtr answer) {
        const JsonNodePtr data = Extensions::TryGet(answer, "data");
        // An error wins over data. Only the last branch sets the list, and one without entries
        // still counts as valid.
        if (const JsonNodePtr error = Extensions::TryGet(answer, "error")) {
            platform::Log::Error(std::string(error->GetString()));
        } else if (!data) {
            platform::Log::Warning(Tagged("Unexpected response data"));
        } else if (!data->IsArray()) {
            platform::Log::Warning(Tagged("Unexpected friends data"));
        } else {
            std::vector<std::string> friends;
            const auto& elements = data->Elements();
            for (std::size_t i = 0; i < elements.size(); ++i) {
                // Elements that are not texts are left out and logged by index: "7", a number and
                // "9" give a list of two and a warning for friend[1].
                if (elements[i] && elements[i]->GetJsonType() == JsonType::String)
                    friends.emplace_back(elements[i]->GetString());
                else
                    platform::Log::Warning(Tagged("Not adding friend[" +
                                                  platform::text::ToString(static_cast<int64_t>(i)) + "]"));
            }
            State().friends = std::move(friends);
        }
        if (onComplete) onComplete();
    };
    backend->GetFriends(SdkCallTimeout::Guard(Tagged("RefreshFriends"), _pSdkTimeoutSecs(), std::move(answered),
                                              std::tuple<JsonNodePtr>(FacebookErrorAnswer("no answer"))));
}

void FacebookFacade::SetAdvertiserTrackingEnabled(bool enabled) {
    const std::shared_ptr<IFacebookBackend> backend = State().backend;
    if (!backend) {
        platform::Log::Error(Tagged("No backend"));
        return;
    }
    backend->SetAdvertiserTrackingEnabled(enabled);
}

void FacebookFacade::OnStartInitialising() {
    // Set before CheckInit because the completion may run inside that call. Set afterwards, it
    // would overwrite FINISHED and the step would not end.
    _initState = InitialisationState::INITIALISING;
    // The component may be destroyed while the SDK starts, so the completion holds a Ref and
    // checks it instead of using this.
    platform::Ref<FacebookFacade> self(this);
    const bool started = CheckInit(EInitializeType::INIT_FACADE, [self] {
        if (FacebookFacade* facade = self.Get()) facade->_initState = InitialisationState::FINISHED;
    });
    // There is nothing to wait for: a backend is already adopted, or the instance is set to
    // another moment.
    if (!started) _initState = InitialisationState::FINISHED;
}

void FacebookFacade::Awake() {
    StaticState& state = State();
    // The first instance stays and a newcomer removes itself before it can start anything.
    if (state.instance && state.instance.Get() != this) {
        platform::Log::Error(Tagged("Singleton instance already exists"));
        platform::Object::Destroy(this);
        return;
    }
    // Has to precede CheckInit, which reads the chosen moment from the registered instance and
    // without one would refuse AWAKE.
    state.instance = this;
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    CheckInit(EInitializeType::AWAKE, {});
}

void FacebookFacade::Start() {
    // Keeps a duplicate that Awake turned away from starting the SDK, should its Start still run.
    if (_pInstance() == this) CheckInit(EInitializeType::START, {});
}

void FacebookFacade::OnDestroy() {
    StaticState& state = State();
    // A duplicate's end must not unregister the live instance. Backend and session data outlast
    // the component, so a later instance finds the facade already initialised.
    if (state.instance.Get() == this) state.instance.Reset();
}

void FacebookFacade::RegisterType() {
    // The registered names are separate strings, so renaming a member does not change the name its
    // field is known by.
    platform::Types::Class<FacebookFacade, platform::Behaviour>("VexloEngine.FacebookFacade")
        .Field("_initType", &FacebookFacade::_initType)
        .Field("_extendedPermissions", &FacebookFacade::_extendedPermissions)
        .Field("_initAdvertiserTrackingEnabled", &FacebookFacade::_initAdvertiserTrackingEnabled)
        .Field("_sdkTimeoutSecs", &FacebookFacade::_sdkTimeoutSecs);
}

}  // namespace VexloEngine
