#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "foundation/json/json_node.h"
#include "online/social/facebook_backend.h"
#include "platform/core/component.h"

namespace VexloEngine {

// Everything Facebook in one place: starts the SDK at the configured moment, logs in with the
// configured permissions, fetches profile and friends, and keeps the SDK's advertiser tracking
// in line with the user's tracking consent. The work is done by a backend; the facade makes the
// SDK backend for itself when it initialises. A persistent singleton component whose state is
// static, so the static calls work with or without the component. Every SDK call gives up after
// _sdkTimeoutSecs, so no completion waits for ever.
class FacebookFacade : public platform::Behaviour, public InitialisationProxy::StateTarget {
public:
    static constexpr std::string_view LOG_TAG = "[FacebookFacade] ";
    static constexpr float DEFAULT_SDK_TIMEOUT_SECS = 10.0f;

    // Settings (scene data).
    EInitializeType _initType = EInitializeType::START;
    std::vector<std::string> _extendedPermissions;
    // Advertiser tracking while the user's consent is not determined.
    bool _initAdvertiserTrackingEnabled = false;
    // How long an SDK call may take to answer; 0 or less waits without limit.
    float _sdkTimeoutSecs = DEFAULT_SDK_TIMEOUT_SECS;

    static FacebookFacade* _pInstance();
    // A backend has been adopted.
    static bool _pIsInitialised();
    static bool _pIsLoggedIn();
    static const std::optional<std::string>& _pAccessToken();
    static const std::optional<std::string>& _pUserId();
    static bool _pIsUserInfoValid();
    static std::string _pUserName() { return GetUserInfo("name", "no user"); }
    static bool _pIsFriendsListValid();
    static const std::optional<std::vector<std::string>>& _pFriendsList();
    static int _pFriendsCount();
    static std::string _pFriendsListCsv();
    static std::vector<std::string> _pExtendedPermissions();
    static bool _pInitAdvertiserTrackingEnabled();
    static float _pSdkTimeoutSecs();

    // The profile's text member under the key, else the default.
    static std::string GetUserInfo(std::string_view key, const std::string& defaultValue);
    static void ManualInitialize(std::function<void()> onComplete);
    // Adopts a backend, once per run.
    static void InitFacade(std::shared_ptr<IFacebookBackend> backend);
    // A backend that is going away: the facade is uninitialised again if it was adopted.
    static void ForgetBackend(const IFacebookBackend* backend);
    static void Login(std::function<void()> onComplete, bool isRefreshUserInfo, bool isRefreshFriends);
    // Logs out and forgets the token, the id, the profile and the friends.
    static void Logout();
    static void Share(const std::string& name, const std::string& caption, const std::string& summary,
                      const std::string& url, const std::string& image, std::function<void(bool)> callback);
    static void Invite(const std::string& title, const std::string& message, std::function<void(bool)> callback);
    static void RefreshUserInfo(std::function<void()> onComplete);
    static void RefreshFriends(std::function<void()> onComplete);
    static void SetAdvertiserTrackingEnabled(bool enabled);
    // Initialises when the asking moment is the live component's _initType (only MANUAL without
    // a component) and nothing is adopted yet; answers whether it did.
    static bool CheckInit(EInitializeType moment, std::function<void()> onComplete);

    void OnStartInitialising() override;

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct StaticState;
    static StaticState& State();
    // The adopted backend; without one, logs that and runs the completion.
    static std::shared_ptr<IFacebookBackend> BackendOrComplete(const std::function<void()>& onComplete);
    static void Initialise(std::function<void()> onComplete);
    static void InitFacebook(std::function<void()> onComplete);
    static void InitAdvertiserTrackingEnabled();
    static void OnUserConsentStateChanged();
    static std::string Tagged(std::string_view message) { return std::string(LOG_TAG) + std::string(message); }

};

}  // namespace VexloEngine
