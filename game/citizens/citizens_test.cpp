/*
 * Runs a whole station in simulated time and checks how citizens spawn, queue, pay, lose patience
 * and go back to the pool. A test builds a LiveStation, alters its tuning data, calls StartAll and
 * then runs the world for a chosen time before looking at counters, money or citizens. Tuning has
 * to be set before StartAll where it decides which areas open, since levels are loaded then. The
 * times rest on a spawn interval of two seconds, so citizens come at about 2, 4 and 6 s.
 */
#include "game/citizens/citizens_controller.h"

#include <gtest/gtest.h>

#include "game/citizens/citizen.h"
#include "game/core/station_stats.h"
#include "game/game_test_support.h"
#include "game/tutorial/ftue_controller.h"
#include "platform/render/shape_renderer.h"
#include "platform/text/composite_format.h"
#include "platform/anim/animator.h"
#include "platform/math/random.h"

using game_testing::LiveStation;
using platform::LogType;
using Mood = Citizen::eMood;

namespace {

class CitizensTest : public ::testing::Test {
protected:
    platform::testing::World world;
    // Without a window or machine every citizen walks out again at once: count the spawns.
    static int Spawned() { return StationStats::citizensSpawned; }
    // The list also holds the template citizen, which has no current job; tests that need a
    // citizen in play skip it by that.
    std::vector<Citizen*> Citizens() const { return platform::Runtime::FindObjectsOfType<Citizen>(); }
};

TEST_F(CitizensTest, NothingSpawnsUntilTheControllerAndThePoolsAreReady) {
    LiveStation s;
    world.Run(5.0);
    EXPECT_EQ(Spawned(), 0) << "the timer stands before start-up";
    s.StartAll(world);
    // Stops just short of the 2 s interval. The next 0.1 s crosses it, and two more seconds reach
    // 4.05 s, just past the second spawn.
    world.Run(1.95);
    EXPECT_EQ(Spawned(), 0) << "the interval counts from start-up";
    world.Run(0.1);
    EXPECT_EQ(Spawned(), 1);
    world.Run(2.0);
    EXPECT_EQ(Spawned(), 2) << "one every two seconds";
}

TEST_F(CitizensTest, AnEntranceTapBringsTheNextCitizenForwardUnlessTheStationIsFull) {
    LiveStation s;
    s.StartAll(world);
    world.Run(1.2);
    // The timer stands near 1.2 s here. The tap moves it to 2 - 0.05 = 1.95 s, so 0.1 s is enough;
    // without the tap it would reach only 1.3 s.
    s.controller->IncreaseAreaTaps(s.entrance);
    world.Run(0.1);
    EXPECT_EQ(Spawned(), 1) << "0.05 s after the tap";
    // With a capacity of 0 the station is full whatever the count, and the 3 s that follow cover a
    // whole interval, so a timed spawn would show as well.
    s.gameData->_stationCapacityUpgrades[0]._capacity = 0;
    s.controller->IncreaseAreaTaps(s.entrance);
    world.Run(3.0);
    EXPECT_EQ(Spawned(), 1) << "full: the tap is spent and nobody comes";
    // The query would itself take a tap if one were left, so false proves that the spawner had
    // already used it.
    EXPECT_FALSE(s.controller->HasTapsForArea(s.entrance));
}

TEST_F(CitizensTest, ServiceTakesTheLevelsTimeOrOneStoredTap) {
    struct Case {
        bool tap;
        double moreSeconds;
        bool served;
    };
    // The first citizen comes at 2 s and stands at the front of the empty queue by 2.3 s; the
    // window serves in 3 s.
    for (const Case& c : {Case{false, 2.0, false}, Case{false, 3.5, true}, Case{true, 0.05, true}}) {
        platform::testing::World w;
        LiveStation s;
        AreaTicketWindow* window = s.AddWindow(1.0f);
        // A first level that costs 0 is opened at load when nothing is saved, so the window needs
        // no purchase.
        s.gameData->_ticketWindowUpgrades[0]._upgrades[0]._cost = 0.0;
        // The draw between kinds goes up to 100, so this setting makes the window the preferred
        // choice each time.
        s.gameData->_ticketWindowProb = 100.0f;
        s.StartAll(w);
        w.Run(2.5);
        ASSERT_EQ(window->_pCitizensInArea(), 1);
        const double money = s.Money();
        if (c.tap) s.controller->IncreaseAreaTaps(window);
        w.Run(c.moreSeconds);
        EXPECT_EQ(s.Money() > money, c.served) << "tap " << c.tap << ", then " << c.moreSeconds << " s";
        if (c.tap) {
            EXPECT_FALSE(s.controller->HasTapsForArea(window)) << "the tap was used up";
        }
    }
}

TEST_F(CitizensTest, WhileTheTutorialHoldsBuyingByWaitingTheServiceTimeStartsOverWhenItOpens) {
    // A tutorial module that does nothing but raise the flag against buying by waiting, so the
    // test alone decides when the hold ends.
    struct HoldBuying : FtueModuleBase {
        HoldBuying() { _isJobBuyTicketDisabled = true; }
        void OnStart(Action) override {}
        void OnUpdate() override {}
        void OnFinish() override {}
        std::string_view Name() const override { return "HoldBuying"; }
    } hold;
    LiveStation s;
    AreaTicketWindow* window = s.AddWindow(1.0f);
    s.gameData->_ticketWindowUpgrades[0]._upgrades[0]._cost = 0.0;
    s.gameData->_ticketWindowProb = 100.0f;
    auto* ftue = platform::SceneObject::Create("Tutorial")->AddComponent<FtueController>();
    s.StartAll(world);
    ftue->OnStartInitialising();
    ftue->ForceStopFtueModule();
    ftue->StartFtueModule(&hold);
    world.Run(12.5);  // the first citizen has stood at the front of the 3 s window for 10 s
    ASSERT_GE(window->_pCitizensInArea(), 1);
    const double money = s.Money();
    ftue->ForceStopFtueModule();
    // Had the 10 s of waiting counted, the 3 s service would be over at once. After 2 s money must
    // be unchanged, and after 3.5 s it must have grown.
    world.Run(2.0);
    EXPECT_EQ(s.Money(), money) << "served only after a whole service time";
    world.Run(1.5);
    EXPECT_GT(s.Money(), money);
}

TEST_F(CitizensTest, TheCapacitySignCountsACitizenOutAsItGoesBackToThePool) {
    LiveStation s;
    s.capacity->_txtCitizens = platform::SceneObject::Create("Count")->AddComponent<platform::ShapeRenderer>();
    s.StartAll(world);
    s.capacity->OnStartInitialising();
    // Without a window every citizen walks straight out again and goes back to the pool.
    int returns = 0;
    // Checks after every tick, because a sign that lags by one frame would be right again on the
    // next and a check at the end would miss it.
    for (int frame = 0; frame < 600; ++frame) {
        const int before = s.citizens->_pNumActiveCitizens();
        world.Tick();
        const int now = s.citizens->_pNumActiveCitizens();
        // Counts the frames in which the number in play fell.
        returns += now < before;
        ASSERT_EQ(s.capacity->_txtCitizens->Text(), platform::text::Format("{0}/20", now)) << "frame " << frame;
    }
    // Without at least one return the loop would have passed without testing the case it is meant
    // for.
    EXPECT_GT(returns, 0);
}

TEST_F(CitizensTest, AnInitialisedCitizenForgetsItsLastPlatformPlaceAndWaitsAtTheNearestFreeOne) {
    LiveStation s;
    s.StartAll(world);
    world.Run(2.05);
    Citizen* citizen = nullptr;
    for (Citizen* c : Citizens())
        if (c->_pCurrentJob()) citizen = c;
    ASSERT_TRUE(citizen);
    EXPECT_EQ(citizen->_pPlatformWaitNodeIndex(), -1);
    // Plants a stale place, so that the -1 after Initialise comes from the reset and not from a
    // value that was never set.
    citizen->_pPlatformWaitNodeIndex(7);
    citizen->Initialise();
    EXPECT_EQ(citizen->_pPlatformWaitNodeIndex(), -1);

    VexloEngine::testing::LogCapture log;
    // The job is driven by hand outside the citizen's chain. It is only started, never updated or
    // finished, so the empty finish callback is not called.
    JobWaitForTrain wait(citizen, nullptr);
    wait.OnStart();
    EXPECT_EQ(log.Count("[JobWaitForTrain]  no train waiting nodes!", LogType::Warning), 1);
    EXPECT_GE(wait._pMyWaitNodeIndex(), 0);
    // The node must be taken as well as chosen, or a second citizen could pick the same place.
    EXPECT_FALSE(s.platformArea->IsWaitNodeFree(wait._pMyWaitNodeIndex()));
}

TEST_F(CitizensTest, ACitizenWithoutModelsIsReportedOnce) {
    LiveStation s;
    s.StartAll(world);
    VexloEngine::testing::LogCapture log;
    // Long enough for two spawns, at 2 and 4 s, so an error reported per citizen would be counted
    // twice.
    world.Run(4.1);
    EXPECT_EQ(log.Count("[Citizen] Initialise: the citizen has no models to show", LogType::Error), 1);
}

TEST_F(CitizensTest, AnImpatientCitizenTurnsAngryAndLeavesFreeingTheEndOfTheQueue) {
    LiveStation s;
    AreaTicketWindow* window = s.AddWindow(1.0f);
    s.gameData->_ticketWindowUpgrades[0]._upgrades[0]._cost = 0.0;
    // Nobody is served within the test, so the queue behind the first citizen cannot move up and
    // end the wait.
    s.gameData->_ticketWindowUpgrades[0]._upgrades[0]._processTime = 1000.0f;
    s.gameData->_ticketWindowProb = 100.0f;
    // No waiting time and two probabilities of 100 take chance out of both turning angry and
    // leaving.
    s.gameData->_angryQueueWaitTime = 0.0f;
    s.gameData->_angryQueueProb = 100.0f;
    s.gameData->_leaveQueueProb = 100.0f;
    s.StartAll(world);
    world.Run(6.1);  // three citizens: one at the front, two waiting behind
    bool angry = false;
    for (Citizen* c : Citizens()) angry = angry || c->_pMood() == Mood::ANGRY;
    EXPECT_TRUE(angry);
    world.Run(3.0);
    EXPECT_GE(window->_pCitizensInArea(), 1) << "the one at the front stays";
    EXPECT_GE(StationStats::angryLeavers, 1);
}

TEST_F(CitizensTest, CitizensStandingInAQueueShowTheirStandingPaceWithoutAWalkingTransition) {
    LiveStation s;
    // The model is added to the template before start-up, so that the citizens taken from the pool
    // have an animator to inspect.
    platform::SceneObject* model = platform::SceneObject::Create("Model", s.citizenTemplate->GetTransform());
    auto* animator = model->AddComponent<platform::Animator>();
    // Walk starts above 0.1 and ends below it, so a standing citizen whose speed flickered over
    // that value would be caught in Walk or in a transition.
    animator->SetController(platform::AnimatorController::FromJson(R"({
      "name": "Citizen",
      "parameters": [{"name": "Speed_f", "type": "Float"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "loop": true}, {"name": "Walk", "loop": true}],
        "transitions": [
          {"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": [{"mode": "Greater", "parameter": "Speed_f", "threshold": 0.1}]},
          {"from": "Walk", "to": "Idle", "duration": 0.1, "conditions": [{"mode": "Less", "parameter": "Speed_f", "threshold": 0.1}]}]}]
    })"));
    s.citizenTemplate->GetComponent<Citizen>()->_citizenModels.emplace_back(model);
    s.AddWindow(1.0f);
    s.gameData->_ticketWindowUpgrades[0]._upgrades[0]._cost = 0.0;
    s.gameData->_ticketWindowUpgrades[0]._upgrades[0]._processTime = 1000.0f;
    s.gameData->_ticketWindowProb = 100.0f;
    s.StartAll(world);
    world.Run(6.1);  // three citizens: one at the front, two standing behind
    int standing = 0;
    for (Citizen* c : Citizens()) {
        if (!c->_pCurrentJob()) continue;  // the template
        platform::Animator* a = c->_pAnimator();
        ASSERT_TRUE(a);
        // Citizens still walking have a speed other than 0 and are left out; the count afterwards
        // makes sure that enough were really checked.
        if (a->GetFloat("Speed_f") != 0.0f) continue;
        ++standing;
        EXPECT_FALSE(a->IsInTransition(0));
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    }
    EXPECT_GE(standing, 2);
}

}  // namespace
