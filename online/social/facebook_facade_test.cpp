/*
 * Drives the facade against the in-process LocalSocialSdk, or a scripted backend where the
 * answer's shape matters, and checks its static getters, the calls the SDK recorded and the
 * captured log. The facade's state is static, so the cases depend on a new World to begin
 * uninitialised, and the World must exist before the component or the SDK is touched. SDK answers
 * arrive as the World ticks: a test makes a call, ticks or runs past a timeout, then looks.
 * Completions are counted rather than flagged, so a second call from a late answer shows up.
 */
#include "online/social/facebook_facade.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "online/identity/user_tracking_facade.h"
#include "online/social/facebook_backend_sdk.h"
#include "platform/core/scene_object.h"
#include "platform/sdk/social_sdk.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::EInitializeType;
using VexloEngine::FacebookFacade;
using VexloEngine::InitialisationState;
using VexloEngine::UserTrackingFacade;
using VexloEngine::testing::LogCapture;
using platform::LocalSocialSdk;
using platform::LogType;
using Policy = LocalSocialSdk::AnswerPolicy;

// The component is added while the object is inactive, so its settings are in place before
// activation wakes it. On an active object an AWAKE facade would wake with the default START still
// set. The configure callback runs after initType is stored and before activation.
FacebookFacade* MakeFacade(EInitializeType initType, const std::function<void(FacebookFacade&)>& configure = {}) {
    auto* object = platform::SceneObject::Create("FacebookFacade");
    object->SetActive(false);
    auto* facade = object->AddComponent<FacebookFacade>();
    facade->_initType = initType;
    if (configure) configure(*facade);
    object->SetActive(true);
    return facade;
}

// Dereferences Local() unchecked, so call it only while a World is alive and the local SDK is in
// use.
LocalSocialSdk& Sdk() { return *platform::SocialSdk::Local(); }

// A parse error fails the test with the parser's message but does not stop it; the tree is
// returned either way.
platform::data::JsonTree Json(const std::string& text) {
    platform::data::JsonTree tree;
    std::string error;
    EXPECT_TRUE(platform::data::JsonTree::Parse(text, tree, error)) << error;
    return tree;
}

// An initialised facade over the SDK with a logged-in account and its graph.
struct SignedInSdk {
    // MANUAL keeps the component from initialising by itself, so the explicit call below is the
    // one that does it. SetAccount only supplies the user a later login will get: the failed-login
    // test still finds nobody logged in after this set-up. The closing tick delivers the SDK's
    // init answer.
    explicit SignedInSdk(platform::testing::World& world, std::vector<std::string> permissions = {}) {
        facade = MakeFacade(EInitializeType::MANUAL, [&](FacebookFacade& f) { f._extendedPermissions = permissions; });
        Sdk().SetAccount(platform::SocialAccessToken{"token-1", "7", {}});
        FacebookFacade::ManualInitialize({});
        world.Tick();
    }
    FacebookFacade* facade = nullptr;
};

// Samples the facade at three points: after creation, after one frame, and after a manual call.
// For START that reads false, true, true, with the manual call refused and logged as an error.
TEST(FacebookFacade, InitialisesAtItsConfiguredMoment) {
    struct Case {
        EInitializeType type;
        bool atCreation;
        bool atFirstFrame;
        bool byManualCall;
    };
    // INIT_FACADE is false throughout because that moment belongs to the start-up step, which this
    // test does not run. The manual call is refused there as well.
    const Case cases[] = {
        {EInitializeType::AWAKE, true, true, false},
        {EInitializeType::START, false, true, false},
        {EInitializeType::MANUAL, false, false, true},
        {EInitializeType::INIT_FACADE, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::ToString(c.type));
        platform::testing::World world;
        LogCapture logs;
        MakeFacade(c.type);
        EXPECT_EQ(FacebookFacade::_pIsInitialised(), c.atCreation);
        world.Tick();
        EXPECT_EQ(FacebookFacade::_pIsInitialised(), c.atFirstFrame);
        int completions = 0;
        // A refused manual call must still run its completion, or a caller waiting on it would
        // hang. The count is read after the next tick because an accepted call first waits for the
        // SDK.
        FacebookFacade::ManualInitialize([&] { ++completions; });
        EXPECT_EQ(FacebookFacade::_pIsInitialised(), c.atFirstFrame || c.byManualCall);
        EXPECT_EQ(logs.Count("[FacebookFacade] ManualInitialize: Invalid manual init", LogType::Error),
                  c.byManualCall ? 0 : 1);
        world.Tick();
        EXPECT_EQ(completions, 1);
        // _pIsInitialised turns true as soon as a backend is adopted, while the SDK's own flag
        // needs its answer, so this one is checked after the tick.
        EXPECT_EQ(Sdk().IsInitialized(), c.atFirstFrame || c.byManualCall);
    }
    // Without a component only the manual call initialises.
    platform::testing::World world;
    // With no component there is no _initType to compare with, and MANUAL is the one moment
    // accepted. An empty completion is allowed.
    FacebookFacade::ManualInitialize({});
    EXPECT_TRUE(FacebookFacade::_pIsInitialised());
}

// Plays the start-up sequence by hand: OnStartInitialising once, then OnUpdateInitialising polled
// until it reports FINISHED.
TEST(FacebookFacade, StartUpStepWaitsForTheSdkAndGivesUpOnOneThatNeverAnswers) {
    {
        platform::testing::World world;
        FacebookFacade* facade = MakeFacade(EInitializeType::INIT_FACADE);
        facade->OnStartInitialising();
        EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::INITIALISING);
        world.Tick();
        EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
        EXPECT_EQ(Sdk().CallsNamed("ActivateApp").size(), 1u);
        // Asks a newly built backend, so the answer has to come from state outside that object.
        EXPECT_TRUE(VexloEngine::FacebookBackend_FacebookSDK()._pIsInitialised());
    }
    {
        // Other moments finish the step at once.
        platform::testing::World world;
        FacebookFacade* manual = MakeFacade(EInitializeType::MANUAL);
        manual->OnStartInitialising();
        EXPECT_EQ(manual->OnUpdateInitialising(), InitialisationState::FINISHED);
    }
    // The init itself, or the token refresh of a user still logged in, never answers.
    for (const LocalSocialSdk::Answer withheld : {LocalSocialSdk::Answer::Init, LocalSocialSdk::Answer::RefreshToken}) {
        SCOPED_TRACE(static_cast<int>(withheld));
        platform::testing::World world;
        LogCapture logs;
        Sdk().SetAccount(platform::SocialAccessToken{"token-1", "7", {}});
        // Logs in on the SDK directly, before any facade exists, so that initialising finds a user
        // still logged in and has a token to refresh. The answer policy is set only after the
        // tick, once this login has been answered.
        Sdk().LogInWithReadPermissions({}, {});
        world.Tick();
        Sdk().SetAnswerPolicy(withheld, {Policy::Mode::Withhold});
        FacebookFacade* facade =
            MakeFacade(EInitializeType::INIT_FACADE, [](FacebookFacade& f) { f._sdkTimeoutSecs = 3; });
        facade->OnStartInitialising();
        // The timeout is 3 seconds: at 2.9 the step is still waiting, and at 2.9 + 0.2 = 3.1 it
        // has given up with one warning.
        world.Run(2.9);
        EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::INITIALISING);
        world.Run(0.2);
        EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
        EXPECT_EQ(logs.CountStartingWith("[FacebookFacade] InitFacebook: no answer from the SDK", LogType::Warning), 1);
        // Advertiser tracking is set even so; a late answer changes nothing.
        EXPECT_EQ(Sdk().CallsNamed("SetAdvertiserTrackingEnabled").size(), 1u);
        // Delivers the withheld answer after the timeout. PendingCount of 0 proves it went out,
        // and the tracking call count staying at 1 proves the rest of the initialisation did not
        // run twice.
        Sdk().ReleaseWithheld();
        world.Run(0.1);
        EXPECT_EQ(Sdk().PendingCount(), 0u);
        EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);
        EXPECT_EQ(Sdk().CallsNamed("SetAdvertiserTrackingEnabled").size(), 1u);
    }
}

// The setting counts only while consent is undetermined. The two rows with a decision pair it with
// the opposite setting, so they pass only if consent wins.
TEST(FacebookFacade, AdvertiserTrackingFollowsConsent) {
    struct Case {
        std::optional<bool> consent;
        bool setting;
        bool expected;
    };
    for (const Case& c : {Case{std::nullopt, true, true}, Case{std::nullopt, false, false}, Case{true, false, true},
                          Case{false, true, false}}) {
        platform::testing::World world;
        // A row with no consent value leaves the decision undetermined. Otherwise it is made
        // before the component exists, so the facade has to read it at start-up rather than hear
        // of a change.
        if (c.consent) *c.consent ? UserTrackingFacade::SetUserConsentGiven() : UserTrackingFacade::SetUserConsentDenied();
        MakeFacade(EInitializeType::START, [&](FacebookFacade& f) { f._initAdvertiserTrackingEnabled = c.setting; });
        // The first tick runs Start, which begins the SDK's init; the second brings its answer,
        // and only then is tracking set.
        world.Tick();
        EXPECT_FALSE(Sdk().AdvertiserTrackingEnabled());  // set once the SDK has started
        world.Tick();
        EXPECT_EQ(Sdk().AdvertiserTrackingEnabled(), c.expected);
        // Later changes reach the SDK inside the call itself, with no tick between.
        UserTrackingFacade::SetUserConsentGiven();
        EXPECT_TRUE(Sdk().AdvertiserTrackingEnabled());
        UserTrackingFacade::SetUserConsentDenied();
        EXPECT_FALSE(Sdk().AdvertiserTrackingEnabled());
    }
}

// One publish permission in the list turns the whole request into a publish login. The list is not
// split: "email" travels in the same call as "publish_actions".
TEST(FacebookFacade, LoginAsksForPublishOrReadPermissions) {
    struct Case {
        std::vector<std::string> permissions;
        const char* call;
    };
    for (const Case& c : {Case{{"email", "publish_actions"}, "LogInWithPublishPermissions"},
                          Case{{"email", "user_friends"}, "LogInWithReadPermissions"}}) {
        platform::testing::World world;
        SignedInSdk signedIn(world, c.permissions);
        int completions = 0;
        FacebookFacade::Login([&] { ++completions; }, false, false);
        world.Tick();
        EXPECT_EQ(completions, 1);
        // ASSERT rather than EXPECT, because the next line indexes element 0 and would read past
        // an empty list.
        ASSERT_EQ(Sdk().CallsNamed(c.call).size(), 1u);
        EXPECT_EQ(Sdk().CallsNamed(c.call)[0].texts, c.permissions);
        EXPECT_TRUE(FacebookFacade::_pIsLoggedIn());
        EXPECT_EQ(FacebookFacade::_pAccessToken(), "token-1");
    }
}

// Both refreshes are requested, so the absence of GraphGet calls shows that a login without a user
// skips them.
TEST(FacebookFacade, FailedOrUnansweredLoginCompletesWithoutRefreshing) {
    for (const Policy::Mode mode : {Policy::Mode::Fail, Policy::Mode::Withhold}) {
        platform::testing::World world;
        LogCapture logs;
        SignedInSdk signedIn(world);
        Sdk().SetAnswerPolicy(LocalSocialSdk::Answer::Login, {mode});
        int completions = 0;
        FacebookFacade::Login([&] { ++completions; }, true, true);
        // Runs 10 + 0.5 = 10.5 seconds, past the default timeout, which covers the withheld
        // answer; the failing one comes sooner.
        world.Run(FacebookFacade::DEFAULT_SDK_TIMEOUT_SECS + 0.5);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(FacebookFacade::_pIsLoggedIn());
        EXPECT_EQ(logs.Count("[FacebookFacade] Login failed", LogType::Warning), 1);
        EXPECT_TRUE(Sdk().CallsNamed("GraphGet").empty());
        // The login answer turning up after the timeout must not run the completion again.
        Sdk().ReleaseWithheld();
        world.Tick();
        EXPECT_EQ(completions, 1);
    }
}

TEST(FacebookFacade, ProfileAndFriendsAnswersKeepWhatIsUsable) {
    platform::testing::World world;
    LogCapture logs;
    SignedInSdk signedIn(world);
    EXPECT_EQ(FacebookFacade::_pUserName(), "no user");
    EXPECT_EQ(FacebookFacade::_pFriendsListCsv(), "");
    // No "email", a number for "last_name": both left out.
    Sdk().SetGraphAnswer(VexloEngine::FacebookBackend_FacebookSDK::USER_INFO_QUERY,
                         Json(R"({"id":"7","name":"Ann Lee","first_name":"Ann","last_name":5})"));
    // Of the five elements only "1" and "3" have a usable id. The empty id, the bare number and
    // the object without an id are dropped, giving a count of 2.
    Sdk().SetGraphAnswer(VexloEngine::FacebookBackend_FacebookSDK::FRIENDS_QUERY,
                         Json(R"({"data":[{"id":"1"},{"id":""},3,{"name":"no id"},{"id":"3"}]})"));
    int completions = 0;
    // One completion stands for the login and both refreshes together, so it must not run after
    // each part.
    FacebookFacade::Login([&] { ++completions; }, true, true);
    world.Run(0.1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(FacebookFacade::_pUserId(), "7");
    EXPECT_EQ(FacebookFacade::_pUserName(), "Ann Lee");
    EXPECT_EQ(FacebookFacade::GetUserInfo("email", "none"), "none");
    EXPECT_EQ(FacebookFacade::GetUserInfo("last_name", "none"), "none");
    EXPECT_EQ(FacebookFacade::_pFriendsListCsv(), "1,3");
    EXPECT_EQ(FacebookFacade::_pFriendsCount(), 2);

    // An SDK error is logged as it is; a withheld answer gives up with an error answer.
    Sdk().SetAnswerPolicy(LocalSocialSdk::Answer::Graph, {Policy::Mode::Fail, 0.0, "(#100) bad request"});
    // A failed refresh discards the earlier profile instead of keeping "Ann Lee" as stale data.
    FacebookFacade::RefreshUserInfo([&] { ++completions; });
    world.Tick();
    EXPECT_EQ(logs.Count("(#100) bad request", LogType::Error), 1);
    EXPECT_FALSE(FacebookFacade::_pIsUserInfoValid());
    Sdk().SetAnswerPolicy(LocalSocialSdk::Answer::Graph, {Policy::Mode::Withhold});
    // The friends "1,3" are dropped in the same way on a timeout. Completions reach 3: one from
    // the login and one from each refresh, failed or not.
    FacebookFacade::RefreshFriends([&] { ++completions; });
    world.Run(FacebookFacade::DEFAULT_SDK_TIMEOUT_SECS + 0.5);
    EXPECT_EQ(completions, 3);
    EXPECT_FALSE(FacebookFacade::_pIsFriendsListValid());
    EXPECT_EQ(logs.CountStartingWith("[FacebookFacade] RefreshFriends: no answer from the SDK", LogType::Warning), 1);
}

// A backend answering what the test gives it, at once.
class ScriptedBackend : public VexloEngine::IFacebookBackend {
public:
    // Handed as it is to the GetFriends callback, so set it before each refresh.
    VexloEngine::JsonNodePtr friendsAnswer;
    bool loggedIn = true;
    void InitBackend() override {}
    void InitFacebook(std::function<void()> done) override { done(); }
    // Calls done unchecked, and an empty std::function throws when called. The facade must
    // therefore pass a real callable even when its own caller gave {}.
    void Login(const std::vector<std::string>&, std::function<void()> done) override { done(); }
    void Logout() override { loggedIn = false; }
    bool _pIsLoggedIn() const override { return loggedIn; }
    // Stays "t" after Logout, so the missing token checked at the end of the test must come from
    // the facade forgetting it.
    std::optional<std::string> _pAccessToken() const override { return "t"; }
    void GetUserInfo(std::function<void(const VexloEngine::JsonNodePtr&)> cb) override {
        auto data = VexloEngine::JsonNode::MakeObject();
        data->Set("id", VexloEngine::JsonNode::Make("u"));
        cb(VexloEngine::FacebookDataAnswer(data));
    }
    void GetFriends(std::function<void(const VexloEngine::JsonNodePtr&)> cb) override { cb(friendsAnswer); }
    void Share(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&,
               std::function<void(bool)> cb) override {
        cb(true);
    }
    void Invite(const std::string&, const std::string&, std::function<void(bool)> cb) override { cb(true); }
    std::optional<std::string> OverrideProfilePicUrl(const std::string&, const std::string&, bool) override {
        return std::nullopt;
    }
    void SetAdvertiserTrackingEnabled(bool) override {}
};

TEST(FacebookFacade, FriendsThatAreNotTextsAreSkippedByIndexAndLogoutForgetsTheUser) {
    platform::testing::World world;
    LogCapture logs;
    auto backend = std::make_shared<ScriptedBackend>();
    backend->friendsAnswer = VexloEngine::FacebookDataAnswer(VexloEngine::JsonNode::MakeArray());
    // Builds ["a", "b", 9] under "data". The number is skipped and reported by its zero-based
    // index, hence friend[2] in the warning.
    backend->friendsAnswer->Get("data")->Add(VexloEngine::JsonNode::Make("a"));
    backend->friendsAnswer->Get("data")->Add(VexloEngine::JsonNode::Make("b"));
    backend->friendsAnswer->Get("data")->Add(VexloEngine::JsonNode::Make(int32_t{9}));
    FacebookFacade::InitFacade(backend);
    // Adopting a second time is refused with an error, even for the same backend.
    FacebookFacade::InitFacade(backend);
    EXPECT_EQ(logs.Count("[FacebookFacade] InitFacade: Already initialized", LogType::Error), 1);
    // The scripted backend answers before returning, so no tick is needed here or below.
    FacebookFacade::Login({}, true, true);
    EXPECT_EQ(FacebookFacade::_pFriendsListCsv(), "a,b");
    EXPECT_EQ(logs.Count("[FacebookFacade] Not adding friend[2]", LogType::Warning), 1);

    // Two levels of bad answer have separate warnings: here "data" exists but is a text instead of
    // an array, and further down the answer has no "data" at all.
    backend->friendsAnswer = VexloEngine::FacebookDataAnswer(VexloEngine::JsonNode::Make("x"));
    FacebookFacade::RefreshFriends({});
    EXPECT_EQ(logs.Count("[FacebookFacade] Unexpected friends data", LogType::Warning), 1);
    backend->friendsAnswer = VexloEngine::JsonNode::MakeObject();
    FacebookFacade::RefreshFriends({});
    EXPECT_EQ(logs.Count("[FacebookFacade] Unexpected response data", LogType::Warning), 1);

    FacebookFacade::Logout();
    EXPECT_FALSE(FacebookFacade::_pIsLoggedIn());
    EXPECT_EQ(FacebookFacade::_pAccessToken(), std::nullopt);
    EXPECT_EQ(FacebookFacade::_pUserId(), std::nullopt);
    EXPECT_FALSE(FacebookFacade::_pIsUserInfoValid());
    EXPECT_FALSE(FacebookFacade::_pIsFriendsListValid());
}

// The first pair of calls finds no backend and the second pair reaches the SDK backend. All four
// answer false, and before the call returns, since nothing ticks.
TEST(FacebookFacade, ShareAndInviteAlwaysCallBack) {
    platform::testing::World world;
    LogCapture logs;
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };
    FacebookFacade::Share("n", "c", "s", "u", "i", record);
    FacebookFacade::Invite("t", "m", record);
    EXPECT_EQ(logs.Count("Initialise Facebook facade before sharing.", LogType::Warning), 1);
    EXPECT_EQ(logs.Count("Initialise Facebook facade before inviting.", LogType::Warning), 1);
    FacebookFacade::ManualInitialize({});
    FacebookFacade::Share("n", "c", "s", "u", "i", record);
    FacebookFacade::Invite("t", "m", record);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(logs.Count("[FacebookBackend_FacebookSDK] Share not available", LogType::Warning), 1);
    EXPECT_EQ(logs.Count("[FacebookBackend_FacebookSDK] Invite not available", LogType::Warning), 1);
}

TEST(FacebookFacade, ASecondComponentRemovesItself) {
    platform::testing::World world;
    LogCapture logs;
    FacebookFacade* first = MakeFacade(EInitializeType::MANUAL);
    auto* second = MakeFacade(EInitializeType::MANUAL);
    // The Ref is there to be tested after the component is destroyed; the raw pointer must not be
    // used once the tick has run.
    platform::Ref<FacebookFacade> secondRef(second);
    world.Tick();
    EXPECT_EQ(logs.Count("[FacebookFacade] Singleton instance already exists", LogType::Error), 1);
    EXPECT_EQ(FacebookFacade::_pInstance(), first);
    EXPECT_FALSE(secondRef);
}

}  // namespace
