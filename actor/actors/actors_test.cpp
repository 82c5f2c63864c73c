/*
 * Exercises actors and their brains in a small simulated world: ids, damage and death, creation
 * from templates, behaviour stacks, move orders and targeting. The fixture holds that world, and
 * actors are made in it by blueprint name. Damage and stack changes are checked at once, while
 * destruction and targeting are checked after Tick or Run has advanced the world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actor/actor_test_support.h"
#include "foundation/test_support.h"
#include "platform/core/scene_object.h"

namespace VexloActor {
namespace {

using platform::Vector3;
using testing::MakeActor;
using testing::TestLogic;
using testing::TestVisual;

class ActorsTest : public ::testing::Test {
protected:
    // Built anew for every test; the id test relies on this, since its first actor must get id 0.
    testing::ActorWorld actors;
};

TEST_F(ActorsTest, IdsCountFromZeroAreNeverReusedAndLeaveTheListOnDestruction) {
    TestLogic* first = MakeActor("Soldier");
    TestLogic* second = MakeActor("Soldier");
    EXPECT_EQ(first->_pIdActor(), 0);
    EXPECT_EQ(second->_pIdActor(), 1);
    EXPECT_EQ(ActorDataBase::_pActorIds(), (std::vector<int32_t>{0, 1}));
    ActorDataBase::DestroyActor(0);
    // The tick lets the destruction complete before the list is read.
    actors.world.Tick();
    EXPECT_EQ(ActorDataBase::_pActorIds(), (std::vector<int32_t>{1}));
    EXPECT_FALSE(ActorDataBase::ActorExists(0));
    // The new actor gets 2 although 0 has been vacated, so an old id that is still held somewhere
    // cannot come to mean a different actor.
    EXPECT_EQ(MakeActor("Soldier")->_pIdActor(), 2);
}

TEST_F(ActorsTest, DamageKillsOnceAndADeadActorIgnoresEvenTheVisualHook) {
    TestLogic* actor = MakeActor("Soldier");
    int deaths = 0;
    // Declared after the counter, so the subscription is destroyed first and its callback cannot
    // outlive the variable it captures.
    platform::ScopedSubscription any(ActorLogicBase::_OnActorDeathAny(), [&deaths](int32_t) { ++deaths; });
    EXPECT_EQ(actor->_pHealth(), 50.0f);
    // The first hit takes 50 to 20. The second would reach -10 but is held at 0, and that is the
    // hit that kills.
    actor->TakeDamage(30.0f, {}, {}, -1, false, 0);
    EXPECT_EQ(actor->_pHealth(), 20.0f);
    actor->TakeDamage(30.0f, {}, {}, -1, false, 0);
    EXPECT_EQ(actor->_pHealth(), 0.0f);
    EXPECT_TRUE(actor->_pIsDead());
    EXPECT_EQ(deaths, 1);
    auto* visual = actor->GetComponent<TestVisual>();
    // Read after the death, so the comparison below proves that neither more damage nor a second
    // OnDeath gets as far as the visual's hook.
    const int hooks = visual->damageHooks;
    actor->TakeDamage(5.0f, {}, {}, -1, false, 0);
    actor->OnDeath(false, 0, -1);
    EXPECT_EQ(visual->damageHooks, hooks);
    EXPECT_EQ(deaths, 1);
}

TEST_F(ActorsTest, AnActorWithoutHealthNeverDiesAndIsNeutralWithoutABrain) {
    TestLogic* actor = MakeActor("Immortal");
    actor->TakeDamage(1000.0f, {}, {}, -1, false, 0);
    EXPECT_TRUE(actor->_pIsAlive());
    // Here -1 means that the actor has no health at all, not that it is spent, and the normalised
    // value therefore reads as full.
    EXPECT_EQ(actor->_pHealth(), -1.0f);
    EXPECT_EQ(actor->_pHealthNormalised(), 1.0f);
    EXPECT_EQ(actor->_pBrain(), nullptr);
    EXPECT_EQ(actor->_pAllegiance(), eAllegiance::NEUTRAL);
}

TEST_F(ActorsTest, MotionMeasuredOverNoTimeIsZero) {
    const Vector3 v = MeasuredVelocity({1, 2, 3}, {0, 0, 0}, 0.0f);
    EXPECT_EQ(v, Vector3::Zero());
    EXPECT_FALSE(std::isnan(v.x));
    EXPECT_EQ(MeasuredVelocity({1, 0, 0}, {0, 0, 0}, 0.5f), Vector3(2, 0, 0));
}

TEST_F(ActorsTest, BrainClassesComeOnlyFromTheRegistry) {
    // The capture has to exist before the actor is made, because the warning is logged while its
    // brain is being created.
    VexloEngine::testing::LogCapture log;
    TestLogic* actor = MakeActor("Confused");
    EXPECT_EQ(actor->_pBrain(), nullptr);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().message,
              "ActorLogicBase - CreateBrainForActorTypeClass - brain class type can not be found: NoSuchBrain");
    // The control case: a registered name does give a brain, so the null above comes from the
    // unknown name and not from the set-up.
    EXPECT_NE(dynamic_cast<testing::TestBrain*>(MakeActor("Soldier")->_pBrain()), nullptr);
}

TEST_F(ActorsTest, CreateActorCopiesTheTemplateWithTheGivenBlueprintAndRefusesOneWithoutLogic) {
    platform::SceneObject* templates = platform::SceneObject::Create("Templates");
    // The inactive parent keeps the templates dormant, while the copy made from one must come out
    // active.
    templates->SetActive(false);
    platform::SceneObject* plain = platform::SceneObject::Create("Plain", templates->GetTransform());
    EXPECT_EQ(ActorDataBase::CreateActor(plain, {}, platform::Quaternion::Identity(), nullptr), nullptr);
    // A refused template must not leave a half-made copy behind in the scene.
    EXPECT_EQ(platform::SceneObject::Find("Plain(Clone)"), nullptr);

    platform::SceneObject* soldier = platform::SceneObject::Create("Soldier", templates->GetTransform());
    soldier->AddComponent<ActorDataBase>();
    soldier->AddComponent<ActorVisualBase>();
    soldier->AddComponent<ActorMessagesBase>();
    soldier->AddComponent<TestLogic>();
    ActorLogicBase* made = ActorDataBase::CreateActor(soldier, {3, 0, 4}, platform::Quaternion::Euler(0, 90, 0),
                                                      DataBlueprints::BlueprintManager::GetBlueprint("Soldier"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(made->_pPosition(), Vector3(3, 0, 4));
    // A turn of 90 degrees about y carries the forward direction from (0, 0, 1) to (1, 0, 0).
    EXPECT_EQ(made->_pForward(), Vector3(1, 0, 0));
    EXPECT_NE(made->_pBrain(), nullptr);
    EXPECT_EQ(made->_pHealth(), 50.0f);
}

// ---- Brain --------------------------------------------------------------------------------

TEST_F(ActorsTest, ABrainWithoutKnowledgeNeverTargetsActorZero) {
    // This actor takes id 0, the very id that a target field defaulting to zero would name by
    // accident; the lonely brain must report -1 instead.
    MakeActor("Soldier", {0, 0, 0}, eAllegiance::ENEMY);
    TestLogic* lonely = MakeActor("Lonely", {1, 0, 0}, eAllegiance::PLAYER);
    actors.world.Run(0.2);
    EXPECT_EQ(lonely->_pBrain()->_pIdActorBestTarget(), -1);
    EXPECT_FALSE(lonely->_pBrain()->_pHasTarget());
}

TEST_F(ActorsTest, StacksFollowTheirDefaultsAndRefuseARunningIdentifier) {
    TestLogic* actor = MakeActor("Soldier");
    BrainActorBase* brain = actor->_pBrain();
    EXPECT_EQ(brain->GetBehaviourStackSizeOfType(eBType::MOVE), 0) << "an empty default is NONE";
    EXPECT_EQ(brain->GetCurrentBehaviourIdFromType(eBType::ATTACK), eBehaviourCore::ATTACK_RANGED_CORE);
    BehaveBase* ranged = brain->GetCurrentBehaviourOfType(eBType::ATTACK);
    // The identifier already runs on the ATTACK stack, so it is refused on another stack as well,
    // and MISC stays empty.
    EXPECT_EQ(brain->PushBehaviour(eBehaviourCore::ATTACK_RANGED_CORE, eBType::MISC, false, {}), nullptr);
    EXPECT_EQ(brain->GetBehaviourStackSizeOfType(eBType::MISC), 0);
    // With the default already on top, asking for it again keeps the same object, so nothing
    // restarts.
    brain->PushBehaviour(eBehaviourCore::USE_DEFAULT, eBType::ATTACK, false, {});
    EXPECT_EQ(brain->GetCurrentBehaviourOfType(eBType::ATTACK), ranged);
    BehaveBase* pushed = brain->PushBehaviour(eBehaviourCore::MOVE_TO_TARGET, eBType::ATTACK, false, {});
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(brain->GetBehaviourStackSizeOfType(eBType::ATTACK), 2);
    // The stack goes from 1 to 2 and back to 1: asking for the default removes what was pushed
    // above it.
    brain->PushBehaviour(eBehaviourCore::USE_DEFAULT, eBType::ATTACK, false, {});
    EXPECT_EQ(brain->GetBehaviourStackSizeOfType(eBType::ATTACK), 1);
    EXPECT_EQ(brain->GetCurrentBehaviourIdFromType(eBType::ATTACK), eBehaviourCore::ATTACK_RANGED_CORE);
}

TEST_F(ActorsTest, ArrivalIsStrictEachFrameAndInclusiveOnAnOrder) {
    TestLogic* actor = MakeActor("Soldier");
    actors.world.Tick();
    BrainActorBase* brain = actor->_pBrain();
    // Half a unit is the boundary case: the order accepts it as arrived, while the stricter check
    // made in the next frame does not.
    EXPECT_TRUE(brain->IssueMoveOrder({0.5f, 0, 0}, 1.0f));
    EXPECT_TRUE(brain->_pIsAtCurrentDestination());
    actors.world.Tick();
    EXPECT_FALSE(brain->_pIsAtCurrentDestination());
}

TEST_F(ActorsTest, ATargetSeenIsTakenAndLostWhenItDies) {
    TestLogic* enemy = MakeActor("Soldier", {0, 0, 5}, eAllegiance::ENEMY);
    TestLogic* actor = MakeActor("Soldier", {0, 0, 0}, eAllegiance::PLAYER);
    // Two seconds give the brain time to notice the enemy. A Soldier has no default MOVE
    // behaviour, so the distance is still exactly 5 afterwards.
    actors.world.Run(2.0);
    EXPECT_EQ(actor->_pBrain()->_pIdActorBestTarget(), enemy->_pIdActor());
    EXPECT_EQ(actor->_pBrain()->TargetInfoRef()._distToTarget, 5.0f);
    enemy->OnDeath(false, 0, -1);
    // One tick is enough for the brain to drop a dead target.
    actors.world.Tick();
    EXPECT_EQ(actor->_pBrain()->_pIdActorBestTarget(), -1);
}

}  // namespace
}  // namespace VexloActor
