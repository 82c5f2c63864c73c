/*
 * Runs a small battle between sides of soldiers that walk node groups, pick targets and shoot. The
 * spawner creates the soldiers and hands each its walk group and squad; each soldier then asks its
 * brain to enter the walk, and the brain turns attack requests into damage. Brains add to one
 * shared set of counters, which the report clears when constructed and later reads.
 * RegisterDemoTypes has to run before the brain, knowledge and movement classes can be created by
 * name.
 */
#include "actor/demo/actor_demo.h"

#include "actor/actors/actor_visual.h"
#include "actor/blueprints/blueprint_manager.h"
#include "actor/paths/path_spline.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/math/quaternion.h"
#include "platform/nav/path_walker.h"
#include "platform/render/shape_renderer.h"
#include "platform/text/number_format.h"

namespace VexloActor::Demo {

using platform::Vector3;

// The local static is built on first use and shared by every brain and report, so counts from all
// sides add up in one place.
DemoStats& DemoStats::Get() {
    static DemoStats stats;
    return stats;
}

// ---- Soldier ------------------------------------------------------------------------------

void DemoActorData::RegisterType() {
    // The quoted names are separate from the C++ members, so renaming a member doesn't change the
    // name it is registered under.
    platform::Types::Class<DemoActorData, ActorDataProject>("VexloActor.Demo.DemoActorData")
        .Field("_sightRange", &DemoActorData::_sightRange)
        .Field("_shotDamage", &DemoActorData::_shotDamage)
        .Field("_allegianceSide", &DemoActorData::_allegianceSide);
}

// Null when the actor has no data or data of another type, so callers test the result.
DemoActorData* DemoActorLogic::Data() const { return dynamic_cast<DemoActorData*>(_pActorData()); }

// The speed is ignored. False means there is no walker component or the walker refused the
// position.
bool DemoActorLogic::OnBrainGivenDestination(Vector3 position, float) {
    auto* walker = GetComponent<platform::PathWalker>();
    return walker && walker->SetDestination(position);
}

void DemoActorLogic::InitialiseActor() {
    ActorLogicProject::InitialiseActor();
    // Lets an actor that is initialised again enter its walk again; _walkGroup is left as it was.
    _walkEntered = false;
}

void DemoActorLogic::Update() {
    ActorLogicProject::Update();
    // The spawner assigns _walkGroup after CreateActor returns, so an update may find it empty and
    // simply waits.
    if (_walkEntered || !_pIsAlive() || !_pBrain() || !_walkGroup) return;
    // A refusal leaves the flag false and the next update tries again; once accepted, the walk
    // isn't requested again.
    _walkEntered = _pBrain()->VogonConstructorScriptEnter(_walkGroup.Get());
}

void DemoActorLogic::RegisterType() {
    platform::Types::Class<DemoActorLogic, ActorLogicProject>("VexloActor.Demo.DemoActorLogic")
        .Field("_walkGroup", &DemoActorLogic::_walkGroup);
}

// ---- Brain --------------------------------------------------------------------------------

DemoBrain::DemoBrain(ActorLogicBase* actorOwner, DataBlueprints::DataBlueprint* bp) : BrainProject(actorOwner, bp) {}

void DemoBrain::Initialise() {
    BrainProject::Initialise();
    auto* owner = dynamic_cast<DemoActorLogic*>(_pOwnerActor());
    DemoActorData* data = owner ? owner->Data() : nullptr;
    // Without DemoActorData the brain keeps the allegiance and body colour it already had.
    if (!data) return;
    // Side 0 is PLAYER and any other value is ENEMY, so 1 and 2 both fight as enemies. The colour
    // below uses the same test, giving blue for 0 and red otherwise.
    _pAllegiance(data->_allegianceSide == 0 ? eAllegiance::PLAYER : eAllegiance::ENEMY);
    // The body shows the side.
    if (auto* body = owner->GetComponentInChildren<platform::ShapeRenderer>(true))
        body->SetColor(data->_allegianceSide == 0 ? platform::Color(0.3f, 0.5f, 1.0f, 1.0f)
                                                  : platform::Color(1.0f, 0.3f, 0.25f, 1.0f));
}

void DemoBrain::Update() {
    BrainProject::Update();
    // Leaving here keeps the remembered values, so the next full update compares against the last
    // one that got through.
    if (!_pShouldUpdate()) return;
    // Counts changes to a new target, not updates spent on it: ids of -1, 7, 7, -1, 7 add two. A
    // direct switch from 7 to 9 counts as well.
    if (_idActorBestTarget != -1 && _idActorBestTarget != _lastTarget) ++DemoStats::Get().targetsTaken;
    _lastTarget = _idActorBestTarget;
    const bool walking = _vcsInfo && _vcsInfo->_isOnVcs;
    // Counts only the moment of arrival, so a soldier waiting at a node for many updates adds one.
    if (walking && _isAtDestination && !_wasAtDestination) ++DemoStats::Get().nodesReached;
    // Stored even when not walking, so an arrival made before the walk began isn't counted once it
    // starts.
    _wasAtDestination = _isAtDestination;
}

void DemoBrain::OnOwnerDeath() {
    BrainProject::OnOwnerDeath();
    ++DemoStats::Get().deaths;
    // The death template marks the place; the body goes.
    if (ActorLogicBase* owner = _pOwnerActor())
        if (auto* body = owner->GetComponentInChildren<platform::ShapeRenderer>(true)) body->SetEnabled(false);
}

void DemoBrain::UpdateAttacks() {
    // Decided before the base call, which clears the request. With an interval of 2 and a last
    // shot at time 10, a request at 11 is dropped rather than queued, while one at 12 passes.
    const bool shoot = _attackRequested == 1 && _pHasTargetValid() &&
                       platform::Time::GameTime() - _lastShot >= SHOT_INTERVAL;
    BrainProject::UpdateAttacks();
    if (!shoot) return;
    auto* owner = dynamic_cast<DemoActorLogic*>(_pOwnerActor());
    DemoActorData* data = owner ? owner->Data() : nullptr;
    ActorLogicBase* target = _targetInfo._actorTarget.Get();
    if (!data || !target) return;
    // Set only after the data and target checks, so a failed attempt doesn't use up the interval.
    _lastShot = platform::Time::GameTime();
    ++DemoStats::Get().attacks;
    // The move is optional and its result is ignored: damage lands in this same call whether or
    // not it plays.
    if (MovementSystemBase* moves = owner->_pMovementSystem()) moves->PlayMove(SHOT_MOVE, false, false, {});
    // The direction is negated, so the target receives the opposite of _dirToTarget along with the
    // shooter's id.
    target->TakeDamage(data->_shotDamage, target->_pPosition(), _targetInfo._dirToTarget * -1.0f, owner->_pIdActor(),
                       false, 0);
}

void DemoKnowledgeSystem::Initialise(ActorLogicBase* actorOwner, BrainActorBase* brainOwner) {
    KnowledgeSystemProject::Initialise(actorOwner, brainOwner);
    auto* owner = dynamic_cast<DemoActorLogic*>(actorOwner);
    // Done after the base initialisation so the soldier's own range has the last word; without
    // soldier data the base's range stands.
    if (DemoActorData* data = owner ? owner->Data() : nullptr) SetSightRange(data->_sightRange);
}

bool DemoSquad::IsValidTarget(int32_t targetIdActor) {
    ActorLogicBase* target = nullptr;
    // Unknown ids and dead actors are both refused. The lookup runs first, so target is read only
    // after it was found.
    return ActorDataBase::FindActor(targetIdActor, target) && target->_pIsAlive();
}

void DemoSquad::RegisterType() {
    platform::Types::Class<DemoSquad, SquadBase>("VexloActor.Demo.DemoSquad");
}

// ---- Moves --------------------------------------------------------------------------------

void DemoMovementSystem::SetUpMoveChains() { AddMoveChain(std::make_unique<DemoShotMove>(this)); }

// Only the shot is handled here, with MEDIUM giving 0; other hashes go to the base. A new demo
// move needs an entry here and in GetMoveNameFromHash.
int32_t DemoMovementSystem::GetMovePriority(uint32_t hashId) const {
    return hashId == DemoBrain::SHOT_MOVE ? static_cast<int32_t>(ePriority::MEDIUM)
                                           : MovementSystemProject::GetMovePriority(hashId);
}

std::string DemoMovementSystem::GetMoveNameFromHash(uint32_t hashId) const {
    return hashId == DemoBrain::SHOT_MOVE ? "Shot" : MovementSystemProject::GetMoveNameFromHash(hashId);
}

// ---- Spawner ------------------------------------------------------------------------------

void DemoSpawner::Start() {
    // The lists are matched by index and _squads sets how many sides there are. With two squads
    // but one blueprint, side 1 gets no blueprint and is skipped.
    for (std::size_t side = 0; side < _squads.size(); ++side) {
        PathNodeGroup* group = side < _groups.size() ? _groups[side].Get() : nullptr;
        // A spline's node group is used only when no group was given directly.
        if (!group && side < _splines.size() && _splines[side]) group = _splines[side]->_pNodeGroup();
        DataBlueprints::DataBlueprint* bp =
            side < _blueprints.size() ? DataBlueprints::BlueprintManager::GetBlueprint(_blueprints[side]) : nullptr;
        PathNode* head = group ? group->GetHeadNode() : nullptr;
        // A side lacking a head node, a blueprint or the template spawns nobody, while the other
        // sides still go ahead.
        if (!head || !bp || !_template) continue;
        for (int i = 0; i < _countPerSide; ++i) {
            ActorLogicBase* actor =
                ActorDataBase::CreateActor(_template.Get(), head->_pWorldPos(), platform::Quaternion::Identity(), bp);
            auto* soldier = dynamic_cast<DemoActorLogic*>(actor);
            // An actor of another type stays in the scene but gets no walk group or squad.
            if (!soldier) continue;
            soldier->_walkGroup = group;
            // An empty squad slot still counts as a side: its soldiers spawn and walk without a
            // squad.
            if (_squads[side]) _squads[side]->AddMember(soldier);
        }
    }
}

void DemoSpawner::RegisterType() {
    platform::Types::Class<DemoSpawner, platform::Behaviour>("VexloActor.Demo.DemoSpawner")
        .Field("_template", &DemoSpawner::_template)
        .Field("_squads", &DemoSpawner::_squads)
        .Field("_groups", &DemoSpawner::_groups)
        .Field("_splines", &DemoSpawner::_splines)
        .Field("_blueprints", &DemoSpawner::_blueprints)
        .Field("_countPerSide", &DemoSpawner::_countPerSide);
}

// ---- Report -------------------------------------------------------------------------------

ActorDemoReport::ActorDemoReport() { DemoStats::Reset(); }

std::vector<std::pair<std::string, std::string>> ActorDemoReport::Lines() const {
    int alive[2] = {0, 0};
    for (const auto& [id, actor] : ActorDataBase::_pActorDict()) {
        if (!actor || !actor->_pIsAlive()) continue;
        // Everyone who isn't PLAYER counts as red, NEUTRAL actors included.
        alive[actor->_pAllegiance() == eAllegiance::PLAYER ? 0 : 1]++;
    }
    // The alive figures are counted afresh on each call, while these totals build up from the last
    // reset.
    const DemoStats& s = DemoStats::Get();
    using platform::text::ToString;
    return {{"actors alive (blue)", ToString(alive[0])}, {"actors alive (red)", ToString(alive[1])},
            {"nodes reached", ToString(s.nodesReached)}, {"targets taken", ToString(s.targetsTaken)},
            {"attacks", ToString(s.attacks)},             {"deaths", ToString(s.deaths)}};
}

void RegisterDemoTypes() {
    DemoActorData::RegisterType();
    DemoActorLogic::RegisterType();
    DemoSquad::RegisterType();
    DemoSpawner::RegisterType();
    // These names are the keys for creation by name. An unregistered name yields null, and
    // registering a name twice replaces the earlier factory.
    BrainRegistry::Register<DemoBrain>("DemoBrain");
    KnowledgeSystem::KnowledgeSystemRegistry::Register<DemoKnowledgeSystem>("DemoKnowledgeSystem");
    MovementSystemRegistry::Register<DemoMovementSystem>("DemoMovementSystem");
}

}  // namespace VexloActor::Demo
