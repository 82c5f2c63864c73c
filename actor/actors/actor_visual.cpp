/*
 * Measures an actor's motion from frame to frame and drives the movement system that the actor
 * owns. Awake finds the sibling components, has the blueprint prepared and only then creates the
 * movement system, because its class name is read from the data component. Update, FixedUpdate and
 * LateUpdate pass the frame on to that system, with LateUpdate first refreshing velocity, speed
 * and direction. Target and life queries go to the logic and data components and fall back to this
 * object's transform or to false when those are absent.
 */
#include "actor/actors/actor_visual.h"

#include "actor/actors/actor_data.h"
#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_messages.h"
#include "actor/movement/movement_system.h"
#include "foundation/core/global_defines.h"
#include "platform/anim/animator.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace VexloActor {

using platform::Vector3;

Vector3 MeasuredVelocity(Vector3 position, Vector3 lastPosition, float deltaTime) {
    // The negated comparison also catches a NaN time step, which a test for <= 0 would let through
    // to the division. Moving 1 unit in 0.5 seconds gives 2 units per second.
    if (!(deltaTime > 0.0f)) return Vector3::Zero();
    return (position - lastPosition) / deltaTime;
}

// Constructor and destructor are defined here because the unique_ptr needs the complete movement
// system type to delete it, and the header only declares that type.
ActorVisualBase::ActorVisualBase() = default;
ActorVisualBase::~ActorVisualBase() = default;

int32_t ActorVisualBase::_pIdActor() const { return _actorLogic ? _actorLogic->_pIdActor() : -1; }

bool ActorVisualBase::_pIsMoving() const {
    // The tolerance keeps rounding noise in the measured velocity from counting as motion.
    return !GameDefines::GlobalDefines::IsApproximately(_actorVelocity, Vector3::Zero(), 0.00001f);
}

Vector3 ActorVisualBase::_pLookOrigin() const { return _actorLogic ? _actorLogic->_pLookOrigin() : _pPosition(); }
Vector3 ActorVisualBase::_pPosition() const { return GetTransform()->Position(); }
Vector3 ActorVisualBase::_pForward() const { return GetTransform()->Forward(); }
Vector3 ActorVisualBase::_pRight() const { return GetTransform()->Right(); }
Vector3 ActorVisualBase::_pUp() const { return GetTransform()->Up(); }
bool ActorVisualBase::_pIsAlive() const { return _actorData && _actorData->CheckFlag(eFlagsActorBase::IS_ALIVE); }
bool ActorVisualBase::_pIsInUse() const { return _actorData && _actorData->CheckFlag(eFlagsActorBase::IN_USE); }
Vector3 ActorVisualBase::_pTargetPos() const { return _actorLogic ? _actorLogic->_pTargetPos() : _pPosition(); }
platform::Quaternion ActorVisualBase::_pTargetRot() const {
    return _actorLogic ? _actorLogic->_pTargetRot() : GetTransform()->Rotation();
}
platform::Transform* ActorVisualBase::_pTargetTrans() const {
    return _actorLogic ? _actorLogic->_pTargetTrans() : GetTransform();
}
ActorLogicBase* ActorVisualBase::_pActorLogic() const {
    // Looks the component up when the cached reference is still empty, so callers that run before
    // this component's Awake also get an answer.
    return _actorLogic ? _actorLogic.Get() : GetComponent<ActorLogicBase>();
}

void ActorVisualBase::CreateMovementSystem() {
    if (!_movementSystem) CreateMovementSystemForActorTypeClass();
}

void ActorVisualBase::CreateMovementSystemForActorTypeClass() {
    // The old system goes first, so an empty or unknown class name leaves the actor with none.
    // That is why every use of _movementSystem in this class tests it.
    _movementSystem.reset();
    if (!_actorData || _actorData->_pMoveSystClassName().empty()) return;
    const std::string& name = _actorData->_pMoveSystClassName();
    _movementSystem = MovementSystemRegistry::Create(name, this);
    if (!_movementSystem) {
        platform::Log::Warning(DEBUG_LOG_PREFIX +
                               "CreateMovementSystemForActorTypeClass - move sys class type can not be found: " + name);
        return;
    }
    _movementSystem->SetUpMoveChains();
}

void ActorVisualBase::Awake() {
    _actorLogic = GetComponent<ActorLogicBase>();
    _actorData = GetComponent<ActorDataBase>();
    _actorMsgs = GetComponent<ActorMessagesBase>();
    // The movement system's class comes from the blueprint, which may not have been copied yet.
    if (_actorData) _actorData->InitialiseBlueprintBehaviour();
    CreateMovementSystem();
    if (_movementSystem) _movementSystem->_pAnimatorOwner(GetComponentInChildren<platform::Animator>(true));
}

void ActorVisualBase::OnDestroy() {
    if (_movementSystem) _movementSystem->ShutDown();
}

void ActorVisualBase::InitialiseActorVisual() {
    _firstUpdate = true;
    if (_movementSystem) _movementSystem->Initialise();
}

void ActorVisualBase::TakeDamage(float, Vector3, Vector3, int32_t, int32_t) {}

void ActorVisualBase::OnDeath(bool quiet, int32_t, int32_t) {
    // A quiet death still reaches the movement system; quiet only suppresses the spawned prefabs.
    if (_movementSystem) _movementSystem->OnOwnerDeath();
    if (quiet) return;
    for (const auto& deathTemplate : _prefabsOnDeath)
        if (deathTemplate) platform::Instantiate(deathTemplate.Get(), _pPosition(), platform::Quaternion::Identity());
}

void ActorVisualBase::ReturnActor() {
    if (_movementSystem) _movementSystem->ShutDown();
}

void ActorVisualBase::Update() {
    // Without this snapshot the first LateUpdate would measure from a stale position: an actor
    // placed 50 units away from it would seem to cross that distance in one frame.
    if (_firstUpdate) {
        _actorLastForward = _pForward();
        _actorLastPos = _pPosition();
        _firstUpdate = false;
    }
    UpdateInCameraView();
    if (_movementSystem) _movementSystem->Update();
}

void ActorVisualBase::FixedUpdate() {
    if (_movementSystem) _movementSystem->FixedUpdate();
}

void ActorVisualBase::LateUpdate() {
    // Must come before _actorLastPos is overwritten below, or the velocity would be zero in every
    // frame. The movement system runs last and so sees this frame's values.
    _actorVelocity = MeasuredVelocity(_pPosition(), _actorLastPos, platform::Time::DeltaTime());
    _speedCurrent = _actorVelocity.Magnitude();
    _actorMoveDir = _actorVelocity.Normalized();
    _actorLastPos = _pPosition();
    _actorLastForward = _pForward();
    if (_movementSystem) _movementSystem->LateUpdate();
}

void ActorVisualBase::RegisterType() {
    platform::Types::Class<ActorVisualBase, platform::Behaviour>("VexloActor.ActorVisualBase")
        .Field("_renderDebugInfoMoves", &ActorVisualBase::_renderDebugInfoMoves)
        .Field("_prefabsOnDeath", &ActorVisualBase::_prefabsOnDeath);
}

void ActorVisualProject::Awake() {
    ActorVisualBase::Awake();
    _actorDataProject = GetComponent<ActorDataProject>();
}

void ActorVisualProject::RegisterType() {
    platform::Types::Class<ActorVisualProject, ActorVisualBase>("VexloActor.ActorVisualProject");
}

}  // namespace VexloActor
