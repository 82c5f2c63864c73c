/*
 * Exercises the analytics systems through the texts, saved values and log lines they leave behind,
 * without a real service. Saved state is checked by closing one save world and opening another on
 * the same folder. Log checks capture the output during the call and count exact messages. The
 * receipt test feeds inputs that each get one check further than the last, so the order of its
 * cases mirrors the order of the validation steps.
 */
#include "online/analytics/other_analytics_systems.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "online/analytics/analytics_facade.h"
#include "platform/core/scene_object.h"
#include "platform/prefs/prefs.h"
#include "save/save_test_support.h"

namespace {

using namespace VexloEngine::Analytics;
using VexloEngine::testing::LogCapture;
using platform::LogType;

TEST(OtherAnalyticsSystems, LevelLossesSurviveARestart) {
    // The folder outlives both worlds; the inner block ends the first world before the second
    // opens, which is what makes this a restart.
    VexloEngine::testing::RestartFolder folder;
    {
        VexloEngine::testing::SaveWorld world(folder.Path());
        world.Tick();
        AnalyticsSystem_RuvoSuite::LevelFail(4);
        AnalyticsSystem_RuvoSuite::LevelFail(4);
        AnalyticsSystem_RuvoSuite::LevelComplete(4);
        VexloEngine::SaveDataFacade::Save();
        // Two losses are stored for level 4, and completing the level neither adds to the count
        // nor clears it.
        EXPECT_EQ(platform::Prefs::GetString("AnSyRuSu_LeLo"), "4:2;");
    }
    VexloEngine::testing::SaveWorld world(folder.Path());
    world.Tick();
    int attempt = 0;
    AnalyticsSystem_RuvoSuite::BeginLevelAttempt(4, attempt);
    // The two stored losses plus the attempt now beginning make 3.
    EXPECT_EQ(attempt, 3);
}

TEST(OtherAnalyticsSystems, NamesAndTextsTheyBuild) {
    EXPECT_EQ(AnalyticsSystem_GameAnalytics::GetDesignEventName("", ""), std::nullopt);
    const std::string twenty(20, 'x');
    // Five whole parts and four colons would be 104 characters, so 84 shows shortening: it equals
    // five parts of 16 plus four colons.
    EXPECT_EQ(AnalyticsSystem_GameAnalytics::GetDesignEventName(twenty, twenty, twenty, twenty, twenty)->size(), 84u);
    EXPECT_EQ(AnalyticsSystem_GameAnalytics::GetDesignEventName("a", "", "b"), "a:b");
    AnalyticsEventData values;
    values.Set("k", std::string("v"));
    values.Set("n", int64_t{2});
    EXPECT_EQ(AnalyticsSystem_ByteBrew::ParseEventValues(values), "k=v;n=2;");
}

TEST(OtherAnalyticsSystems, GlobalDataCopiedOverAnEventWarnsPerKey) {
    platform::testing::World world;
    AnalyticsFacade::SetGlobalData("a", AnalyticsValue(int64_t{1}));
    AnalyticsFacade::SetGlobalData("b", AnalyticsValue(true));
    AnalyticsEventData dict;
    dict.Set("a", int64_t{9});
    LogCapture logs;
    AnalyticsSystem_RuvoKit::AddGlobalDataToDict(dict);
    EXPECT_EQ(*dict.Find("a"), AnalyticsValue(int64_t{1}));
    EXPECT_EQ(dict.Size(), 2u);
    // Only "a" was in the dictionary already, so "b" is added without a warning.
    EXPECT_EQ(logs.Count("[AnalyticsSystem_RuvoKit] AddGlobalDataToDict: Dict already contains key: a", LogType::Warning), 1);
}

TEST(OtherAnalyticsSystems, EveryReceiptAnswersErrorAndTheQueueGoesOn) {
    platform::testing::World world;
    auto* appsFlyer = platform::SceneObject::Create("AppsFlyer")->AddComponent<AnalyticsSystem_AppsFlyer>();
    struct Case {
        std::string receipt;
        const char* error;
    };
    // The backslashes stay in this raw string, because the text is placed inside a quoted JSON
    // value later.
    const std::string payload = R"({\"json\":\"{}\",\"signature\":\"s\"})";
    const std::vector<Case> cases = {
        {"not json", "Unexpected receipt JSON: "},
        {R"({"Other":1})", "Failed to find payload data: "},
        {R"({"Payload":"[1]"})", "Unexpected payload JSON: "},
        {R"({"Payload":"{\"signature\":\"s\"}"})", "Failed to find purchase data: "},
        {R"({"Payload":"{\"json\":\"{}\"}"})", "Failed to find signature: "},
        {R"({"Payload":")" + payload + R"("})", "No Google Play License Key"},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        std::vector<AnalyticsSystem_AppsFlyer::EReceiptValidationResult> results;
        appsFlyer->ValidateAndSendPurchaseEvent("p", "1", "EUR", c.receipt, [&](auto r) { results.push_back(r); });
        // Comparing with a one-element list also proves that the callback ran exactly once.
        EXPECT_EQ(results, std::vector{AnalyticsSystem_AppsFlyer::EReceiptValidationResult::ERROR}) << c.receipt;
        EXPECT_EQ(logs.CountStartingWith(std::string("[AnalyticsSystem_AppsFlyer] ValidateAndSendPurchaseEvent: ") +
                                             c.error,
                                         LogType::Error),
                  1)
            << c.receipt;
    }
    // With a key set, the input passes the check that stopped the last case.
    appsFlyer->_googlePlayLicenseKey = "key";
    std::vector<AnalyticsSystem_AppsFlyer::EReceiptValidationResult> complete;
    appsFlyer->ValidateAndSendPurchaseEvent("p", "1", "EUR", R"({"Payload":")" + payload + R"("})",
                                            [&](auto r) { complete.push_back(r); });
    EXPECT_EQ(complete, std::vector{AnalyticsSystem_AppsFlyer::EReceiptValidationResult::ERROR})
        << "no service: complete input still answers";
}

}  // namespace
