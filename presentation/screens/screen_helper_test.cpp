/*
 * Drives the loading requests and the overlay switch against a real screen manager and a test
 * world, then checks the current screen, the active scene and the logged errors. The fixture
 * supplies two scenes, a loading screen and a menu.
 */
#include "presentation/screens/screen_helper.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/scene.h"
#include "presentation/screens/screen_overlay_requests.h"
#include "presentation/screens/screen_test_support.h"

using namespace VexloEngine;
using namespace VexloEngine::testing;
using platform::LogType;

namespace {

class ScreenHelperTest : public ScreenTest {
protected:
    ScreenHelperTest() {
        // Only these two scenes are listed, which is why the name "Missing" is refused later.
        content.Write("scenes/scenes.json", R"({ "scenes": ["Empty", "Next"] })");
        loading = MakeScreen("ScreenLoadingGeneric", 50);
        menu = MakeScreen("Menu");
    }
    ContentFolder content;
    ScreenBase* loading = nullptr;
    ScreenBase* menu = nullptr;
};

TEST_F(ScreenHelperTest, LoadsTheSceneBehindTheLoadingScreenThenShowsTheScreen) {
    ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen("Next", "Menu", Note("menu shown"));
    // No frame has run yet: the request puts the loading screen up before it returns.
    EXPECT_EQ(Main()->_pCurrentScreen(), loading);
    world.Run(0.2);
    EXPECT_EQ(platform::Scenes::ActiveScene()->Name(), "Next");
    EXPECT_EQ(Main()->_pCurrentScreen(), menu);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "menu shown") != log.end());
    // The menu replaced the loading screen on the main flow, so the loading screen is the single
    // history entry.
    ASSERT_EQ(Main()->_pScreenHistory().size(), 1u);
    EXPECT_EQ(Main()->_pScreenHistory()[0], loading);
    EXPECT_FALSE(ScreenHelper::_pHudOnTop());
}

TEST_F(ScreenHelperTest, RequestsItCannotCompleteShowAndLoadNothing) {
    ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen("Next", "Nowhere", Note("never"));
    ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen("Missing", "Menu", Note("never"));
    ScreenHelper::ShowLoadingScreenAndLoadScene("");
    world.Run(0.2);
    // The three requests split one to two: "Nowhere" fails the screen check before its scene is
    // looked at, while "Missing" and the empty name fail the scene check.
    EXPECT_EQ(
        logCapture.Count("ScreenManager - screen on complete not known by screen facade, Scene load request ignored",
                         LogType::Error),
        1);
    EXPECT_EQ(logCapture.Count("ScreenManager - scene name invalid, Scene load request ignored", LogType::Error), 2);
    EXPECT_EQ(Main()->_pCurrentScreen(), nullptr);
    EXPECT_NE(platform::Scenes::ActiveScene()->Name(), "Next");
    EXPECT_TRUE(log.empty());
}

TEST_F(ScreenHelperTest, AnOverlaySwitchShowsItsOverlayWhileRequested) {
    ScreenBase* overlay = MakeScreen("Overlay", 30);
    ASSERT_TRUE(facade->ShowPopupOverlay(overlay, nullptr, nullptr));
    // Made over a showing overlay, the switch applies its default and ends it.
    ScreenOverlayRequests requests(overlay, BooleanStateRequests::ERequestField::SOURCE);
    EXPECT_FALSE(overlay->_pIsShowing());
    auto tutorial = std::make_shared<BooleanStateRequests::Context>("Tutorial");
    requests.RequestState(true, tutorial, 0, true);
    EXPECT_TRUE(overlay->_pIsShowing());
    // One flow is the main one and the other belongs to the popup; withdrawing the request brings
    // the count back to one.
    EXPECT_EQ(facade->_pActiveScreenFlows().size(), 2u);
    requests.RequestState(false, tutorial, 0, true);
    EXPECT_FALSE(overlay->_pIsShowing());
    EXPECT_EQ(facade->_pActiveScreenFlows().size(), 1u);
}

}  // namespace
