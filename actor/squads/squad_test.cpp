/*
 * Checks how a squad shares targets, using three member actors and two enemies built anew for each
 * test. The tests cover how long a target is held, when a better score takes it over, what follows
 * a refusal and how a squad is emptied. Target choices are fed through Known, whose lists point
 * into records that the fixture owns, so only the latest list is usable.
 */
#include <gtest/gtest.h>

#include "actor/actor_test_support.h"
#include "actor/knowledge/knowledge_system.h"
#include "actor/squads/squad.h"
#include "platform/core/scene_object.h"

namespace VexloActor {
namespace {

using KnowledgeSystem::Knowledge;
using testing::MakeActor;
using testing::TestLogic;

// A squad that may refuse one target.
class TestSquad : public SquadBase {
public:
    // No actor in these tests has the id -1, so nothing is refused until a test sets this.
    int32_t refused = -1;
    bool CanMemberBeAddedToThisSquad(ActorLogicBase*) override { return true; }
    bool CanTargetBeAddedToThisSquad(ActorLogicBase* actor) override { return actor->_pIdActor() != refused; }
    bool IsValidTarget(int32_t id) override { return ActorDataBase::ActorExists(id); }
};

class SquadTest : public ::testing::Test {
protected:
    SquadTest() {
        squad = platform::SceneObject::Create("Squad")->AddComponent<TestSquad>();
        // emplace_back returns the stored pointer, so one call both remembers the actor and adds
        // it to the squad.
        for (int i = 0; i < 3; ++i) squad->AddMember(members.emplace_back(MakeActor("Lonely")));
        for (int i = 0; i < 2; ++i) enemies.push_back(MakeActor("Lonely", {}, eAllegiance::ENEMY));
    }
    // A sorted knowledge list of (target, threat).
    KnowledgeSystem::KnowledgeList Known(std::vector<std::pair<TestLogic*, float>> entries) {
        // Destroys the records behind the list of the previous call, which holds raw pointers to
        // them.
        records.clear();
        KnowledgeSystem::KnowledgeList list;
        // Nothing is sorted here: callers must pass the entries with the highest threat first, as
        // in 90 then 50.
        for (auto [target, threat] : entries) {
            auto& k = records.emplace_back(std::make_unique<Knowledge>(static_cast<int32_t>(records.size()), 0));
            k->_idActorTarget = target->_pIdActor();
            k->_threatValue = threat;
            list.push_back(k.get());
        }
        return list;
    }
    int32_t Id(int member) { return members[static_cast<std::size_t>(member)]->_pIdActor(); }
    // Declared first, so it exists before the constructor body makes actors and outlives the other
    // fields.
    testing::ActorWorld actors;
    TestSquad* squad = nullptr;
    std::vector<TestLogic*> members;
    std::vector<TestLogic*> enemies;
    std::vector<std::unique_ptr<Knowledge>> records;
};

TEST_F(SquadTest, AFreshTargetIsTakenAtOnceAndHeldForTheMinimumTime) {
    EXPECT_EQ(squad->_pNumMembers(), 3);
    EXPECT_EQ(squad->IssueBestTargetFromCollection(Known({{enemies[0], 50}}), Id(0)), enemies[0]->_pIdActor());
    EXPECT_TRUE(squad->IsAnyMemberTargetingTarget(enemies[0]->_pIdActor()));
    // The other enemy now has the higher threat, 90 against 50, but no time has passed since the
    // first was taken.
    EXPECT_EQ(squad->IssueBestTargetFromCollection(Known({{enemies[1], 90}, {enemies[0], 50}}), Id(0)),
              enemies[0]->_pIdActor())
        << "held for 1.5 s";
    // Just beyond the minimum of 1.5, so the same list now leads to a switch.
    actors.world.Run(1.6);
    EXPECT_EQ(squad->IssueBestTargetFromCollection(Known({{enemies[1], 90}, {enemies[0], 50}}), Id(0)),
              enemies[1]->_pIdActor());
    EXPECT_FALSE(squad->IsAnyMemberTargetingTarget(enemies[0]->_pIdActor()));
    // An enemy is a target and not a member, so the lookup among members finds nothing.
    EXPECT_EQ(squad->GetSquadMemberActor(enemies[1]->_pIdActor()), nullptr);
}

TEST_F(SquadTest, AClearlyBetterScoreTakesATargetOverFromTheLowestMate) {
    // With one place per target, the first targeter already fills it.
    squad->_pMaxTargetersPerTarget(1);
    ASSERT_TRUE(squad->AddTargeter(Id(0), enemies[0]->_pIdActor(), 10.0f));
    EXPECT_FALSE(squad->CanBeTargeted(enemies[0]->_pIdActor(), Id(1)));
    // The threshold is 5 above the current score of 10. 14.9 falls short and 15.0 passes, so the
    // limit itself counts as enough.
    EXPECT_FALSE(squad->ShouldWeKickLowPriorityTargeter(Id(1), enemies[0]->_pIdActor(), 14.9f, true, false));
    EXPECT_TRUE(squad->ShouldWeKickLowPriorityTargeter(Id(1), enemies[0]->_pIdActor(), 15.0f, true, false));
    EXPECT_EQ(squad->IsMemberTargeting(Id(0)), -1);
}

TEST_F(SquadTest, ARefusedTargetIsPassedOverAndTheNextIsChosen) {
    squad->refused = enemies[0]->_pIdActor();
    EXPECT_FALSE(squad->AddTargeter(Id(0), enemies[0]->_pIdActor(), 10.0f));
    // The refused enemy leads the list with 90, yet the search goes on to the second entry.
    EXPECT_EQ(squad->IssueBestTargetFromCollection(Known({{enemies[0], 90}, {enemies[1], 50}}), Id(0)),
              enemies[1]->_pIdActor());
}

TEST_F(SquadTest, DamagingEveryMemberToDeathLeavesTheSquadEmpty) {
    // Members leave the squad as they die, so this also covers removal while the squad is working
    // through them.
    squad->DamageAllMembers(1000.0f, 0);
    for (TestLogic* m : members) EXPECT_TRUE(m->_pIsDead());
    EXPECT_EQ(squad->_pNumMembers(), 0);
    squad->AddMember(MakeActor("Lonely"));
    squad->ClearAllMembers(false);
    EXPECT_EQ(squad->_pNumMembersTotal(), 0);
}

}  // namespace
}  // namespace VexloActor
