#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actor/actors/actor_data.h"
#include "actor/actors/actor_logic.h"
#include "actor/brain/brain_actor.h"
#include "actor/knowledge/knowledge_system.h"
#include "actor/movement/movement_system.h"
#include "actor/paths/path_node.h"
#include "actor/paths/path_spline.h"
#include "actor/squads/squad.h"
#include "platform/core/event.h"

// Two squads that walk node groups, stop at a seen enemy, turn, shoot and die.
namespace VexloActor::Demo {

// What happened in the demonstration, for the program's summary.
struct DemoStats {
    int nodesReached = 0;
    int targetsTaken = 0;
    int attacks = 0;
    int deaths = 0;
    static DemoStats& Get();
    static void Reset() { Get() = DemoStats(); }
};

// The blueprint's tunables of a demonstration soldier.
class DemoActorData : public ActorDataProject {
public:
    float _sightRange = 10.0f;
    float _shotDamage = 10.0f;
    int32_t _allegianceSide = 0;
    static void RegisterType();
};

// A soldier that can be targeted and walks on a path walker where its brain sends it.
class DemoActorLogic : public ActorLogicProject {
public:
    bool _pIsTargetable() const override { return true; }
    bool OnBrainGivenDestination(platform::Vector3 position, float speedNorm) override;
    void InitialiseActor() override;
    DemoActorData* Data() const;
    static void RegisterType();

    // The group its walk starts on.
    platform::Ref<PathNodeGroup> _walkGroup;

protected:
    void Update() override;

private:
    bool _walkEntered = false;
};

// Takes its side from the blueprint and turns ranged attack requests into shots.
class DemoBrain : public BrainProject {
public:
    static constexpr float SHOT_INTERVAL = 0.5f;
    static constexpr uint32_t SHOT_MOVE = 1;
    DemoBrain(ActorLogicBase* actorOwner, DataBlueprints::DataBlueprint* bp);
    void Initialise() override;
    void Update() override;
    bool _pHasAttacksRanged() const override { return true; }
    void UpdateAttacks() override;
    void OnOwnerDeath() override;

private:
    float _lastShot = -1000.0f;
    int32_t _lastTarget = -1;
    bool _wasAtDestination = false;
};

// Sees as far as the soldier's sight range.
class DemoKnowledgeSystem : public KnowledgeSystem::KnowledgeSystemProject {
public:
    void Initialise(ActorLogicBase* actorOwner, BrainActorBase* brainOwner) override;
};

// Takes every soldier and every living enemy.
class DemoSquad : public SquadProject {
public:
    bool CanMemberBeAddedToThisSquad(ActorLogicBase* actor) override { return actor != nullptr; }
    bool CanTargetBeAddedToThisSquad(ActorLogicBase* actor) override { return actor != nullptr; }
    bool IsValidTarget(int32_t targetIdActor) override;
    static void RegisterType();
};

// A shot: an attack that completes after a short time.
class DemoShotMove : public MoveProject {
public:
    explicit DemoShotMove(MovementSystemProject* system) : MoveProject(system) {}
    int32_t _pPriority() const override { return static_cast<int32_t>(ePriority::MEDIUM); }
    uint32_t _pHashId() const override { return DemoBrain::SHOT_MOVE; }
    bool _pIsAnAttack() const override { return true; }
    bool _pHasCompleted() const override { return _timeSinceStart >= 0.3f; }
};

class DemoMovementSystem : public MovementSystemProject {
public:
    explicit DemoMovementSystem(ActorVisualBase* ownerVis) : MovementSystemProject(ownerVis) {}
    void SetUpMoveChains() override;
    int32_t GetMovePriority(uint32_t hashId) const override;
    std::string GetMoveNameFromHash(uint32_t hashId) const override;
};

// Makes the two squads from one template when the scene starts.
class DemoSpawner : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> _template;
    std::vector<platform::Ref<DemoSquad>> _squads;
    std::vector<platform::Ref<PathNodeGroup>> _groups;
    // A side's group may come from a spline plotted at start.
    std::vector<platform::Ref<PathSpline>> _splines;
    std::vector<std::string> _blueprints;
    int32_t _countPerSide = 3;
    static void RegisterType();

protected:
    void Start() override;
};

// Counts of the demonstration for the program's summary lines.
class ActorDemoReport {
public:
    ActorDemoReport();
    std::vector<std::pair<std::string, std::string>> Lines() const;
};

void RegisterDemoTypes();

}  // namespace VexloActor::Demo
