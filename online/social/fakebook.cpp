/*
 * An in-memory Facebook backend whose users and friendships come from a JSON resource. Init fills
 * the lists, a login picks the current user from them by name, and the profile and friends
 * requests answer for that user, or with an error answer when there is none. Init has to run
 * before a login, which otherwise finds nobody. Login, profile and friends callbacks run before
 * the call returns, so callers must cope with being re-entered.
 */
#include "online/social/fakebook.h"

#include "foundation/json/extensions_json.h"
#include "online/social/facebook_facade.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"
#include "platform/text/ascii.h"

namespace VexloEngine {

namespace {

// The member's text when it is a text.
std::optional<std::string> TextMember(const JsonNodePtr& object, std::string_view key) {
    // Missing and wrongly typed members both give nullopt; an empty text still counts as a value.
    const JsonNodePtr member = Extensions::TryGet(object, key, JsonType::String);
    if (!member) return std::nullopt;
    return std::string(member->GetString());
}

}  // namespace

// Clears first because InitData only appends. The current user goes too: friendships are matched
// by pointer, so a user from the old list would match none of the new ones.
void Fakebook::Init() {
    _users.clear();
    _friendships.clear();
    _currUser.reset();
    InitData(_initDataSrc);
}

void Fakebook::InitData(const std::string& resourceName) {
    if (resourceName.empty()) return;
    InitData(Extensions::LoadJson(platform::Resources::LoadText(resourceName).value_or(std::string())));
}

// Users are read before friends because friendships are resolved through FindUserById. Without a
// "users" array the friends are not read either.
void Fakebook::InitData(const JsonNodePtr& data) {
    const JsonNodePtr users = Extensions::TryGet(data, "users", JsonType::Array);
    if (!users) return;
    for (const JsonNodePtr& element : users->Elements()) {
        const auto id = TextMember(element, "id");
        const auto name = TextMember(element, "name");
        const auto pic = TextMember(element, "pic");
        // All three texts are required. A user dropped here also loses the friendships that name
        // them.
        if (id && name && pic) _users.push_back(std::make_shared<User>(*id, *name, *pic));
    }
    const JsonNodePtr friends = Extensions::TryGet(data, "friends", JsonType::Array);
    if (!friends) return;
    for (const JsonNodePtr& element : friends->Elements()) {
        const auto a = TextMember(element, "userA");
        const auto b = TextMember(element, "userB");
        std::shared_ptr<User> userA = a ? FindUserById(*a) : nullptr;
        std::shared_ptr<User> userB = b ? FindUserById(*b) : nullptr;
        // Stores the same User objects as _users, which BuildFriendsList relies on. With users 1
        // and 2 loaded, a pair 1-3 is skipped.
        if (userA && userB) _friendships.emplace_back(std::move(userA), std::move(userB));
    }
}

// Exact match; if an id occurs twice, the first one loaded wins.
std::shared_ptr<Fakebook::User> Fakebook::FindUserById(std::string_view id) const {
    for (const auto& user : _users)
        if (user->_id == id) return user;
    return nullptr;
}

std::shared_ptr<Fakebook::User> Fakebook::FindUserByName(std::string_view name) const {
    for (const auto& user : _users)
        if (platform::text::EqualsIgnoreCase(user->_name, name)) return user;
    return nullptr;
}

// A friendship is stored once but counts both ways: pairs (A,B) and (C,A) give A the list B, C.
// Repeated pairs give repeated friends.
std::vector<std::shared_ptr<Fakebook::User>> Fakebook::BuildFriendsList(const std::shared_ptr<User>& user) const {
    std::vector<std::shared_ptr<User>> list;
    for (const Friendship& friendship : _friendships) {
        if (friendship._userA == user)
            list.push_back(friendship._userB);
        else if (friendship._userB == user)
            list.push_back(friendship._userA);
    }
    return list;
}

// An empty name keeps the current user, while an unknown one clears it.
void Fakebook::Login(std::string_view userName) {
    if (!userName.empty()) _currUser = FindUserByName(userName);
}

void Fakebook::InitFacebook(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

// Ignores the permissions and completes even if no user matched, so completion alone does not mean
// success.
void Fakebook::Login(const std::vector<std::string>&, std::function<void()> onComplete) {
    Login(_username);
    if (onComplete) onComplete();
}

void Fakebook::GetUserInfo(std::function<void(const JsonNodePtr&)> callback) {
    if (!callback) return;
    if (!_currUser) {
        callback(FacebookErrorAnswer("no user info"));
        return;
    }
    JsonNodePtr data = JsonNode::MakeObject();
    data->Set("id", JsonNode::Make(_currUser->_id));
    data->Set("name", JsonNode::Make(_currUser->_name));
    // The data holds a single name, so all of it goes here and the last name stays empty.
    data->Set("first_name", JsonNode::Make(_currUser->_name));
    data->Set("last_name", JsonNode::Make(std::string()));
    data->Set("email", JsonNode::Make(_currUser->_name + "@" + std::string(MAIL_DOMAIN)));
    callback(FacebookDataAnswer(std::move(data)));
}

void Fakebook::GetFriends(std::function<void(const JsonNodePtr&)> callback) {
    if (!callback) return;
    if (!_currUser) {
        callback(FacebookErrorAnswer("no friends list"));
        return;
    }
    // A user without friends gets an empty array, not an error answer.
    JsonNodePtr ids = JsonNode::MakeArray();
    for (const auto& friendUser : BuildFriendsList(_currUser)) ids->Add(JsonNode::Make(friendUser->_id));
    callback(FacebookDataAnswer(std::move(ids)));
}

void Fakebook::Share(const std::string&, const std::string&, const std::string&, const std::string&,
                     const std::string&, std::function<void(bool)> callback) {
    FacebookFeatureNotAvailable(std::string(LOG_TAG), "Share", callback);
}

void Fakebook::Invite(const std::string&, const std::string&, std::function<void(bool)> callback) {
    FacebookFeatureNotAvailable(std::string(LOG_TAG), "Invite", callback);
}

// Asking for no redirect only logs a warning; the picture address is returned all the same. An
// unknown id gives an empty text, not nullopt.
std::optional<std::string> Fakebook::OverrideProfilePicUrl(const std::string& facebookId, const std::string&,
                                                           bool isRedirect) {
    if (!isRedirect)
        platform::Log::Warning("Fake Facebook implementation does not support 'no profile picture redirect'!");
    const std::shared_ptr<User> user = FindUserById(facebookId);
    return user ? user->_picUrl : std::string();
}

// Without this the facade would go on counting as initialised with a backend that is being
// destroyed.
void Fakebook::OnDestroy() { FacebookFacade::ForgetBackend(this); }

void Fakebook::RegisterType() {
    platform::Types::Class<Fakebook, platform::Behaviour>("VexloEngine.Fakebook")
        .Field("_initDataSrc", &Fakebook::_initDataSrc)
        .Field("_username", &Fakebook::_username)
        .Secret();
}

}  // namespace VexloEngine
