/*
 * Drives a whole station through simulated time and checks the train's arrival, stand and
 * departure, and the buying of new models. Each test sets up a LiveStation, hands it to the
 * fixture's world with StartAll, then advances the clock with Run and reads the train's state in
 * between. Run takes a span and not an absolute time, so what a test expects depends on the sum of
 * its runs so far.
 */
#include "game/train/train.h"

#include <gtest/gtest.h>

#include "game/game_test_support.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/selectable.h"

using game_testing::LiveStation;

namespace {

class TrainTest : public ::testing::Test {
protected:
    platform::testing::World world;
};

TEST_F(TrainTest, ArrivalStandingAndDepartureFollowTheTimeline) {
    LiveStation s;
    s.StartAll(world);
    s.controller->ForceTrainArrival();
    struct Step {
        double until;
        bool arriving;
        bool inStation;
    };
    // Doors open at 3.5 s, stand 5 s, close at 10 s, leave (timer runs again) at 10.5 s.
    const Step steps[] = {{3.4, true, false}, {3.6, true, true}, {8.4, true, true}, {8.6, true, false},
                          {10.4, true, false}, {10.6, false, false}};
    // Turns the absolute checkpoints into spans for Run: going from 3.4 to 3.6 runs 0.2 s. The
    // checkpoints lie 0.1 s either side of the changes at 3.5, 8.5 and 10.5 s.
    double now = 0.0;
    for (const Step& step : steps) {
        world.Run(step.until - now);
        now = step.until;
        EXPECT_EQ(s.train->_pIsArriving(), step.arriving) << "at " << step.until;
        EXPECT_EQ(s.train->_pIsInStation(), step.inStation) << "at " << step.until;
    }
    s.controller->ForceTrainArrival();
    EXPECT_TRUE(s.train->_pIsArriving()) << "a platform tap calls it in again once it has left";
}

TEST_F(TrainTest, TheArrivalTimerStandsWhileTheTrainIsOut) {
    LiveStation s;
    s.StartAll(world);
    world.Run(19.9);
    EXPECT_FALSE(s.train->_pIsArriving());
    world.Run(0.2);
    EXPECT_TRUE(s.train->_pIsArriving());
    s.controller->ForceTrainArrival();  // ignored: already arriving
    world.Run(10.5);
    EXPECT_FALSE(s.train->_pIsArriving());
    // The train came in at about 20 s and left at about 30.5 s. This run ends at 50.4 s, just
    // short of a full 20 s after the departure; an interval counted from the arrival would have
    // ended at 40 s.
    world.Run(19.8);
    EXPECT_FALSE(s.train->_pIsArriving()) << "the interval counts from the departure";
}

TEST_F(TrainTest, UpgradesBuyTheNextModelUntilTheLastLevel) {
    LiveStation s;
    platform::SceneObject* button = platform::SceneObject::Create("Upgrade");
    s.train->_upgradeButtons.emplace_back(button);
    auto* price = platform::SceneObject::Create("Price")->AddComponent<platform::ShapeRenderer>();
    s.train->_upgradeCostText.emplace_back(price);
    // Two more models beside the one at index 0 give levels 0 to 2, so exactly two upgrades can be
    // bought.
    for (int i = 1; i < 3; ++i)
        s.train->_trains.emplace_back(platform::SceneObject::Create("Model", s.train->GetTransform()));
    s.StartAll(world);
    s.currency->AddMoney(1000.0);
    s.controller->ForceTrainArrival();
    world.Run(4.0);
    EXPECT_TRUE(button->ActiveSelf()) << "shown while standing below the last level";
    s.train->BtnOnUpgradePressed();
    EXPECT_EQ(s.controller->_pTrainLevel(), 1);
    EXPECT_EQ(s.Money(), 550.0);
    EXPECT_TRUE(s.train->_trains[1]->ActiveSelf());
    EXPECT_EQ(price->Text(), "$5K");
    EXPECT_FALSE(s.train->_trains[0]->ActiveSelf());
    EXPECT_EQ(platform::Prefs::GetInt("TRAIN_LEVEL"), 1);
    s.train->BtnOnUpgradePressed();
    EXPECT_EQ(s.controller->_pTrainLevel(), 1) << "5000 is not affordable";
    s.currency->AddMoney(10000.0);
    s.train->BtnOnUpgradePressed();
    EXPECT_EQ(s.controller->_pTrainLevel(), 2);
    EXPECT_FALSE(button->ActiveSelf()) << "hidden at the last level";
    // With no next level to buy, a further press must leave the balance as it was.
    const double money = s.Money();
    s.train->BtnOnUpgradePressed();
    EXPECT_EQ(s.Money(), money);
}

}  // namespace
