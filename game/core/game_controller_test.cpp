/*
 * Runs the station controller against a small test station and checks what it answers, stores and
 * logs. Most tests add areas to a Station, call Start so that the controller indexes, loads and
 * prices them, then set levels, queues or tuning directly and question the controller. What
 * start-up reads, such as stored levels and opening costs, has to be in place before Start. Tuning
 * that is read when a question is asked can still be changed afterwards, and several tests do so.
 * The stored preferences and the log are the other two places where results are checked.
 */
#include "game/core/game_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/core/global_defines.h"
#include "game/game_test_support.h"
#include "game/services/save_manager.h"
#include "game/upgrades/upgrade_panel.h"
#include "platform/core/application.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"

using game_testing::Station;
using GameDefines::GlobalDefines;
using platform::LogType;
using platform::Prefs;

namespace {

class GameControllerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each one gets its own world. As a member
    // it is constructed before the test body runs and outlives the Station declared there.
    platform::testing::World world;
};

// Costs use -1 for "no such level", because 0 is a valid price that opens an area for free. Spawn
// interval and capacity answer 0 instead. Window row 0 has two levels, so level 1 costs 25 and
// level 2 is already past the end.
TEST_F(GameControllerTest, TuningQueriesAnswerMinusOneAndZeroPastTheTables) {
    GameData* data = game_testing::MakeGameData();
    struct Case {
        const char* what;
        double actual;
        double expected;
    };
    // Float and int results are widened to double so that one table can hold them all. The
    // comparison is exact, which works because values such as 1.5 have an exact binary form.
    const Case cases[] = {
        {"window row 0 level 1", data->GetUpgradeCostForTicketWindowArea(0, 1), 25.0},
        {"window row 0 past its levels", data->GetUpgradeCostForTicketWindowArea(0, 2), -1.0},
        {"window row past the table", data->GetUpgradeCostForTicketWindowArea(5, 0), -1.0},
        {"entrance level 2", data->GetUpgradeCostForEntranceArea(2), 120.0},
        {"entrance past", data->GetUpgradeCostForEntranceArea(3), -1.0},
        {"capacity level 1", data->GetUpgradeCostForStationCapacityArea(1), 100.0},
        {"spawn interval locked", data->GetSpawnInterval(-1), 0.0},
        {"spawn interval level 1", data->GetSpawnInterval(1), 1.5},
        {"spawn interval past", data->GetSpawnInterval(3), 0.0},
        {"capacity past", static_cast<double>(data->GetStationCapacity(2)), 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
    EXPECT_TRUE(data->IsTicketWindowAtMaxLevel(1, 0)) << "a row of one level";
    EXPECT_TRUE(data->IsTicketWindowAtMaxLevel(4, 0)) << "beyond the table";
    EXPECT_FALSE(data->IsTicketWindowAtMaxLevel(0, 0));
    // A default-constructed object shows the values built into the class, independent of what the
    // test tuning sets.
    GameData defaults;
    EXPECT_EQ(defaults._ticketWindowProb, 70.0f);
    EXPECT_EQ(defaults._angryQueueProb, 10.0f);
    EXPECT_EQ(defaults._leaveQueueProb, 30.0f);
}

// The offsets 9, 3 and -3 lie at distances 9, 3 and 3, so the window added first ends up last. The
// two at distance 3 keep the order they were added in, which matters because the index selects
// both the tuning row and the stored key. An area without an index answers -1.
TEST_F(GameControllerTest, AreasAreIndexedByDistanceFromTheEntranceKeepingSceneOrderOnTies) {
    Station s;
    AreaTicketWindow* far = s.AddWindow(9.0f);
    AreaTicketWindow* tieFirst = s.AddWindow(3.0f);
    AreaTicketWindow* tieSecond = s.AddWindow(-3.0f);
    s.Start();
    EXPECT_EQ(s.controller->GetAreaIndex(tieFirst), 0);
    EXPECT_EQ(s.controller->GetAreaIndex(tieSecond), 1);
    EXPECT_EQ(s.controller->GetAreaIndex(far), 2);
    EXPECT_EQ(s.controller->GetAreaIndex(s.entrance), 0);
    EXPECT_EQ(s.controller->GetAreaIndex(s.platformArea), -1);
}

TEST_F(GameControllerTest, NewGameOpensFreeRowsAndOffersTheNextOfEachKind) {
    game_testing::Station s;
    // This has to happen before Start, which decides from the cost of level 0 whether a row is
    // open in a new game. Window 0 then starts at level 0 and shows the price of level 1, 25,
    // while window 1 stays locked but is on offer at 100.
    s.gameData->_ticketWindowUpgrades[0]._upgrades[0]._cost = 0.0;  // open from the start
    AreaTicketWindow* w0 = s.AddWindow(1.0f);
    AreaTicketWindow* w1 = s.AddWindow(2.0f);
    AreaTicketWindow* w2 = s.AddWindow(3.0f);
    AreaLine* line = s.AddLine(1.0f);
    s.Start();
    EXPECT_EQ(w0->_pLevel(), 0);
    EXPECT_EQ(w0->_pCost(), 25.0);
    EXPECT_EQ(w1->_pLevel(), -1);
    EXPECT_TRUE(w1->_pIsAvailable());
    EXPECT_EQ(w1->_pCost(), 100.0);
    EXPECT_EQ(w2->_pLevel(), -1);
    EXPECT_FALSE(w2->_pIsAvailable());
    EXPECT_EQ(w2->_pCost(), -1.0) << "no row: no price";
    EXPECT_TRUE(line->_pIsAvailable());
    EXPECT_EQ(s.Money(), 50.0) << "the start money without a stored amount";
    EXPECT_EQ(s.entrance->_pCost(), 40.0);
    EXPECT_EQ(s.controller->_pCurrentStationCapacity(), 20);
}

// Levels outside a table are pulled to its nearest end: window 7 becomes 1, entrance 9 becomes 2,
// capacity -3 becomes 0 and train 12 becomes 2. That makes the four "stored level" warnings. The
// third window has no tuning row to clamp to, so its stored 0 is ignored with a separate warning
// that names the key.
TEST_F(GameControllerTest, StoredLevelsAreClampedToTheirTablesAndRowlessAreasStayLocked) {
    Prefs::SetInt(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "0", 7);
    Prefs::SetInt(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "2", 0);
    Prefs::SetInt(GlobalDefines::SK_ENTRANCE_AREA_DATA, 9);
    Prefs::SetInt(GlobalDefines::SK_STATION_CAPACITY_AREA_DATA, -3);
    Prefs::SetInt(GlobalDefines::SK_TRAIN_LEVEL, 12);
    VexloEngine::testing::LogCapture log;
    Station s;
    AreaTicketWindow* w0 = s.AddWindow(1.0f);
    s.AddWindow(2.0f);
    AreaTicketWindow* rowless = s.AddWindow(3.0f);
    s.Start();
    EXPECT_EQ(w0->_pLevel(), 1);
    EXPECT_EQ(s.controller->GetJobTimeForArea(w0, false), 2.0f);
    EXPECT_EQ(rowless->_pLevel(), -1);
    EXPECT_EQ(s.controller->GetJobTimeForArea(rowless, true), 0.0f) << "no row, no figures";
    EXPECT_EQ(s.entrance->_pLevel(), 2);
    EXPECT_EQ(s.citizens->_pSpawnInterval(), 1.0f);
    EXPECT_EQ(s.capacity->_pLevel(), 0);
    EXPECT_EQ(s.controller->_pTrainLevel(), 2);
    EXPECT_EQ(log.CountStartingWith("[GameController] LoadData: stored level", LogType::Warning), 4);
    EXPECT_EQ(log.CountStartingWith("[GameController] LoadData: \"TICKET_WINDOW_AREA_DATA2\"", LogType::Warning), 1);
}

// Tuning the game cannot play on is named to the field, and the game does not start on it.
TEST(GameControllerTuning, DataOutOfRangeIsNamedAndTheGameDoesNotStart) {
    // Each case damages one field through a lambda without captures, which converts to a plain
    // function pointer. The expected text leaves out the resource path, which is put in front in
    // the loop.
    struct Case {
        void (*spoil)(GameData& data);
        const char* fault;
    };
    const Case cases[] = {
        {[](GameData& d) { d._ticketWindowUpgrades[0]._upgrades[1]._cost = -5.0; },
         "table _ticketWindowUpgrades[0]._upgrades, row 1, field _cost is -5; it must be 0 or more"},
        {[](GameData& d) { d._entranceUpgrades._upgrades[2]._processTime = -1.5f; },
         "table _entranceUpgrades._upgrades, row 2, field _processTime is -1.5; it must be 0 or more"},
        {[](GameData& d) { d._ticketLineUpgrades[0]._upgrades[0]._earnings = std::nan(""); },
         "table _ticketLineUpgrades[0]._upgrades, row 0, field _earnings is NaN; it must be 0 or more"},
        {[](GameData& d) { d._stationCapacityUpgrades[1]._capacity = -20; },
         "table _stationCapacityUpgrades, row 1, field _capacity is -20; it must be 0 or more"},
        {[](GameData& d) { d._trainUpgradeCosts[2] = -1.0; }, "table _trainUpgradeCosts, row 2 is -1; it must be 0 or more"},
        {[](GameData& d) { d._startMoney = -50.0; }, "field _startMoney is -50; it must be 0 or more"},
        {[](GameData& d) { d._angryQueueProb = 150.0f; }, "field _angryQueueProb is 150; it must be from 0 to 100"},
    };
    // Unspoiled tuning reports no faults, so the single fault expected in each case below must
    // come from its own change.
    EXPECT_TRUE(game_testing::MakeGameData()->Faults().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A world per case keeps the recorded failure and the scene objects of one case out of the
        // next. This is why the test uses no fixture, which would hold one world for the whole
        // loop.
        platform::testing::World fresh;
        GameData* data = game_testing::MakeGameData();
        c.spoil(*data);
        const std::string fault = std::string("resources/GameData.json: ") + c.fault;
        // Comparing the whole list also proves that one bad field yields exactly one fault.
        EXPECT_EQ(data->Faults(), std::vector<std::string>{fault});
        VexloEngine::testing::LogCapture log;
        Station s(data);
        s.AddWindow(1.0f);
        s.AddLine(1.0f);
        s.Start();
        EXPECT_FALSE(s.controller->_pIsInitialised());
        EXPECT_EQ(s.Money(), 0.0) << "nothing is paid on it";
        EXPECT_EQ(log.Count("[GameController] Initialise: " + fault, LogType::Error), 1);
        EXPECT_EQ(platform::Application::Failure(), "the tuning data cannot be played on: " + fault);
    }
}

// The kind is picked by chance, so the two extremes, 100 and 0, are used to make the outcome
// certain. Twenty repeats would expose a pick that only usually goes the right way. Eight used
// nodes fill a queue; a full kind gives way to the other, and when both are full the answer is
// null.
TEST_F(GameControllerTest, TheWindowProbabilityPicksTheKindAndFullQueuesFallBack) {
    Station s;
    AreaTicketWindow* window = s.AddWindow(1.0f);
    AreaTicketMachine* machine = s.AddMachine(2.0f);
    s.Start();
    window->_pLevel(0);
    machine->_pLevel(0);
    s.gameData->_ticketWindowProb = 100.0f;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.controller->GetAreaTicketWindowOrMachine(), window);
    s.gameData->_ticketWindowProb = 0.0f;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.controller->GetAreaTicketWindowOrMachine(), machine);
    for (int n = 0; n < 8; ++n) window->AddUsedWaitNode(n);
    machine->AddUsedWaitNode(0);
    s.gameData->_ticketWindowProb = 100.0f;
    EXPECT_EQ(s.controller->GetAreaTicketWindowOrMachine(), machine) << "the windows are full";
    for (int n = 1; n < 8; ++n) machine->AddUsedWaitNode(n);
    EXPECT_EQ(s.controller->GetAreaTicketWindowOrMachine(), nullptr);
}

TEST_F(GameControllerTest, ACitizenChoosesAQueueItCanJoinBeforeOneWhoseEndIsTaken) {
    Station s;
    AreaTicketWindow* nearWindow = s.AddWindow(1.0f);
    AreaTicketWindow* farWindow = s.AddWindow(2.0f);
    AreaTicketMachine* machine = s.AddMachine(3.0f);
    AreaLine* nearLine = s.AddLine(1.0f);
    AreaLine* farLine = s.AddLine(2.0f);
    s.Start();
    for (AreaBase* area : std::initializer_list<AreaBase*>{nearWindow, farWindow, machine, nearLine, farLine}) {
        area->_pLevel(0);
        // Nodes 2 and 3 are taken everywhere, so all five queues start with a count of two and a
        // free end.
        for (int n = 2; n < 4; ++n) area->AddUsedWaitNode(n);
    }
    s.gameData->_ticketWindowProb = 100.0f;
    // Queues of three: both nearer ones have just been joined at their end, so a newcomer can
    // join neither; the others have room at theirs.
    for (AreaBase* area : std::initializer_list<AreaBase*>{nearWindow, nearLine}) {
        area->AddUsedWaitNode(1);
        area->_pIsLastWaitNodeFree(false);
    }
    // These also reach a count of three, but through node 4 and with their end still free. With
    // equal counts, only the state of the end can decide against the nearer areas.
    for (AreaBase* area : std::initializer_list<AreaBase*>{farWindow, machine, farLine}) area->AddUsedWaitNode(4);
    EXPECT_EQ(s.controller->GetAreaTicketWindowOrMachine(), farWindow);
    EXPECT_EQ(s.controller->GetLineAreaWithShortestQueue(), farLine);
    farWindow->AddUsedWaitNode(1);
    farWindow->_pIsLastWaitNodeFree(false);
    EXPECT_EQ(s.controller->GetAreaTicketWindowOrMachine(), machine) << "the other kind, which has room at its end";
    // Now no end is free. The nearer window and line hold three nodes and the others four, so the
    // choice falls back to the plain count and returns to the nearer ones.
    for (AreaBase* area : std::initializer_list<AreaBase*>{machine, farLine}) {
        area->AddUsedWaitNode(1);
        area->_pIsLastWaitNodeFree(false);
    }
    EXPECT_EQ(s.controller->GetAreaTicketWindowOrMachine(), nearWindow) << "every end taken: the shortest queue";
    EXPECT_EQ(s.controller->GetLineAreaWithShortestQueue(), nearLine);
}

// With two citizens in the area, five taps leave only two stored, and each successful question
// uses one up, so the third fails. The cap applies only where taps are limited: the entrance
// stores its tap without a citizen count being set.
TEST_F(GameControllerTest, StoredTapsAreCappedByQueuedCitizensAndUsedOneByOne) {
    Station s;
    AreaLine* line = s.AddLine(1.0f);
    line->_isLimitedTaps = true;
    s.Start();
    line->_pCitizensInArea(2);
    for (int i = 0; i < 5; ++i) s.controller->IncreaseAreaTaps(line);
    EXPECT_TRUE(s.controller->HasTapsForArea(line));
    EXPECT_TRUE(s.controller->HasTapsForArea(line));
    EXPECT_FALSE(s.controller->HasTapsForArea(line)) << "at most two were stored";
    s.controller->IncreaseAreaTaps(s.entrance);
    s.controller->IncreaseAreaTaps(s.entrance);
    EXPECT_TRUE(s.controller->HasTapsForArea(s.entrance)) << "the entrance does not limit taps";
    s.controller->IncreaseAreaTaps(s.platformArea);
    EXPECT_FALSE(s.controller->HasTapsForArea(s.platformArea)) << "never registered";
}

// Window 0 takes 3 seconds per ticket and adds 1/3 per second. Window 1 has its time set to 0 and
// is left out, since dividing by it would give no usable rate. The station has no line, so the
// barrier rate is 0.
TEST_F(GameControllerTest, ThroughputSkipsProcessTimesThatAreNotPositive) {
    Station s;
    AreaTicketWindow* w0 = s.AddWindow(1.0f);
    AreaTicketWindow* w1 = s.AddWindow(2.0f);
    s.Start();
    EXPECT_EQ(s.controller->GetAverageTicketPrice(), 0.0) << "nothing open";
    w0->_pLevel(0);
    w1->_pLevel(0);
    s.gameData->_ticketWindowUpgrades[1]._upgrades[0]._processTime = 0.0f;
    EXPECT_FLOAT_EQ(s.controller->GetMaxTicketsThatCanBeSoldPerSecond(), 1.0f / 3.0f);
    EXPECT_EQ(s.controller->GetAverageTicketPrice(), 6.0);
    EXPECT_EQ(s.controller->GetMaxCustomersThatCanGoThroughBarriersPerSecond(), 0.0f);
    EXPECT_EQ(s.controller->GetNextCheapestTicketAreaToUpgrade(), w0) << "w1's row has one level";
}

// A kind the question does not cover logs an error and answers false. A covered kind with nothing
// open answers true, because no open area is below its maximum.
TEST_F(GameControllerTest, UnsupportedKindsForTheMaxLevelQuestionAreLogged) {
    Station s;
    s.Start();
    VexloEngine::testing::LogCapture log;
    EXPECT_FALSE(s.controller->AreAllUnlockedAreasOfTypeAtMaxLevel(AreaBase::EType::PLATFORM));
    EXPECT_EQ(log.Count("Unsupported case: PLATFORM", LogType::Error), 1);
    EXPECT_TRUE(s.controller->AreAllUnlockedAreasOfTypeAtMaxLevel(AreaBase::EType::TICKET_WINDOW)) << "none open";
}

TEST_F(GameControllerTest, ResetGameDeletesTouchedKeysAndZeroesMoneyButKeepsLevels) {
    Station s;
    SaveManager* manager = platform::SceneObject::Create("SaveManager")->AddComponent<SaveManager>();
    ASSERT_TRUE(manager);
    AreaTicketWindow* w0 = s.AddWindow(1.0f);
    s.Start();
    // The purchase has to succeed first, so that the reset has a real change of level and money
    // behind it.
    ASSERT_TRUE(w0->Upgrade());
    // Written straight to the preferences, this key shows that the reset removes selected keys and
    // does not wipe the whole store.
    Prefs::SetInt("UNTOUCHED", 1);
    s.controller->ResetGame();
    EXPECT_EQ(s.Money(), 0.0);
    EXPECT_EQ(w0->_pLevel(), 0);
    EXPECT_FALSE(Prefs::HasKey(GlobalDefines::SK_MONEY));
    EXPECT_FALSE(Prefs::HasKey(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "0"));
    EXPECT_TRUE(Prefs::HasKey("UNTOUCHED"));
}

TEST_F(GameControllerTest, AnUpgradePanelPressStoresTheAreasLevelUntilTheControllerGoes) {
    Station s;
    AreaTicketWindow* w0 = s.AddWindow(1.0f);
    s.Start();
    const std::string key = GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "0";
    // Setting the level directly stores nothing, as the next check confirms, so the value found
    // later can only come from the panel's event.
    w0->_pLevel(1);
    ASSERT_FALSE(Prefs::HasKey(key));
    UpgradePanel::_OnUpgradePressed().Raise(w0);
    EXPECT_EQ(Prefs::GetInt(key), 1);
    platform::Object::DestroyImmediate(s.controller);
    // The level is moved away from the stored 1 so that a handler still subscribed would overwrite
    // it with 0 and be noticed.
    w0->_pLevel(0);
    UpgradePanel::_OnUpgradePressed().Raise(w0);
    EXPECT_EQ(Prefs::GetInt(key), 1) << "the handler came off with the controller";
}

}  // namespace
