/*
 * Checks area behaviour from node collection and queue search to buying, upgrading, train seats
 * and the capacity sign. Tests that need controllers build a Station, add areas to it and call
 * Start before spending money; the simpler ones use areas alone. Results are read back through the
 * areas, the currency, stored preferences and captured log lines.
 */
#include "game/areas/area_base.h"

#include <gtest/gtest.h>

#include "foundation/core/global_defines.h"
#include "game/game_test_support.h"
#include "platform/prefs/prefs.h"

using game_testing::Station;
using GameDefines::GlobalDefines;
using platform::LogType;
using platform::Vector3;

namespace {

class AreaTest : public ::testing::Test {
protected:
    // A fixture member is created before the test body and destroyed after it, so the world
    // outlasts the Station and areas made inside.
    platform::testing::World world;
};

TEST_F(AreaTest, NodesAreTheRootAndItsActiveDescendantsInHierarchyOrder) {
    Station s;
    AreaTicketWindow* window = s.AddWindow(0.0f);
    ASSERT_EQ(window->_pNodes().size(), 9u);
    // Nine nodes make 8 the last index, which is also the fixed front of a window's queue. The
    // platform derives its front from its node count, so 3 means four nodes.
    EXPECT_EQ(window->_pNodeIndexFrontOfQueue(), 8);
    EXPECT_EQ(window->_pNodeIndexEndOfQueue(), 1);
    EXPECT_EQ(s.platformArea->_pNodeIndexFrontOfQueue(), 3);
    EXPECT_EQ(s.platformArea->_pLevel(), 0) << "never locked";
}

TEST_F(AreaTest, NearestFreeNodeSkipsUsedOnesAndBreaksTiesToTheLowerIndex) {
    Station s;
    AreaTicketWindow* window = s.AddWindow(0.0f);
    // The midpoint is equally far from nodes 2 and 3, so the search must settle on 2 until that
    // one is taken.
    const Vector3 between = (window->NodePosition(2) + window->NodePosition(3)) * 0.5f;
    EXPECT_EQ(window->GetNearestFreeWaitNodeIndex(between, 0), 2);
    window->AddUsedWaitNode(2);
    window->AddUsedWaitNode(2);
    EXPECT_EQ(window->_pUsedWaitNodes().size(), 1u);
    EXPECT_EQ(window->GetNearestFreeWaitNodeIndex(between, 0), 3);
    for (int i = 3; i <= 8; ++i) window->AddUsedWaitNode(i);
    // Nodes 2 to 8 are now taken. Nodes 0 and 1 are free but lie before the start index, so
    // nothing is found.
    EXPECT_EQ(window->GetNearestFreeWaitNodeIndex(between, 2), -1);
    window->FreeUsedWaitNode(5);
    EXPECT_TRUE(window->IsWaitNodeFree(5));
}

TEST_F(AreaTest, LevelEventsFireOnChangeOnlyOwnBeforeAny) {
    Station s;
    AreaTicketWindow* window = s.AddWindow(0.0f);
    std::string order;
    platform::ScopedSubscription own(window->_OnLevelChanged(), [&] { order += "own "; });
    platform::ScopedSubscription any(AreaBase::_OnLevelChangedForAnyArea(), [&] { order += "any "; });
    // A new window is already at -1, so this sets the same level and must raise nothing.
    window->_pLevel(-1);
    EXPECT_EQ(order, "");
    window->_pLevel(0);
    EXPECT_EQ(order, "own any ");
}

TEST_F(AreaTest, BuyingWithExactMoneyOpensTheAreaStoresItAndOffersTheNext) {
    Station s;
    AreaTicketWindow* w0 = s.AddWindow(1.0f);
    AreaTicketWindow* w1 = s.AddWindow(2.0f);
    platform::SceneObject* shutter = platform::SceneObject::Create("Shutter");
    w0->_shutter = shutter;
    s.Start();
    // Leaves exactly 10, the price of the first level, whatever the starting money was.
    s.currency->DeductMoney(s.Money() - 10.0);
    ASSERT_FALSE(w1->_pIsAvailable());
    VexloEngine::testing::LogCapture log;
    w0->OnAreaButtonPressed();
    EXPECT_EQ(w0->_pLevel(), 0);
    EXPECT_EQ(s.Money(), 0.0);
    EXPECT_FALSE(shutter->ActiveSelf());
    // The prices move on by one level: 25 buys level 1, and -1 says that no level 2 exists.
    EXPECT_EQ(w0->_pCost(), 25.0);
    EXPECT_EQ(w0->_pUpgradeCost(), -1.0);
    EXPECT_TRUE(w1->_pIsAvailable()) << "the purchase event refreshed the next window";
    // The fallback of -5 is not a level an area can have, so a missing entry cannot pass for a
    // stored 0.
    EXPECT_EQ(platform::Prefs::GetInt(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA + "0", -5), 0);
    // The log counts levels from one, so the area's level 0 appears as Level 1.
    EXPECT_EQ(log.Count("[ProjectAnalyticsFacade]  Area: TICKET_WINDOW, Index: 0, Level: 1", LogType::Log), 1);
    EXPECT_EQ(log.Count("[AnalyticsFacade] CustomEvent: No AnalyticsFacade instance", LogType::Error), 1);
}

TEST_F(AreaTest, UpgradeRefusesWhenUnaffordableOrAtTheLastLevel) {
    Station s;
    AreaTicketWindow* w0 = s.AddWindow(1.0f);
    s.Start();
    s.currency->AddMoney(1000.0);
    ASSERT_TRUE(w0->Upgrade());
    // The two purchases go from -1 to 0 and then to 1, the last level, after which the cost turns
    // to -1.
    ASSERT_TRUE(w0->Upgrade());
    EXPECT_EQ(w0->_pCost(), -1.0);
    const double money = s.Money();
    EXPECT_FALSE(w0->Upgrade()) << "no next level";
    EXPECT_EQ(w0->_pLevel(), 1);
    EXPECT_EQ(s.Money(), money);
    AreaTicketMachine* machine = s.AddMachine(5.0f);
    // Priced one above the money held, so only the affordability check can refuse.
    machine->SetUpgradeCost(money + 1.0, -1.0);
    EXPECT_FALSE(machine->Upgrade());
    EXPECT_EQ(machine->_pLevel(), -1);
}

TEST_F(AreaTest, UpgradingTheEntranceChangesTheSpawnIntervalAtOnce) {
    Station s;
    s.Start();
    EXPECT_EQ(s.citizens->_pSpawnInterval(), 2.0f);
    // The entrance starts at level 0, so one upgrade brings it to 1, the value expected in the
    // preferences below.
    ASSERT_TRUE(s.entrance->Upgrade());
    EXPECT_EQ(s.citizens->_pSpawnInterval(), 1.5f);
    EXPECT_EQ(platform::Prefs::GetInt(GlobalDefines::SK_ENTRANCE_AREA_DATA), 1);
}

TEST_F(AreaTest, SeatsComeFromTheNearerRectangleAndTheSecondOnATie) {
    Station s;
    auto* train = game_testing::MakeArea<AreaTrain>("Train", AreaBase::EType::TRAIN, {0, 0, 0}, 1);
    train->_trainArea1 = {2.0f, 1.0f};
    train->_trainAreaOffset1 = {-10.0f, 0.0f, 0.0f};
    train->_trainArea2 = {4.0f, 2.0f};
    train->_trainAreaOffset2 = {10.0f, 0.0f, 0.0f};
    // Seats are random, so each rectangle is sampled fifty times. The limits are half its size
    // around its centre: 2 by 1 at x = -10 allows 1 in x and 0.5 in z.
    for (int i = 0; i < 50; ++i) {
        const Vector3 near1 = train->GetTrainRandomSeatingPosition({-8.0f, 0.0f, 0.0f});
        EXPECT_LE(std::abs(near1.x + 10.0f), 1.0f);
        EXPECT_LE(std::abs(near1.z), 0.5f);
        // The origin is 10 away from both centres; neither is nearer, so the second rectangle is
        // used.
        const Vector3 tie = train->GetTrainRandomSeatingPosition({0.0f, 0.0f, 0.0f});
        EXPECT_LE(std::abs(tie.x - 10.0f), 2.0f);
        EXPECT_LE(std::abs(tie.z), 1.0f);
    }
}

TEST_F(AreaTest, TheExitStartsFromTheCitizensColumnOnItsFirstNodesRow) {
    auto* exit = game_testing::MakeArea<AreaExit>("Exit", AreaBase::EType::EXIT, {3, 0, 40}, 2);
    // x and y come from the citizen, while z is the 40 at which the exit and its node 0 stand.
    EXPECT_EQ(exit->GetInitExitPosition({1.0f, 2.0f, 3.0f}), Vector3(1.0f, 2.0f, 40.0f));
}

TEST_F(AreaTest, TheCapacitySignShowsCitizensOutOfTheCapacity) {
    Station s;
    platform::SceneObject* text = platform::SceneObject::Create("Count");
    s.capacity->_txtCitizens = text->AddComponent<platform::ShapeRenderer>();
    s.Start();
    s.capacity->OnStartInitialising();
    EXPECT_EQ(s.capacity->_pInitialisationState(), VexloEngine::InitialisationState::FINISHED);
    EXPECT_EQ(s.capacity->_txtCitizens->Text(), "0/20");
    s.currency->AddMoney(100.0);
    ASSERT_TRUE(s.capacity->Upgrade());
    // No refresh is called here: the upgrade raises the level event, and the sign's own
    // subscription rewrites the text.
    EXPECT_EQ(s.capacity->_txtCitizens->Text(), "0/40");
}

}  // namespace
