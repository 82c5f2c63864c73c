/*
 * Checks when the local SDK's answers arrive and what they contain, using a World whose ticks
 * advance a manual clock and run frames. The first test takes one running counter through the
 * answer policies, and the second goes from no account to a configured one. Both build on state
 * left by their earlier steps, so the order of those steps matters.
 */
#include "platform/sdk/social_sdk.h"

#include <gtest/gtest.h>

#include "platform/testing/world.h"

namespace {

using platform::LocalSocialSdk;
using Policy = LocalSocialSdk::AnswerPolicy;

TEST(SocialSdk, AnswersInitOnTheNextFrameOrAsTheTestSays) {
    platform::testing::World world;
    LocalSocialSdk& sdk = *platform::SocialSdk::Local();
    int answers = 0;
    sdk.Init([&] { ++answers; });
    EXPECT_EQ(answers, 0);
    world.Tick();
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(sdk.IsInitialized());

    // A failed init still completes; a withheld one only once released; a delayed one after its time.
    LocalSocialSdk failing;
    failing.SetAnswerPolicy(LocalSocialSdk::Answer::Init, {Policy::Mode::Fail});
    failing.Init([&] { ++answers; });
    world.Tick();
    // This instance is not the installed one, so the frame hook does not serve it. The tick only
    // makes its answer a frame old, and delivery is called by hand.
    failing.DeliverDue();
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(failing.IsInitialized());

    sdk.SetAnswerPolicy(LocalSocialSdk::Answer::Init, {Policy::Mode::Withhold});
    sdk.Init([&] { ++answers; });
    // Time alone does not free a withheld answer, however many frames pass.
    world.Run(30.0);
    EXPECT_EQ(answers, 2);
    sdk.ReleaseWithheld();
    world.Tick();
    EXPECT_EQ(answers, 3);

    sdk.SetAnswerPolicy(LocalSocialSdk::Answer::Init, {Policy::Mode::Succeed, 2.0});
    sdk.Init([&] { ++answers; });
    // The answer is due after 2.0 seconds: at 1.5 the count is still 3, and at 2.5 it has become
    // 4.
    world.Run(1.5);
    EXPECT_EQ(answers, 3);
    world.Run(1.0);
    EXPECT_EQ(answers, 4);
}

TEST(SocialSdk, LoginsAndGraphAnswersComeFromTheConfiguredAccountAndGraph) {
    platform::testing::World world;
    LocalSocialSdk& sdk = *platform::SocialSdk::Local();
    std::vector<platform::SocialLoginResult> logins;
    auto record = [&](const platform::SocialLoginResult& r) { logins.push_back(r); };
    // No account is configured yet, so this login comes back as cancelled and the Graph query
    // after it fails for lack of a token.
    sdk.LogInWithReadPermissions({"email"}, record);
    world.Tick();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].cancelled);
    EXPECT_FALSE(sdk.IsLoggedIn());

    std::vector<platform::SocialGraphResult> graph;
    sdk.GraphGet("me", [&](const platform::SocialGraphResult& r) { graph.push_back(r); });
    world.Tick();
    ASSERT_EQ(graph.size(), 1u);
    EXPECT_FALSE(graph[0].error.empty());

    sdk.SetAccount(platform::SocialAccessToken{"token", "42", {}});
    platform::data::JsonTree me;
    std::string error;
    ASSERT_TRUE(platform::data::JsonTree::Parse(R"({"id":"42"})", me, error));
    sdk.SetGraphAnswer("me", me);
    sdk.LogInWithPublishPermissions({"publish_actions"}, record);
    world.Tick();
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_TRUE(logins[1].error.empty());
    EXPECT_EQ(sdk.CurrentAccessToken()->permissions, std::vector<std::string>{"publish_actions"});
    sdk.GraphGet("me", [&](const platform::SocialGraphResult& r) { graph.push_back(r); });
    // Both queries are due on the same tick and arrive in asking order, so graph[1] answers "me"
    // and graph[2] answers "me/friends". The configured "me" entry does not match the longer
    // query.
    sdk.GraphGet("me/friends", [&](const platform::SocialGraphResult& r) { graph.push_back(r); });
    world.Tick();
    ASSERT_EQ(graph.size(), 3u);
    EXPECT_EQ(graph[1].result.GetString("id"), "42");
    EXPECT_EQ(graph[2].error, "Unsupported get request: me/friends");

    // Events are recorded inside the call itself, so no tick is needed before reading them back.
    sdk.LogAppEvent("AppLaunch", std::nullopt, {});
    sdk.LogPurchase(0.99, "EUR", {{"fb_content_id", std::string("coins")}});
    const auto purchases = sdk.CallsNamed("LogPurchase");
    ASSERT_EQ(purchases.size(), 1u);
    // Exact comparison works because the amount is stored without any arithmetic.
    EXPECT_EQ(purchases[0].number, 0.99);
    EXPECT_EQ(purchases[0].texts, std::vector<std::string>{"EUR"});
    EXPECT_EQ(sdk.CallsNamed("LogAppEvent").at(0).texts.at(0), "AppLaunch");
}

}  // namespace
