/*
 * Adapts the social SDK's asynchronous calls to the backend interface: requests go out through
 * Sdk(), and lambdas turn the results into a plain completion or a "data" or "error" object.
 * InitFacebook comes first, since Login gives up at once while the SDK is not initialised. The
 * lambdas capture the callback but not the backend, so an answer may arrive after the backend
 * object is gone.
 */
#include "online/social/facebook_backend_sdk.h"

#include <memory>

namespace VexloEngine {

void FacebookBackend_FacebookSDK::InitFacebook(std::function<void()> onComplete) {
    Sdk().Init([onComplete = std::move(onComplete)] {
        platform::ISocialSdk& sdk = Sdk();
        // A failed start falls through to the completion below. It says only that the attempt is
        // over, so the outcome has to be asked of the SDK.
        if (sdk.IsInitialized()) {
            sdk.ActivateApp();
            if (sdk.IsLoggedIn()) {
                // Completion waits for the refresh, so that a token read afterwards is the new
                // one. The result is ignored: a failed refresh completes too.
                sdk.RefreshCurrentAccessToken([onComplete](const platform::SocialTokenResult&) {
                    if (onComplete) onComplete();
                });
                // Without this return onComplete would run twice, here and in the refresh
                // callback.
                return;
            }
        }
        if (onComplete) onComplete();
    });
}

void FacebookBackend_FacebookSDK::Login(const std::vector<std::string>& permissions, std::function<void()> onComplete) {
    if (!Sdk().IsInitialized()) {
        if (onComplete) onComplete();
        return;
    }
    bool publish = false;
    // One match sends the whole list to the publish call: for "email" and "publish_actions" the
    // second name sets the flag, and later names cannot clear it.
    for (const std::string& permission : permissions) publish = publish || permission.find("publish") != std::string::npos;
    // The answer's error is not passed on: the facade reads the outcome from _pIsLoggedIn.
    auto answered = [onComplete = std::move(onComplete)](const platform::SocialLoginResult&) {
        if (onComplete) onComplete();
    };
    if (publish)
        Sdk().LogInWithPublishPermissions(permissions, std::move(answered));
    else
        Sdk().LogInWithReadPermissions(permissions, std::move(answered));
}

std::optional<std::string> FacebookBackend_FacebookSDK::_pAccessToken() const {
    const std::optional<platform::SocialAccessToken> token = Sdk().CurrentAccessToken();
    if (!token) return std::nullopt;
    return token->tokenString;
}

// readData is a plain function pointer, so the lambdas passed for it cannot capture anything. It
// runs only when the error text is empty.
void FacebookBackend_FacebookSDK::GraphGet(const char* query, std::function<void(const JsonNodePtr&)> callback,
                                           JsonNodePtr (*readData)(const platform::data::JsonTree&)) {
    Sdk().GraphGet(query, [callback = std::move(callback), readData](const platform::SocialGraphResult& result) {
        if (!callback) return;
        if (CheckResultForErrors(result.error))
            callback(FacebookErrorAnswer(result.error));
        else
            callback(FacebookDataAnswer(readData(result.result)));
    });
}

void FacebookBackend_FacebookSDK::GetUserInfo(std::function<void(const JsonNodePtr&)> callback) {
    GraphGet(USER_INFO_QUERY, std::move(callback), [](const platform::data::JsonTree& result) {
        JsonNodePtr data = JsonNode::MakeObject();
        for (const char* key : {"id", "name", "first_name", "last_name", "email"}) {
            const platform::data::JsonTree* member = result.Find(key);
            if (member && member->IsString()) data->Set(key, JsonNode::Make(member->string));
        }
        return data;
    });
}

void FacebookBackend_FacebookSDK::GetFriends(std::function<void(const JsonNodePtr&)> callback) {
    GraphGet(FRIENDS_QUERY, std::move(callback), [](const platform::data::JsonTree& result) {
        // Reduces the entries to their ids: with ids "7", "" and "9" the array holds "7" and "9".
        // Only this one answer is read; no request for further entries follows.
        JsonNodePtr ids = JsonNode::MakeArray();
        for (const platform::data::JsonTree& entry : result.GetArray("data")) {
            const std::string id = entry.GetString("id");
            if (!id.empty()) ids->Add(JsonNode::Make(id));
        }
        return ids;
    });
}

void FacebookBackend_FacebookSDK::Share(const std::string&, const std::string&, const std::string&,
                                        const std::string&, const std::string&, std::function<void(bool)> callback) {
    FacebookFeatureNotAvailable(std::string(LOG_TAG), "Share", callback);
}

void FacebookBackend_FacebookSDK::Invite(const std::string&, const std::string&, std::function<void(bool)> callback) {
    FacebookFeatureNotAvailable(std::string(LOG_TAG), "Invite", callback);
}

}  // namespace VexloEngine
