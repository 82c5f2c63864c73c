/*
 * Checks the behaviour pool, three movement behaviours and the knowledge system against a
 * simulated world. The movement tests push one behaviour onto a brain's move stack, change a
 * position, run the world for a while and then read the state or the stack. The knowledge tests do
 * the same with actors of different allegiance, or compare bare records without a world. Steps
 * within a test build on each other, because a behaviour's next state depends on its current one.
 */
#include <gtest/gtest.h>

#include "actor/actor_test_support.h"
#include "actor/behaviours/behave_base.h"
#include "actor/behaviours/behave_core.h"
#include "actor/knowledge/knowledge_system.h"

namespace VexloActor {
namespace {

using platform::Vector3;
using testing::MakeActor;

class BehavioursTest : public ::testing::Test {
protected:
    testing::ActorWorld actors;
};

TEST_F(BehavioursTest, ThePoolHandsOutDistinctObjectsAndReusesFreedOnesInOrder) {
    BehavePool pool;
    BrainActorBase* brain = MakeActor("Lonely")->_pBrain();
    BehaveBase* a = nullptr;
    BehaveBase* b = nullptr;
    ASSERT_TRUE(pool.GetBehaviour(eBehaviourCore::MOVE_TO_TARGET, a, brain));
    ASSERT_TRUE(pool.GetBehaviour(eBehaviourCore::MOVE_TO_TARGET, b, brain));
    EXPECT_NE(a, b);
    // The later object is freed first, so getting a back shows that the pool does not simply
    // return whichever object was freed earliest.
    pool.FreeBehaviour(eBehaviourCore::MOVE_TO_TARGET, b->_pIdBehave());
    pool.FreeBehaviour(eBehaviourCore::MOVE_TO_TARGET, a->_pIdBehave());
    BehaveBase* again = nullptr;
    pool.GetBehaviour(eBehaviourCore::MOVE_TO_TARGET, again, brain);
    EXPECT_EQ(again, a);
    // USE_DEFAULT has no pool of its own. The out pointer still holds a from the call before, so
    // the null check below proves that a failed request clears it.
    EXPECT_FALSE(pool.GetBehaviour(eBehaviourCore::USE_DEFAULT, again, brain));
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(pool.Entries(eBehaviourCore::USE_DEFAULT), nullptr);
}

// An actor on the move stack with one behaviour and an enemy at a distance along z.
struct Chase {
    explicit Chase(int32_t behaviour) {
        enemy = MakeActor("Soldier", {0, 0, 100}, eAllegiance::ENEMY);
        actor = MakeActor("Soldier", {0, 0, 0}, eAllegiance::PLAYER);
        actor->_pBrain()->PushBehaviour(behaviour, eBType::MOVE, false, {});
    }
    int32_t State() const {
        auto* b = dynamic_cast<BehaveTimedBase<int>*>(actor->_pBrain()->GetCurrentBehaviourOfType(eBType::MOVE));
        // The cast gives null both for an empty move stack and for a behaviour without an int
        // state. -1 matches no enumerator, so either case fails the comparison instead of passing
        // as UNSET.
        return b ? b->_pStateCurrent() : -1;
    }
    testing::TestLogic* enemy;
    testing::TestLogic* actor;
};

TEST_F(BehavioursTest, MoveWithinRangeKeepsTheTargetBetweenItsRanges) {
    using S = BehaveMoveWithinRange::STATE;
    struct Step {
        float distance;
        S state;
    };
    Chase chase(eBehaviourCore::MOVE_WITHIN_RANGE);
    // The order matters, as 15 gives two different results. Coming from 9, below the minimum of
    // 10, the actor keeps moving away at 15 and stops only past the midpoint of 20. Standing at
    // 21, it stays put at 15, because that is still inside 10 to 30.
    const Step steps[] = {{35, S::MWR_MOVING_TOWARDS}, {25, S::MWR_MOVING_TOWARDS}, {19, S::MWR_STANDING},
                          {9, S::MWR_MOVING_AWAY},     {15, S::MWR_MOVING_AWAY},    {21, S::MWR_STANDING},
                          {15, S::MWR_STANDING}};
    for (const Step& step : steps) {
        chase.enemy->_pPosition({0, 0, step.distance});
        actors.world.Run(2.0);
        EXPECT_EQ(chase.State(), static_cast<int>(step.state)) << step.distance;
    }
}

TEST_F(BehavioursTest, MoveToTargetStopsInsideTwoThirdsOfItsRangeAndStartsBeyondIt) {
    using S = BehaveMoveToTarget::eState;
    Chase chase(eBehaviourCore::MOVE_TO_TARGET);
    // The range is 0.5 and two thirds of it is about 0.33. A moving actor therefore carries on at
    // 0.4 and stops at 0.3, while a standing one stays at 0.45 and sets off at 0.6.
    const std::pair<float, S> steps[] = {{5.0f, S::MTT_MOVING_TOWARDS}, {0.4f, S::MTT_MOVING_TOWARDS},
                                         {0.3f, S::MTT_STANDING},       {0.45f, S::MTT_STANDING},
                                         {0.6f, S::MTT_MOVING_TOWARDS}};
    for (auto [distance, state] : steps) {
        chase.enemy->_pPosition({0, 0, distance});
        actors.world.Run(2.0);
        EXPECT_EQ(chase.State(), static_cast<int>(state)) << distance;
    }
}

TEST_F(BehavioursTest, MoveToPositionAtTheOriginNeverMovesOrFinishes) {
    testing::TestLogic* actor = MakeActor("Lonely", {3, 0, 0});
    BehaveBase* b = actor->_pBrain()->PushBehaviour(eBehaviourCore::MOVE_TO_POSIITON, eBType::MOVE, false, {});
    // Counted after the push, so the later comparison covers only orders given while the world
    // runs.
    const std::size_t orders = actor->destinations.size();
    actors.world.Run(1.0);
    EXPECT_EQ(actor->_pBrain()->GetCurrentBehaviourOfType(eBType::MOVE), b);
    EXPECT_EQ(actor->destinations.size(), orders);
    // The same behaviour object is still on the stack and picks up the new position without being
    // pushed again. Once it has popped itself, b is no longer used.
    static_cast<BehaveMoveToPosition*>(b)->_pMoveToPos({5, 0, 0});
    actor->arriveAtOnce = true;
    actors.world.Run(1.0);
    EXPECT_EQ(actor->_pPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(actor->_pBrain()->GetBehaviourStackSizeOfType(eBType::MOVE), 0) << "it popped itself";
}

TEST_F(BehavioursTest, KnowledgeRemembersOnlyHostileTargetableActorsAndForgetsTheDead) {
    // The child actor, the neutral one and the ally all stand nearer than the two valid enemies,
    // so distance alone cannot explain why they are left out.
    testing::TestLogic* child = MakeActor("Soldier", {0, 0, 2}, eAllegiance::ENEMY);
    child->_isChildActor = true;
    MakeActor("Soldier", {0, 0, 3}, eAllegiance::NEUTRAL);
    MakeActor("Soldier", {0, 0, 4}, eAllegiance::PLAYER);
    testing::TestLogic* far = MakeActor("Soldier", {0, 0, 40}, eAllegiance::ENEMY);
    testing::TestLogic* near = MakeActor("Soldier", {0, 0, 10}, eAllegiance::ENEMY);
    testing::TestLogic* actor = MakeActor("Soldier", {0, 0, 0}, eAllegiance::PLAYER);
    actors.world.Run(2.0);
    // This is a reference to the live list, so the size check after the death sees the change
    // without fetching the list again.
    const auto& known = actor->_pBrain()->_pKnowledgeSys()->_pKnowledgeList();
    ASSERT_EQ(known.size(), 2u);
    EXPECT_EQ(known[0]->_idActorTarget, near->_pIdActor()) << "nearer is the bigger threat";
    EXPECT_EQ(known[0]->_threatValue, 290.0f);
    EXPECT_EQ(known[1]->_idActorTarget, far->_pIdActor());
    near->OnDeath(false, 0, -1);
    actors.world.Tick();
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(actor->_pBrain()->_pIdActorBestTarget(), far->_pIdActor());
}

TEST(KnowledgeTest, RecordsOrderByThreatThenSenseThenDistanceThenId) {
    using KnowledgeSystem::Knowledge;
    using KnowledgeSystem::SENSE;
    auto make = [](int id, float threat, SENSE sense, float dist) {
        Knowledge k(id, 0);
        k._threatValue = threat;
        k._senseType = sense;
        k._distanceSqrd = dist;
        return k;
    };
    // Each record differs from a in the field under test. b and c are farther away than a, yet
    // come first by threat and by sense, which shows that distance counts only when both of those
    // are equal.
    const Knowledge a = make(1, 10, SENSE::VISION, 4), b = make(2, 20, SENSE::VISION, 9),
                    c = make(3, 10, SENSE::TOUCH, 9), d = make(4, 10, SENSE::VISION, 1), e = make(5, 10, SENSE::VISION, 4);
    EXPECT_LT(b.CompareTo(a), 0);
    EXPECT_LT(c.CompareTo(a), 0);
    EXPECT_LT(d.CompareTo(a), 0);
    // Threat, sense and distance are all equal here, so the lower id, 1 before 5, decides. A
    // negative result means the left record sorts first.
    EXPECT_LT(a.CompareTo(e), 0);
    EXPECT_EQ(a.CompareTo(a), 0);
}

}  // namespace
}  // namespace VexloActor
