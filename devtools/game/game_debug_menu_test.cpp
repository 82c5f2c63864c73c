/*
 * Runs the debug pages against a started game by clicking captions in the drawn GUI, as a tester
 * would. The fixture registers types, loads the first scene of the build list and only then adds
 * the menu manager and the DebugMenu component. The tests cover page registration, the money
 * grant, and the reset both with a screen facade and without one. World time has to be run by hand
 * for any scene change to finish.
 */
#include "devtools/game/game_debug_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "app/singletons/facades.h"
#include "platform/core/runtime.h"
#include "devtools/devtools_types.h"
#include "devtools/menu/debug_menu_manager.h"
#include "game/core/game_controller.h"
#include "game/game_test_support.h"
#include "game/money/currency_controller.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/gui/gui.h"
#include "platform/ui/screen.h"
#include "presentation/screens/screen_facade.h"

using VexloEngine::VexloDebugMenuManager;

namespace {

// The game as the program starts it, with the debug menu over it.
class GameDebugMenuTest : public ::testing::Test {
protected:
    // The checks here are EXPECT because gtest's fatal assertions cannot be used in a constructor.
    GameDebugMenuTest() {
        game_testing::RegisterTypes();
        VexloEngine::RegisterDevtoolsTypes();
        platform::InstallGuiSystems();
        platform::Screen::SetResolution(1024, 768);
        EXPECT_TRUE(platform::Scenes::LoadScene(platform::Scenes::BuildList().front()));
        world.Run(0.5);
        platform::SceneObject* tools = platform::SceneObject::Create("DevTools");
        manager = tools->AddComponent<VexloDebugMenuManager>();
        tools->AddComponent<DebugMenu>();
        world.Tick();
        manager->OnShow();
    }

    // Ticks before the lookup so that the GUI reflects earlier clicks. A missing caption fails the
    // test but leaves only this helper, and the calling test goes on.
    void ClickCaption(const std::string& caption) {
        world.Tick();
        const platform::GUIItem* label = platform::Gui::Find(platform::GUIItemKind::Label, caption);
        ASSERT_NE(label, nullptr) << caption;
        platform::Gui::Click(label->rect.Center());
        world.Tick();
    }

    // The controller of the game scene loaded after the reset went through "Empty".
    static const GameController* FreshController() {
        // Null unless exactly one controller exists, so an old one left beside the new one fails
        // the caller's check too.
        const auto controllers = platform::Runtime::FindObjectsOfType<GameController>(true);
        EXPECT_EQ(platform::Scenes::ActiveScene()->Name(), "Game");
        return controllers.size() == 1 ? controllers[0] : nullptr;
    }

    // As a member it is built before the constructor body, which needs it to run the scene.
    platform::testing::World world;
    VexloDebugMenuManager* manager = nullptr;
};

TEST_F(GameDebugMenuTest, ThePagesAreRegisteredOnceAheadOfTheBuiltInOnes) {
    const auto& pages = VexloDebugMenuManager::_pRootMenus();
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(pages[0]->_pDebugMenuName(), "MONEY");
    EXPECT_EQ(pages[1]->_pDebugMenuName(), "GAME");
    platform::SceneObject::Create("More")->AddComponent<DebugMenu>();
    // Two pages from this component and five others make 7; the explicit call below adds two more,
    // 9.
    EXPECT_EQ(pages.size(), 7u) << "a second component adds nothing";
    DebugMenu::AddDebugMenu();
    EXPECT_EQ(pages.size(), 9u) << "an explicit call builds new pages";
}

TEST_F(GameDebugMenuTest, AddLoadsGrantsAMillionAtEveryPress) {
    CurrencyController* currency = CurrencyController::_pInstance();
    ASSERT_NE(currency, nullptr);
    const double before = currency->_pMoney();
    ClickCaption("MONEY");
    ClickCaption("ADD LOADS ");
    ClickCaption("ADD LOADS ");
    EXPECT_DOUBLE_EQ(currency->_pMoney(), before + 2000000.0);
}

TEST_F(GameDebugMenuTest, ResetWipesTheGameAndComesBackThroughTheEmptyScene) {
    ClickCaption("MONEY");
    ClickCaption("ADD LOADS ");
    // A Ref tests false once its object is destroyed, which is how the old game's end is seen
    // below.
    const platform::Ref<GameController> old = GameController::_pInstance();
    ClickCaption("...");
    ClickCaption("GAME");
    ClickCaption("RESET");
    world.Run(3.0);
    EXPECT_FALSE(old) << "the old game is gone";
    EXPECT_NE(FreshController(), nullptr);
    ASSERT_NE(GameController::_pInstance(), nullptr) << "the new game's start-up ran";
    // The press above raised the money by a million, so a balance equal to the start money shows
    // that it was not carried over.
    EXPECT_DOUBLE_EQ(CurrencyController::_pInstance()->_pMoney(),
                     GameController::_pInstance()->_pGameData()->_pStartMoney())
        << "the saved game is wiped: a new game";
    EXPECT_TRUE(manager->_pIsShowing()) << "the menu survives the scene change";
}

TEST_F(GameDebugMenuTest, ResetWithoutAScreenFacadeStillRestarts) {
    // A null facade sends ResetGame down its fallback, which logs one error and loads the empty
    // scene directly.
    VexloEngine::Facades<VexloEngine::ScreenFacade>::Register(nullptr);
    VexloEngine::testing::LogCapture log;
    const platform::Ref<GameController> old = GameController::_pInstance();
    DebugMenu::ResetGame();
    EXPECT_EQ(log.Count("[DebugMenu] RESET: no screen facade or loading screen", platform::LogType::Error), 1);
    world.Run(3.0);
    EXPECT_FALSE(old) << "the old game is gone";
    EXPECT_NE(FreshController(), nullptr);
}

}  // namespace
