#include "actor/knowledge/knowledge_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actor/actors/actor_data.h"
#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_visual.h"
#include "actor/brain/brain_actor.h"
#include "actor/squads/squad.h"
#include "app/statics_reset.h"
#include "platform/core/time.h"
#include "platform/math/random.h"

namespace VexloActor::KnowledgeSystem {

using platform::Vector3;

void Knowledge::Reset() {
    _idActorTarget = -1;
    _projectData = 0;
    _hasUpdated = false;
    _isDummyTarget = false;
    _isPlayer = false;
    _age = 0.0f;
    _threatValue = 0.0f;
    _distanceSqrd = std::numeric_limits<float>::infinity();
    _lifeTime = -1.0f;
    _senseType = SENSE::INVALID;
    _position = Vector3::Zero();
    _direction = Vector3::Zero();
}

int Knowledge::CompareTo(const Knowledge& other) const {
    if (_idKnowledge == other._idKnowledge) return 0;
    if (_threatValue != other._threatValue) return _threatValue > other._threatValue ? -1 : 1;
    if (_senseType != other._senseType) return static_cast<int>(_senseType) < static_cast<int>(other._senseType) ? -1 : 1;
    if (_distanceSqrd != other._distanceSqrd) return _distanceSqrd < other._distanceSqrd ? -1 : 1;
    return _idKnowledge < other._idKnowledge ? -1 : 1;
}

KnowledgeSystemBase::~KnowledgeSystemBase() = default;

int32_t KnowledgeSystemBase::GetNewKnowledgeId() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    return _nextKnowledgeId++;
}

Knowledge* KnowledgeSystemBase::MakeRecord() {
    return _records.emplace_back(std::make_unique<Knowledge>(GetNewKnowledgeId(), _actorOwner->_pIdActor())).get();
}

void KnowledgeSystemBase::Initialise(ActorLogicBase* actorOwner, BrainActorBase* brainOwner) {
    _actorOwner = actorOwner;
    if (!actorOwner) return;
    _brainOwner = brainOwner;
    if (!brainOwner) return;
    _timerFindKnowledge = platform::Random::Range(0.0f, _timeFindKnowledgePeriod);
    _timerUpdateKnowledge = platform::Random::Range(0.0f, _timeUpdateKnowledgePeriod);
    _knowledge.clear();
    _knowledgeUnused.clear();
    _knowledge.reserve(MEM_POOL_SIZE_INITIAL);
    _knowledgeUnused.reserve(MEM_POOL_SIZE_INITIAL);
    for (int i = 0; i < MEM_POOL_SIZE_INITIAL; ++i) _knowledgeUnused.push_back(MakeRecord());
}

void KnowledgeSystemBase::Update() {
    if (!_actorOwner || !_actorOwner->_pIsAlive() || !_brainOwner) return;
    const float dt = platform::Time::DeltaTime();
    _timerFindKnowledge -= dt;
    _timerUpdateKnowledge -= dt;
    if (_timerFindKnowledge <= 0.0f) {
        _timerFindKnowledge = _timeFindKnowledgePeriod;
        FindNewKnowledge();
    }
    UpdateExistingKnowledge();
    IssueBestThreat();
}

bool KnowledgeSystemBase::IsPerceivable(const ActorLogicBase* actor) const {
    return actor && actor->_pIsAlive() && actor->_pIsTargetable() && actor->_pAllegiance() != eAllegiance::NEUTRAL &&
           actor->_pAllegiance() != _brainOwner->_pAllegiance();
}

void KnowledgeSystemBase::FindNewKnowledge() {
    ActorLogicBase* owner = _actorOwner.Get();
    for (int32_t id : ActorDataBase::_pActorIds()) {
        ActorLogicBase* actor = nullptr;
        if (!ActorDataBase::FindActor(id, actor) || actor == owner || !actor->_pBrain() || actor->_pIsChild() ||
            !IsPerceivable(actor))
            continue;
        if (actor->_pIsPlayer()) {
            const ActorVisualBase* theirs = actor->_pActorVisual();
            const ActorVisualBase* ours = owner->_pActorVisual();
            if (!theirs || !ours || !theirs->_pIsInCameraViewPart() || !ours->_pIsInCameraViewPart()) continue;
        }
        const float distSqrd = (actor->_pTargetPos() - owner->_pTargetPos()).SqrMagnitude();
        ActorDummyTarget* dummy = nullptr;
        const bool isDummy = ActorDummyTarget::FindActorDummyTarget(id, dummy);
        if (isDummy && dummy && distSqrd > dummy->_pEffectiveRange() * dummy->_pEffectiveRange()) continue;
        if (_sightRangeSqrd != -1.0f && distSqrd > _sightRangeSqrd) continue;
        Knowledge* existing = nullptr;
        if (GetExistingKnowledge(id, existing)) {
            existing->_age = 0.0f;
            continue;
        }
        Knowledge* k = nullptr;
        if (!GetOrCreateNewKnowledge(k)) continue;
        k->_senseType = SENSE::VISION;
        k->_idActorTarget = id;
        k->_lifeTime = _memoryTime;
        k->_isDummyTarget = isDummy;
        k->_distanceSqrd = distSqrd;
        k->_isPlayer = actor->_pIsPlayer();
        k->_position = actor->_pPosition();
        k->_direction = (actor->_pPosition() - owner->_pPosition()).Normalized();
        ScoreKnowledge(*k);
        AddKnowledge(k);
    }
}

void KnowledgeSystemBase::UpdateExistingKnowledge() {
    if (_knowledge.empty()) return;
    const bool refresh = _timerUpdateKnowledge <= 0.0f;
    if (refresh) _timerUpdateKnowledge = _timeUpdateKnowledgePeriod;
    const float dt = platform::Time::DeltaTime();
    ActorLogicBase* owner = _actorOwner.Get();
    for (int i = static_cast<int>(_knowledge.size()) - 1; i >= 0; --i) {
        Knowledge* k = _knowledge[static_cast<std::size_t>(i)];
        k->_hasUpdated = true;
        k->_age += dt;
        ActorLogicBase* target = nullptr;
        ActorDataBase::FindActor(k->_idActorTarget, target);
        const bool valid = IsPerceivable(target) && (k->_lifeTime == -1.0f || k->_lifeTime >= k->_age) &&
                           ValidateKnowledgeProject(k);
        if (!valid) {
            RemoveKnowledge(i);
            continue;
        }
        if (!refresh) continue;
        k->_position = target->_pPosition();
        k->_direction = target->_pPosition() - owner->_pPosition();
        k->_distanceSqrd = k->_direction.SqrMagnitude();
        k->_direction = k->_direction.Normalized();
        k->_isPlayer = target->_pIsPlayer();
        ActorDummyTarget* dummy = nullptr;
        if (k->_isDummyTarget && ActorDummyTarget::FindActorDummyTarget(k->_idActorTarget, dummy) && dummy &&
            k->_distanceSqrd > dummy->_pEffectiveRange() * dummy->_pEffectiveRange()) {
            RemoveKnowledge(i);
            continue;
        }
        ScoreKnowledge(*k);
    }
    std::sort(_knowledge.begin(), _knowledge.end(),
                     [](const Knowledge* a, const Knowledge* b) { return a->CompareTo(*b) < 0; });
}

void KnowledgeSystemBase::ScoreKnowledge(Knowledge& k) {
    float threat = _pScoreStarting() - std::sqrt(k._distanceSqrd);
    if (k._senseType == SENSE::TOUCH) threat += 15.0f;
    threat -= std::fabs(k._direction.y) * _pScoreMultiplierHeight();
    ActorDummyTarget* dummy = nullptr;
    if (k._isDummyTarget && ActorDummyTarget::FindActorDummyTarget(k._idActorTarget, dummy) && dummy)
        threat += dummy->_pPriorityScore();
    if (_brainOwner) threat += _brainOwner->ScoreKnowledgeBrainSpecific(k);
    k._threatValue = threat;
}

void KnowledgeSystemBase::IssueBestThreat() {
    if (!_brainOwner) return;
    ActorLogicBase* owner = _actorOwner.Get();
    if (owner && owner->_pSquad()) {
        _brainOwner->_pIdActorBestTarget(owner->_pSquad()->IssueBestTargetFromCollection(_knowledge, owner->_pIdActor()));
        return;
    }
    _brainOwner->_pIdActorBestTarget(_knowledge.empty() ? -1 : _knowledge.front()->_idActorTarget);
}

Knowledge* KnowledgeSystemBase::GetKnowledgeFromTargetId(int32_t idActorTarget) const {
    for (Knowledge* k : _knowledge)
        if (k->_idActorTarget == idActorTarget) return k;
    return nullptr;
}

bool KnowledgeSystemBase::GetExistingKnowledge(int32_t idActorTarget, Knowledge*& knowledge) const {
    knowledge = GetKnowledgeFromTargetId(idActorTarget);
    return knowledge != nullptr;
}

bool KnowledgeSystemBase::GetOrCreateNewKnowledge(Knowledge*& knowledge) {
    knowledge = nullptr;
    if (!_actorOwner) return false;
    if (_knowledgeUnused.empty()) _knowledgeUnused.push_back(MakeRecord());
    knowledge = _knowledgeUnused.front();
    return true;
}

void KnowledgeSystemBase::AddKnowledge(Knowledge* knowledge) {
    std::erase(_knowledgeUnused, knowledge);
    _knowledge.push_back(knowledge);
}

void KnowledgeSystemBase::RemoveKnowledge(int listIndex) {
    if (listIndex < 0 || listIndex >= static_cast<int>(_knowledge.size())) return;
    Knowledge* k = _knowledge[static_cast<std::size_t>(listIndex)];
    k->Reset();
    _knowledgeUnused.push_back(k);
    _knowledge.erase(_knowledge.begin() + listIndex);
}

void KnowledgeSystemBase::RemoveKnowledge(Knowledge* knowledge) {
    auto it = std::find(_knowledge.begin(), _knowledge.end(), knowledge);
    if (it == _knowledge.end()) return;
    RemoveKnowledge(static_cast<int>(it - _knowledge.begin()));
}

void KnowledgeSystemBase::ClearAllKnowledge() {
    while (!_knowledge.empty()) RemoveKnowledge(0);
}

void KnowledgeSystemBase::Shutdown() {
    for (Knowledge* k : _knowledge) k->Reset();
    for (Knowledge* k : _knowledgeUnused) k->Reset();
    _knowledge.clear();
    _knowledgeUnused.clear();
    _records.clear();
}

}  // namespace VexloActor::KnowledgeSystem
