#include "game/game_types.h"

#include "game/areas/area_base.h"
#include "game/areas/station_areas.h"
#include "game/core/game_controller.h"
#include "game/core/game_data.h"
#include "game/money/currency_controller.h"
#include "game/services/object_pool_project.h"
#include "game/services/save_manager.h"

void RegisterGameTypes() {
    GameData::RegisterType();
    SaveManager::RegisterType();
    ObjectPoolProject::RegisterType();
    ReturnToPool::RegisterType();
    CurrencyController::RegisterType();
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
}
