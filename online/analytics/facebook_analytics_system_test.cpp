/*
 * Runs the Facebook backend below a real facade, with the local social SDK recording the calls
 * that would go out. MakeFacade starts the facade first and the SDK second, then ticks so that the
 * backend's Update notices the SDK and finishes. The tests compare the recorded event names, once
 * across a restart on the same folder and once across a change of consent.
 */
#include "online/analytics/facebook_analytics_system.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "online/analytics/analytics_facade.h"
#include "online/identity/user_tracking_facade.h"
#include "platform/core/scene_object.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/social_sdk.h"
#include "platform/testing/world.h"

namespace {

using namespace VexloEngine::Analytics;
using VexloEngine::UserTrackingFacade;

// The first text of a recorded call is the event name; the order of the calls is kept, so the
// tests check sequence as well as content.
std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& call : platform::SocialSdk::Local()->CallsNamed("LogAppEvent")) names.push_back(call.texts.at(0));
    return names;
}

// A facade with the Facebook backend as its main backend, started once the SDK is.
AnalyticsSystem_FacebookAnalytics* MakeFacade(platform::testing::World& world) {
    auto* root = platform::SceneObject::Create("Analytics");
    auto* facade = root->AddComponent<AnalyticsFacade>();
    auto* child = platform::SceneObject::Create("Facebook");
    child->GetTransform()->SetParent(root->GetTransform());
    auto* backend = child->AddComponent<AnalyticsSystem_FacebookAnalytics>();
    // Off by default; without it the backend would send no launch events and refuse purchases.
    backend->_manualLogAppEventsEnabled = true;
    facade->_mainEventSystems.push_back(child);
    facade->OnStartInitialising();
    platform::SocialSdk::Get().Init([] {});
    // The backend learns about the SDK only by polling in Update, so frames have to pass before
    // the facade can be initialised.
    for (int i = 0; i < 5; ++i) world.Tick();
    return backend;
}

TEST(FacebookAnalytics, InstallOnceLaunchAtEveryStartAndEventsAsAppEvents) {
    VexloEngine::testing::RestartFolder folder;
    {
        platform::testing::World world(folder.Path());
        MakeFacade(world);
        ASSERT_TRUE(AnalyticsFacade::_pIsInitialized());
        AnalyticsEventData data;
        data.Set("Area", std::string("TICKET_WINDOW"));
        AnalyticsFacade::CustomEvent("Upgrade", &data);
        EXPECT_EQ(EventNames(), (std::vector<std::string>{"AppInstall", "AppLaunch", "Upgrade"}));
        // Index 2 is "Upgrade", after the install and launch events; its one parameter is the Area
        // pair.
        EXPECT_EQ(platform::SocialSdk::Local()->CallsNamed("LogAppEvent")[2].parameters.size(), 1u);
        // The install flag lives in the prefs and must be on disk before this world ends, or the
        // second start would log AppInstall again.
        platform::Prefs::Save();
    }
    platform::testing::World world(folder.Path());
    MakeFacade(world);
    EXPECT_EQ(EventNames(), std::vector<std::string>{"AppLaunch"});
}

TEST(FacebookAnalytics, ADenialSendsNothingUntilConsentIsGiven) {
    platform::testing::World world;
    UserTrackingFacade::SetUserConsentDenied();
    MakeFacade(world);
    AnalyticsFacade::CustomEvent("Upgrade");
    AnalyticsSystem_FacebookAnalytics::SendPurchaseEvent("coins", 1.99, "EUR");
    EXPECT_TRUE(EventNames().empty());
    EXPECT_TRUE(platform::SocialSdk::Local()->CallsNamed("LogPurchase").empty());
    // The held-back launch events go out inside this call, without a frame passing. The "Upgrade"
    // event from the time of the denial is not made up for.
    UserTrackingFacade::SetUserConsentGiven();
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"AppInstall", "AppLaunch"}));
}

}  // namespace
