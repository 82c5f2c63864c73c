/*
 * Holds the decision state of one actor and the interface through which behaviours are stacked,
 * targets are picked and scripted walks are entered and left. Behaviours are named by integer
 * identifiers, built by a virtual factory method and kept in one stack per behaviour type. The
 * target lives in two places, an actor id and a TargetInfo record, and counts as present only when
 * both are set. Concrete brains are created by class name through BrainRegistry, so they need a
 * constructor taking an owner and a blueprint.
 */
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actor/core/actor_enums.h"
#include "actor/core/class_registry.h"
#include "actor/paths/path_node.h"
#include "platform/core/object.h"
#include "platform/core/types.h"
#include "platform/math/vector3.h"

namespace VexloActor {

namespace DataBlueprints {
class DataBlueprint;
}
namespace KnowledgeSystem {
class Knowledge;
class KnowledgeSystemBase;
}  // namespace KnowledgeSystem
class ActorLogicBase;
class ActorLogicProject;
class BehaveBase;

using BehaveInitData = std::vector<platform::Value>;

// Facts about the brain's current target.
struct TargetInfo {
    int32_t _knowledgeProjectData = 0;
    bool _fullyOnScreen = false;
    bool _dummyTarget = false;
    platform::Ref<ActorLogicBase> _actorTarget;
    float _speed = 0.0f;
    float _distToTarget = 0.0f;
    float _timeTargetAssigned = 0.0f;
    float _threatValue = 0.0f;
    platform::Vector3 _positionFloor;
    platform::Vector3 _positionTarget;
    platform::Vector3 _forward;
    platform::Vector3 _moveDir;
    platform::Vector3 _dirToTarget;
    platform::Vector3 _dirToTargetFlat;

    // Assigning a fresh object puts each field back to its default and lets go of the actor
    // reference, so a field added later is covered too.
    void Reset() { *this = TargetInfo(); }
};

// The state of a scripted walk along a node group: nodes are list positions in the group, so
// they stay valid while the group lives and read as none once it is gone.
class VcsInfo {
public:
    bool _isOnVcs = false;
    // Empty when no link is recorded, so callers must test it before reading.
    std::optional<NodeLink> _nodeLinkCurrent;
    // The two node indices mean something only against this group. Swapping the group without
    // setting them again makes the old numbers point into the new list.
    platform::Ref<PathNodeGroup> _group;
    int32_t _pathNodeCurrent = -1;
    int32_t _pathNodePrevious = -1;

    PathNode* PathNodeCurrent() const { return NodeOf(_pathNodeCurrent); }
    PathNode* PathNodePrevious() const { return NodeOf(_pathNodePrevious); }
    // Set _group first: with no group, or with a null node, -1 is stored, so passing null clears
    // the position.
    void SetCurrent(PathNode* node) { _pathNodeCurrent = IndexOf(node); }
    void SetPrevious(PathNode* node) { _pathNodePrevious = IndexOf(node); }
    void Reset() { *this = VcsInfo(); }

private:
    // With a live group the index goes to NodeAt as it is, -1 included, so NodeAt decides what an
    // unset position yields.
    PathNode* NodeOf(int32_t index) const { return _group ? _group->NodeAt(index) : nullptr; }
    int32_t IndexOf(const PathNode* node) const { return _group && node ? _group->IndexOf(node) : -1; }
};

// Decides what an actor does: four stacks of pooled behaviours, a target and scripted walks.
class BrainActorBase {
public:
    inline static const std::string DEBUG_LOG_PREFIX = "BrainActorBase - ";
    inline static const std::string BPPARAM_ARRIVAL_RANGE = "RangeArrival";
    inline static const std::string BPPARAM_KNOWLEDGE_SYS = "KnowledgeSystem";
    inline static const std::string BPPARAM_BEHAVE_DEFAULT_ROOT = "Behave_Root";
    inline static const std::string BPPARAM_BEHAVE_DEFAULT_MOVE = "Behave_Move";
    inline static const std::string BPPARAM_BEHAVE_DEFAULT_ATTACK = "Behave_Attack";
    inline static const std::string BPPARAM_BEHAVE_DEFAULT_MISC = "Behave_Misc";

    BrainActorBase(ActorLogicBase* actorOwner, DataBlueprints::DataBlueprint* bp);
    // Virtual because brains are owned and deleted through BrainActorBase pointers. The body must
    // sit where KnowledgeSystemBase is a complete type, since unique_ptr cannot delete a type that
    // is only forward declared.
    virtual ~BrainActorBase();
    // The stacks hold raw behaviour pointers, so a copied brain would share its behaviour objects
    // with the first one.
    BrainActorBase(const BrainActorBase&) = delete;
    BrainActorBase& operator=(const BrainActorBase&) = delete;

    virtual bool _pIsAtCurrentDestination() const { return _isAtDestination; }
    virtual bool _pHasAttacksRanged() const { return false; }
    virtual bool _pHasAttacksMelee() const { return false; }
    virtual float _pSpeedNormalised() const;
    // Stricter than _pHasTarget, as the owner must exist as well. This one is virtual, so a
    // derived brain can add conditions.
    virtual bool _pHasTargetValid() const { return _pHasTarget() && _ownerActor; }
    // Getter and setter share a name, so a derived class that overrides just one of them hides the
    // other from calls made through the derived type.
    virtual eAllegiance _pAllegiance() const { return _allegiance; }
    virtual void _pAllegiance(eAllegiance allegiance) { _allegiance = allegiance; }
    // Reads false once the owner is gone, even if the flag was set to true.
    virtual bool _pShouldUpdate() const { return _ownerActor && _shouldUpdate; }
    virtual void _pShouldUpdate(bool shouldUpdate) { _shouldUpdate = shouldUpdate; }
    virtual void Initialise();
    virtual void PopulateDataFromBlurprint();
    virtual void CreateAndInitialiseKnowledge();
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnOwnerDeath();
    // The base adds nothing to a score; a derived brain overrides this to favour some knowledge
    // over other knowledge.
    virtual float ScoreKnowledgeBrainSpecific(KnowledgeSystem::Knowledge&) { return 0.0f; }
    // One request is held at a time and the latest wins: asking for 1 and then 2 leaves 2. An id
    // of 0 is the same as no request.
    virtual void RequestAttack(int32_t attackId) { _attackRequested = attackId; }
    virtual bool IssueMoveOrder(platform::Vector3 dest, float speedNorm);
    virtual int32_t GetBehaviourEnumFromNameString(const std::string& name);
    // Makes the behaviour object for an identifier; unknown identifiers are logged.
    virtual void CreateBehaviour(int32_t behaviour, std::unique_ptr<BehaveBase>& newBehaviour);
    virtual void InitialiseBehaviours();
    virtual void UpdateDefaultLookDirection();
    // The base drops the pending request, so an override has to read _attackRequested before it
    // calls down to here.
    virtual void UpdateAttacks() { _attackRequested = 0; }

    ActorLogicBase* _pOwnerActor() const { return _ownerActor.Get(); }
    float _pArrivalRange() const { return _arrivalRange; }
    platform::Vector3 _pOurPos() const { return _ourPos; }
    platform::Vector3 _pOurTargetPos() const { return _ourTargetPos; }
    platform::Vector3 _pOurForward() const { return _ourForward; }
    platform::Vector3 _pDestinationPos() const { return _destinationPos; }
    void _pDestinationPos(platform::Vector3 p) { _destinationPos = p; }
    platform::Vector3 _pHomePosition() const { return _homePosition; }
    void _pHomePosition(platform::Vector3 p) { _homePosition = p; }
    VcsInfo* _pVcsInfo() const { return _vcsInfo.get(); }
    // Returns a copy of the whole record, which later target changes don't touch. TargetInfoRef
    // avoids the copy but shows those changes.
    TargetInfo _pTargetInfo() const { return _targetInfo; }
    const TargetInfo& TargetInfoRef() const { return _targetInfo; }
    // The id can still be set after the referenced actor has gone, so both are tested; -1 is the
    // id for no target.
    bool _pHasTarget() const { return _idActorBestTarget != -1 && _targetInfo._actorTarget; }
    float _pTimeSinceTargetAssigned() const;
    bool _pIsMoving() const;
    int32_t _pIdActorBestTarget() const { return _idActorBestTarget; }
    void _pIdActorBestTarget(int32_t id);
    BehaveBase* _pMoveBehaviour() const { return GetCurrentBehaviourOfType(eBType::MOVE); }
    KnowledgeSystem::KnowledgeSystemBase* _pKnowledgeSys() const { return _knowledgeSystem.get(); }
    bool _pAttackRequested() const { return _attackRequested != 0; }
    int32_t AttackRequestedId() const { return _attackRequested; }
    bool _pBehaveControllingOrientation() const;
    DataBlueprints::DataBlueprint* _pBlueprint() const { return _blueprint; }

    // Takes an identifier, while the overload below takes a ready object. A literal 0 selects this
    // one and means NONE; nullptr selects the other.
    BehaveBase* PushBehaviour(int32_t behaviour, eBType type, bool replace, const BehaveInitData& initData);
    BehaveBase* PushBehaviour(BehaveBase* behaviour, eBType type, bool replace, const BehaveInitData& initData);
    BehaveBase* PopBehaviour(int32_t behaviour, eBType type);
    void RemoveBehaviour(eBType type);
    void RevertToDefaultBehaviours(eBType type);
    int32_t GetCurrentBehaviourIdFromType(eBType type) const;
    BehaveBase* GetCurrentBehaviourOfType(eBType type) const;
    int32_t GetDefaultBehaviourOfType(eBType type) const;
    int GetBehaviourStackSizeOfType(eBType type) const;

    void StopAllMovement(bool force);
    void Kill();
    void ShutDown();

    // The result matters to callers: DemoActorLogic keeps calling on later updates until this
    // returns true.
    bool VogonConstructorScriptEnter(PathNodeGroup* group);
    bool VogonConstructorScriptPushBehaviour(int32_t vcsBehave, bool replace);
    void VogonConstructorScriptExit();

protected:
    void UpdateTarget();
    void UpdateTargetInfo();

    int32_t _idActorBestTarget = -1;
    int32_t _attackRequested = 0;
    // One entry per stack, starting at 0, which is eBehaviourCore::NONE. The size comes from
    // kNumStacks, which must stay equal to eBType::NUM_BTYPE when a stack type is added.
    std::array<int32_t, kNumStacks> _defaultBehaviours{};
    // Starts false, so _pShouldUpdate reports false until something switches the brain on.
    bool _shouldUpdate = false;
    float _arrivalRange = 0.0f;
    platform::Vector3 _ourPos;
    platform::Vector3 _ourTargetPos;
    platform::Vector3 _ourForward;
    TargetInfo _targetInfo;
    // A plain pointer that doesn't track lifetime, so the blueprint must stay alive for as long as
    // the brain reads it.
    DataBlueprints::DataBlueprint* _blueprint = nullptr;
    platform::Ref<ActorLogicBase> _ownerActor;
    std::unique_ptr<KnowledgeSystem::KnowledgeSystemBase> _knowledgeSystem;
    bool _hadTarget = false;
    bool _isAtDestination = false;
    std::string _knowledgeSysClassName;
    platform::Vector3 _homePosition;
    platform::Vector3 _destinationPos;
    // Can be null, so test the pointer before reading _isOnVcs, as DemoBrain::Update does.
    std::unique_ptr<VcsInfo> _vcsInfo;
    eAllegiance _allegiance = eAllegiance::NEUTRAL;
    bool _hasStacks = false;
    // Element 0 of each stack is its top.
    std::array<std::vector<BehaveBase*>, kNumStacks> _behaviour;
};

// Adds no data members, just access to the owner as an ActorLogicProject.
class BrainProject : public BrainActorBase {
public:
    // Hides the base constant rather than replacing it: code in BrainActorBase still uses its own
    // prefix.
    inline static const std::string DEBUG_LOG_PREFIX = "BrainProject - ";
    BrainProject(ActorLogicBase* actorOwner, DataBlueprints::DataBlueprint* bp);
    ActorLogicProject* _pOwnerProject() const;
};

// Brains are made by class name with their owner and blueprint.
using BrainRegistry = ClassRegistry<BrainActorBase, ActorLogicBase*, DataBlueprints::DataBlueprint*>;

}  // namespace VexloActor
