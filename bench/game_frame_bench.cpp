#include <benchmark/benchmark.h>

#include "app/app_types.h"
#include "online/online_types.h"
#include "presentation/presentation_types.h"
#include "foundation/core/global_defines.h"
#include "game/areas/area_base.h"
#include "game/citizens/citizens_controller.h"
#include "game/core/game_controller.h"
#include "game/game_types.h"
#include "game/hud/screen_in_game.h"
#include "game/money/currency_controller.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/rendering.h"
#include "platform/testing/world.h"

namespace {

// Every area bought up to its last level.
void BuyEverything(GameController& controller, CurrencyController& currency) {
    currency.AddMoney(1e12);
    for (AreaBase* area : controller.BuyableAreas()) {
        if (area->_pLevel() < 0) area->OnAreaButtonPressed();
        while (area->Upgrade()) {
        }
    }
}

// One frame of the authored station with the HUD shown, the tutorial done, every area bought and
// about 200 citizens along the chain, as the headless program runs it (no draw list).
void BM_GameFrameFullStation(benchmark::State& state) {
    platform::testing::World world;
    platform::Rendering::SetBackend(std::make_unique<platform::HeadlessBackend>(false));
    VexloEngine::RegisterAppTypes();
    VexloEngine::RegisterPresentationTypes();
    VexloEngine::RegisterOnlineTypes();
    RegisterGameTypes();
    platform::Prefs::SetInt(GameDefines::GlobalDefines::SK_FTUE_COMPLETE, 1);
    if (platform::Scenes::BuildList().empty()) {
        state.SkipWithError(("no scenes under " + platform::testing::World::ContentPath() +
                             ": run from the repository or set STATION_SOURCE_DIR")
                                .c_str());
        return;
    }
    platform::Scenes::LoadScene(platform::Scenes::BuildList().front());
    world.Run(1.0);
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!controller || !currency || !ScreenInGame::_pInstance() || !ScreenInGame::_pInstance()->_pIsShowing()) {
        state.SkipWithError("the game scene did not start");
        return;
    }
    BuyEverything(*controller, *currency);
    world.Run(90.0);
    // The count swings with the trains: report its mean over the timed frames.
    const CitizensController* citizens = CitizensController::_pInstance();
    double citizenFrames = 0.0;
    for (auto _ : state) {
        world.Tick();
        citizenFrames += citizens->_pNumActiveCitizens();
    }
    state.counters["citizens"] = citizenFrames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameFrameFullStation);

}  // namespace
