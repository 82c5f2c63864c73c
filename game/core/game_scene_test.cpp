#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/startup/initialisation_facade.h"
#include "foundation/core/global_defines.h"
#include "game/game_test_support.h"
#include "game/services/object_pool_project.h"
#include "game/taps/tap_areas.h"
#include "platform/core/application.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "game/tutorial/ftue_controller.h"
#include "platform/prefs/prefs.h"
#include "presentation/sound/sound_facade.h"
#include "game/hud/screen_in_game.h"
#include "game/offline/offline_earnings.h"
#include "online/internet_time.h"
#include "platform/net/loopback_http_server.h"

using GameDefines::GlobalDefines;
using platform::Prefs;
using platform::Runtime;
using platform::SceneObject;

namespace {

// The authored station, loaded as the program loads it.
class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest() {
        game_testing::RegisterTypes();
        // The first scene shows the loading screen and loads the station behind it.
        EXPECT_TRUE(platform::Scenes::LoadScene(platform::Scenes::BuildList().front()));
        world.Run(0.5);
        controller = GameController::_pInstance();
    }
    platform::testing::World world;
    GameController* controller = nullptr;
};

template <typename Area>
void ExpectQueues(const std::vector<platform::Ref<Area>>& areas, const std::vector<AreaUpgrade>& table) {
    ASSERT_EQ(table.size(), areas.size()) << "a row for every area";
    for (std::size_t i = 0; i < areas.size(); ++i) {
        EXPECT_GE(areas[i]->_pNodes().size(), 9u);
        EXPECT_TRUE(areas[i]->_pIsLimitTaps());
        for (const AreaUpgradeData& level : table[i]._upgrades) EXPECT_GT(level._processTime, 0.0f);
        if (i > 0) {
            EXPECT_LT(table[i - 1]._upgrades[0]._cost, table[i]._upgrades[0]._cost) << "nearer is cheaper";
        }
    }
}

TEST_F(GameSceneTest, TheStationHasEveryAreaWithTuningForEach) {
    ASSERT_TRUE(controller && controller->_pIsInitialised());
    const GameData& data = *controller->_pGameData();
    EXPECT_EQ(Runtime::FindObjectsOfType<AreaEntrance>().size(), 1u);
    EXPECT_EQ(Runtime::FindObjectsOfType<AreaExit>().size(), 1u);
    EXPECT_EQ(Runtime::FindObjectsOfType<AreaPlatform>().size(), 1u);
    EXPECT_EQ(Runtime::FindObjectsOfType<AreaTrain>().size(), 1u);
    EXPECT_EQ(Runtime::FindObjectsOfType<AreaStationCapacity>().size(), 1u);
    ASSERT_EQ(controller->_pAreaTicketWindows().size(), 3u);
    ASSERT_EQ(controller->_pAreaTicketMachines().size(), 2u);
    ASSERT_EQ(controller->_pAreaLines().size(), 3u);
    ExpectQueues(controller->_pAreaTicketWindows(), data._pTicketWindowUpgrades());
    ExpectQueues(controller->_pAreaTicketMachines(), data._pTicketMachineUpgrades());
    ExpectQueues(controller->_pAreaLines(), data._pTicketLineUpgrades());
    EXPECT_FALSE(controller->_pAreaEntrance()->_pIsLimitTaps());
    for (const AreaUpgradeData& level : data._pEntranceUpgrades()._upgrades) EXPECT_GT(level._processTime, 0.0f);
    EXPECT_EQ(data._pTicketWindowProb(), 70.0f);
    EXPECT_EQ(data._pAngryQueueProb(), 10.0f);
    EXPECT_EQ(data._pLeaveQueueProb(), 30.0f);
    int topCapacity = 0;
    for (const auto& level : data._pStationCapacityUpgrades()) topCapacity = std::max(topCapacity, level._capacity);
    EXPECT_GE(static_cast<int>(controller->_pAreaPlatform()->_pNodes().size()), topCapacity);
}

TEST_F(GameSceneTest, ANewGameOffersTheTutorialsPurchases) {
    ASSERT_TRUE(controller);
    AreaTicketWindow* window0 = controller->_pAreaTicketWindows()[0].Get();
    AreaLine* line0 = controller->_pAreaLines()[0].Get();
    auto lockedAvailable = [](AreaBase* area) { return area->_pLevel() == -1 && area->_pIsAvailable(); };
    EXPECT_TRUE(lockedAvailable(window0));
    EXPECT_TRUE(lockedAvailable(line0));
    EXPECT_TRUE(window0->_isCameraZoom);
    EXPECT_TRUE(dynamic_cast<TicketWindowTapArea*>(controller->GetFtueWindowTapArea()));
    EXPECT_NE(controller->GetFtueEntranceAreaPosition(), GameDefines::GlobalDefines::INVALID_VECTOR_3);
    for (const auto& w : controller->_pAreaTicketWindows()) EXPECT_EQ(w->_pLevel(), -1);
    for (const auto& m : controller->_pAreaTicketMachines()) EXPECT_EQ(m->_pLevel(), -1);
    for (const auto& l : controller->_pAreaLines()) EXPECT_EQ(l->_pLevel(), -1);
    const double purchases = window0->_pCost() + line0->_pCost() + window0->_pUpgradeCost();
    EXPECT_GE(CurrencyController::_pInstance()->_pMoney(), purchases);
    EXPECT_NE(controller->_pAreaStationCapacity()->_txtCitizens, nullptr);
    EXPECT_EQ(controller->_pAreaStationCapacity()->_txtCitizens->Text(), "0/20");
}

TEST_F(GameSceneTest, PoolsGrowAndTheEarnEffectReturnsItself) {
    for (ePooledObjects kind : {ePooledObjects::CITIZEN, ePooledObjects::PFX_EARN}) {
        PrefabPool* pool = ObjectPoolProject::GetPool(kind);
        ASSERT_TRUE(pool);
        EXPECT_EQ(pool->_initType, VexloEngine::EInitializeType::MANUAL);
        EXPECT_EQ(pool->_onInstantiateFailed, PrefabPool::EInstantiateFailedPolicy::GROW_DOUBLE);
        EXPECT_TRUE(pool->_pIsInitialised());
    }
    ASSERT_TRUE(ObjectPoolProject::_pInstance()->_pPoolsReadyForUse());
    SceneObject* effect = ObjectPoolProject::GetObjectFromPool(ePooledObjects::PFX_EARN);
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->GetComponent<ReturnToPool>());
    ASSERT_TRUE(effect->GetComponent<platform::ParticleEffect>());
    EXPECT_TRUE(effect->GetComponent<platform::ParticleEffect>()->IsPlaying());
    world.Run(2.0);
    EXPECT_EQ(ObjectPoolProject::GetActiveObjectCount(ePooledObjects::PFX_EARN), 0);
}

TEST_F(GameSceneTest, TheSoundDataHasTheGamesEightGroups) {
    auto* sound = Runtime::FindObjectOfType<VexloEngine::SoundFacade>();
    ASSERT_TRUE(sound);
    std::vector<std::string> groups;
    for (const auto& music : sound->_music) groups.push_back(music.musicGroupName);
    for (const auto& effect : sound->_soundEffectGroups) {
        groups.push_back(effect.soundGroupName);
        EXPECT_FALSE(effect.audioClips.empty() || !effect.audioClips[0]) << effect.soundGroupName;
    }
    using GameDefines::GlobalDefines;
    for (const std::string& group :
         {GlobalDefines::AUDIOGROUP_MUSIC, GlobalDefines::AUDIOGROUP_SFX_EARN, GlobalDefines::AUDIOGROUP_SFX_BUTTON_PRESS,
          GlobalDefines::AUDIOGROUP_SFX_UPGRADE, GlobalDefines::AUDIOGROUP_SFX_FAIL, GlobalDefines::AUDIOGROUP_SFX_POP,
          GlobalDefines::AUDIOGROUP_SFX_POPUP, GlobalDefines::AUDIOGROUP_SFX_CASH})
        EXPECT_NE(std::find(groups.begin(), groups.end(), group), groups.end()) << group;
    EXPECT_TRUE(VexloEngine::SoundFacade::_pExists());
}

TEST_F(GameSceneTest, StartUpRunsPoolsCitizensControllerCameraTheSignThenScreensTutorialAndOfflineEarnings) {
    auto* facade = Runtime::FindObjectOfType<VexloEngine::InitialisationFacade>();
    ASSERT_TRUE(facade);
    EXPECT_TRUE(facade->_orderByNumberPrefix);
    std::vector<std::string> targets;
    for (platform::Transform* child : facade->GetTransform()->Children()) {
        auto* step = child->GetSceneObject()->GetComponent<VexloEngine::InitialisationObject>();
        ASSERT_TRUE(step);
        auto* proxy = dynamic_cast<VexloEngine::InitialisationProxy*>(step);
        if (proxy) {
            ASSERT_TRUE(proxy->_targetScript);
        }
        targets.push_back(platform::Types::TypeOf(proxy ? *proxy->_targetScript : *step)->ShortName());
    }
    EXPECT_EQ(targets, (std::vector<std::string>{"AnalyticsFacade", "InternetTime", "ObjectPoolProject", "CitizensController",
                                                 "GameController", "CameraController", "AreaStationCapacity", "ScreenLoader",
                                                 "FtueController", "OfflineEarningsController", "ScreenFlowInit"}));
}

// Stored values that play never writes, each read the way that loses no progress, and named in
// one error line with the key and the value.
TEST(StoredGameValues, ValuesPlayNeverStoresAreLoggedAndReadWithoutLosingProgress) {
    struct Case {
        const char* what;
        void (*store)();
        const char* logged;  // the start of the one error line; empty for none
        void (*check)(const GameController& game);
    };
    const Case cases[] = {
        {"money and a finished tutorial as play stores them",
         [] {
             Prefs::SetString(GlobalDefines::SK_MONEY, "127.8");
             Prefs::SetInt(GlobalDefines::SK_FTUE_COMPLETE, 1);
         },
         "",
         [](const GameController&) {
             EXPECT_EQ(CurrencyController::_pInstance()->_pMoney(), 127.8);
             EXPECT_TRUE(FtueController::_pInstance()->_pIsComplete());
         }},
        {"money below 0",
         [] {
             Prefs::SetString(GlobalDefines::SK_MONEY, "-1e9");
             Prefs::SetInt(GlobalDefines::SK_FTUE_COMPLETE, 1);
         },
         "[GameController] Initialise: stored money \"-1e9\" is below 0",
         [](const GameController&) { EXPECT_EQ(CurrencyController::_pInstance()->_pMoney(), 0.0); }},
        {"a tutorial flag of 7",
         [] {
             Prefs::SetString(GlobalDefines::SK_MONEY, "127.8");
             Prefs::SetInt(GlobalDefines::SK_FTUE_COMPLETE, 7);
         },
         "[SaveManager] LoadField: \"FTUE_FINISHED\" holds 7, which play never stores; taken as set",
         [](const GameController&) {
             EXPECT_TRUE(FtueController::_pInstance()->_pIsComplete());
             EXPECT_EQ(CurrencyController::_pInstance()->_pMoney(), 127.8) << "the money is not reset";
         }},
        {"an area level stored as text",
         [] {
             Prefs::SetInt(GlobalDefines::SK_FTUE_COMPLETE, 1);
             Prefs::SetString(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "0", "3");
         },
         "[SaveManager] LoadField: \"TICKET_WINDOW_AREA_DATA0\" holds \"3\", which play never stores; read as the "
         "default",
         [](const GameController& game) {
             EXPECT_EQ(game._pAreaTicketWindows().at(0)->_pLevel(), 0) << "bought, at the first level";
             EXPECT_EQ(Prefs::GetString(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "0"), "3") << "kept as it is";
         }},
        {"a train level stored as a fraction",
         [] {
             Prefs::SetInt(GlobalDefines::SK_FTUE_COMPLETE, 1);
             Prefs::SetFloat(GlobalDefines::SK_TRAIN_LEVEL, 1.5f);
         },
         "[SaveManager] LoadField: \"TRAIN_LEVEL\" holds 1.5, which play never stores",
         [](const GameController& game) { EXPECT_EQ(game._pTrainLevel(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::World world;
        game_testing::RegisterTypes();
        c.store();
        VexloEngine::testing::LogCapture log;
        ASSERT_TRUE(platform::Scenes::LoadScene(platform::Scenes::BuildList().front()));
        world.Run(0.5);
        const GameController* game = GameController::_pInstance();
        ASSERT_TRUE(game && game->_pIsInitialised());
        int errors = 0;
        for (const auto& m : log.Messages()) errors += m.type == platform::LogType::Error ? 1 : 0;
        EXPECT_EQ(errors, *c.logged ? 1 : 0);
        if (*c.logged) {
            EXPECT_EQ(log.CountStartingWith(c.logged, platform::LogType::Error), 1);
        }
        c.check(*game);
    }
}

// The server clock is a start-up job of the station: the offline earnings wait for it, and the
// end of play is stamped with it.
class GameSceneClockTest : public ::testing::Test {
protected:
    GameSceneClockTest() { game_testing::RegisterTypes(); }

    // Loads the game with that time server and a stored end of play.
    void Load(const std::string& timeServer, platform::text::DateTime sessionEnd) {
        VexloEngine::InternetTime::SetTimeServer(timeServer);
        platform::Prefs::SetString(GameDefines::GlobalDefines::SK_SESSION_END_TIME,
                                   OfflineEarningsController::SessionEndText(sessionEnd));
        EXPECT_TRUE(platform::Scenes::LoadScene(platform::Scenes::BuildList().front()));
    }
    // Loads the game and runs its start-up to the end.
    bool Start(const std::string& timeServer, platform::text::DateTime sessionEnd) {
        Load(timeServer, sessionEnd);
        return VexloEngine::testing::TickUntil(world, [] {
            const auto* facade = Runtime::FindObjectOfType<VexloEngine::InitialisationFacade>();
            return facade && facade->_pHasFinished();
        });
    }
    // The end of play stored at a pause.
    platform::text::DateTime PauseAndReadSessionEnd() {
        Runtime::NotifyPause(true);
        world.Tick();
        return *OfflineEarningsController::ParseSessionEnd(
            platform::Prefs::GetString(GameDefines::GlobalDefines::SK_SESSION_END_TIME));
    }
    int OfflineLines(std::string_view secondsPrefix) {
        return logs.CountStartingWith(
            std::string(OfflineEarningsController::DEBUG_LOG_PREFIX) + "Offline seconds: " + std::string(secondsPrefix),
            platform::LogType::Log);
    }

    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    platform::testing::LoopbackHttpServer server;
};

TEST_F(GameSceneClockTest, WithoutATimeServerTheDeviceClockServesAtOnceAndNothingIsAsked) {
    using platform::text::DateTime;
    ASSERT_TRUE(Start("", DateTime::UtcNow().AddSeconds(-600.0)));
    EXPECT_EQ(VexloEngine::InternetTime::_pEnsureInstance()->GetSceneObject()->Name(), "InternetTime");
    EXPECT_EQ(logs.Count("[InternetTime] No time server is set; the device's clock gives the time",
                         platform::LogType::Log),
              1);
    EXPECT_EQ(OfflineLines("60"), 1);
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_LT(std::abs((PauseAndReadSessionEnd() - DateTime::UtcNow()).TotalSeconds()), 5.0);
}

TEST_F(GameSceneClockTest, TheServersClockGivesTheTimeAwayAndTheEndOfPlay) {
    using platform::text::DateTime;
    server.Route("/time", platform::testing::LoopbackHttpServer::Reply(
                              "HTTP/1.1 200 OK", {{"Date", "Tue, 01 Jan 2030 12:00:00 GMT"}}, ""));
    ASSERT_TRUE(Start(server.Url("/time"), DateTime(2030, 1, 1, 11, 0, 0, platform::text::DateTimeKind::Utc)));
    EXPECT_EQ(OfflineLines("360"), 1) << "an hour by the server's clock";
    EXPECT_EQ(PauseAndReadSessionEnd().Year(), 2030);
}

TEST_F(GameSceneClockTest, AFailedFetchLeavesTheDeviceClockWithoutHoldingUpTheStart) {
    using platform::text::DateTime;
    server.Route("/time", platform::testing::LoopbackHttpServer::Reply("HTTP/1.1 503 Service Unavailable", {}, ""));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Start(server.Url("/time"), DateTime::UtcNow().AddSeconds(-600.0)));
    // Well inside the four seconds the start-up waits for an answer that never comes.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(OfflineLines("60"), 1);
    EXPECT_LT(std::abs((PauseAndReadSessionEnd() - DateTime::UtcNow()).TotalSeconds()), 5.0);
}

TEST_F(GameSceneClockTest, AServerThatNeverAnswersHoldsBackTheOfflineEarningsAlone) {
    using platform::text::DateTime;
    server.Route("/time", {{{platform::testing::LoopbackHttpServer::Head("HTTP/1.1 200 OK", {}, 0), "never"}}});
    Load(server.Url("/time"), DateTime::UtcNow().AddSeconds(-600.0));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    const auto hudShows = [] {
        const ScreenInGame* hud = ScreenInGame::_pInstance();
        return hud && hud->_pIsShowing();
    };
    while (!hudShows() && std::chrono::steady_clock::now() < limit) world.Tick();
    EXPECT_TRUE(hudShows());
    EXPECT_TRUE(FtueController::_pInstance()->_pIsFtueActive()) << "the tutorial runs";
    EXPECT_EQ(OfflineLines(""), 0) << "the offline earnings wait for the server's clock";
    EXPECT_FALSE(VexloEngine::InternetTime::_pEnsureInstance()->_pInitialisationState() ==
                 VexloEngine::InitialisationState::FINISHED);
}

}  // namespace
