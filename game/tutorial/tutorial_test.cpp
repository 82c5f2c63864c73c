/*
 * Loads the first scene of the build list into a test world and plays the tutorial through button
 * presses, checking after each one which inputs are blocked, what was bought and what was saved or
 * logged. Helpers on the fixture find the tap buttons of an area, read the active step's gates and
 * let simulated time pass in small slices. Steps follow each other with delays, so a press is
 * followed by a run of the world before the next step is checked. A second fixture leaves loading
 * to the test, so that a save can be planted first.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/singletons/facades.h"
#include "foundation/core/global_defines.h"
#include "game/game_test_support.h"
#include "game/hud/screen_in_game.h"
#include "game/services/save_manager.h"
#include "game/taps/tap_areas.h"
#include "game/tutorial/ftue_controller.h"
#include "game/tutorial/ftue_modules.h"
#include "game/tutorial/screen_overlay_ftue.h"
#include "game/upgrades/area_upgrade_button.h"
#include "game/upgrades/upgrade_panel.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "presentation/screens/screen_base_project.h"
#include "presentation/screens/screen_facade.h"

using GameDefines::GlobalDefines;

namespace {

// A button that is not interactable swallows the press without failing, as it would for a player,
// so callers must check the effect. The assertion on a null button leaves this helper, not the
// calling test.
void Press(platform::Button* button) {
    ASSERT_TRUE(button);
    if (button->IsInteractable()) button->OnClick().Raise();
}

// The authored game, started as the program starts it, played by injected clicks.
class TutorialTest : public ::testing::Test {
protected:
    TutorialTest() {
        // Types are registered before the scene is loaded, and a simulated second passes before
        // the singletons are fetched. The load is checked with EXPECT because a fatal assertion
        // cannot be used in a constructor.
        game_testing::RegisterTypes();
        EXPECT_TRUE(platform::Scenes::LoadScene(platform::Scenes::BuildList().front()));
        world.Run(1.0);
        controller = GameController::_pInstance();
        ftue = FtueController::_pInstance();
    }
    FtueModuleBase* Step() const { return ftue ? ftue->_pActiveFtueModule() : nullptr; }
    // camera, entrance taps, spawning, area buttons, buying by waiting, panel close, window taps
    std::array<bool, 7> Gates() const {
        // Reads through the step without a null check, so a step must be active. The order of the
        // entries is the order of the literals in the tests: {true, false, true, true, true,
        // false, true} leaves just entrance taps and closing the panel open.
        const FtueModuleBase* s = Step();
        return {s->_pIsCameraLocked(),
                s->_pIsEntranceAreaDisabled(),
                s->_pIsSpawningDisabled(),
                s->_pIsAreaButtonsDisabled(),
                s->_pIsJobBuyTicketDisabled(),
                s->_pIsUpgradePanelCloseDisabled(),
                s->_pIsWindowAreaTapAreaDisabled()};
    }
    // Presses the button of each tap object whose area matches. With no match nothing happens, so
    // the caller has to check the result.
    void TapArea(AreaBase* area) {
        for (TapBase* tap : platform::Runtime::FindObjectsOfType<TapBase>())
            if (tap->_pArea() == area) Press(tap->_btnTap.Get());
    }
    // Waits for the next step, at most `seconds`.
    bool WaitForStep(int index, double seconds) {
        // The index is tested before each slice, so a step already reached costs no time; a limit
        // of 2.0 gives about twenty slices of 0.1 s. The return reads the index again to count a
        // change made in the last slice.
        for (double t = 0.0; t < seconds && ftue->_pCurrentFtueIndex() != index; t += 0.1) world.Run(0.1);
        return ftue->_pCurrentFtueIndex() == index;
    }

    // World and log are members, so both exist before the constructor body loads the scene; that
    // is how messages from the load are captured.
    platform::testing::World world;
    // Everything logged from the start of the program on.
    VexloEngine::testing::LogCapture log;
    GameController* controller = nullptr;
    FtueController* ftue = nullptr;
};

TEST_F(TutorialTest, AWalkThroughEveryStepByClicksStoresTheEndAndReportsFiveStages) {
    ASSERT_TRUE(controller && ftue && Step());
    using G = std::array<bool, 7>;
    ScreenOverlayFtue* overlay = ScreenOverlayFtue::_pInstance();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->_pIsShowing());
    // Level -1 is an area not yet bought: the purchase below takes the window to 0 and the upgrade
    // in the last step takes it to 1.
    EXPECT_EQ(controller->_pAreaTicketWindows()[0]->_pLevel(), -1);
    platform::RectTransform* autoUpgrades = ScreenInGame::_pInstance()->_autoUpgradeButtonsPanel.Get();
    ASSERT_TRUE(autoUpgrades);
    EXPECT_EQ(autoUpgrades->AnchoredPosition().y, -400.0f) << "parked while the tutorial runs";

    // 1: buy the first window; the entrance refuses taps.
    EXPECT_EQ(Gates(), (G{true, true, true, false, false, false, false}));
    TapArea(controller->_pAreaEntrance());
    EXPECT_FALSE(controller->HasTapsForArea(controller->_pAreaEntrance()));
    Press(controller->GetFtueWindowButtonUpgradeTapArea()->_button.Get());
    EXPECT_EQ(controller->_pAreaTicketWindows()[0]->_pLevel(), 0);
    // No time has passed since the press, so the same step is still active and has closed its own
    // gate; this blocks a second press while the next step is awaited.
    EXPECT_TRUE(Step()->_pIsAreaButtonsDisabled()) << "closed at the press";
    ASSERT_TRUE(WaitForStep(1, 2.0));

    // 2: buy the first line.
    EXPECT_EQ(Gates(), (G{true, true, true, false, false, false, false}));
    Press(controller->GetFtueGateButtonUpgradeTapArea()->_button.Get());
    EXPECT_EQ(controller->_pAreaLines()[0]->_pLevel(), 0);
    ASSERT_TRUE(WaitForStep(2, 2.0));

    // 3: five entrance taps, each a citizen at once.
    EXPECT_EQ(Gates(), (G{true, false, true, true, true, false, true}));
    // Collects the texts of visible tap counters after each tap. A counter still floating may be
    // collected again, so the list is checked by its first entry and not by its length.
    std::vector<std::string> counters;
    for (int i = 0; i < 5; ++i) {
        TapArea(controller->_pAreaEntrance());
        world.Tick();
        for (platform::Label* label : platform::Runtime::FindObjectsOfType<platform::Label>())
            if (label->Text().starts_with("x") && label->GetSceneObject()->ActiveInHierarchy() &&
                label->GetComponentInParent<FtueTapCountUI>())
                counters.push_back(label->Text());
    }
    EXPECT_EQ(CitizensController::_pInstance()->_pNumActiveCitizens(), 5);
    EXPECT_EQ(counters.front(), "x5");
    ASSERT_TRUE(WaitForStep(3, 2.0));

    // 4: window taps count from 3 s on.
    EXPECT_EQ(Gates(), (G{true, false, true, true, true, false, false}));
    AreaBase* window = controller->_pAreaTicketWindows()[0].Get();
    world.Run(1.0);
    auto* tapWindow = dynamic_cast<FtueModuleTapWindow*>(Step());
    ASSERT_TRUE(tapWindow);
    TapArea(window);
    EXPECT_EQ(tapWindow->_pCount(), 5) << "before the start delay";
    // Taps during the start delay are ignored, so the loop keeps tapping until the step changes.
    // Its limit is 200 rounds of 0.25 s, or 50 simulated seconds, so a stuck step fails at the
    // assertion below.
    for (int i = 0; i < 200 && ftue->_pCurrentFtueIndex() == 3; ++i) {
        TapArea(window);
        world.Run(0.25);
    }
    ASSERT_EQ(ftue->_pCurrentFtueIndex(), 4);

    // 5: the window's button now opens the upgrade panel.
    EXPECT_EQ(Gates(), (G{true, true, true, false, false, false, false}));
    Press(controller->GetFtueWindowButtonUpgradeTapArea()->_button.Get());
    ASSERT_TRUE(WaitForStep(5, 3.0));
    UpgradePanel* panel = ScreenInGame::_pInstance()->_pUpgradePanel();
    world.Run(1.0);
    ASSERT_TRUE(panel->_pIsShowing());
    EXPECT_EQ(panel->_pSelectedArea(), window);

    // 6: the panel stays until the upgrade is bought.
    EXPECT_EQ(Gates(), (G{true, false, true, true, true, true, false}));
    // Calls the close handler directly, so it is the tutorial gate that is tested and not the
    // state of the close button.
    panel->OnBtnClose();
    EXPECT_TRUE(panel->_pIsShowing());
    Press(panel->_pUpgradeButton());
    EXPECT_EQ(window->_pLevel(), 1);
    panel->OnBtnClose();
    EXPECT_FALSE(panel->_pIsShowing());
    // No time passes between the purchase and these checks: the tutorial has to end, and its flag
    // has to be stored, within the press.
    EXPECT_FALSE(ftue->_pIsFtueActive());
    EXPECT_TRUE(SaveManager::LoadField<bool>(GlobalDefines::SK_FTUE_COMPLETE));
    world.Run(0.6);
    EXPECT_EQ(autoUpgrades->AnchoredPosition().y, 0.0f) << "slides in once the tutorial is done";

    std::vector<std::string> stages;
    for (const auto& m : log.Messages())
        if (const auto at = m.text.find("Completed Ftue Stage: "); at != std::string::npos)
            stages.push_back(m.text.substr(at + 22));
    EXPECT_EQ(stages, (std::vector<std::string>{"PURCHASE_WINDOW", "PURCHASE_GATE", "TAP_ENTRANCE", "TAP_WINDOW",
                                                "UPGRADE_WINDOW"}));
    // One warning or error since the start of the program, scene load included, fails the
    // walk-through.
    for (const auto& m : log.Messages())
        EXPECT_EQ(m.type, platform::LogType::Log) << m.text;
    EXPECT_TRUE(VexloEngine::ScreenBaseProject<>::_pAdjustForScreenRatio()) << "a portrait screen, seen by the UI camera";
}

TEST_F(TutorialTest, AForcedStopTakesTheStepsHandlersOff) {
    ASSERT_TRUE(ftue && Step());
    ftue->ForceStopFtueModule();
    EXPECT_FALSE(ftue->_pIsFtueActive());
    Press(controller->GetFtueWindowButtonUpgradeTapArea()->_button.Get());
    // Two seconds is the time the walk-through allows for the same step change, so a handler left
    // behind would have had its chance to act.
    world.Run(2.0);
    EXPECT_FALSE(ftue->_pIsFtueActive()) << "a later press does not move the tutorial on";
    EXPECT_EQ(ftue->_pCurrentFtueIndex(), 0);
    EXPECT_FALSE(SaveManager::LoadField<bool>(GlobalDefines::SK_FTUE_COMPLETE));
}

// A restart before the end: the tutorial begins again over what was bought, from the start money.
class TutorialReplayTest : public ::testing::Test {
protected:
    // The scene is not loaded here, because the test has to write its saved values first.
    platform::testing::World world;
};

TEST_F(TutorialReplayTest, ARestartReplaysFromTheFirstStepOverWhatWasBought) {
    game_testing::RegisterTypes();
    // Window 0 is saved at level 0, that is, bought, with 7 as the saved money. The check further
    // down expects the start money in place of that 7.
    platform::Prefs::SetInt(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "0", 0);
    platform::Prefs::SetString(GlobalDefines::SK_MONEY, "7");
    ASSERT_TRUE(platform::Scenes::LoadScene(platform::Scenes::BuildList().front()));
    world.Run(1.0);
    GameController* controller = GameController::_pInstance();
    FtueController* ftue = FtueController::_pInstance();
    ASSERT_TRUE(controller && ftue && ftue->_pIsFtueActive());
    EXPECT_EQ(ftue->_pCurrentFtueIndex(), 0);
    EXPECT_EQ(CurrencyController::_pInstance()->_pMoney(), controller->_pGameData()->_pStartMoney());
    // The bought window's button now opens the panel; the step ends on the press all the same.
    Press(controller->GetFtueWindowButtonUpgradeTapArea()->_button.Get());
    world.Run(2.0);
    EXPECT_EQ(ftue->_pCurrentFtueIndex(), 1);
    UpgradePanel* panel = ScreenInGame::_pInstance()->_pUpgradePanel();
    ASSERT_TRUE(panel->_pIsShowing());
    // Area buttons ignore presses while the camera is focused on an area, so the panel is closed
    // and a second passes before the line's button is pressed.
    panel->OnBtnClose();
    world.Run(1.0);
    Press(controller->GetFtueGateButtonUpgradeTapArea()->_button.Get());
    EXPECT_EQ(controller->_pAreaLines()[0]->_pLevel(), 0) << "the start money still pays the line";
}

TEST_F(TutorialTest, TheHudListensForTheEndOnceAndStopsWhenDestroyed) {
    ScreenInGame* hud = ScreenInGame::_pInstance();
    ASSERT_TRUE(hud && hud->_pIsShowing());
    EXPECT_EQ(FtueController::_OnFtueComplete().Count(), 1u);
    auto* screens = VexloEngine::Facades<VexloEngine::ScreenFacade>::Instance();
    // Hiding and showing the HUD again runs its show path twice on one object, which would raise
    // the count to 2 if each show subscribed anew.
    screens->ShowNoScreen(false, false, nullptr);
    world.Run(1.0);
    screens->ShowScreen(hud, false, false, nullptr);
    world.Run(1.0);
    ASSERT_TRUE(hud->_pIsShowing());
    EXPECT_EQ(FtueController::_OnFtueComplete().Count(), 1u) << "a second show adds no second handler";
    platform::Object::Destroy(hud->GetSceneObject());
    world.Tick();
    EXPECT_EQ(FtueController::_OnFtueComplete().Count(), 0u);
    // Raised with no handler left: the event must not reach into the destroyed HUD, now or during
    // the second that follows.
    FtueController::_OnFtueComplete().Raise();
    world.Run(1.0);
}

}  // namespace
