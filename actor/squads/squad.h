/*
 * Keeps a squad's members and the targets they share in two maps keyed by actor id. A member
 * record names its current target by id, while a target record holds only the number of its
 * targeters, so a change of targeter concerns both records. Subclasses settle who may join, what
 * may be targeted and what counts as valid through three pure virtual methods. Member numbers and
 * visibility are cached fields, not read from the maps, and OnNumMembersChanged is a point where
 * the base refreshes the numbers.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "actor/knowledge/knowledge_system.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace VexloActor {

class ActorLogicBase;

struct SquadMember {
    bool _waitingToKick = false;
    bool _isAttacking = false;
    int32_t _idActorMember = -1;
    int32_t _idActorTarget = -1;
    float _targetScore = 0.0f;
    float _targetingStartTime = -1.0f;
    platform::Ref<ActorLogicBase> _memberActor;

    // Only the id decides: -1 is no target, while 0 would count as one.
    bool _pHasTarget() const { return _idActorTarget != -1; }
    // Assigning a default record restores the initial value of each field, so a field added later
    // is covered if it has an initializer.
    void Reset() { *this = SquadMember(); }
};

struct SquadTarget {
    int32_t _idActor = -1;
    int32_t _numTargeters = 0;
    platform::Ref<ActorLogicBase> _targetActor;

    void IncrementNumTargeters() { ++_numTargeters; }
    void DecrementNumTargeters() {
        // Stops at zero, so one removal too many cannot make the count negative.
        if (_numTargeters > 0) --_numTargeters;
    }
    void Reset() { *this = SquadTarget(); }
};

// Groups actors so that they share and limit targets.
class SquadBase : public platform::Behaviour {
public:
    static constexpr int _cDefaultCapacity = 15;
    // Seconds a member holds on to a target before a better one may replace it.
    static constexpr float TIME_TARGETING_MIN_DEFAULT = 1.5f;
    // Margin by which a newcomer's score must beat the lowest current one: against 10, a score of
    // 15 is enough and 14.9 is not.
    static constexpr float SCORE_KICK_THRESHOLD_DEFAULT = 5.0f;

    ~SquadBase() override;

    virtual float _pScoreKickThreshold() const { return SCORE_KICK_THRESHOLD_DEFAULT; }
    virtual float _pTimeTargetingMin() const { return TIME_TARGETING_MIN_DEFAULT; }
    virtual bool CanMemberBeAddedToThisSquad(ActorLogicBase* actorMember) = 0;
    virtual bool CanTargetBeAddedToThisSquad(ActorLogicBase* actorTarget) = 0;
    virtual bool IsValidTarget(int32_t targetIdActor) = 0;
    virtual void AddMember(ActorLogicBase* actor);
    virtual void RemoveMember(int32_t idActor, bool freeActorAsWell);
    virtual void OnSquadMemberDeath(int32_t idActorMember);
    // The float comes by reference, so an override can change it for the caller; the base leaves
    // it as it is.
    virtual void OnSquadMemberTakeDamage(int32_t, float&) {}
    virtual bool CanBeTargeted(int32_t targetIdActor, int32_t targeterIdActor);
    virtual bool CanBeAttacked(int32_t targetIdActor, int32_t targeterIdActor);
    virtual int32_t IssueBestTargetFromCollection(const KnowledgeSystem::KnowledgeList& knowledgeList,
                                                  int32_t idActorMember);
    // The base body is what refreshes the cached numbers here, so an override that still needs
    // that must call it or UpdateMemberNumbers.
    virtual void OnNumMembersChanged(int) { UpdateMemberNumbers(); }
    virtual void OnNumTargetsChanged() {}
    virtual void OnTargetersChanged() {}

    int _pNumMembers() const { return _numMembersIndividual; }
    int _pNumMembersTotal() const { return _numMembersTotal; }
    int _pNumTargets() const { return static_cast<int>(_targets.size()); }
    bool _pHasMembers() const { return _numMembersIndividual != 0; }
    bool _pAnyMembersVisiblePart() const { return _anyMembersVisiblePart; }
    bool _pAnyMembersVisibleFull() const { return _anyMembersVisibleFull; }
    bool _pAllMembersVisiblePart() const { return _allMembersVisiblePart; }
    bool _pAllMembersVisibleFull() const { return _allMembersVisibleFull; }
    // A negative _maxMembers means no limit. With 3, the squad is full from the third individual
    // member on; with 0 it is full from the start.
    bool _pIsFull() const { return _maxMembers >= 0 && _numMembersIndividual >= _maxMembers; }
    // A negative setting makes the limit follow the squad's size: with -1 and a total of 4
    // members, 4 may share one target.
    int _pMaxTargetersPerTarget() const { return _maxTargetersPerTarget < 0 ? _numMembersTotal : _maxTargetersPerTarget; }
    void _pMaxTargetersPerTarget(int count) { _maxTargetersPerTarget = count; }
    // Looks in the map itself, so the answer does not depend on the cached numbers being up to
    // date.
    bool IsMemberOfSquad(int32_t idActor) const { return _members.count(idActor) != 0; }
    bool IsTargetOfSquad(int32_t idActor) const { return _targets.count(idActor) != 0; }
    // Gives the target's actor id, not a yes or no. Compare it with -1, since -1 would convert to
    // true.
    int32_t IsMemberTargeting(int32_t idActorMember) const;
    // Whether the target's record counts a targeter.
    bool IsAnyMemberTargetingTarget(int32_t idActorTarget) const;
    ActorLogicBase* GetSquadMemberActor(int32_t idActorMember) const;
    ActorLogicBase* GetSquadTargetActor(int32_t idActorTarget) const;
    const SquadMember* GetMember(int32_t idActorMember) const;
    const SquadTarget* GetTarget(int32_t idActorTarget) const;

    void ClearAllMembers(bool freeAsWell);
    void AddTarget(ActorLogicBase* actor);
    void RemoveTarget(int32_t idActor);
    void ClearAllTargets();
    // False when the target cannot be taken, also when the subclass refused to add it.
    bool AddTargeter(int32_t idActorTargeter, int32_t idActorTarget, float score);
    void RemoveTargeter(int32_t idActorTargeter, int32_t idActorTarget);
    void UpdateAttackStatus(int32_t targeterIdActor, bool attacking);
    // Can act as well as answer: with bDoIt set, a true result leaves the previous targeter
    // without a target.
    bool ShouldWeKickLowPriorityTargeter(int32_t idActorMember, int32_t idActorTarget, float targetScore, bool bDoIt,
                                         bool bCheckNumTargeters);
    void KickLowestPriorityTargeter(int32_t idActorTarget);

    int32_t GetNearestSquadMember(const platform::Vector3& refPosition, int32_t memberIdToIgnore) const;
    platform::Vector3 GetNearestSquadMemberPosition(const platform::Vector3& refPosition, int32_t memberIdToIgnore) const;
    float GetDistanceToNearestSquadMember(const platform::Vector3& refPosition, int32_t& nearestMemberIdActor,
                                          int32_t memberIdToIgnore) const;
    platform::Vector3 GetVectorToNearestSquadMember(const platform::Vector3& refPosition, int32_t& nearestMemberIdActor,
                                                    int32_t memberIdToIgnore) const;
    ActorLogicBase* GetMemberActorByIndex(int index) const;

    void RestoreAllMemberHealth();
    void DamageAllMembers(float amount, int32_t type);

    static void RegisterType();

    // Settings.
    int32_t _maxMembers = -1;
    int32_t _maxTargetersPerTarget = 15;
    int32_t _maxAttackersPerTarget = 1;
    bool _renderDebugInfo = false;

protected:
    void OnDestroy() override;
    void FixedUpdate() override;
    void UpdateMemberNumbers();

private:
    std::unique_ptr<SquadMember> TakeMemberRecord();
    std::unique_ptr<SquadTarget> TakeTargetRecord();
    // Returned by value, so a loop over the ids stays valid while members are removed from the
    // map.
    std::vector<int32_t> MemberIds() const;

    // The maps own their records through pointers, so a record keeps its address while others come
    // and go. Iteration runs in ascending actor id.
    std::map<int32_t, std::unique_ptr<SquadMember>> _members;
    std::map<int32_t, std::unique_ptr<SquadTarget>> _targets;
    int _numMembersTotal = 0;
    int _numMembersIndividual = 0;
    bool _anyMembersVisiblePart = false;
    bool _anyMembersVisibleFull = false;
    bool _allMembersVisiblePart = false;
    bool _allMembersVisibleFull = false;
    std::vector<std::unique_ptr<SquadMember>> _membersUnused;
    std::vector<std::unique_ptr<SquadTarget>> _targetsUnused;
    std::vector<int32_t> _deleteList;
};

// Defines none of the pure virtual methods and so stays abstract: only a class derived from it
// that does can be created.
class SquadProject : public SquadBase {};

}  // namespace VexloActor
