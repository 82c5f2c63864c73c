/*
 * Keeps a squad's members and the targets they share in two tables keyed by actor id. Who targets
 * whom is held on both sides, as a target id in the member's record and as a count in the target's
 * record, and AddTargeter and RemoveTargeter change the two together.
 * IssueBestTargetFromCollection chooses a target for one member from what it knows, and may push a
 * lower-scoring member off a target to make room. Removed records go to spare lists and are used
 * again. FixedUpdate refreshes the visibility flags and then sweeps out targets and members that
 * are no longer of use.
 */
#include "actor/squads/squad.h"

#include <limits>

#include "actor/actors/actor_data.h"
#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_visual.h"
#include "platform/core/time.h"

namespace VexloActor {

using platform::Vector3;

SquadBase::~SquadBase() = default;

// Hands out the record that has been spare the longest, or a new one if there is none. The caller
// resets it before use.
std::unique_ptr<SquadMember> SquadBase::TakeMemberRecord() {
    if (_membersUnused.empty()) return std::make_unique<SquadMember>();
    auto record = std::move(_membersUnused.front());
    _membersUnused.erase(_membersUnused.begin());
    return record;
}

std::unique_ptr<SquadTarget> SquadBase::TakeTargetRecord() {
    if (_targetsUnused.empty()) return std::make_unique<SquadTarget>();
    auto record = std::move(_targetsUnused.front());
    _targetsUnused.erase(_targetsUnused.begin());
    return record;
}

std::vector<int32_t> SquadBase::MemberIds() const {
    std::vector<int32_t> ids;
    ids.reserve(_members.size());
    for (const auto& entry : _members) ids.push_back(entry.first);
    return ids;
}

// -1 means either that the actor is no member or that it has no target.
int32_t SquadBase::IsMemberTargeting(int32_t idActorMember) const {
    const SquadMember* m = GetMember(idActorMember);
    return m ? m->_idActorTarget : -1;
}

bool SquadBase::IsAnyMemberTargetingTarget(int32_t idActorTarget) const {
    const SquadTarget* t = GetTarget(idActorTarget);
    return t && t->_numTargeters > 0;
}

// The squad keeps ownership. Do not hold the pointer for long: RemoveMember resets the record and
// may later hand it to another actor.
const SquadMember* SquadBase::GetMember(int32_t id) const {
    auto it = _members.find(id);
    return it == _members.end() ? nullptr : it->second.get();
}

const SquadTarget* SquadBase::GetTarget(int32_t id) const {
    auto it = _targets.find(id);
    return it == _targets.end() ? nullptr : it->second.get();
}

// Null both for an unknown id and for a member whose actor reference is empty.
ActorLogicBase* SquadBase::GetSquadMemberActor(int32_t id) const {
    const SquadMember* m = GetMember(id);
    return m ? m->_memberActor.Get() : nullptr;
}

ActorLogicBase* SquadBase::GetSquadTargetActor(int32_t id) const {
    const SquadTarget* t = GetTarget(id);
    return t ? t->_targetActor.Get() : nullptr;
}

// Child actors and empty references count in the total but not as individuals: three members, one
// of them a child, give 3 and 2.
void SquadBase::UpdateMemberNumbers() {
    _numMembersTotal = static_cast<int>(_members.size());
    _numMembersIndividual = 0;
    for (const auto& [id, m] : _members)
        if (m->_memberActor && !m->_memberActor->_pIsChild()) ++_numMembersIndividual;
}

// A null actor, one already in the squad and one the squad refuses are passed over without a
// change. The count hook runs last, when the table already holds the new member.
void SquadBase::AddMember(ActorLogicBase* actor) {
    if (!actor || IsMemberOfSquad(actor->_pIdActor()) || !CanMemberBeAddedToThisSquad(actor)) return;
    auto record = TakeMemberRecord();
    record->Reset();
    record->_idActorMember = actor->_pIdActor();
    record->_memberActor = actor;
    actor->_pSquad(this);
    _members[actor->_pIdActor()] = std::move(record);
    OnNumMembersChanged(1);
}

void SquadBase::RemoveMember(int32_t idActor, bool freeActorAsWell) {
    auto it = _members.find(idActor);
    if (it == _members.end()) return;
    // The target is released while the record still names it, so that the target's count goes
    // down.
    if (it->second->_pHasTarget()) RemoveTargeter(idActor, -1);
    // Looked up again because releasing a target can run OnNumTargetsChanged, and the old iterator
    // should not be relied on across that.
    it = _members.find(idActor);
    if (it == _members.end()) return;
    // Read before the reset, as the actor is still needed below.
    ActorLogicBase* actor = it->second->_memberActor.Get();
    it->second->Reset();
    _membersUnused.push_back(std::move(it->second));
    _members.erase(it);
    if (actor) {
        // Cleared only if the actor still points here, so one that has since joined another squad
        // keeps its new one.
        if (actor->_pSquad() == this) actor->_pSquad(nullptr);
        // The record has left the table by now, so anything the return sets off no longer finds
        // this actor as a member.
        if (freeActorAsWell) actor->ReturnActor();
    }
    OnNumMembersChanged(-1);
}

// Each removal may change the table: walk a copy of the ids.
void SquadBase::ClearAllMembers(bool freeAsWell) {
    for (int32_t id : MemberIds()) RemoveMember(id, freeAsWell);
}

void SquadBase::OnSquadMemberDeath(int32_t idActorMember) {
    // The attack flag is lowered before the removal, so the dead member no longer holds an
    // attacker's place while the removal runs.
    UpdateAttackStatus(idActorMember, false);
    RemoveMember(idActorMember, false);
}

// Does not count anyone as targeting the actor; AddTargeter does that afterwards. A target added
// here and left at zero targeters is dropped by the next FixedUpdate.
void SquadBase::AddTarget(ActorLogicBase* actor) {
    if (!actor || IsTargetOfSquad(actor->_pIdActor()) || !CanTargetBeAddedToThisSquad(actor)) return;
    auto record = TakeTargetRecord();
    record->Reset();
    record->_idActor = actor->_pIdActor();
    record->_targetActor = actor;
    _targets[actor->_pIdActor()] = std::move(record);
    OnNumTargetsChanged();
}

// Members that had this target keep its id. IssueBestTargetFromCollection checks for an id that is
// no longer in the table and clears it.
void SquadBase::RemoveTarget(int32_t idActor) {
    auto it = _targets.find(idActor);
    if (it != _targets.end()) {
        it->second->Reset();
        _targetsUnused.push_back(std::move(it->second));
        _targets.erase(it);
    }
    OnNumTargetsChanged();
}

void SquadBase::ClearAllTargets() { _targets.clear(); }

// A targeter id of -1 asks whether there is room for anyone. With a limit of 2 and two targeters,
// a newcomer is refused, while a member already on the target gets true.
bool SquadBase::CanBeTargeted(int32_t targetIdActor, int32_t targeterIdActor) {
    if (!IsValidTarget(targetIdActor)) return false;
    const SquadTarget* target = GetTarget(targetIdActor);
    // Nobody in the squad is on it yet, so no limit applies.
    if (!target) return true;
    if (targeterIdActor != -1) {
        const SquadMember* m = GetMember(targeterIdActor);
        if (!m) return false;
        if (m->_idActorTarget == targetIdActor) return true;
    }
    return target->_numTargeters < _pMaxTargetersPerTarget();
}

// The target must be in the table, and a named targeter must already have it as its target. With a
// limit of 2, one living attacker leaves room and two do not; a member already marked as attacking
// counts as well.
bool SquadBase::CanBeAttacked(int32_t targetIdActor, int32_t targeterIdActor) {
    if (!IsValidTarget(targetIdActor) || !IsTargetOfSquad(targetIdActor)) return false;
    if (targeterIdActor != -1) {
        const SquadMember* m = GetMember(targeterIdActor);
        if (!m || m->_idActorTarget != targetIdActor) return false;
    }
    int attackers = 0;
    for (const auto& [id, m] : _members)
        if (m->_memberActor && !m->_memberActor->_pIsDead() && m->_idActorTarget == targetIdActor && m->_isAttacking)
            ++attackers;
    return attackers < _maxAttackersPerTarget;
}

void SquadBase::UpdateAttackStatus(int32_t targeterIdActor, bool attacking) {
    auto it = _members.find(targeterIdActor);
    if (it != _members.end()) it->second->_isAttacking = attacking;
}

// Gives the member this target, and returns false if the member is unknown, the actor cannot be
// found or the target has no room. Moving from 7 to 9, where each has no other targeter, takes 7
// down to zero and out of the table, then adds 9 with a count of 1.
bool SquadBase::AddTargeter(int32_t idActorTargeter, int32_t idActorTarget, float score) {
    auto it = _members.find(idActorTargeter);
    ActorLogicBase* targetActor = nullptr;
    if (it == _members.end() || !ActorDataBase::FindActor(idActorTarget, targetActor) ||
        !CanBeTargeted(idActorTarget, -1))
        return false;
    SquadMember* member = it->second.get();
    // The old target is let go before the new one is taken, so the member is not counted on both.
    if (member->_pHasTarget() && member->_idActorTarget != idActorTarget) RemoveTargeter(idActorTargeter, -1);
    bool newTargeter = false;
    // True for a member without a target, or one whose target has dropped out of the table. In
    // other cases the member is already counted, and only its score is refreshed.
    if (!member->_pHasTarget() || !IsTargetOfSquad(idActorTarget)) {
        AddTarget(targetActor);
        newTargeter = true;
    }
    auto target = _targets.find(idActorTarget);
    // The subclass may refuse the target: there is then nothing to take.
    if (target == _targets.end()) return false;
    const bool changed = member->_idActorTarget != idActorTarget;
    member->_idActorTarget = idActorTarget;
    member->_targetScore = score;
    if (changed) OnTargetersChanged();
    if (newTargeter) {
        target->second->IncrementNumTargeters();
        // Set only for a new targeter, so refreshing the score does not extend the minimum
        // targeting time.
        member->_targetingStartTime = platform::Time::GameTime();
    }
    return true;
}

// A target id of -1 stands for whatever the member has now; callers pass either that or the id the
// member holds. A count going from 2 to 1 keeps the target, and from 1 to 0 removes it.
void SquadBase::RemoveTargeter(int32_t idActorTargeter, int32_t idActorTarget) {
    auto it = _members.find(idActorTargeter);
    if (it == _members.end() || !it->second->_pHasTarget()) return;
    SquadMember* member = it->second.get();
    if (idActorTarget == -1) idActorTarget = member->_idActorTarget;
    auto target = _targets.find(idActorTarget);
    if (target != _targets.end()) {
        target->second->DecrementNumTargeters();
        if (target->second->_numTargeters == 0) RemoveTarget(idActorTarget);
    }
    member->_idActorTarget = -1;
    member->_targetingStartTime = 0.0f;
    member->_targetScore = 0.0f;
}

// Returns the target the member ends up with, or -1. Entries are tried in list order and the first
// that fits wins, so the order of the list matters as much as the scores.
int32_t SquadBase::IssueBestTargetFromCollection(const KnowledgeSystem::KnowledgeList& knowledgeList,
                                                 int32_t idActorMember) {
    auto it = _members.find(idActorMember);
    if (it == _members.end()) return -1;
    SquadMember* member = it->second.get();
    // Comes before the minimum time check, so a member that knows of nothing loses even a target
    // it has just taken.
    if (knowledgeList.empty()) {
        RemoveTargeter(idActorMember, -1);
        return -1;
    }
    // A target gone from the table is released first, or the time check below would hold the
    // member to it.
    if (member->_pHasTarget() && !IsTargetOfSquad(member->_idActorTarget)) RemoveTargeter(idActorMember, -1);
    // Keeps members from switching too often: with a minimum of 3, a target taken at 10 is kept at
    // 12 and open to change from 13.
    if (member->_pHasTarget() && platform::Time::GameTime() - member->_targetingStartTime < _pTimeTargetingMin())
        return member->_idActorTarget;
    // Looked at only after the minimum time, so a flagged member still keeps a recent target until
    // then.
    if (member->_waitingToKick) {
        RemoveTargeter(idActorMember, -1);
        member->_waitingToKick = false;
    }
    int32_t best = -1;
    float bestScore = 0.0f;
    for (const KnowledgeSystem::Knowledge* k : knowledgeList) {
        if (!k) continue;
        const int32_t id = k->_idActorTarget;
        // A target that no one in the squad has is taken as soon as the walk reaches it, ahead of
        // any remembered candidate. This spreads the members out.
        if (!IsTargetOfSquad(id)) {
            // A refused target is passed over and the walk goes on.
            if (AddTargeter(idActorMember, id, k->_threatValue)) return id;
            continue;
        }
        const SquadTarget* target = GetTarget(id);
        // The member is alone on this target and stays, with a fresh score. If others share it,
        // the search goes on for something less crowded.
        if (target->_numTargeters <= 1 && member->_idActorTarget == id) {
            member->_targetScore = k->_threatValue;
            return id;
        }
        // Only remembered, not taken: a later entry may be new to the squad. If A is shared with
        // room left and B is new, B is returned although A came first.
        if (best == -1 && CanBeTargeted(id, idActorMember)) {
            best = id;
            bestScore = k->_threatValue;
        }
        // The kick has already happened when AddTargeter runs, so the place it needs is free. The
        // last argument is false, which allows a kick even where there is room. If the kicked
        // member was the only targeter, the target left the table and AddTargeter puts it back.
        if (ShouldWeKickLowPriorityTargeter(idActorMember, id, k->_threatValue, true, false) &&
            AddTargeter(idActorMember, id, k->_threatValue))
            return id;
    }
    // No candidate was found or it was refused, so the member ends without a target.
    if (best == -1 || !AddTargeter(idActorMember, best, bestScore)) {
        RemoveTargeter(idActorMember, -1);
        return -1;
    }
    return best;
}

// True when the given score beats that of another targeter by at least the threshold: with a
// threshold of 5, a score of 12 does not displace a 9 but does displace a 6. With bDoIt set, the
// kick is carried out too.
bool SquadBase::ShouldWeKickLowPriorityTargeter(int32_t idActorMember, int32_t idActorTarget, float targetScore,
                                                bool bDoIt, bool bCheckNumTargeters) {
    const SquadMember* member = GetMember(idActorMember);
    if (!member || member->_idActorTarget == idActorTarget) return false;
    // With this check on, a target that still has room needs no kick.
    if (bCheckNumTargeters && CanBeTargeted(idActorTarget, -1)) return false;
    for (const auto& [id, m] : _members) {
        if (id == idActorMember || m->_idActorTarget != idActorTarget) continue;
        if (targetScore - m->_targetScore >= _pScoreKickThreshold()) {
            // The one kicked is the lowest scorer, not necessarily the member found here; its
            // score is no higher, so the threshold holds for it as well. The return follows at
            // once, so the loop does not go on over a table the kick may have affected.
            if (bDoIt) KickLowestPriorityTargeter(idActorTarget);
            return true;
        }
    }
    return false;
}

// On equal scores the first one met is kicked. The removal waits until the loop is over, since it
// can run hooks.
void SquadBase::KickLowestPriorityTargeter(int32_t idActorTarget) {
    int32_t lowest = -1;
    float lowestScore = std::numeric_limits<float>::infinity();
    for (const auto& [id, m] : _members)
        if (m->_idActorTarget == idActorTarget && m->_targetScore < lowestScore) {
            lowestScore = m->_targetScore;
            lowest = id;
        }
    if (lowest != -1) RemoveTargeter(lowest, idActorTarget);
}

// Returns -1 when no one qualifies. A member passes its own id as the one to ignore to find its
// nearest companion.
int32_t SquadBase::GetNearestSquadMember(const Vector3& refPosition, int32_t memberIdToIgnore) const {
    int32_t nearest = -1;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& [id, m] : _members) {
        if (!m->_memberActor || m->_memberActor->_pIsChild() || id == memberIdToIgnore) continue;
        // Squared distances sort the same way as real ones and save the square root.
        const float d = (m->_memberActor->_pPosition() - refPosition).SqrMagnitude();
        if (d < best) {
            best = d;
            nearest = id;
        }
    }
    return nearest;
}

// Gives the zero vector when no member qualifies.
Vector3 SquadBase::GetNearestSquadMemberPosition(const Vector3& refPosition, int32_t memberIdToIgnore) const {
    ActorLogicBase* actor = GetSquadMemberActor(GetNearestSquadMember(refPosition, memberIdToIgnore));
    return actor ? actor->_pPosition() : Vector3::Zero();
}

// A result of 0 can mean that no member was found; nearestMemberIdActor is then -1, which tells it
// apart from a member standing on the spot.
float SquadBase::GetDistanceToNearestSquadMember(const Vector3& refPosition, int32_t& nearestMemberIdActor,
                                                 int32_t memberIdToIgnore) const {
    nearestMemberIdActor = GetNearestSquadMember(refPosition, memberIdToIgnore);
    ActorLogicBase* actor = GetSquadMemberActor(nearestMemberIdActor);
    return actor ? Vector3::Distance(actor->_pPosition(), refPosition) : 0.0f;
}

// The vector points from refPosition to the member. It is zero with an id of -1 when there is
// none.
Vector3 SquadBase::GetVectorToNearestSquadMember(const Vector3& refPosition, int32_t& nearestMemberIdActor,
                                                 int32_t memberIdToIgnore) const {
    nearestMemberIdActor = GetNearestSquadMember(refPosition, memberIdToIgnore);
    ActorLogicBase* actor = GetSquadMemberActor(nearestMemberIdActor);
    return actor ? actor->_pPosition() - refPosition : Vector3::Zero();
}

ActorLogicBase* SquadBase::GetMemberActorByIndex(int index) const {
    if (index < 0 || index >= _numMembersIndividual) return nullptr;
    int i = 0;
    for (const auto& [id, m] : _members)
        if (i++ == index) return m->_memberActor.Get();
    return nullptr;
}

void SquadBase::RestoreAllMemberHealth() {
    for (const auto& [id, m] : _members)
        if (m->_memberActor) m->_memberActor->_pHealth(m->_memberActor->_pHealthMax());
}

// A death removes the member mid-walk: walk a copy of the ids.
void SquadBase::DamageAllMembers(float amount, int32_t type) {
    for (int32_t id : MemberIds()) {
        // Looked up for each id in turn, so a member removed by the damage done to an earlier one
        // is simply skipped.
        ActorLogicBase* actor = GetSquadMemberActor(id);
        if (actor && !actor->_pIsChild())
            actor->TakeDamage(amount, actor->_pPosition(), Vector3::Up(), -1, false, type);
    }
}

void SquadBase::FixedUpdate() {
    // The "all" flags start true and fall with the first member out of view, the "any" flags the
    // other way round. If no member counts, "all" stays true and "any" stays false.
    _allMembersVisibleFull = _allMembersVisiblePart = true;
    _anyMembersVisibleFull = _anyMembersVisiblePart = false;
    for (const auto& [id, m] : _members) {
        if (!m->_memberActor || m->_memberActor->_pIsChild()) continue;
        const ActorVisualBase* visual = m->_memberActor->_pActorVisual();
        // A member without a visual counts as out of view. One member fully in view and one not
        // give "any" true and "all" false.
        const bool full = visual && visual->_pIsInCameraViewFull();
        const bool part = visual && visual->_pIsInCameraViewPart();
        _allMembersVisibleFull = _allMembersVisibleFull && full;
        _allMembersVisiblePart = _allMembersVisiblePart && part;
        _anyMembersVisibleFull = _anyMembersVisibleFull || full;
        _anyMembersVisiblePart = _anyMembersVisiblePart || part;
    }
    // Ids are gathered first and removed afterwards, because RemoveTarget erases from the table
    // this loop walks. Targets that nobody aims at go as well as dead ones.
    _deleteList.clear();
    for (const auto& [id, t] : _targets)
        if (!t->_targetActor || !t->_targetActor->_pIsAlive() || t->_numTargeters == 0) _deleteList.push_back(id);
    for (int32_t id : _deleteList) RemoveTarget(id);
    _deleteList.clear();
    // A member that is dead but still in use stays until its actor is released; one whose actor is
    // gone is removed straight away.
    for (const auto& [id, m] : _members)
        if (!m->_memberActor || (!m->_memberActor->_pIsAlive() && !m->_memberActor->_pIsInUse()))
            _deleteList.push_back(id);
    for (int32_t id : _deleteList) RemoveMember(id, false);
}

// Targets go first, so that removing the members finds no counts to lower and no targets to
// remove. The members' actors are then returned.
void SquadBase::OnDestroy() {
    for (auto& [id, t] : _targets) t->Reset();
    _targets.clear();
    ClearAllMembers(true);
}

// Registers the limits and the debug switch under their member names; the tables, counts and
// visibility flags are run-time state and are left out.
void SquadBase::RegisterType() {
    platform::Types::Class<SquadBase, platform::Behaviour>("VexloActor.SquadBase")
        .Field("_maxMembers", &SquadBase::_maxMembers)
        .Field("_maxTargetersPerTarget", &SquadBase::_maxTargetersPerTarget)
        .Field("_maxAttackersPerTarget", &SquadBase::_maxAttackersPerTarget)
        .Field("_renderDebugInfo", &SquadBase::_renderDebugInfo);
}

}  // namespace VexloActor
