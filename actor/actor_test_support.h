/*
 * Gives the actor tests a ready world: ActorWorld registers the types and loads the blueprint
 * text, after which MakeActor assembles one actor from data, visual, messages and logic
 * components. Activating the object wakes them, and the logic builds the brain its blueprint
 * names. The blueprints cover a normal soldier, an empty knowledge system, an unregistered brain
 * class and an actor with neither health nor brain. Create an ActorWorld before calling MakeActor,
 * so that the types and blueprints it names are there.
 */
#pragma once
// Actors made in code for the actor framework's tests (test files only).
#include <string>
#include <vector>

#include "actor/actor_types.h"
#include "actor/actors/actor_data.h"
#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_messages.h"
#include "actor/actors/actor_visual.h"
#include "actor/blueprints/blueprint_manager.h"
#include "actor/brain/brain_actor.h"
#include "actor/squads/squad.h"
#include "app/app_types.h"
#include "platform/core/scene_object.h"
#include "platform/math/random.h"
#include "platform/testing/world.h"

namespace VexloActor::testing {

// Brains, knowledge and a movement system by name; sides through allegiance blueprints.
inline constexpr const char* kTestBlueprints = R"({"blueprints": [
  {"name": "Brain", "properties": [
    {"name": "BrainClassName", "type": "String", "value": "TestBrain"},
    {"name": "RangeArrival", "type": "Float", "value": 0.5},
    {"name": "KnowledgeSystem", "type": "String", "value": "KnowledgeSystemProject"},
    {"name": "Behave_Move", "type": "String", "value": ""},
    {"name": "Behave_Attack", "type": "String", "value": "ATTACK_RANGED_CORE"}]},
  {"name": "BrainNoKnowledge", "parentBlueprint": "Brain", "properties": [
    {"name": "KnowledgeSystem", "type": "String", "value": ""}]},
  {"name": "BrainUnknownClass", "properties": [{"name": "BrainClassName", "type": "String", "value": "NoSuchBrain"}]},
  {"name": "Soldier", "properties": [
    {"name": "Health", "objectMemberName": "_healthMaxBase", "type": "Float", "value": 50},
    {"name": "BrainBlueprint", "type": "Blueprint", "value": "Brain"}]},
  {"name": "Lonely", "parentBlueprint": "Soldier", "properties": [
    {"name": "BrainBlueprint", "type": "Blueprint", "value": "BrainNoKnowledge"}]},
  {"name": "Confused", "properties": [{"name": "BrainBlueprint", "type": "Blueprint", "value": "BrainUnknownClass"}]},
  {"name": "Immortal", "properties": []}
]})";

// A brain whose side the test sets.
class TestBrain : public BrainActorBase {
public:
    using BrainActorBase::BrainActorBase;
    // Shared by all TestBrain objects and read each time one initialises, so re-enabling an actor
    // gives its brain the latest value, not the one it started with.
    inline static eAllegiance nextAllegiance = eAllegiance::PLAYER;
    void Initialise() override {
        BrainActorBase::Initialise();
        // Set after the base Initialise, so nothing the base does there can replace the test's
        // side.
        _pAllegiance(nextAllegiance);
    }
};

// A targetable actor that arrives wherever its brain sends it, at once.
class TestLogic : public ActorLogicBase {
public:
    bool _pIsTargetable() const override { return true; }
    bool OnBrainGivenDestination(platform::Vector3 position, float) override {
        destinations.push_back(position);
        if (arriveAtOnce) GetTransform()->SetPosition(position);
        return true;
    }
    std::vector<platform::Vector3> destinations;
    // Off by default: a destination is recorded, but the actor stays where it is until a test
    // switches this on.
    bool arriveAtOnce = false;
    static void RegisterType() { platform::Types::Class<TestLogic, ActorLogicBase>("ActorTests.TestLogic"); }
};

// Counts the presentation's damage hook.
class TestVisual : public ActorVisualBase {
public:
    // Goes up even for an actor without a health maximum, because the logic calls the hook before
    // it looks at health; hits on a dead actor are not counted.
    int damageHooks = 0;
    void TakeDamage(float, platform::Vector3, platform::Vector3, int32_t, int32_t) override { ++damageHooks; }
    static void RegisterType() { platform::Types::Class<TestVisual, ActorVisualBase>("ActorTests.TestVisual"); }
};

inline void RegisterTestTypes() {
    VexloEngine::RegisterAppTypes();
    RegisterTypes();
    TestLogic::RegisterType();
    TestVisual::RegisterType();
    // The key must equal BrainClassName in the blueprint text, or no brain is created.
    BrainRegistry::Register<TestBrain>("TestBrain");
}

// A world with the test blueprints.
struct ActorWorld {
    ActorWorld() {
        RegisterTestTypes();
        DataBlueprints::BlueprintManager::LoadFromText(kTestBlueprints);
        // A fixed seed keeps random draws the same from run to run.
        platform::Random::InitState(11);
    }
    platform::testing::World world;
};

// An actor built on an inactive object, then activated; null blueprint name for none.
inline TestLogic* MakeActor(const std::string& blueprint, platform::Vector3 position = {},
                            eAllegiance side = eAllegiance::PLAYER) {
    platform::SceneObject* object = platform::SceneObject::Create("Actor");
    // Kept inactive until the blueprint name and the components are in place; otherwise the logic
    // could wake without its data and find no brain blueprint.
    object->SetActive(false);
    object->GetTransform()->SetPosition(position);
    auto* data = object->AddComponent<ActorDataBase>();
    data->_blueprintName = blueprint;
    object->AddComponent<TestVisual>();
    object->AddComponent<ActorMessagesBase>();
    auto* logic = object->AddComponent<TestLogic>();
    // Must come before SetActive, which leads through OnEnable and InitialiseActor to
    // TestBrain::Initialise, where the side is read.
    TestBrain::nextAllegiance = side;
    object->SetActive(true);
    return logic;
}

}  // namespace VexloActor::testing
