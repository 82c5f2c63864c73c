#pragma once
#include <string_view>

#include "online/social/facebook_backend.h"
#include "platform/sdk/social_sdk.h"

namespace VexloEngine {

// The backend over the social SDK; it keeps no state of its own.
class FacebookBackend_FacebookSDK final : public IFacebookBackend {
public:
    static constexpr std::string_view LOG_TAG = "[FacebookBackend_FacebookSDK] ";
    static constexpr const char* USER_INFO_QUERY = "me?fields=id,name,first_name,last_name,email";
    static constexpr const char* FRIENDS_QUERY = "me/friends";

    void InitBackend() override {}
    // Starts the SDK; once it is up, signals the app launch and refreshes a logged-in user's token.
    void InitFacebook(std::function<void()> onComplete) override;
    // Asks for publish permissions when any name contains "publish", else for read permissions.
    void Login(const std::vector<std::string>& permissions, std::function<void()> onComplete) override;
    void Logout() override { Sdk().LogOut(); }
    bool _pIsLoggedIn() const override { return Sdk().IsLoggedIn(); }
    std::optional<std::string> _pAccessToken() const override;
    // Members of the answer that are missing or not texts are left out.
    void GetUserInfo(std::function<void(const JsonNodePtr&)> callback) override;
    // Entries that are not objects or have no "id" text, or an empty one, are skipped.
    void GetFriends(std::function<void(const JsonNodePtr&)> callback) override;
    void Share(const std::string& name, const std::string& caption, const std::string& summary,
               const std::string& url, const std::string& image, std::function<void(bool)> callback) override;
    void Invite(const std::string& title, const std::string& message, std::function<void(bool)> callback) override;
    std::optional<std::string> OverrideProfilePicUrl(const std::string&, const std::string&, bool) override {
        return std::nullopt;
    }
    void SetAdvertiserTrackingEnabled(bool enabled) override { Sdk().SetAdvertiserTrackingEnabled(enabled); }

    bool _pIsInitialised() const { return Sdk().IsInitialized(); }
    static bool CheckResultForErrors(const std::string& error) { return !error.empty(); }

private:
    // A Graph GET whose successful answer's dictionary readData turns into the "data" member.
    static void GraphGet(const char* query, std::function<void(const JsonNodePtr&)> callback,
                         JsonNodePtr (*readData)(const platform::data::JsonTree&));
    static platform::ISocialSdk& Sdk() { return platform::SocialSdk::Get(); }
};

}  // namespace VexloEngine
