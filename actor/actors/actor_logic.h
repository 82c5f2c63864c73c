/*
 * Declares the component through which other systems deal with an actor. It owns the brain and
 * keeps references to its sibling data, visual and messages components and to its squad. Two
 * booleans, alive and in use, govern its activity: the brain is updated and damage taken while
 * both hold. Accessors such as those for health, position and being alive are virtual, and
 * TakeDamage and the update calls go through them, so an override in a derived actor changes the
 * base behaviour too.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actor/core/actor_enums.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace VexloActor {

namespace DataBlueprints {
class DataBlueprint;
}
class ActorDataBase;
class ActorDataProject;
class ActorMessagesBase;
class ActorVisualBase;
class ActorVisualProject;
class BrainActorBase;
class MovementSystemBase;
class SquadBase;

// The actor's hub: life cycle, health and damage, death, squad membership, child actors; owns
// the brain.
class ActorLogicBase : public platform::Behaviour {
public:
    // Property names looked up in blueprints: this one on the actor's own, the next on the brain
    // blueprint it leads to.
    inline static const std::string BPPARAM_BRAIN_BLUEPRINT = "BrainBlueprint";
    inline static const std::string BPPARAM_BRAIN_CLASSNAME = "BrainClassName";
    static constexpr float DEBUG_SPHERE_RADIUS = 0.25f;
    inline static const std::string DEBUG_LOG_PREFIX = "ActorLogicBase - ";

    ActorLogicBase();
    ~ActorLogicBase() override;

    // Any actor's death, with its id.
    static platform::Event<int32_t>& _OnActorDeathAny();
    // This actor's death.
    platform::Event<int32_t> _OnActorDeathThis;

    // Needs both flags, so an actor handed back by ReturnActor counts as dead without a death
    // event.
    virtual bool _pIsAlive() const { return _alive && _inUse; }
    virtual void _pIsAlive(bool alive);
    virtual bool _pIsPlayer() const { return _isPlayer; }
    virtual void _pIsPlayer(bool isPlayer) { _isPlayer = isPlayer; }
    virtual bool _pIsMoving() const;
    virtual bool _pIsAttacking() const;
    virtual bool _pHasMovedThisFrame() const;
    virtual bool _pIsDead() const { return !_pIsAlive(); }
    // False unless a derived class says otherwise, as TestLogic does.
    virtual bool _pIsTargetable() const { return false; }
    virtual float _pHealth() const { return _healthCurrent; }
    virtual void _pHealth(float health);
    virtual float _pHealthMax() const;
    virtual float _pSpeed() const { return _actorSpeed; }
    virtual platform::Vector3 _pVelocity() const { return _actorVelocity; }
    virtual platform::Vector3 _pLookOrigin() const;
    virtual platform::Vector3 _pPosition() const;
    virtual void _pPosition(platform::Vector3 position);
    virtual platform::Vector3 _pPositionLocal() const;
    virtual void _pPositionLocal(platform::Vector3 position);
    virtual platform::Quaternion _pRotation() const;
    virtual void _pRotation(platform::Quaternion rotation);
    virtual platform::Quaternion _pRotationLocal() const;
    virtual void _pRotationLocal(platform::Quaternion rotation);
    virtual platform::Vector3 _pForward() const;
    virtual void _pForward(platform::Vector3 forward);
    virtual platform::Vector3 _pRight() const;
    virtual void _pRight(platform::Vector3 right);
    virtual platform::Vector3 _pUp() const;
    virtual void _pUp(platform::Vector3 up);
    virtual eAllegiance _pAllegiance() const;
    // An override that returns false pauses the brain's updates, the time alive and the velocity
    // measurement, while the flag copy in FixedUpdate goes on.
    virtual bool _pShouldUpdateLogic() const { return true; }

    int32_t _pIdActor() const;
    bool _pIsChild() const { return _isChildActor; }
    bool _pIsInUse() const { return _inUse; }
    void _pIsInUse(bool inUse);
    BrainActorBase* _pBrain() const { return _brain.get(); }
    SquadBase* _pSquad() const;
    // A different squad set first loses this actor; the new one is only stored.
    void _pSquad(SquadBase* squad);
    bool _pIsMemberOfSquad() const { return _pSquad() != nullptr; }
    ActorMessagesBase* _pActorMessages() const;
    ActorDataBase* _pActorData() const;
    ActorVisualBase* _pActorVisual() const;
    float _pTimeAlive() const { return _timeAlive; }
    bool _pHasChildrenActors() const { return !_childrenActors.empty(); }
    MovementSystemBase* _pMovementSystem() const;
    bool _pIsLocalActor() const { return true; }
    bool _pIsOnHostMachine() const { return true; }
    // With 30 of 50 health this gives 0.6; the maximum must not be 0.
    float _pHealthNormalised() const { return _pHealth() / _pHealthMax(); }
    bool _pHasTarget() const;
    bool _pHasTargetValid() const;
    platform::Vector3 _pTargetPos() const;
    platform::Quaternion _pTargetRot() const;
    platform::Transform* _pTargetTrans() const;
    void _pDataBlueprint(const DataBlueprints::DataBlueprint* blueprint);

    void CreateBrain();
    virtual void InitialiseActor();
    virtual void DisposeOfActorObject();
    // Empty hook that OnDeath calls last, for a derived class to fill in.
    virtual void NotifySpawnControllerOfDeathOrDespawn() {}
    virtual void FindReferenceVelocityAndSpeed();
    virtual void OnDeath(bool quiet, int32_t damageType, int32_t killerId);
    virtual void TakeDamage(float amount, platform::Vector3 pos, platform::Vector3 normal, int32_t damagerActorId,
                            bool quiet, int32_t damageType);
    virtual void RegisterChildActor(ActorLogicBase* child);
    virtual void Teleport(platform::Vector3 position, platform::Vector3 direction);
    virtual void StopAllMovement();
    virtual bool OnBrainGivenDestination(platform::Vector3 position, float speedNorm);
    // Rebuilds the brain from the blueprint and discards the present one, so pointers obtained
    // from _pBrain are invalid afterwards.
    virtual void CreateBrainForActorTypeClass();
    // Takes the actor out of use without raising the death events, then returns its children and
    // disposes of the object.
    void ReturnActor();

    static void RegisterType();

    // Settings.
    platform::Ref<platform::Transform> _targetMarker;
    platform::Ref<platform::Transform> _lookOrigin;
    // Joined at each InitialiseActor, not just the first.
    platform::Ref<SquadBase> _initialSquad;
    bool _renderDebugInfoActor = false;
    bool _renderDebugInfoBrain = false;
    bool _renderDebugInfoBehaviours = false;
    bool _renderDebugInfoKnowledge = false;
    bool _isPlayer = false;
    bool _isChildActor = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Makes the next live Update seed the last position and facing; set again at each
    // initialisation.
    bool _firstUpdate = true;
    float _actorSpeed = 0.0f;
    float _timeAlive = 0.0f;
    platform::Vector3 _actorLastForward;
    // Position at the end of the last LateUpdate, the reference for both the velocity and
    // _pHasMovedThisFrame.
    platform::Vector3 _actorLastPos;
    platform::Vector3 _actorVelocity;
    platform::Ref<SquadBase> _squad;
    // Stays null when the blueprint gives no usable brain class, so the methods test it before
    // use.
    std::unique_ptr<BrainActorBase> _brain;
    // References, not ownership: a child may be destroyed elsewhere, so each is tested before use.
    std::vector<platform::Ref<ActorLogicBase>> _childrenActors;
    platform::Ref<ActorDataBase> _actorData;
    platform::Ref<ActorVisualBase> _actorVis;
    platform::Ref<ActorMessagesBase> _actorMsgs;
    float _healthCurrent = 0.0f;
    bool _alive = true;
    bool _inUse = true;
};

// A placeholder target; none is ever found.
class ActorDummyTarget : public ActorLogicBase {
public:
    float _pEffectiveRange() const { return 0.0f; }
    float _pPriorityScore() const { return 0.0f; }
    static bool FindActorDummyTarget(int32_t id, ActorDummyTarget*& target) {
        (void)id;
        // Cleared so that a caller who ignores the result does not go on with an old pointer.
        target = nullptr;
        return false;
    }
    static bool DoesActorIdBelongToDummyTarget(int32_t) { return false; }
    static void RegisterType();
};

class ActorLogicProject : public ActorLogicBase {
public:
    // Hides the base constant for code in this class; base methods go on logging with their own
    // prefix.
    inline static const std::string DEBUG_LOG_PREFIX = "ActorLogicProject - ";
    ActorDataProject* _pActorDataProject() const;
    ActorVisualProject* _pActorVisProject() const;
    static void RegisterType();

protected:
    void Awake() override;

private:
    platform::Ref<ActorDataProject> _actorDataProject;
    platform::Ref<ActorVisualProject> _actorVisProject;
};

}  // namespace VexloActor
