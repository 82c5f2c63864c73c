/*
 * Runs an actor from waking to disposal. Awake links the sibling components, readies the blueprint
 * and builds the brain; each activation then resets health and state, and the update calls drive
 * the brain while the actor is alive and in use. Damage goes from TakeDamage through the visual,
 * the squad and the clamped health setter to OnDeath, which tells listeners, visual, squad and
 * brain in that order. Position lives in the transform, allegiance in the brain and the health
 * maximum in the data component, so the accessors forward to those.
 */
#include "actor/actors/actor_logic.h"

#include "actor/actors/actor_data.h"
#include "actor/actors/actor_messages.h"
#include "actor/actors/actor_visual.h"
#include "actor/blueprints/data_blueprint.h"
#include "actor/brain/brain_actor.h"
#include "actor/movement/movement_system.h"
#include "actor/squads/squad.h"
#include "foundation/core/global_defines.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace VexloActor {

using platform::Log;
using platform::Quaternion;
using platform::Vector3;

// Defined here, where BrainActorBase is a complete type, because the unique_ptr member has to be
// able to delete it.
ActorLogicBase::ActorLogicBase() = default;
ActorLogicBase::~ActorLogicBase() = default;

platform::Event<int32_t>& ActorLogicBase::_OnActorDeathAny() {
    // One event shared by all actors and built on first use, so subscribers do not depend on the
    // order in which statics are set up.
    static platform::Event<int32_t> event;
    return event;
}

void ActorLogicBase::_pIsAlive(bool alive) {
    _alive = alive;
    if (_actorData) _actorData->SetFlag(eFlagsActorBase::IS_ALIVE, alive);
    // Time alive starts over at death, so a revived actor counts from 0.
    if (!alive) _timeAlive = 0.0f;
}

void ActorLogicBase::_pIsInUse(bool inUse) {
    _inUse = inUse;
    if (_actorData) _actorData->SetFlag(eFlagsActorBase::IN_USE, inUse);
}

bool ActorLogicBase::_pIsMoving() const {
    return !GameDefines::GlobalDefines::IsApproximately(_actorVelocity, Vector3::Zero(), 0.00001f);
}

bool ActorLogicBase::_pIsAttacking() const {
    MovementSystemBase* system = _pMovementSystem();
    return system && system->_pIsAttacking();
}

// Compares with the position stored at the end of LateUpdate, so it turns false there until
// something moves the actor again.
bool ActorLogicBase::_pHasMovedThisFrame() const { return !(_pPosition() == _actorLastPos); }

void ActorLogicBase::_pHealth(float health) {
    if (health < 0.0f) health = 0.0f;
    // The upper limit is applied last. With a maximum of 50, 60 becomes 50 and -5 becomes 0; with
    // the -1 of an actor without a maximum, these values end up as -1.
    if (health > _pHealthMax()) health = _pHealthMax();
    _healthCurrent = health;
}

float ActorLogicBase::_pHealthMax() const { return _actorData ? _actorData->_pHealthMaxBase() : -1.0f; }

// Falls back in steps: look origin, then target marker, then the actor's own position.
Vector3 ActorLogicBase::_pLookOrigin() const { return _lookOrigin ? _lookOrigin->Position() : _pTargetPos(); }
Vector3 ActorLogicBase::_pPosition() const { return GetTransform()->Position(); }
void ActorLogicBase::_pPosition(Vector3 position) { GetTransform()->SetPosition(position); }
Vector3 ActorLogicBase::_pPositionLocal() const { return GetTransform()->LocalPosition(); }
void ActorLogicBase::_pPositionLocal(Vector3 position) { GetTransform()->SetLocalPosition(position); }
Quaternion ActorLogicBase::_pRotation() const { return GetTransform()->Rotation(); }
void ActorLogicBase::_pRotation(Quaternion rotation) { GetTransform()->SetRotation(rotation); }
Quaternion ActorLogicBase::_pRotationLocal() const { return GetTransform()->LocalRotation(); }
void ActorLogicBase::_pRotationLocal(Quaternion rotation) { GetTransform()->SetLocalRotation(rotation); }
Vector3 ActorLogicBase::_pForward() const { return GetTransform()->Forward(); }
void ActorLogicBase::_pForward(Vector3 forward) { GetTransform()->SetForward(forward); }
Vector3 ActorLogicBase::_pRight() const { return GetTransform()->Right(); }
void ActorLogicBase::_pRight(Vector3 right) {
    // Replaces the whole rotation with one measured from the world's right axis, so a facing set
    // earlier is not kept; the _pUp setter works the same way.
    GetTransform()->SetRotation(Quaternion::FromToRotation(Vector3::Right(), right));
}
Vector3 ActorLogicBase::_pUp() const { return GetTransform()->Up(); }
void ActorLogicBase::_pUp(Vector3 up) { GetTransform()->SetRotation(Quaternion::FromToRotation(Vector3::Up(), up)); }

eAllegiance ActorLogicBase::_pAllegiance() const { return _brain ? _brain->_pAllegiance() : eAllegiance::NEUTRAL; }

int32_t ActorLogicBase::_pIdActor() const { return _actorData ? _actorData->_pIdActor() : -1; }
SquadBase* ActorLogicBase::_pSquad() const { return _squad.Get(); }

void ActorLogicBase::_pSquad(SquadBase* squad) {
    if (_squad && _squad.Get() != squad) _squad->RemoveMember(_pIdActor(), false);
    _squad = squad;
}

ActorMessagesBase* ActorLogicBase::_pActorMessages() const { return _actorMsgs.Get(); }
ActorDataBase* ActorLogicBase::_pActorData() const { return _actorData.Get(); }
ActorVisualBase* ActorLogicBase::_pActorVisual() const { return _actorVis.Get(); }
MovementSystemBase* ActorLogicBase::_pMovementSystem() const {
    return _actorVis ? _actorVis->_pMovementSystem() : nullptr;
}
bool ActorLogicBase::_pHasTarget() const { return _brain && _brain->_pHasTarget(); }
bool ActorLogicBase::_pHasTargetValid() const { return _brain && _brain->_pHasTargetValid(); }
Vector3 ActorLogicBase::_pTargetPos() const { return _targetMarker ? _targetMarker->Position() : _pPosition(); }
Quaternion ActorLogicBase::_pTargetRot() const { return _targetMarker ? _targetMarker->Rotation() : _pRotation(); }
platform::Transform* ActorLogicBase::_pTargetTrans() const {
    return _targetMarker ? _targetMarker.Get() : GetTransform();
}

void ActorLogicBase::_pDataBlueprint(const DataBlueprints::DataBlueprint* blueprint) {
    // Before Awake _actorData is still empty, as when CreateActor sets the blueprint on an
    // inactive copy, so the component is looked up directly.
    if (ActorDataBase* data = _actorData ? _actorData.Get() : GetComponent<ActorDataBase>())
        data->_pBlueprint(blueprint);
}

void ActorLogicBase::CreateBrain() {
    if (!_brain) CreateBrainForActorTypeClass();
}

void ActorLogicBase::CreateBrainForActorTypeClass() {
    _brain.reset();
    DataBlueprints::DataBlueprint* blueprint = _actorData ? _actorData->_pBlueprint() : nullptr;
    if (!blueprint) return;
    DataBlueprints::DataBlueprint* brainBlueprint = nullptr;
    // An actor blueprint without a brain entry passes without a log message, unlike a missing or
    // unknown class name below.
    if (!blueprint->TryGetBlueprint(BPPARAM_BRAIN_BLUEPRINT, brainBlueprint) || !brainBlueprint) return;
    std::string className = GameDefines::GlobalDefines::INVALID_STRING;
    if (!brainBlueprint->TryGetString(BPPARAM_BRAIN_CLASSNAME, className)) {
        Log::Info(DEBUG_LOG_PREFIX +
                  "CreateBrainForActorTypeClass - Brain BP found but no class name defined in it, this actor will have "
                  "no brain. Brain BP name:" +
                  brainBlueprint->_pName());
        return;
    }
    // In the test blueprints, Soldier leads to the blueprint Brain, whose BrainClassName TestBrain
    // selects the registered class; Confused leads to NoSuchBrain, which ends in the warning.
    _brain = BrainRegistry::Create(className, this, brainBlueprint);
    if (!_brain)
        Log::Warning(DEBUG_LOG_PREFIX + "CreateBrainForActorTypeClass - brain class type can not be found: " + className);
}

void ActorLogicBase::Awake() {
    _actorVis = GetComponent<ActorVisualBase>();
    _actorData = GetComponent<ActorDataBase>();
    _actorMsgs = GetComponent<ActorMessagesBase>();
    // The data component may wake after this one, so its blueprint is readied here; CreateBrain
    // reads the brain's class from it next.
    if (_actorData) _actorData->InitialiseBlueprintBehaviour();
    CreateBrain();
}

void ActorLogicBase::OnEnable() { InitialiseActor(); }

void ActorLogicBase::OnDestroy() {
    if (_brain) _brain->Kill();
}

void ActorLogicBase::InitialiseActor() {
    _pIsInUse(true);
    _pIsAlive(true);
    _firstUpdate = true;
    _healthCurrent = _pHealthMax();
    if (_brain) _brain->Initialise();
    if (_actorVis) _actorVis->InitialiseActorVisual();
    if (_actorData) _actorData->ClearFlags();
    for (const auto& child : _childrenActors)
        if (child) child->GetSceneObject()->SetActive(true);
    // Comes last, so the squad receives an actor whose health and brain are ready.
    if (_initialSquad) _initialSquad->AddMember(this);
}

void ActorLogicBase::Update() {
    if (!_pShouldUpdateLogic() || !_pIsAlive()) return;
    if (_inUse) _timeAlive += platform::Time::DeltaTime();
    // Without this the first LateUpdate would measure velocity from a stale or default position:
    // an actor spawned 100 units from the origin could seem to have crossed them in one frame.
    if (_firstUpdate) {
        _actorLastForward = _pForward();
        _actorLastPos = _pPosition();
        _firstUpdate = false;
    }
    if (_brain) _brain->Update();
}

void ActorLogicBase::FixedUpdate() {
    if (_actorData) {
        // Copied on each physics step and before the alive check, so the flags catch up after
        // InitialiseActor clears them and stay current for a dead actor.
        _actorData->SetFlag(eFlagsActorBase::IN_USE, _inUse);
        _actorData->SetFlag(eFlagsActorBase::IS_ALIVE, _alive);
    }
    if (_pShouldUpdateLogic() && _pIsAlive() && _brain) _brain->FixedUpdate();
}

void ActorLogicBase::LateUpdate() {
    if (!_pShouldUpdateLogic() || !_pIsAlive()) return;
    // Must run before _actorLastPos is overwritten below, or no movement would be measured. The
    // brain runs in between and can use both the new velocity and _pHasMovedThisFrame.
    FindReferenceVelocityAndSpeed();
    if (_brain) _brain->LateUpdate();
    _actorLastPos = _pPosition();
    _actorLastForward = _pForward();
}

void ActorLogicBase::FindReferenceVelocityAndSpeed() {
    _actorVelocity = MeasuredVelocity(_pPosition(), _actorLastPos, platform::Time::DeltaTime());
    _actorSpeed = _actorVelocity.Magnitude();
}

void ActorLogicBase::TakeDamage(float amount, Vector3 pos, Vector3 normal, int32_t damagerActorId, bool quiet,
                                int32_t damageType) {
    if (!_pIsAlive()) return;
    // Called before the health test, so actors without a maximum still show hits. The last two
    // arguments are the type, then the damager, the reverse of this method's own order.
    if (_actorVis) _actorVis->TakeDamage(amount, pos, normal, damageType, damagerActorId);
    if (_pHealthMax() < 0.0f) return;
    if (_squad) _squad->OnSquadMemberTakeDamage(_pIdActor(), amount);
    _pHealth(_pHealth() - amount);
    // From 50 health, hits of 20 and 40 leave 30 and then 0, which ends in OnDeath; a third hit
    // stops at the alive test above.
    if (_pHealth() <= 0.0f) OnDeath(quiet, damageType, damagerActorId);
}

void ActorLogicBase::OnDeath(bool quiet, int32_t damageType, int32_t killerId) {
    if (!_pIsAlive()) return;
    const int32_t id = _pIdActor();
    // Cleared before anyone is told, so a listener that damages or kills this actor again returns
    // at once and the events are not raised twice.
    _pIsAlive(false);
    _OnActorDeathAny().Raise(id);
    _OnActorDeathThis.Raise(id);
    if (_actorVis) _actorVis->OnDeath(quiet, damageType, killerId);
    if (_squad) _squad->OnSquadMemberDeath(id);
    if (_brain) _brain->OnOwnerDeath();
    NotifySpawnControllerOfDeathOrDespawn();
}

void ActorLogicBase::RegisterChildActor(ActorLogicBase* child) {
    if (!child) return;
    // A child is stored once, which keeps ReturnActor from returning it twice.
    for (const auto& c : _childrenActors)
        if (c.Get() == child) return;
    _childrenActors.emplace_back(child);
}

void ActorLogicBase::Teleport(Vector3 position, Vector3 direction) {
    _pPosition(position);
    _pForward(direction);
    // Comes after the move, because the stop order aims at the current position; issued earlier,
    // it would send the brain back to the old spot.
    StopAllMovement();
}

void ActorLogicBase::StopAllMovement() {
    if (_brain) _brain->IssueMoveOrder(_pPosition(), 1.0f);
}

bool ActorLogicBase::OnBrainGivenDestination(Vector3, float) { return true; }

void ActorLogicBase::ReturnActor() {
    _pIsInUse(false);
    if (_brain) _brain->RevertToDefaultBehaviours(eBType::NUM_BTYPE);
    if (_actorVis) _actorVis->ReturnActor();
    // Children are returned before this actor's own object is disposed of, and each child does the
    // same for its own children.
    for (const auto& child : _childrenActors)
        if (child) child->ReturnActor();
    DisposeOfActorObject();
}

void ActorLogicBase::DisposeOfActorObject() { ActorDataBase::DestroyActor(_pIdActor()); }

void ActorLogicBase::RegisterType() {
    platform::Types::Class<ActorLogicBase, platform::Behaviour>("VexloActor.ActorLogicBase")
        .Field("_targetMarker", &ActorLogicBase::_targetMarker)
        .Field("_lookOrigin", &ActorLogicBase::_lookOrigin)
        .Field("_initialSquad", &ActorLogicBase::_initialSquad)
        .Field("_renderDebugInfoActor", &ActorLogicBase::_renderDebugInfoActor)
        .Field("_renderDebugInfoBrain", &ActorLogicBase::_renderDebugInfoBrain)
        .Field("_renderDebugInfoBehaviours", &ActorLogicBase::_renderDebugInfoBehaviours)
        .Field("_renderDebugInfoKnowledge", &ActorLogicBase::_renderDebugInfoKnowledge)
        .Field("_isPlayer", &ActorLogicBase::_isPlayer)
        .Field("_isChildActor", &ActorLogicBase::_isChildActor);
}

void ActorDummyTarget::RegisterType() {
    platform::Types::Class<ActorDummyTarget, ActorLogicBase>("VexloActor.ActorDummyTarget");
}

ActorDataProject* ActorLogicProject::_pActorDataProject() const { return _actorDataProject.Get(); }
ActorVisualProject* ActorLogicProject::_pActorVisProject() const { return _actorVisProject.Get(); }

void ActorLogicProject::Awake() {
    ActorLogicBase::Awake();
    _actorDataProject = GetComponent<ActorDataProject>();
    _actorVisProject = GetComponent<ActorVisualProject>();
}

void ActorLogicProject::RegisterType() {
    platform::Types::Class<ActorLogicProject, ActorLogicBase>("VexloActor.ActorLogicProject");
}

}  // namespace VexloActor
