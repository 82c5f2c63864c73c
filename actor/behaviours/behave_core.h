/*
 * Declares the actor behaviours that walk and attack. The walking ones are state machines on
 * BehaveTimedBase<int>: the base keeps the current state as a plain int, OnEnterState handles a
 * change of state, OnUpdate does the running work, and State() casts the int to the class's own
 * enum. The attacking ones derive from BehaveBase and split their work between OnUpdate and
 * OnFixedUpdate. Where a class overrides _pShouldUpdate it adds its own condition for updating,
 * and _pBehaviourType returns the id under which the behaviour is pushed onto a brain's stack.
 */
#pragma once
#include <cstdint>

#include "actor/behaviours/behave_base.h"
#include "platform/core/enum_names.h"

namespace VexloActor {

class ActorLogicBase;

// Walks to the brain's target until within range.
class BehaveMoveToTarget : public BehaveTimedBase<int> {
public:
    PLATFORM_NESTED_ENUM(eState, MTT_UNSET = 0, MTT_STANDING = 1, MTT_MOVING_TOWARDS = 2, NUM_MTT_STATES = 3);
    static constexpr float TIME_BEFORE_PATH_REPLAN = 1.5f;
    // The walk ends at two thirds of the range and starts again only beyond the full range. With
    // 0.5 it stops at about 0.33, and a target that then drifts to 0.45 does not restart it, which
    // keeps the actor from flickering between states.
    static constexpr float RANGE_DEFAULT = 0.5f;
    static constexpr float DISPLACEMENT_TARGET_BEFORE_PATH_REPLAN = 1.0f;

    bool _pShouldUpdate() const override;
    int32_t _pBehaviourType() const override { return eBehaviourCore::MOVE_TO_TARGET; }
    void OnUpdate() override;
    bool _pHasTarget() const { return static_cast<bool>(_targetActor); }
    eState State() const { return static_cast<eState>(_stateCurrent); }

protected:
    void OnEnterState(int state) override;

private:
    float _rangeToAimFor = RANGE_DEFAULT;
    float _replanDist = DISPLACEMENT_TARGET_BEFORE_PATH_REPLAN;
    platform::Vector3 _posAtPathPlanTarget;
    platform::Ref<ActorLogicBase> _targetActor;
};

// Keeps the target between a near and a far range.
class BehaveMoveWithinRange : public BehaveTimedBase<int> {
public:
    PLATFORM_NESTED_ENUM(STATE, MWR_UNSET = 0, MWR_STANDING = 1, MWR_MOVING_TOWARDS = 2, MWR_MOVING_AWAY = 3,
                         NUM_MWR_STATES = 4);
    static constexpr float _cRangeMinDefault = 10.0f;
    static constexpr float _cRangeMaxDefault = 30.0f;
    static constexpr float _cTimeBeforePathRePlan = 1.5f;

    bool _pShouldUpdate() const override;
    int32_t _pBehaviourType() const override { return eBehaviourCore::MOVE_WITHIN_RANGE; }
    // The midpoint is where a move in either direction ends: with 10 and 30 it is 10 + 20 * 0.5 =
    // 20. It is derived from both ranges, so it has to be worked out again whenever one of them
    // changes.
    void InitialiseData(const BehaveInitData&) override { _rangeMid = _rangeMin + (_rangeMax - _rangeMin) * 0.5f; }
    void OnUpdate() override;
    STATE State() const { return static_cast<STATE>(_stateCurrent); }

protected:
    void OnEnterState(int state) override;

private:
    float _rangeMin = _cRangeMinDefault;
    float _rangeMax = _cRangeMaxDefault;
    float _rangeMid = 20.0f;
};

// Walks to a position and pops itself on arrival.
class BehaveMoveToPosition : public BehaveTimedBase<int> {
public:
    PLATFORM_NESTED_ENUM(STATE, MTP_UNSET = 0, MTP_MOVING = 1, MTP_FINISHED = 2, NUM_MTP_STATES = 3);

    int32_t _pBehaviourType() const override { return eBehaviourCore::MOVE_TO_POSIITON; }
    void InitialiseData(const BehaveInitData&) override;
    void OnUpdate() override;
    void _pFiniahOnDamage(bool finish) { _finishOnDamage = finish; }
    void _pFiniahOnThreat(bool finish) { _finishOnThreat = finish; }
    // A position at the origin counts as not set: the behaviour then gives no move order and stays
    // on the stack until another position is stored here.
    void _pMoveToPos(platform::Vector3 pos) { _moveToPos = pos; }
    STATE State() const { return static_cast<STATE>(_stateCurrent); }

protected:
    void OnEnterState(int state) override;

private:
    bool _finishOnDamage = false;
    bool _finishOnThreat = false;
    bool _hasMoved = false;
    float _healthOnStart = 0.0f;
    platform::Vector3 _moveToPos;
};

// Walks to the brain's home position, then hands the actor back or reverts the move stack.
class BehaveReturnHome : public BehaveTimedBase<int> {
public:
    PLATFORM_NESTED_ENUM(STATE, RH_UNSET = 0, RH_MOVING = 1, RH_FINISHED = 2, NUM_RH_STATES = 3);

    int32_t _pBehaviourType() const override { return eBehaviourCore::RETURN_HOME; }
    void OnUpdate() override;
    void _pDestroyOnArrival(bool destroy) { _destroyOnArrival = destroy; }
    STATE State() const { return static_cast<STATE>(_stateCurrent); }

protected:
    void OnEnterState(int state) override;

private:
    bool _destroyOnArrival = false;
    bool _hasMoved = false;
    platform::Vector3 _homePos;
};

// Requests melee attacks on a target in range and in front.
class BehaveAttackMeleeCore : public BehaveBase {
public:
    // The attack count starts at 0, so the behaviour does not update until SetMelee has given it
    // at least one attack.
    bool _pShouldUpdate() const override { return BehaveBase::_pShouldUpdate() && _numMeleeAttacks > 0; }
    int32_t _pBehaviourType() const override { return eBehaviourCore::ATTACK_MELEE_CORE; }
    void OnUpdate() override;
    void OnFixedUpdate() override;
    bool _pHasMeleeAttacks() const { return _numMeleeAttacks > 0; }
    bool _pHasSpecialAttack() const { return _specialAttackIndex != -1; }
    void SetMelee(int32_t numAttacks, float range) {
        _numMeleeAttacks = numAttacks;
        _rangeMelee = range;
    }

private:
    int32_t _numMeleeAttacks = 0;
    float _rangeMelee = 5.0f;
    float _timeOfLastRequest = 0.0f;
    // -1 stands for no special attack. Index 0 is a real attack, so test against -1 and not for a
    // positive value.
    int32_t _specialAttackIndex = -1;
    float _movingAttackDelay = 3.0f;
};

// Faces the target and requests attack 1 while it lies within the fire angle.
class BehaveAttackRangedCore : public BehaveBase {
public:
    static constexpr float _cFireAngle = 25.0f;

    bool _pShouldUpdate() const override;
    int32_t _pBehaviourType() const override { return eBehaviourCore::ATTACK_RANGED_CORE; }
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    bool CanAim() const;
    platform::Vector3 _dummyDir1;
    platform::Vector3 _dummyDir2;
};

}  // namespace VexloActor
