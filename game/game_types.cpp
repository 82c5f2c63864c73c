/*
 * Makes the game's data, components and screens known to the platform's type system through a
 * single call. Each class has its own static RegisterType, and RestartFromBoot's, for one, gives
 * its name, base and field; this function only gathers those calls. It has to run before scene
 * data or pools create one of these classes by name, which is why the Station test fixture calls
 * it before building its first scene object.
 */
#include "game/game_types.h"

#include "game/areas/area_base.h"
#include "game/areas/station_areas.h"
#include "game/attendants/attendants.h"
#include "game/camera/camera_controller.h"
#include "game/citizens/citizen.h"
#include "game/citizens/citizens_controller.h"
#include "game/core/game_controller.h"
#include "game/core/game_data.h"
#include "game/core/restart_from_boot.h"
#include "game/hud/billboards.h"
#include "game/hud/emoji_burst.h"
#include "game/hud/screen_in_game.h"
#include "game/hud/screen_loading.h"
#include "game/money/currency_controller.h"
#include "game/offline/offline_earnings.h"
#include "game/services/object_pool_project.h"
#include "game/services/save_manager.h"
#include "game/taps/tap_areas.h"
#include "game/train/train.h"
#include "game/tutorial/ftue_controller.h"
#include "game/tutorial/screen_overlay_ftue.h"
#include "game/upgrades/area_upgrade_button.h"
#include "game/upgrades/auto_upgrade_button.h"
#include "game/upgrades/upgrade_panel.h"

// Including a header registers nothing: a new class that scene data names needs its own line here
// too.
void RegisterGameTypes() {
    GameData::RegisterType();
    SaveManager::RegisterType();
    ObjectPoolProject::RegisterType();
    ReturnToPool::RegisterType();
    CurrencyController::RegisterType();
    // Goes ahead of the areas derived from it, such as AreaTicketWindow.
    AreaBase::RegisterType();
    AreaTicketWindow::RegisterType();
    AreaTicketMachine::RegisterType();
    AreaLine::RegisterType();
    AreaEntrance::RegisterType();
    AreaExit::RegisterType();
    AreaPlatform::RegisterType();
    AreaTrain::RegisterType();
    AreaStationCapacity::RegisterType();
    GameController::RegisterType();
    Citizen::RegisterType();
    CitizensController::RegisterType();
    TrainDoor::RegisterType();
    Train::RegisterType();
    CameraController::RegisterType();
    TapBase::RegisterType();
    EntranceTapArea::RegisterType();
    TicketWindowTapArea::RegisterType();
    TicketMachineTapArea::RegisterType();
    LineTapArea::RegisterType();
    PlatformTapArea::RegisterType();
    Attendent::RegisterType();
    AreaAttendent::RegisterType();
    AreaUpgradeButton::RegisterType();
    UpgradePanelContent::RegisterType();
    UpgradePanel::RegisterType();
    AutoUpgradeButton::RegisterType();
    EmojiBurstEmoji::RegisterType();
    UIEmojiBurst::RegisterType();
    WorldSpaceCanvas::RegisterType();
    UILookAtCamera::RegisterType();
    ScreenInGame::RegisterType();
    ScreenLoading::RegisterType();
    LoadingStart::RegisterType();
    // Registers _bootScene as well, so scene data can replace its default of "Boot".
    RestartFromBoot::RegisterType();
    FtueTapCountUI::RegisterType();
    ScreenOverlayFtue::RegisterType();
    FtueController::RegisterType();
    ScreenOverlayOfflineEarnings::RegisterType();
    OfflineEarningsController::RegisterType();
}
