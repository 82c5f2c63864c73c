#include "actor/movement/movement_system.h"

#include <algorithm>
#include <limits>

#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_visual.h"
#include "foundation/core/global_defines.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/text/number_format.h"

namespace VexloActor {

using GameDefines::GlobalDefines;
using platform::Log;

// ---- MoveBase -----------------------------------------------------------------------------

MoveBase::MoveBase(MovementSystemBase* movementSystem) : _movementSystem(movementSystem) {
    if (_movementSystem) {
        _actorOwnerLogic = _movementSystem->_pActorLogic();
        _actorOwnerVis = _movementSystem->_pActorVisual();
    }
}

bool MoveBase::_pHasAnimatorValid() const { return _movementSystem && _movementSystem->_pHasAnimatorValid(); }

bool MoveBase::_pHasOwnerValid() const {
    return _actorOwnerLogic && _actorOwnerVis && (_actorOwnerLogic->_pIsAlive() || _actorOwnerLogic->_pIsInUse());
}

platform::Animator* MoveBase::_pAnimator() const {
    return _pHasMoveSysValid() && _pHasAnimatorValid() ? _movementSystem->_pAnimatorOwner() : nullptr;
}

bool MoveBase::Start(const MoveParams&) {
    _timeSinceStart = 0.0f;
    _isPlaying = true;
    _hasBeenAborted = false;
    _firstUpdatePlaying = true;
    return true;
}

void MoveBase::Abort() {
    if (!_pCanAbort()) return;
    _hasBeenAborted = true;
    OnFinishAndAbort();
}

void MoveBase::Update() {
    if (!_isPlaying) {
        UpdateWaitingToStart();
        return;
    }
    UpdatePlaying(platform::Time::DeltaTime());
    _firstUpdatePlaying = false;
}

bool MoveBase::ShouldStart() const {
    return std::any_of(_movesPrevious.begin(), _movesPrevious.end(), [](const MoveBase* m) {
        return m->_pIsPlaying() && !m->_pHasBeenAborted() && m->_pHasCompleted();
    });
}

void MoveBase::_pMoveNext(MoveBase* move) {
    if (!move) return;
    if (std::find(_movesNext.begin(), _movesNext.end(), move) == _movesNext.end()) _movesNext.push_back(move);
    move->_pMovePrevious(this);
}

void MoveBase::_pMovePrevious(MoveBase* move) {
    if (!move) return;
    if (std::find(_movesPrevious.begin(), _movesPrevious.end(), move) == _movesPrevious.end())
        _movesPrevious.push_back(move);
}

// ---- MovementSystemBase -------------------------------------------------------------------

MovementSystemBase::MovementSystemBase(ActorVisualBase* ownerVis) : _actorOwnerVisual(ownerVis) {
    if (ownerVis) _actorOwnerLogic = ownerVis->_pActorLogic();
}

MovementSystemBase::~MovementSystemBase() = default;

ActorLogicBase* MovementSystemBase::_pActorLogic() const { return _actorOwnerLogic.Get(); }
ActorVisualBase* MovementSystemBase::_pActorVisual() const { return _actorOwnerVisual.Get(); }

uint32_t MovementSystemBase::_pCurrentMoveHash() const {
    return _moveActive ? _moveActive->_pHashId() : GlobalDefines::INVALID_UID;
}

MoveBase* MovementSystemBase::AddMoveChain(std::unique_ptr<MoveBase> head) {
    MoveBase* raw = AddMove(std::move(head));
    _moveChains[raw->_pHashId()] = raw;
    return raw;
}

MoveBase* MovementSystemBase::AddMove(std::unique_ptr<MoveBase> move) {
    return _ownedMoves.emplace_back(std::move(move)).get();
}

bool MovementSystemBase::PlayMove(uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise,
                                  const MoveParams& parameters) {
    if (!_moveActive) return StartMoveChain(hashId, parameters);
    const bool outranks = _moveActive->_pPriority() < GetMovePriority(hashId);
    if ((outranks || abortCurrentIfPoss) && _moveActive->_pCanAbort() && AbortCurrentMove())
        return StartMoveChain(hashId, parameters);
    if (queueOtherwise) {
        QueueMove(hashId, parameters);
        return true;
    }
    return false;
}

bool MovementSystemBase::StartMoveChain(uint32_t hashId, const MoveParams& parameters) {
    auto found = _moveChains.find(hashId);
    if (found == _moveChains.end()) {
        Log::Warning(DEBUG_LOG_PREFIX + "StartMove - Move requested not present in dictionary. Move: " +
                     GetMoveNameFromHash(hashId));
        return false;
    }
    if (!found->second) {
        Log::Warning(DEBUG_LOG_PREFIX + "StartMove - Move requested has no chain antry. Move: " +
                     GetMoveNameFromHash(hashId));
        _moveChains.erase(found);
        return false;
    }
    if (!found->second->Start(parameters)) return false;
    _moveActive = found->second;
    return true;
}

void MovementSystemBase::QueueMove(uint32_t hashId, const MoveParams& parameters) {
    for (MoveData& queued : _moveQueue) {
        if (queued._moveHash == hashId) {
            queued._params = parameters;
            return;
        }
    }
    _moveQueue.push_back(MoveData{hashId, parameters});
}

bool MovementSystemBase::AbortCurrentMove() {
    if (!_moveActive) return true;
    if (!_moveActive->_pCanAbort()) return false;
    _moveActive->Abort();
    _moveActive = nullptr;
    return true;
}

void MovementSystemBase::ForceStopAllMoves() {
    _moveQueue.clear();
    if (_moveActive) _moveActive->Finish();
    _moveActive = nullptr;
}

void MovementSystemBase::Update() {
    if (!_actorOwnerLogic) return;
    if (_moveActive) {
        UpdateCurrentChain();
        return;
    }
    if (!_moveQueue.empty()) {
        int32_t best = std::numeric_limits<int32_t>::min();
        std::size_t bestIndex = _moveQueue.size();
        for (std::size_t i = 0; i < _moveQueue.size(); ++i) {
            const int32_t priority = GetMovePriority(_moveQueue[i]._moveHash);
            if (priority > best) {
                best = priority;
                bestIndex = i;
            }
        }
        if (bestIndex < _moveQueue.size()) {
            MoveData request = std::move(_moveQueue[bestIndex]);
            _moveQueue.erase(_moveQueue.begin() + static_cast<std::ptrdiff_t>(bestIndex));
            StartMoveChain(request._moveHash, request._params);
        }
        return;
    }
    uint32_t chosen = GlobalDefines::INVALID_UID;
    int32_t best = std::numeric_limits<int32_t>::min();
    for (auto& [hash, head] : _moveChains) {
        if (!head) continue;
        head->Update();
        if (head->ShouldStart() && head->_pPriority() > best) {
            best = head->_pPriority();
            chosen = hash;
        }
    }
    if (chosen != GlobalDefines::INVALID_UID) StartMoveChain(chosen, {});
}

void MovementSystemBase::UpdateCurrentChain() {
    MoveBase* active = _moveActive;
    active->Update();
    if (!active->_pHasMovesNext() || active->_pHasBeenAborted()) {
        if (active->_pHasCompleted() || active->_pHasBeenAborted()) {
            active->Finish();
            _moveActive = nullptr;
        }
        return;
    }
    MoveBase* chosen = nullptr;
    for (MoveBase* next : active->_pMovesNext()) {
        next->Update();
        if (next->ShouldStart() && (!chosen || next->_pPriority() > chosen->_pPriority())) chosen = next;
    }
    if (chosen) {
        active->Finish();
        _moveActive = chosen;
        chosen->Start({});
    } else if (active->_pHasCompleted()) {
        active->Finish();
        _moveActive = nullptr;
    }
}

void MovementSystemBase::FixedUpdate() {
    if (_actorOwnerLogic && _moveActive) _moveActive->FixedUpdate();
}

void MovementSystemBase::LateUpdate() {
    if (_actorOwnerLogic && _moveActive) _moveActive->LateUpdate();
}

bool MovementSystemBase::AnimatorLayerValid(int layerIndex) const {
    return _animatorOwner && layerIndex >= 0 && layerIndex < _animatorOwner->LayerCount();
}

bool MovementSystemBase::IsInAnimatorState(int stateHash, int layerIndex) const {
    return AnimatorLayerValid(layerIndex) &&
           _animatorOwner->GetCurrentAnimatorStateInfo(layerIndex).fullPathHash == stateHash;
}

float MovementSystemBase::GetCurrentStateNormalisedTime(int layerIndex) const {
    return AnimatorLayerValid(layerIndex) ? _animatorOwner->GetCurrentAnimatorStateInfo(layerIndex).normalizedTime
                                          : 0.0f;
}

bool MovementSystemBase::IsBlendingIntoState(int stateHash, int layerIndex) const {
    return AnimatorLayerValid(layerIndex) && _animatorOwner->IsInTransition(layerIndex) &&
           _animatorOwner->GetNextAnimatorStateInfo(layerIndex).fullPathHash == stateHash;
}

bool MovementSystemBase::IsBlendingOutOfState(int stateHash, int layerIndex) const {
    return AnimatorLayerValid(layerIndex) && _animatorOwner->IsInTransition(layerIndex) && IsInAnimatorState(stateHash, layerIndex);
}

bool MovementSystemBase::IsBlendingIntoOrInAnimatorState(int stateHash, int layerIndex) const {
    if (!AnimatorLayerValid(layerIndex)) return false;
    return _animatorOwner->IsInTransition(layerIndex) ? IsBlendingIntoState(stateHash, layerIndex)
                                                      : IsInAnimatorState(stateHash, layerIndex);
}

// ---- Project classes ----------------------------------------------------------------------

MovementSystemProject::MovementSystemProject(ActorVisualBase* ownerVis) : MovementSystemBase(ownerVis) {}

int32_t MovementSystemProject::GetMovePriority(uint32_t hashId) const {
    Log::Warning(DEBUG_LOG_PREFIX + "GetMovePriority - move not found, HashId: " + platform::text::ToString(hashId));
    return -1;
}

std::string MovementSystemProject::GetMoveNameFromHash(uint32_t hashId) const {
    Log::Warning(DEBUG_LOG_PREFIX + "GetMoveNameFromHash - move not found, HashId: " + platform::text::ToString(hashId));
    return GlobalDefines::INVALID_STRING;
}

MoveProject::MoveProject(MovementSystemProject* movementSystem) : MoveBase(movementSystem) { InitialiseData(); }

}  // namespace VexloActor
