/*
 * Runs Fakebook against a small JSON graph, first by calling it directly and then through the
 * static FacebookFacade. Both tests write the graph into a temporary content folder before
 * anything calls Init, because that is when the resource is read. The first checks which entries
 * survive and how lookups work; the second follows login, user info, friends, sharing and logout
 * through the facade, then destroys the component.
 */
#include "online/social/fakebook.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "online/social/facebook_facade.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::FacebookFacade;
using VexloEngine::Fakebook;

// Good and bad entries are mixed on purpose. Cid has no pic, one user is a plain string and Dee's
// id is a number, so users 1, 2 and 5 remain. Of the friendships, 9 is unknown, 3 was skipped, one
// has no userB and one is a number, which leaves 2-1 and 1-5.
constexpr const char* kGraph = R"({
  "users": [
    {"id": "1", "name": "Ann", "pic": "p1"},
    {"id": "2", "name": "Bob", "pic": "p2"},
    {"id": "3", "name": "Cid"},
    "not a user",
    {"id": 4, "name": "Dee", "pic": "p4"},
    {"id": "5", "name": "Eve", "pic": "p5"}
  ],
  "friends": [
    {"userA": "2", "userB": "1"},
    {"userA": "1", "userB": "9"},
    {"userA": "3", "userB": "1"},
    {"userA": "5"},
    7,
    {"userA": "1", "userB": "5"}
  ]
})";

// The object stays inactive until both settings are assigned, so nothing that runs on activation
// can see them empty.
Fakebook* MakeFakebook(const std::string& username) {
    auto* object = platform::SceneObject::Create("Fakebook");
    object->SetActive(false);
    auto* fakebook = object->AddComponent<Fakebook>();
    fakebook->_initDataSrc = "FakebookGraph";
    fakebook->_username = username;
    object->SetActive(true);
    return fakebook;
}

std::vector<std::string> Ids(const std::vector<std::shared_ptr<Fakebook::User>>& users) {
    std::vector<std::string> ids;
    for (const auto& user : users) ids.push_back(user->_id);
    return ids;
}

TEST(Fakebook, ReadsTheGraphSkippingBadUsersAndFriendships) {
    platform::testing::World world;
    VexloEngine::testing::ContentFolder content;
    content.Write("resources/FakebookGraph.json", kGraph);
    Fakebook* fakebook = MakeFakebook("ann");
    fakebook->Init();
    EXPECT_EQ(Ids(fakebook->_pUsers()), (std::vector<std::string>{"1", "2", "5"}));
    EXPECT_EQ(fakebook->_pFriendships().size(), 2u);
    // A user may stand on either side of a friendship: user 1 gets 2 from the pair 2-1 and 5 from
    // the pair 1-5, in the order of the friendships.
    EXPECT_EQ(Ids(fakebook->BuildFriendsList(fakebook->FindUserById("1"))), (std::vector<std::string>{"2", "5"}));
    EXPECT_EQ(Ids(fakebook->BuildFriendsList(fakebook->FindUserById("2"))), (std::vector<std::string>{"1"}));
    EXPECT_EQ(fakebook->FindUserByName("eVE"), fakebook->FindUserById("5"));
    EXPECT_EQ(fakebook->FindUserById("4"), nullptr);

    // Not an object, or no "users" array: nothing.
    fakebook->_initDataSrc.clear();
    // The users read by the first Init must be gone after these two calls; the single check below
    // covers them together.
    fakebook->Init();
    fakebook->InitData(VexloEngine::JsonNode::MakeArray());
    EXPECT_TRUE(fakebook->_pUsers().empty());
}

TEST(Fakebook, AnswersTheFacadeFromTheGraph) {
    platform::testing::World world;
    VexloEngine::testing::ContentFolder content;
    content.Write("resources/FakebookGraph.json", kGraph);
    Fakebook* fakebook = MakeFakebook("ANN");
    FacebookFacade::InitFacade(fakebook->AsBackend());
    int completions = 0;
    FacebookFacade::Login([&] { ++completions; }, true, true);
    // The completion has already run when Login returns, so no frame has to be stepped before the
    // checks.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(FacebookFacade::_pIsLoggedIn());
    EXPECT_EQ(FacebookFacade::_pUserId(), "1");
    // The address uses the name as stored in the graph, "Ann", and not the "ANN" given for the
    // login.
    EXPECT_EQ(FacebookFacade::GetUserInfo("email", ""), "Ann@example.invalid");
    EXPECT_EQ(FacebookFacade::_pFriendsListCsv(), "2,5");
    EXPECT_EQ(fakebook->OverrideProfilePicUrl("2", "square", true), "p2");
    // An unknown id gives an empty string, not an empty optional, which would compare unequal
    // here.
    EXPECT_EQ(fakebook->OverrideProfilePicUrl("8", "square", true), "");

    // Starts as true so that the check also fails if the callback is never called.
    bool shared = true;
    FacebookFacade::Share("n", "c", "s", "u", "i", [&](bool ok) { shared = ok; });
    EXPECT_FALSE(shared);

    FacebookFacade::Logout();
    // Capturing starts after the logout, so only messages from the refresh are counted.
    VexloEngine::testing::LogCapture logs;
    FacebookFacade::RefreshUserInfo({});
    EXPECT_EQ(logs.Count("no user info", platform::LogType::Error), 1);

    // A destroyed Fakebook is no longer the facade's backend.
    platform::Object::DestroyImmediate(fakebook->GetSceneObject());
    EXPECT_FALSE(FacebookFacade::_pIsInitialised());
}

}  // namespace
