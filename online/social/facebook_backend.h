#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/json/json_node.h"

namespace VexloEngine {

// What the Facebook facade asks of a backend. Profile and friends answers are objects with either
// "data" or "error" (a text). Every completion and callback is called exactly once.
class IFacebookBackend {
public:
    virtual ~IFacebookBackend() = default;
    // Called once when the facade adopts the backend.
    virtual void InitBackend() = 0;
    // Completes when the SDK has started, successfully or not.
    virtual void InitFacebook(std::function<void()> onComplete) = 0;
    // Completes when the login has ended; the outcome is _pIsLoggedIn.
    virtual void Login(const std::vector<std::string>& permissions, std::function<void()> onComplete) = 0;
    virtual void Logout() = 0;
    virtual bool _pIsLoggedIn() const = 0;
    virtual std::optional<std::string> _pAccessToken() const = 0;
    virtual void GetUserInfo(std::function<void(const JsonNodePtr&)> callback) = 0;
    virtual void GetFriends(std::function<void(const JsonNodePtr&)> callback) = 0;
    virtual void Share(const std::string& name, const std::string& caption, const std::string& summary,
                       const std::string& url, const std::string& image, std::function<void(bool)> callback) = 0;
    virtual void Invite(const std::string& title, const std::string& message, std::function<void(bool)> callback) = 0;
    virtual std::optional<std::string> OverrideProfilePicUrl(const std::string& facebookId,
                                                             const std::string& pictureType, bool isRedirect) = 0;
    virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
};

// The answer objects of GetUserInfo and GetFriends.
JsonNodePtr FacebookDataAnswer(JsonNodePtr data);
JsonNodePtr FacebookErrorAnswer(const std::string& error);

// Share and Invite are offered by no backend: logs that and calls back with false.
void FacebookFeatureNotAvailable(const std::string& logTag, const char* feature, const std::function<void(bool)>& callback);

}  // namespace VexloEngine
