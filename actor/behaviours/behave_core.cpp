/*
 * Implements movement and attack behaviours as hooks on the behaviour base. The movement ones are
 * state machines: OnUpdate chooses a state from the target, the timers and the arrival test, and
 * entering the state gives or stops the move order, so re-entering the current state is how an
 * order is repeated. The attack ones keep no states; OnUpdate turns the actor towards its target
 * and OnFixedUpdate asks the brain for an attack. Targets, orders and arrival all go through the
 * owning brain.
 */
#include "actor/behaviours/behave_core.h"

#include "actor/actors/actor_logic.h"
#include "foundation/core/global_defines.h"
#include "platform/core/time.h"
#include "platform/math/random.h"

namespace VexloActor {

using platform::Vector3;

namespace {
constexpr float kTwoThirds = 0.6666667f;
}

// ---- BehaveMoveToTarget -------------------------------------------------------------------

bool BehaveMoveToTarget::_pShouldUpdate() const {
    // A neutral actor can hold this behaviour, but it does nothing. Allegiance also reads as
    // neutral when there is no owner.
    return BehaveBase::_pShouldUpdate() && _pAllegiance() != eAllegiance::NEUTRAL;
}

void BehaveMoveToTarget::OnEnterState(int state) {
    if (state == static_cast<int>(eState::MTT_MOVING_TOWARDS) && _targetActor) {
        // Remembered so that OnUpdate can tell how far the target has strayed from the point this
        // order was given for.
        _posAtPathPlanTarget = _targetActor->_pPosition();
        IssueMove(_posAtPathPlanTarget);
    } else {
        StopMoving();
    }
}

void BehaveMoveToTarget::OnUpdate() {
    CountTimers();
    // Fetched again on every update, before any switch of state, because OnEnterState reads it and
    // an older pointer could name an actor that is no longer the target.
    _targetActor = _ownerBrain->_pHasTarget() ? _ownerBrain->TargetInfoRef()._actorTarget : nullptr;
    const float dist = _ownerBrain->TargetInfoRef()._distToTarget;
    switch (static_cast<eState>(_stateCurrent)) {
        case eState::MTT_UNSET:
            if (_pOwnerActor()) SwitchToState(static_cast<int>(eState::MTT_STANDING));
            break;
        case eState::MTT_STANDING:
            if (_targetActor && dist > _rangeToAimFor) SwitchToState(static_cast<int>(eState::MTT_MOVING_TOWARDS));
            break;
        case eState::MTT_MOVING_TOWARDS:
            // Stopping nearer than the starting distance keeps an actor at the edge from
            // flickering between states. With a range of 9 it sets off beyond 9 and stands again
            // below 6.
            if (!_targetActor || dist < _rangeToAimFor * kTwoThirds) {
                SwitchToState(static_cast<int>(eState::MTT_STANDING));
            } else if ((!_pOwnerActor()->_pIsMoving() && _timerState >= TIME_BEFORE_PATH_REPLAN) ||
                       (_targetActor->_pPosition() - _posAtPathPlanTarget).Magnitude() >= _replanDist) {
                // Entering the same state again plans afresh to where the target is now, and
                // restarts the state timer that holds back the next replan of a stalled walk.
                SwitchToState(static_cast<int>(eState::MTT_MOVING_TOWARDS));
            }
            break;
        default: break;
    }
}

// ---- BehaveMoveWithinRange ----------------------------------------------------------------

bool BehaveMoveWithinRange::_pShouldUpdate() const {
    return BehaveBase::_pShouldUpdate() && _pAllegiance() != eAllegiance::NEUTRAL;
}

void BehaveMoveWithinRange::OnEnterState(int state) {
    // Without an owner an empty TargetInfo stands in. The conditional yields a temporary copy,
    // which the reference keeps alive to the end of the method.
    const TargetInfo& info = _ownerBrain ? _ownerBrain->TargetInfoRef() : TargetInfo();
    // Moving away aims at a point _rangeMax short of the target, on the actor's own side. With the
    // target at x 10, a direction of +1 along x and a range of 8, the order goes to x 2.
    if (state == static_cast<int>(STATE::MWR_MOVING_TOWARDS)) IssueMove(info._positionFloor);
    else if (state == static_cast<int>(STATE::MWR_MOVING_AWAY))
        IssueMove(info._positionFloor + (info._dirToTarget * -1.0f) * _rangeMax);
    else StopMoving();
}

void BehaveMoveWithinRange::OnUpdate() {
    CountTimers();
    const bool hasTarget = _ownerBrain->_pHasTarget();
    const float dist = _ownerBrain->TargetInfoRef()._distToTarget;
    // Standing still counts as a stalled order only after the delay, which gives a new order time
    // to set the actor in motion.
    const bool replan = !_pOwnerActor()->_pIsMoving() && _timerState >= _cTimeBeforePathRePlan;
    switch (static_cast<STATE>(_stateCurrent)) {
        case STATE::MWR_UNSET:
            if (_pOwnerActor()) SwitchToState(static_cast<int>(STATE::MWR_STANDING));
            break;
        case STATE::MWR_STANDING:
            if (!hasTarget) break;
            // A standing actor stays put between the minimum and the maximum, but a moving one
            // carries on to the middle. With 4, 6 and 8, an actor at 9 walks in until it is below
            // 6, so small shifts of the target do not set it off again.
            if (dist > _rangeMax) SwitchToState(static_cast<int>(STATE::MWR_MOVING_TOWARDS));
            else if (dist < _rangeMin) SwitchToState(static_cast<int>(STATE::MWR_MOVING_AWAY));
            break;
        case STATE::MWR_MOVING_TOWARDS:
            if (!hasTarget) SwitchToState(static_cast<int>(STATE::MWR_STANDING));
            else if (dist < _rangeMin) SwitchToState(static_cast<int>(STATE::MWR_MOVING_AWAY));
            else if (dist < _rangeMid) SwitchToState(static_cast<int>(STATE::MWR_STANDING));
            else if (replan) SwitchToState(static_cast<int>(STATE::MWR_MOVING_TOWARDS));
            break;
        case STATE::MWR_MOVING_AWAY:
            if (!hasTarget) SwitchToState(static_cast<int>(STATE::MWR_STANDING));
            else if (dist > _rangeMax) SwitchToState(static_cast<int>(STATE::MWR_MOVING_TOWARDS));
            else if (dist > _rangeMid) SwitchToState(static_cast<int>(STATE::MWR_STANDING));
            else if (replan) SwitchToState(static_cast<int>(STATE::MWR_MOVING_AWAY));
            break;
        default: break;
    }
}

// ---- BehaveMoveToPosition -----------------------------------------------------------------

void BehaveMoveToPosition::InitialiseData(const BehaveInitData&) {
    // The brain must already be set as owner here, or the baseline for _finishOnDamage is not
    // taken.
    if (ActorLogicBase* owner = _pOwnerActor()) _healthOnStart = owner->_pHealth();
}

void BehaveMoveToPosition::OnEnterState(int state) {
    switch (static_cast<STATE>(state)) {
        case STATE::MTP_MOVING:
            // FollowMoveOrder must first see the actor move before it may take standing still as a
            // stalled order.
            _hasMoved = false;
            IssueMove(_moveToPos);
            break;
        case STATE::MTP_FINISHED:
            // Zero stands for no destination. It is cleared before Finish, which may give this
            // object back to the pool, so that the next user does not set off for the old point.
            _moveToPos = Vector3::Zero();
            Finish();
            break;
        case STATE::MTP_UNSET: StopMoving(); break;
        default: break;
    }
}

void BehaveMoveToPosition::OnUpdate() {
    CountTimers();
    // Keeps a finished behaviour from finishing twice, which the damage or threat test below could
    // otherwise cause.
    if (_stateCurrent == static_cast<int>(STATE::MTP_FINISHED)) return;
    ActorLogicBase* owner = _pOwnerActor();
    // Any difference from the starting health ends the move, so healing from 50 to 55 counts just
    // as a drop to 20 does.
    if ((_finishOnDamage && owner->_pHealth() != _healthOnStart) || (_finishOnThreat && _ownerBrain->_pHasTargetValid())) {
        SwitchToState(static_cast<int>(STATE::MTP_FINISHED));
        return;
    }
    switch (static_cast<STATE>(_stateCurrent)) {
        case STATE::MTP_UNSET:
            if (!(_moveToPos == Vector3::Zero())) SwitchToState(static_cast<int>(STATE::MTP_MOVING));
            break;
        case STATE::MTP_MOVING:
            FollowMoveOrder(_hasMoved, static_cast<int>(STATE::MTP_MOVING), static_cast<int>(STATE::MTP_FINISHED));
            break;
        default: break;
    }
}

// ---- BehaveReturnHome ---------------------------------------------------------------------

void BehaveReturnHome::OnEnterState(int state) {
    switch (static_cast<STATE>(state)) {
        case STATE::RH_MOVING:
            _hasMoved = false;
            IssueMove(_homePos);
            break;
        case STATE::RH_UNSET:
            // Forgotten here so that the next start reads the home position from the brain again.
            _homePos = Vector3::Zero();
            StopMoving();
            break;
        case STATE::RH_FINISHED:
            if (_destroyOnArrival && _pOwnerActor()) {
                _pOwnerActor()->ReturnActor();
            } else {
                // Kept in a local because Finish can release this object and clear _ownerBrain.
                // The default is pushed only after this behaviour has been popped.
                BrainActorBase* brain = _ownerBrain;
                Finish();
                if (brain) brain->PushBehaviour(eBehaviourCore::USE_DEFAULT, eBType::MOVE, false, {});
            }
            break;
        default: break;
    }
}

void BehaveReturnHome::OnUpdate() {
    CountTimers();
    switch (static_cast<STATE>(_stateCurrent)) {
        case STATE::RH_UNSET:
            // While the brain reports zero, meaning no home, the behaviour stays unset and asks
            // again at each update.
            _homePos = _ownerBrain->_pHomePosition();
            if (!(_homePos == Vector3::Zero())) SwitchToState(static_cast<int>(STATE::RH_MOVING));
            break;
        case STATE::RH_MOVING:
            FollowMoveOrder(_hasMoved, static_cast<int>(STATE::RH_MOVING), static_cast<int>(STATE::RH_FINISHED));
            break;
        default: break;
    }
}

// ---- Attacks ------------------------------------------------------------------------------

void BehaveAttackMeleeCore::OnUpdate() {
    ActorLogicBase* owner = _pOwnerActor();
    // Actors with ranged attacks are not turned here, although OnFixedUpdate can still request a
    // melee attack when they happen to face the target.
    if (!owner || _ownerBrain->_pHasAttacksRanged() || !_ownerBrain->_pHasTargetValid()) return;
    owner->_pForward((_ownerBrain->TargetInfoRef()._positionTarget - _ownerBrain->_pOurPos()).Normalized());
}

void BehaveAttackMeleeCore::OnFixedUpdate() {
    const TargetInfo& info = _ownerBrain->TargetInfoRef();
    const Vector3 forward = _ownerBrain->_pOurForward();
    using GameDefines::GlobalDefines;
    // Facing is compared on x and z alone, so height is ignored. With the target along (0, 0, 1),
    // a forward of (0.1, 0, 0.99) passes and (0.2, 0, 0.98) does not.
    if (!_ownerBrain->_pHasTargetValid() || info._distToTarget > _rangeMelee ||
        !GlobalDefines::IsApproximately(info._dirToTarget.x, forward.x, 0.15f) ||
        !GlobalDefines::IsApproximately(info._dirToTarget.z, forward.z, 0.15f))
        return;
    const float now = platform::Time::GameTime();
    // An actor still on its way spaces its requests by _movingAttackDelay; one at its destination
    // asks on every fixed step that passes the tests above.
    if (!_ownerBrain->_pIsAtCurrentDestination() && now - _timeOfLastRequest < _movingAttackDelay) return;
    _timeOfLastRequest = now;
    // The range keeps its stated bounds: [1, n), and 1 when they meet.
    _ownerBrain->RequestAttack(_numMeleeAttacks > 1 ? platform::Random::Range(1, _numMeleeAttacks) : 1);
}

bool BehaveAttackRangedCore::_pShouldUpdate() const {
    return BehaveBase::_pShouldUpdate() && _pAllegiance() != eAllegiance::NEUTRAL;
}

// Turning and firing share this test, so a player's actor is neither turned nor made to fire by
// this behaviour.
bool BehaveAttackRangedCore::CanAim() const {
    ActorLogicBase* owner = _pOwnerActor();
    return owner && !owner->_pIsPlayer() && _ownerBrain->_pHasTargetValid();
}

void BehaveAttackRangedCore::OnUpdate() {
    if (!CanAim()) return;
    _pOwnerActor()->_pForward((_ownerBrain->TargetInfoRef()._positionTarget - _ownerBrain->_pOurPos()).Normalized());
}

void BehaveAttackRangedCore::OnFixedUpdate() {
    if (!CanAim()) return;
    _dummyDir1 = _ownerBrain->TargetInfoRef()._dirToTarget;
    _dummyDir2 = _ownerBrain->_pOurForward();
    // Only the angle is tested here, not distance or time, so a request goes out on each fixed
    // step for as long as the aim holds.
    if (Vector3::Angle(_dummyDir1, _dummyDir2) <= _cFireAngle) _ownerBrain->RequestAttack(1);
}

}  // namespace VexloActor
