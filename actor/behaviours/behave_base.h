#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "actor/actors/actor_logic.h"
#include "actor/brain/brain_actor.h"
#include "actor/core/actor_enums.h"
#include "platform/core/time.h"
#include "platform/math/vector3.h"

namespace VexloActor {

class ActorLogicBase;

// A small state machine that runs while it is the top of one of the brain's stacks.
class BehaveBase {
public:
    BehaveBase();
    virtual ~BehaveBase();
    BehaveBase(const BehaveBase&) = delete;
    BehaveBase& operator=(const BehaveBase&) = delete;

    virtual bool _pBehaviourControllingOrientation() const { return false; }
    virtual bool _pIsVcsBehaviour() const { return false; }
    virtual bool _pShouldPauseOnBuildPointActive() const { return true; }
    virtual bool _pShouldUpdate() const;
    virtual int32_t _pBehaviourType() const = 0;
    // The hooks do nothing unless a behaviour needs them.
    virtual void InitialiseData(const BehaveInitData&) {}
    virtual void OnUpdate() = 0;
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnShutdown() {}
    virtual void OnPause() {}
    virtual void OnUnPause() {}
    virtual void Finish();

    static const std::vector<BehaveBase*>& _pListBehaves() { return _behaves; }

    int32_t _pIdBehave() const { return _idBehave; }
    eBType _pBType() const { return _type; }
    void _pBType(eBType type) { _type = type; }
    BrainActorBase* _pOwnerBrain() const { return _ownerBrain; }
    void _pOwnerBrain(BrainActorBase* brain) { _ownerBrain = brain; }
    bool _pHasOwner() const { return _ownerBrain && _ownerBrain->_pOwnerActor(); }
    ActorLogicBase* _pOwnerActor() const { return _ownerBrain ? _ownerBrain->_pOwnerActor() : nullptr; }
    eAllegiance _pAllegiance() const { return _ownerBrain ? _ownerBrain->_pAllegiance() : eAllegiance::NEUTRAL; }
    bool _pIsPaused() const { return _paused; }

    void Update();
    void FixedUpdate() {
        if (_pShouldUpdate()) OnFixedUpdate();
    }
    void LateUpdate() {
        if (_pShouldUpdate()) OnLateUpdate();
    }
    void Shutdown();
    void Pause();
    void UnPause();

protected:
    // A move order to the point at full speed, and stopping.
    void IssueMove(platform::Vector3 point);
    void StopMoving();

    platform::Vector3 _ourPosCurrent;
    platform::Vector3 _ourPosLast;
    platform::Vector3 _ourForward;
    bool _paused = false;
    int32_t _idBehave = 0;
    eBType _type = eBType::NUM_BTYPE;
    BrainActorBase* _ownerBrain = nullptr;

private:
    inline static int32_t _nextIdBehave = 0;
    inline static std::vector<BehaveBase*> _behaves;
};

// A behaviour that counts timers and switches between states; S is its state enumeration.
// Shutting down or pausing returns it to state 0 (unset) when it is elsewhere.
template <typename S>
class BehaveTimedBase : public BehaveBase {
public:
    S _pStateCurrent() const { return _stateCurrent; }
    void OnShutdown() override { Unset(); }
    void OnPause() override { Unset(); }

protected:
    void Unset() {
        if (_stateCurrent != S{}) SwitchToState(S{});
    }
    // The walking states' rule: arrival switches to arrivedState; once the actor has moved and
    // stopped short, the order is given again by re-entering movingState.
    void FollowMoveOrder(bool& hasMoved, S movingState, S arrivedState) {
        if (_ownerBrain->_pIsAtCurrentDestination()) SwitchToState(arrivedState);
        else if (!hasMoved) hasMoved = _pOwnerActor()->_pIsMoving();
        else if (!_pOwnerActor()->_pIsMoving()) SwitchToState(movingState);
    }
    void CountTimers() {
        const float dt = platform::Time::DeltaTime();
        _timerBehaviour += dt;
        _timerState += dt;
    }
    void SwitchToState(S state) {
        _timerState = 0.0f;
        _stateCurrent = state;
        OnEnterState(state);
    }
    virtual void OnEnterState(S state) = 0;

    S _stateCurrent{};
    float _timerBehaviour = 0.0f;
    float _timerState = 0.0f;
};

// Behaviour objects reused across brains, by identifier.
class BehavePool {
public:
    struct BehaveData {
        bool _inUse = false;
        std::unique_ptr<BehaveBase> _behaveInstance;

        void StartUse(BrainActorBase* brain);
        void StopUse();
        void ResetAll();
        bool IsInUse() const { return _inUse; }
    };

    static BehavePool& _pInstance();

    // Null for USE_DEFAULT and when the brain makes nothing (logged).
    bool GetBehaviour(int32_t behaviour, BehaveBase*& behave, BrainActorBase* brain);
    void FreeBehaviour(int32_t behaviour, int32_t idBehave);
    bool FindExistingBehaviour(int32_t behaviour);
    // Drops every behaviour object; only while no brain holds one.
    void ClearBehavePool();
    // Entries of an identifier (for inspection).
    const std::vector<BehaveData>* Entries(int32_t behaviour) const;

private:
    std::map<int32_t, std::vector<BehaveData>> _behaves;
    BehaveData* _tempData = nullptr;
};

}  // namespace VexloActor
