/*
 * Runs the life cycle of behaviours and recycles them through a pool. A behaviour joins a static
 * list and takes an id when it is constructed, and it updates only while it is unpaused and its
 * owner is alive. The pool hands out an idle instance of the wanted identifier or asks the brain
 * to make one, then binds it to that brain. Freeing it by id runs its shutdown hooks, clears the
 * owner and leaves the object for the next brain.
 */
#include "actor/behaviours/behave_base.h"

#include <algorithm>

#include "actor/actors/actor_logic.h"
#include "platform/core/log.h"

namespace VexloActor {

BehaveBase::BehaveBase() {
    if (std::find(_behaves.begin(), _behaves.end(), this) == _behaves.end()) {
        _behaves.push_back(this);
        // A pooled object keeps this id through every brain it serves, which lets FreeBehaviour
        // pick out the exact instance.
        _idBehave = _nextIdBehave++;
    }
}

BehaveBase::~BehaveBase() { std::erase(_behaves, this); }

bool BehaveBase::_pShouldUpdate() const {
    const ActorLogicBase* owner = _pOwnerActor();
    return !_paused && owner && owner->_pIsAlive();
}

void BehaveBase::Update() {
    // Passing this test also proves _ownerBrain is set, because the owner actor is reached through
    // it. An override must keep the base check for the lines below to hold.
    if (!_pShouldUpdate()) return;
    _ourPosLast = _ourPosCurrent;
    _ourPosCurrent = _ownerBrain->_pOurPos();
    _ourForward = _ownerBrain->_pOurForward();
    OnUpdate();
}

void BehaveBase::Shutdown() {
    // The hook runs while the owner is still set, because leaving a state can mean stopping the
    // actor through its brain.
    OnShutdown();
    _paused = false;
    _ownerBrain = nullptr;
}

void BehaveBase::Pause() {
    _paused = true;
    OnPause();
}

void BehaveBase::UnPause() {
    _paused = false;
    OnUnPause();
}

void BehaveBase::Finish() {
    if (_ownerBrain) _ownerBrain->PopBehaviour(_pBehaviourType(), _type);
}

void BehaveBase::IssueMove(platform::Vector3 point) {
    if (_ownerBrain) _ownerBrain->IssueMoveOrder(point, 1.0f);
}

void BehaveBase::StopMoving() {
    if (_ownerBrain) _ownerBrain->StopAllMovement(false);
}

// ---- BehavePool ---------------------------------------------------------------------------

// Lives for the whole process: brains still hold its behaviours while a runtime reset runs, and
// give them back as they are destroyed.
BehavePool& BehavePool::_pInstance() {
    static BehavePool pool;
    return pool;
}

void BehavePool::BehaveData::StartUse(BrainActorBase* brain) {
    _inUse = true;
    if (_behaveInstance) _behaveInstance->_pOwnerBrain(brain);
}

void BehavePool::BehaveData::StopUse() {
    _inUse = false;
    if (!_behaveInstance) return;
    _behaveInstance->OnShutdown();
    // Leaves the instance unpaused for its next user. This also runs OnUnPause, so it comes before
    // the owner is cleared.
    _behaveInstance->UnPause();
    _behaveInstance->_pOwnerBrain(nullptr);
}

void BehavePool::BehaveData::ResetAll() {
    _inUse = false;
    _behaveInstance.reset();
}

bool BehavePool::GetBehaviour(int32_t behaviour, BehaveBase*& behave, BrainActorBase* brain) {
    behave = nullptr;
    if (behaviour == eBehaviourCore::USE_DEFAULT) return false;
    // Adding other identifiers to a map does not move this list, so the reference still holds
    // after the brain has created the behaviour.
    std::vector<BehaveData>& list = _behaves[behaviour];
    BehaveData* entry = nullptr;
    if (FindExistingBehaviour(behaviour)) {
        entry = _tempData;
    } else {
        BehaveData fresh;
        if (brain) brain->CreateBehaviour(behaviour, fresh._behaveInstance);
        if (!fresh._behaveInstance) {
            platform::Log::Warning("BehavePool::GetBehaviour - SETUP ISSUE behave failed to be created");
            return false;
        }
        entry = &list.emplace_back(std::move(fresh));
    }
    entry->StartUse(brain);
    behave = entry->_behaveInstance.get();
    return true;
}

void BehavePool::FreeBehaviour(int32_t behaviour, int32_t idBehave) {
    auto found = _behaves.find(behaviour);
    if (found == _behaves.end()) return;
    // The in-use test makes freeing the same id twice harmless: the second call finds no match.
    for (BehaveData& entry : found->second)
        if (entry._inUse && entry._behaveInstance && entry._behaveInstance->_pIdBehave() == idBehave) entry.StopUse();
}

bool BehavePool::FindExistingBehaviour(int32_t behaviour) {
    // This pointer leads into a vector and holds only until that list grows or is cleared, so
    // GetBehaviour uses it at once.
    _tempData = nullptr;
    auto found = _behaves.find(behaviour);
    if (found == _behaves.end()) return false;
    for (BehaveData& entry : found->second)
        if (!entry._inUse && entry._behaveInstance) {
            _tempData = &entry;
            return true;
        }
    return false;
}

void BehavePool::ClearBehavePool() {
    for (auto& [id, list] : _behaves) {
        for (BehaveData& entry : list) entry.ResetAll();
        list.clear();
    }
}

const std::vector<BehavePool::BehaveData>* BehavePool::Entries(int32_t behaviour) const {
    auto found = _behaves.find(behaviour);
    return found == _behaves.end() ? nullptr : &found->second;
}

}  // namespace VexloActor
