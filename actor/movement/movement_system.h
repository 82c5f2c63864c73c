/*
 * Defines how an actor's actions are played: a system holds a set of moves, points at the one now
 * active, and keeps waiting requests as hash plus parameters. Moves link to each other by raw
 * pointer while the system owns them, so the graph lives as long as the system does. Callers ask
 * by hash id through PlayMove, and the rest of the actor learns what the active move permits
 * through the system's query methods. Concrete systems supply the chains, priorities and names,
 * and concrete moves supply at least a priority and a hash id.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actor/core/class_registry.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/core/types.h"
#include "platform/gui/gui_style.h"

namespace VexloActor {

// MoveBase names MovementSystemBase before it is defined. ActorLogicBase and ActorVisualBase stay
// incomplete in this header, so inline bodies here may hold or pass them but not call into them.
class ActorLogicBase;
class ActorVisualBase;
class ActorVisualProject;
class MovementSystemBase;
class MovementSystemProject;

using MoveParams = std::vector<platform::Value>;

// One discrete action of an actor (a step, an attack, a jump), linked into chains.
class MoveBase {
public:
    inline static const std::string DEBUG_LOG_PREFIX = "MoveBase - ";

    explicit MoveBase(MovementSystemBase* movementSystem);
    virtual ~MoveBase() = default;
    // Moves are linked and registered by address, so a copy would share links that do not point
    // back to it.
    MoveBase(const MoveBase&) = delete;
    MoveBase& operator=(const MoveBase&) = delete;

    // The defaults describe a move that blocks movement, orientation and input, may be aborted,
    // and never reports itself complete. A move with a natural end has to override _pHasCompleted
    // to report it.
    virtual bool _pAllowsMovement() const { return false; }
    virtual bool _pAllowsOrientation() const { return false; }
    virtual bool _pAllowsInput() const { return false; }
    virtual bool _pHasCompleted() const { return false; }
    virtual bool _pCanAbort() const { return true; }
    virtual bool _pIsAnAttack() const { return false; }
    virtual bool _pIsAJump() const { return false; }
    // The checks short-circuit in this order, so a missing owner answers false before the move
    // system or animator is looked at.
    virtual bool _pSystemsCheckFull() const { return _pHasOwnerValid() && _pHasMoveSysValid() && _pHasAnimatorValid(); }
    virtual bool _pHasMoveSysValid() const { return _movementSystem != nullptr; }
    virtual bool _pHasAnimatorValid() const;
    virtual bool _pHasOwnerValid() const;
    virtual int32_t _pPriority() const = 0;
    virtual uint32_t _pHashId() const = 0;
    virtual bool Start(const MoveParams& parameters);
    // Ends the move through the hook that Abort's name also shares, so cleanup placed in
    // OnFinishAndAbort runs on a normal finish.
    virtual void Finish() { OnFinishAndAbort(); }
    virtual void Abort();
    // This is where the play time advances in the base; an override that skips it leaves
    // _pTimeSinceStart standing still.
    virtual void UpdatePlaying(float deltaTime) { _timeSinceStart += deltaTime; }
    virtual void FixedUpdatePlaying() {}
    virtual void LateUpdatePlaying() {}
    virtual void UpdateWaitingToStart() {}
    virtual bool ShouldStart() const;
    // An override must still clear _isPlaying, for instance by calling this one, or FixedUpdate
    // and LateUpdate keep running the playing hooks after the move has ended.
    virtual void OnFinishAndAbort() { _isPlaying = false; }

    void Update();
    // The public tick is not virtual: it applies the _isPlaying gate, and derived moves override
    // FixedUpdatePlaying instead.
    void FixedUpdate() {
        if (_isPlaying) FixedUpdatePlaying();
    }
    void LateUpdate() {
        if (_isPlaying) LateUpdatePlaying();
    }

    bool _pIsPlaying() const { return _isPlaying; }
    bool _pHasBeenAborted() const { return _hasBeenAborted; }
    float _pTimeSinceStart() const { return _timeSinceStart; }
    const std::vector<MoveBase*>& _pMovesNext() const { return _movesNext; }
    bool _pHasMovesNext() const { return !_movesNext.empty(); }
    bool _pShouldStart() const { return ShouldStart(); }
    MovementSystemBase* _pMoveSys() const { return _movementSystem; }
    platform::Animator* _pAnimator() const;
    // Links a follow-up move (and this one as its previous).
    void _pMoveNext(MoveBase* move);
    void _pMovePrevious(MoveBase* move);

protected:
    bool _firstUpdatePlaying = true;
    float _timeSinceStart = 0.0f;
    platform::Ref<ActorLogicBase> _actorOwnerLogic;
    platform::Ref<ActorVisualBase> _actorOwnerVis;
    // Borrowed pointers in both directions. A linked move must be handed to the system through
    // AddMove or AddMoveChain, which keep it alive.
    std::vector<MoveBase*> _movesNext;
    std::vector<MoveBase*> _movesPrevious;
    bool _isPlaying = false;
    bool _hasBeenAborted = false;
    // Plain back pointer to the system, checked by _pHasMoveSysValid; the system's ownership of
    // its moves keeps it from dangling for registered ones.
    MovementSystemBase* _movementSystem = nullptr;
};

// A queued request to play a move.
struct MoveData {
    uint32_t _moveHash = 0;
    MoveParams _params;
};

// Plays an actor's moves: one active at a time, requests compete by priority.
class MovementSystemBase {
public:
    inline static const std::string DEBUG_LOG_PREFIX = "MovementSystemBase - ";

    explicit MovementSystemBase(ActorVisualBase* ownerVis);
    virtual ~MovementSystemBase();
    MovementSystemBase(const MovementSystemBase&) = delete;
    MovementSystemBase& operator=(const MovementSystemBase&) = delete;

    // With no active move this is false, so the actor keeps control. A move that leaves
    // _pAllowsMovement at its default takes control as soon as it is active; the orientation and
    // input queries below follow the same pattern.
    virtual bool _pMoveControllingMovement() const { return _moveActive && !_moveActive->_pAllowsMovement(); }
    virtual bool _pMoveControllingOrientation() const { return _moveActive && !_moveActive->_pAllowsOrientation(); }
    virtual bool _pMoveControllingInput() const { return _moveActive && !_moveActive->_pAllowsInput(); }
    virtual bool _pIsAttacking() const { return _moveActive && _moveActive->_pIsAnAttack(); }
    virtual bool _pIsJumping() const { return _moveActive && _moveActive->_pIsAJump(); }
    virtual int32_t GetMovePriority(uint32_t hashId) const = 0;
    // Being pure virtual, this cannot be run from the base constructor; it has to be called on the
    // finished object before any hash can be played.
    virtual void SetUpMoveChains() = 0;
    virtual std::string GetMoveNameFromHash(uint32_t hashId) const = 0;
    // The base version only stops moves and does not build the chains.
    virtual void Initialise() { ForceStopAllMoves(); }
    // A request of higher priority displaces the active move without any flag. For other requests
    // abortCurrentIfPoss asks to displace it anyway, which a move whose _pCanAbort is false
    // resists, and queueOtherwise keeps the request waiting instead of dropping it.
    virtual bool PlayMove(uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise, const MoveParams& parameters);
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnOwnerDeath() { ForceStopAllMoves(); }
    virtual void ShutDown() { ForceStopAllMoves(); }

    bool _pIsPlayingAnyMove() const { return _moveActive != nullptr; }
    bool _pHasAnimatorValid() const { return _animatorOwner != nullptr; }
    uint32_t _pCurrentMoveHash() const;
    MoveBase* _pCurrentMove() const { return _moveActive; }
    ActorLogicBase* _pActorLogic() const;
    ActorVisualBase* _pActorVisual() const;
    platform::Animator* _pAnimatorOwner() const { return _animatorOwner.Get(); }
    // Shares its name with the getter above; the argument selects the setter.
    void _pAnimatorOwner(platform::Animator* animator) { _animatorOwner = animator; }
    bool _pHasQueuedMoves() const { return !_moveQueue.empty(); }
    const std::vector<MoveData>& _pMoveQueue() const { return _moveQueue; }

    // Compares against the move active right now, so a chain head's hash stops matching once a
    // follow-up with another hash has become active.
    bool IsPlayingMove(uint32_t moveHashId) const { return _moveActive && _moveActive->_pHashId() == moveHashId; }
    void QueueMove(uint32_t hashId, const MoveParams& parameters);
    bool AbortCurrentMove();
    void ForceStopAllMoves();
    // Drops waiting requests only; the active move plays on.
    void ClearMoveQueue() { _moveQueue.clear(); }

    bool IsInAnimatorState(int stateHash, int layerIndex) const;
    float GetCurrentStateNormalisedTime(int layerIndex) const;
    bool IsBlendingIntoState(int stateHash, int layerIndex) const;
    bool IsBlendingOutOfState(int stateHash, int layerIndex) const;
    bool IsBlendingIntoOrInAnimatorState(int stateHash, int layerIndex) const;

protected:
    // Registers a chain's head move; the system owns it.
    MoveBase* AddMoveChain(std::unique_ptr<MoveBase> head);
    // Owns a move that is only reached through links.
    MoveBase* AddMove(std::unique_ptr<MoveBase> move);
    bool StartMoveChain(uint32_t hashId, const MoveParams& parameters);
    void UpdateCurrentChain();
    bool AnimatorLayerValid(int layerIndex) const;

    // Borrowed from _ownedMoves; null means that nothing is playing, and the inline queries test
    // for that first.
    MoveBase* _moveActive = nullptr;
    platform::Ref<platform::Animator> _animatorOwner;
    platform::Ref<ActorLogicBase> _actorOwnerLogic;
    platform::Ref<ActorVisualBase> _actorOwnerVisual;
    std::vector<MoveData> _moveQueue;
    // Chain heads by hash id; null entries may come from a project.
    std::map<uint32_t, MoveBase*> _moveChains;
    platform::GUIStyle _guiStyle;

private:
    // Holding each move by unique_ptr keeps its address fixed while the vector grows, so the
    // pointers in _moveChains, _moveActive and the moves' links stay valid.
    std::vector<std::unique_ptr<MoveBase>> _ownedMoves;
};

// Adds no chains of its own, so a project class has to override SetUpMoveChains to have moves to
// play.
class MovementSystemProject : public MovementSystemBase {
public:
    inline static const std::string DEBUG_LOG_PREFIX = "MovementSystemProject - ";
    explicit MovementSystemProject(ActorVisualBase* ownerVis);
    // Answers false even while the active move reports _pIsAJump.
    bool _pIsJumping() const override { return false; }
    void SetUpMoveChains() override {}
    int32_t GetMovePriority(uint32_t hashId) const override;
    std::string GetMoveNameFromHash(uint32_t hashId) const override;
};

// Still abstract, since priority and hash id are left to the concrete move. The constructor takes
// the project system, so these moves cannot be built for another kind of system.
class MoveProject : public MoveBase {
public:
    explicit MoveProject(MovementSystemProject* movementSystem);
    virtual void InitialiseData() {}
};

// Movement systems are made by class name with their visual component.
using MovementSystemRegistry = ClassRegistry<MovementSystemBase, ActorVisualBase*>;

}  // namespace VexloActor
