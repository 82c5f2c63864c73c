/*
 * Builds two root debug pages and holds the actions behind their buttons. Awake checks for
 * existing pages, while AddDebugMenu adds a new pair at each call. A reset runs in order: the
 * controller resets the game, the FTUE module is stopped, the screens still showing end their
 * flow, and the empty scene is loaded, through the loading screen where there is one.
 */
#include "devtools/game/game_debug_menu.h"

#include <memory>

#include "app/scenes/default_scene_loader.h"
#include "app/singletons/facades.h"
#include "devtools/menu/debug_menu_manager.h"
#include "game/core/game_controller.h"
#include "game/hud/screen_in_game.h"
#include "game/hud/screen_loading.h"
#include "game/money/currency_controller.h"
#include "game/tutorial/ftue_controller.h"
#include "game/tutorial/screen_overlay_ftue.h"
#include "platform/core/log.h"
#include "platform/core/types.h"
#include "presentation/screens/screen_facade.h"

using VexloEngine::VexloDebugMenu;
using VexloEngine::VexloDebugMenuButton;
using VexloEngine::VexloDebugMenuManager;

namespace {

void LoadEmptyScene() { VexloEngine::DefaultSceneLoader::LoadLevel("Empty", true, false, true, nullptr, false, false); }

// A null screen or one that is not showing is left alone, so the reset works whichever screens are
// up.
void EndFlowIfShowing(VexloEngine::ScreenBase* screen) {
    if (screen && screen->_pIsShowing()) screen->EndFlow(nullptr);
}

}  // namespace

void DebugMenu::Awake() {
    // "MONEY" stands for both pages, because AddDebugMenu registers the two together.
    if (!VexloDebugMenuManager::HasRootDebugMenu("MONEY")) AddDebugMenu();
}

void DebugMenu::AddDebugMenu() {
    // One shared action per button, whatever the number of pages built.
    static const std::function<void()> addLoads = &AddLoads;
    static const std::function<void()> reset = &ResetGame;

    auto money = std::make_shared<VexloDebugMenu>("MONEY", false);
    money->AddButton(std::make_shared<VexloDebugMenuButton>(*money, "ADD LOADS ", addLoads));
    VexloDebugMenuManager::RegisterRootDebugMenu(money);

    auto game = std::make_shared<VexloDebugMenu>("GAME", false);
    game->AddButton(std::make_shared<VexloDebugMenuButton>(*game, "RESET", reset));
    VexloDebugMenuManager::RegisterRootDebugMenu(game);
}

void DebugMenu::AddLoads() {
    if (CurrencyController* currency = CurrencyController::_pInstance()) currency->AddMoney(ADD_LOADS_AMOUNT, nullptr);
}

void DebugMenu::ResetGame() {
    GameController* controller = GameController::_pInstance();
    // Without a controller nothing is reset and no scene is loaded.
    if (!controller) return;
    controller->ResetGame();
    if (FtueController::_pExists()) FtueController::_pInstance()->ForceStopFtueModule();
    EndFlowIfShowing(ScreenOverlayFtue::_pInstance());
    EndFlowIfShowing(ScreenInGame::_pInstance());
    auto* screens = VexloEngine::Facades<VexloEngine::ScreenFacade>::Instance();
    ScreenLoading* loading = ScreenLoading::_pInstance();
    if (!screens || !loading) {
        // Without the loading screen the reset still has to restart the game.
        platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "RESET: no screen facade or loading screen");
        LoadEmptyScene();
        return;
    }
    // The load goes in as a callback here, so this path does not call it directly as the fallback
    // above does.
    screens->ShowScreen(loading, true, true, &LoadEmptyScene);
}

void DebugMenu::RegisterType() { platform::Types::Class<DebugMenu, platform::Behaviour>("DebugMenu"); }
