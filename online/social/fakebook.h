#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/social/facebook_backend.h"
#include "platform/core/component.h"

namespace VexloEngine {

// An offline Facebook for tests: users and friendships read from a JSON text resource, answered
// at once, without any network. A test hands it to FacebookFacade::InitFacade.
class Fakebook : public platform::Behaviour, public IFacebookBackend {
public:
    static constexpr std::string_view LOG_TAG = "[Fakebook] ";
    static constexpr std::string_view MAIL_DOMAIN = "example.invalid";

    struct User {
        User(std::string id, std::string name, std::string picUrl)
            : _id(std::move(id)), _name(std::move(name)), _picUrl(std::move(picUrl)) {}
        std::string _id;
        std::string _name;
        std::string _picUrl;
    };
    struct Friendship {
        Friendship(std::shared_ptr<User> userA, std::shared_ptr<User> userB)
            : _userA(std::move(userA)), _userB(std::move(userB)) {}
        std::shared_ptr<User> _userA;
        std::shared_ptr<User> _userB;
    };

    // Settings (scene data): the name of the text resource holding the graph, and the user a
    // login logs in.
    std::string _initDataSrc;
    std::string _username;

    void Init();
    // Reads the graph from a text resource; nothing for an empty name.
    void InitData(const std::string& resourceName);
    // {"users": [{"id", "name", "pic"}...], "friends": [{"userA", "userB"}...]}; entries that do
    // not fit, and friendships naming unknown ids, are skipped.
    void InitData(const JsonNodePtr& data);
    std::shared_ptr<User> FindUserById(std::string_view id) const;
    // Names match without regard to ASCII case.
    std::shared_ptr<User> FindUserByName(std::string_view name) const;
    std::vector<std::shared_ptr<User>> BuildFriendsList(const std::shared_ptr<User>& user) const;
    // A non-empty name makes that user (or none) the current one.
    void Login(std::string_view userName);
    const std::vector<std::shared_ptr<User>>& _pUsers() const { return _users; }
    const std::vector<Friendship>& _pFriendships() const { return _friendships; }

    // This component as the facade's backend; it does not own the component, which lets go of
    // the facade when it is destroyed.
    std::shared_ptr<IFacebookBackend> AsBackend() { return {std::shared_ptr<void>(), this}; }

    void InitBackend() override { Init(); }
    void InitFacebook(std::function<void()> onComplete) override;
    void Login(const std::vector<std::string>& permissions, std::function<void()> onComplete) override;
    void Logout() override { _currUser.reset(); }
    bool _pIsLoggedIn() const override { return _currUser != nullptr; }
    std::optional<std::string> _pAccessToken() const override { return std::nullopt; }
    void GetUserInfo(std::function<void(const JsonNodePtr&)> callback) override;
    void GetFriends(std::function<void(const JsonNodePtr&)> callback) override;
    void Share(const std::string& name, const std::string& caption, const std::string& summary,
               const std::string& url, const std::string& image, std::function<void(bool)> callback) override;
    void Invite(const std::string& title, const std::string& message, std::function<void(bool)> callback) override;
    std::optional<std::string> OverrideProfilePicUrl(const std::string& facebookId, const std::string& pictureType,
                                                     bool isRedirect) override;
    void SetAdvertiserTrackingEnabled(bool) override {}

    static void RegisterType();

protected:
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<User>> _users;
    std::vector<Friendship> _friendships;
    std::shared_ptr<User> _currUser;
};

}  // namespace VexloEngine
