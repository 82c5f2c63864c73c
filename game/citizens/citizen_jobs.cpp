/*
 * Implements the steps a citizen takes through the station, from walking in to sitting down on the
 * train or walking out. A job gets OnStart once and then OnUpdate per frame until it calls
 * OnFinish, whose callback installs the next job; code that makes such a call returns right after
 * it. Queue nodes are numbered in walking direction: a citizen reserves the end-of-queue node,
 * moves up to higher indices, is served at the front node and leaves over the nodes after it.
 * Reservations and head counts live in the area and are shared between citizens.
 */
#include "game/citizens/citizen_jobs.h"

#include <cmath>

#include "game/areas/station_areas.h"
#include "game/citizens/citizen.h"
#include "game/core/game_controller.h"
#include "game/core/station_stats.h"
#include "game/money/currency_controller.h"
#include "game/train/train.h"
#include "game/tutorial/ftue_controller.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"

using platform::Quaternion;
using platform::Vector3;
using Mood = Citizen::eMood;

// ---- shared steps

void JobBase::OnStart() {
    GameController* controller = Controller();
    if (controller && controller->_pGameData()) _moveSpeed = controller->_pGameData()->_pMoveSpeed();
}

void JobBase::OnFinish() {
    if (_OnFinish) _OnFinish();
}

GameController* JobBase::Controller() { return GameController::_pInstance(); }

Vector3 JobBase::Position() const { return _citizen->_pPosition(); }

bool JobBase::IsReached(Vector3 target) const { return (target - Position()).SqrMagnitude() <= DESTINATION_MARGIN_SQRD; }

void JobBase::StepTowards(Vector3 target, bool plainFrameTime) const {
    const float dt = plainFrameTime ? platform::Time::DeltaTime() : platform::Time::SmoothDeltaTime();
    // MoveTowards stops at the target, so a long frame cannot overshoot it; an unchanged position
    // is not written back, which spares a transform write.
    const Vector3 next = Vector3::MoveTowards(Position(), target, _moveSpeed * dt);
    if (next != Position()) _citizen->MoveTo(next);
}

void JobBase::TurnTowards(Vector3 target) const { TurnToDirection(target - Position()); }

void JobBase::TurnToDirection(Vector3 direction) const {
    if (direction.SqrMagnitude() <= 0.0f) return;
    platform::Transform* transform = _citizen->GetTransform();
    const Quaternion current = transform->Rotation();
    // Already heading that way about the vertical axis: nothing to blend.
    const Vector3 forward = current * Vector3::Forward();
    // The vertical part of the cross product. For level vectors the test below passes at a sine of
    // up to 0.001, about 0.06 degrees, and the positive dot product rules out the exactly opposite
    // heading, where this value is zero too.
    const float across = forward.x * direction.z - forward.z * direction.x;
    if (forward.x * direction.x + forward.z * direction.z > 0.0f && across * across <= 1e-6f * direction.SqrMagnitude())
        return;
    GameController* controller = Controller();
    const float rate = controller && controller->_pGameData() ? controller->_pGameData()->_pRotateSpeed() : 0.0f;
    // A level direction looks along a turn about the vertical axis alone; its half-angle
    // sine and cosine come from the direction itself, with no angle to compute.
    Quaternion look;
    if (direction.y == 0.0f) {
        using platform::Mathf;
        // Direction (1, 0, 0) gives cosine 0 and halves of 0.707 each, a quarter turn; (-1, 0, 0)
        // flips the sign of halfSin and turns the other way. The length is not zero here, as a
        // zero direction has already returned, and Max keeps rounding from putting a negative
        // number under the root.
        const float cosine = direction.z / Mathf::Sqrt(direction.x * direction.x + direction.z * direction.z);
        const float halfSin = Mathf::Sqrt(Mathf::Max(0.0f, (1.0f - cosine) * 0.5f));
        look = Quaternion(0.0f, std::signbit(direction.x) ? -halfSin : halfSin, 0.0f,
                          Mathf::Sqrt(Mathf::Max(0.0f, (1.0f + cosine) * 0.5f)));
    } else {
        look = Quaternion::LookRotation(direction);
    }
    // An upright citizen turning to a level direction keeps the look as it is: already unit.
    const bool levelTurn = current.x == 0.0f && current.z == 0.0f && direction.y == 0.0f;
    const Quaternion upright = levelTurn ? look : Quaternion(current.x, look.y, current.z, look.w).Normalized();
    // Within half a degree: settle on the heading, so the cheap test above ends the turn from
    // now on (a blend that stops just short would redo this work every frame).
    if (platform::Mathf::Abs(Quaternion::Dot(current, upright)) >= 0.99999f) {
        transform->SetRotation(upright);
        return;
    }
    transform->SetRotation(Quaternion::Slerp(current, upright, rate * platform::Time::SmoothDeltaTime()));
}

void JobBase::SetSpeedParameter(float speed) const { _citizen->SetSpeedParameter(speed); }

Vector3 JobBase::Node(int index) const { return _currentArea ? _currentArea->NodePosition(index) : Position(); }

int JobBase::NodeCount() const { return _currentArea ? static_cast<int>(_currentArea->_pNodes().size()) : 0; }

// Advances _nodeIndex on reaching a node, during the approach, the wait and the walk away alike.
// The head count rises once, the first time the end-of-queue node is reached, not when the place
// is reserved.
void JobBase::CountInWhenAtEndOfQueue() {
    if (!IsReached(Node(_nodeIndex))) return;
    if (_nodeIndex == _currentArea->_pNodeIndexEndOfQueue() && !_isReachedEndOfQueue) {
        _currentArea->_pCitizensInArea(_currentArea->_pCitizensInArea() + 1);
        _isReachedEndOfQueue = true;
    }
    ++_nodeIndex;
}

// Returns true only while this citizen stands at the front node and has not been served yet. It
// has to be called each frame, even after the job is complete, because WalkAway relies on it to
// advance _nodeIndex.
bool JobBase::StepInQueue(GameController& controller) {
    SetSpeedParameter(1.0f);
    CountInWhenAtEndOfQueue();
    const int front = _currentArea->_pNodeIndexFrontOfQueue();
    if (_isJobComplete || _myWaitNodeIndex != front || !IsReached(Node(front))) return false;
    // Only the one being served needs the time, at the area's level of this frame.
    _totalJobTime = controller.GetJobTimeForArea(_currentArea.Get(), false);
    return true;
}

// Moves the reservation up by one node when the next is free, claiming it before the citizen walks
// there. With the end of the queue at node 2 and node 3 free, node 2 is released and flagged free
// for newcomers, and node 3 is taken.
void JobBase::MoveUpTheQueue() {
    AreaBase& area = *_currentArea;
    if (_myWaitNodeIndex >= area._pNodeIndexFrontOfQueue() || !area.IsWaitNodeFree(_myWaitNodeIndex + 1)) return;
    area.FreeUsedWaitNode(_myWaitNodeIndex);
    if (_myWaitNodeIndex == area._pNodeIndexEndOfQueue()) area._pIsLastWaitNodeFree(true);
    ++_myWaitNodeIndex;
    area.AddUsedWaitNode(_myWaitNodeIndex);
    if (_myWaitNodeIndex == area._pNodeIndexEndOfQueue()) area._pIsLastWaitNodeFree(false);
}

// On reaching the held place, CountInWhenAtEndOfQueue raises _nodeIndex past it: holding node 4,
// the index becomes 5 and is set back to 4 here while the citizen stands. If the place moves up to
// 5 in the same frame, the index already matches and the citizen walks on.
void JobBase::StandOrWalk(bool isPastItsPlace) {
    if (!isPastItsPlace) {
        Walk(Node(_nodeIndex));
        return;
    }
    _nodeIndex = _myWaitNodeIndex;
    SetSpeedParameter(0.0f);
}

// Fails without changing anything when the last node is taken; otherwise the node and its flag are
// claimed together, so that the next citizen asking finds it taken.
bool JobBase::ReserveEndOfQueue() {
    if (!_currentArea->_pIsLastWaitNodeFree()) return false;
    _myWaitNodeIndex = _currentArea->_pNodeIndexEndOfQueue();
    _currentArea->AddUsedWaitNode(_myWaitNodeIndex);
    _currentArea->_pIsLastWaitNodeFree(false);
    return true;
}

// On false the exit job has already replaced this one, so the caller must do nothing more with it.
bool JobBase::TakeAreaOrExit(AreaBase* area) {
    _currentArea = area;
    if (area) return true;
    _citizen->ExitStation();
    return false;
}

void JobBase::WalkAway() {
    if (_nodeIndex >= NodeCount()) {
        OnFinish();
        return;
    }
    Walk(Node(_nodeIndex));
}

// ---- entering

void JobEnterStation::OnStart() {
    JobBase::OnStart();
    GameController* controller = Controller();
    if (controller) _currentArea = controller->_pAreaEntrance();
    if (_currentArea) _citizen->MoveTo(Node(0));
}

void JobEnterStation::OnUpdate() {
    if (!_currentArea) return;
    SetSpeedParameter(1.0f);
    const Vector3 target = Node(_nodeIndex);
    Walk(target);
    if (IsReached(target)) ++_nodeIndex;
    if (_nodeIndex >= NodeCount()) OnFinish();
}

// ---- buying a ticket

void JobGetTicket::OnStart() {
    JobBase::OnStart();
    GameController* controller = Controller();
    if (TakeAreaOrExit(controller ? controller->GetAreaTicketWindowOrMachine() : nullptr)) SetQueueIndex();
}

void JobGetTicket::SetQueueIndex() {
    if (ReserveEndOfQueue()) return;
    platform::Log::Warning("Area end node is taken.... leaving!");
    _currentArea.Reset();
    _citizen->ExitStation();
}

void JobGetTicket::OnUpdate() {
    GameController* controller = Controller();
    if (!_currentArea || !controller) return;
    AreaBase& area = *_currentArea;
    if (StepInQueue(*controller)) {
        const int front = area._pNodeIndexFrontOfQueue();
        if (_citizen->_pMood() != Mood::NEUTRAL) _citizen->ChangeMood(Mood::NEUTRAL);
        if (controller->HasTapsForArea(&area)) {
            _isFastTrackingTicketPurchase = true;
            ++StationStats::tapsUsed;
        }
        _jobTimer += platform::Time::DeltaTime();
        // While the tutorial forbids buying by waiting, only a tap serves: the wait starts over.
        const bool held = FtueController::IsGateClosed(&FtueModuleBase::_pIsJobBuyTicketDisabled);
        if (held) _jobTimer = 0.0f;
        if (_isFastTrackingTicketPurchase || (!held && _jobTimer >= _totalJobTime)) {
            // Releasing the front node lets the next citizen move up; _nodeIndex already points
            // past the front, so WalkAway below heads for the following node in this same frame.
            area.FreeUsedWaitNode(front);
            _jobTimer = 0.0f;
            _isJobComplete = true;
            if (CurrencyController* currency = CurrencyController::_pInstance())
                currency->AddMoney(controller->GetJobEarningsForArea(&area, false), &area);
            area._pCitizensInArea(area._pCitizensInArea() - 1);
            ++StationStats::ticketsSold;
        }
    }
    if (_isJobComplete) {
        WalkAway();
        return;
    }
    Update_MoodChange();
    if (UpdateAnger()) return;
    MoveUpTheQueue();
    StandOrWalk(_myWaitNodeIndex < _nodeIndex);
}

// Two timers in a row: the queue wait must pass first, then one roll is made per MOOD_CHANGE_TIME
// until the citizen is angry. Time spent holding the front place does not count.
void JobGetTicket::Update_MoodChange() {
    GameController* controller = Controller();
    if (_myWaitNodeIndex == _currentArea->_pNodeIndexFrontOfQueue() || !controller || !controller->_pGameData()) return;
    const GameData& data = *controller->_pGameData();
    _waitingInQueueTimer += platform::Time::DeltaTime();
    if (_waitingInQueueTimer < data._pAngryQueueWaitTime() || _citizen->_pMood() == Mood::ANGRY) return;
    _moodChangeTimer += platform::Time::DeltaTime();
    if (_moodChangeTimer < MOOD_CHANGE_TIME) return;
    // The probability is a percentage set against a random whole number from 0 up, so 100 succeeds
    // on each roll.
    if (data._pAngryQueueProb() >= static_cast<float>(platform::Random::Range(0, 100))) _citizen->ChangeMood(Mood::ANGRY);
    _moodChangeTimer = 0.0f;
}

bool JobGetTicket::UpdateAnger() {
    GameController* controller = Controller();
    if (_citizen->_pMood() != Mood::ANGRY || _hasDecidedToStayInQueueWhenAngry || !controller ||
        !controller->_pGameData())
        return false;
    _furiousTimer += platform::Time::DeltaTime();
    if (_furiousTimer < FURIOUS_TIME) return false;
    // Reached after FURIOUS_TIME of anger; the roll is made once, and a citizen who stays is not
    // asked again.
    if (controller->_pGameData()->_pLeaveQueueProb() < static_cast<float>(platform::Random::Range(0, 100))) {
        _hasDecidedToStayInQueueWhenAngry = true;
        return false;
    }
    AreaBase& area = *_currentArea;
    area.FreeUsedWaitNode(_myWaitNodeIndex);
    if (_myWaitNodeIndex == area._pNodeIndexEndOfQueue()) area._pIsLastWaitNodeFree(true);
    // Only a citizen who was counted in is counted out; one that gives up before reaching the
    // end-of-queue node never raised the count.
    if (_isReachedEndOfQueue) area._pCitizensInArea(area._pCitizensInArea() - 1);
    ++StationStats::angryLeavers;
    // Comes after the queue is tidied up because it replaces this job; the true result keeps
    // OnUpdate from going on with the queue.
    _citizen->LeaveQueue();
    return true;
}

// ---- passing a gate

void JobUseTicket::OnStart() {
    JobBase::OnStart();
    GameController* controller = Controller();
    platform::Transform* point = controller ? controller->_pTicketLineDecisionPoint() : nullptr;
    _destination = point ? point->Position() : Position();
}

// Runs at the decision point rather than at the start of the job, so the queues are compared as
// they are on arrival.
void JobUseTicket::SetArea() {
    GameController* controller = Controller();
    if (TakeAreaOrExit(controller ? controller->GetLineAreaWithShortestQueue() : nullptr)) SetQueueIndex();
}

void JobUseTicket::SetQueueIndex() {
    if (!ReserveEndOfQueue()) platform::Log::Warning("Area end node is taken.... bailing!");
}

void JobUseTicket::OnUpdate() {
    GameController* controller = Controller();
    if (!_hasSetLineArea) {
        SetSpeedParameter(1.0f);
        Walk(_destination);
        if (!IsReached(_destination)) return;
        _hasSetLineArea = true;
        SetArea();
        return;
    }
    if (!_currentArea || !controller) return;
    AreaBase& area = *_currentArea;
    if (StepInQueue(*controller)) {
        _isFastTrackingTicketGate = controller->HasTapsForArea(&area);
        if (_isFastTrackingTicketGate) ++StationStats::tapsUsed;
        _jobTimer += platform::Time::DeltaTime();
        // The timer goes on while the platform is full, so a citizen whose time is up passes in
        // the first frame with space.
        if ((_isFastTrackingTicketGate || _jobTimer >= _totalJobTime) && controller->IsSpaceOnPlatform()) PassGate();
    }
    if (_isJobComplete) {
        WalkAway();
        return;
    }
    MoveUpTheQueue();
    StandOrWalk(_myWaitNodeIndex < _nodeIndex && _nodeIndex >= area._pNodeIndexEndOfQueue());
}

void JobUseTicket::PassGate() {
    GameController* controller = Controller();
    AreaBase& area = *_currentArea;
    area.FreeUsedWaitNode(area._pNodeIndexFrontOfQueue());
    _isJobComplete = true;
    if (CurrencyController* currency = CurrencyController::_pInstance())
        currency->AddMoney(controller->GetJobEarningsForArea(&area, false), &area);
    if (auto* line = dynamic_cast<AreaLine*>(&area)) line->PlayGateAnimation();
    area._pCitizensInArea(area._pCitizensInArea() - 1);
    ++StationStats::gatesPassed;
    if (AreaPlatform* platformArea = controller->_pAreaPlatform()) {
        // The platform place is reserved here but used by the next job, so its index travels on
        // the citizen; with no free node it stays at -1 and JobWaitForTrain searches again.
        const int node = platformArea->GetNearestFreeWaitNodeIndex(Position(), 0);
        if (node >= 0) {
            platformArea->AddUsedWaitNode(node);
            _citizen->_pPlatformWaitNodeIndex(node);
        }
    }
    if (platform::Random::Value() < 0.5f && _citizen->_pMood() != Mood::HAPPY) _citizen->ChangeMood(Mood::HAPPY);
}

// ---- waiting on the platform

void JobWaitForTrain::OnStart() {
    JobBase::OnStart();
    GameController* controller = Controller();
    if (controller) _currentArea = controller->_pAreaPlatform();
    _myWaitNodeIndex = _citizen->_pPlatformWaitNodeIndex();
    _hasReservation = _myWaitNodeIndex >= 0;
    if (_hasReservation || !_currentArea) return;
    platform::Log::Warning("[JobWaitForTrain]  no train waiting nodes!");
    // Without a place of its own the citizen takes the nearest free one, else stands at node 0.
    _myWaitNodeIndex = _currentArea->GetNearestFreeWaitNodeIndex(Position(), 0);
    _hasReservation = _myWaitNodeIndex >= 0;
    if (_hasReservation)
        _currentArea->AddUsedWaitNode(_myWaitNodeIndex);
    else
        _myWaitNodeIndex = 0;
    _citizen->_pPlatformWaitNodeIndex(_hasReservation ? _myWaitNodeIndex : -1);
}

void JobWaitForTrain::OnUpdate() {
    GameController* controller = Controller();
    if (!controller) return;
    const Vector3 node = Node(_myWaitNodeIndex);
    const bool onNode = IsReached(node);
    SetSpeedParameter(onNode ? 0.0f : 1.0f);
    const Vector3 facing = onNode ? Vector3::Back() : node - Position();
    Train* train = controller->_pTrain();
    if (train && train->_pIsInStation()) {
        if (_hasReservation && _currentArea) _currentArea->FreeUsedWaitNode(_myWaitNodeIndex);
        _citizen->_pPlatformWaitNodeIndex(-1);
        OnFinish();
        return;
    }
    StepTowards(node);
    TurnToDirection(facing);
}

// ---- boarding

void JobBoardTrain::OnStart() {
    JobBase::OnStart();
    GameController* controller = Controller();
    if (controller) _currentArea = controller->_pAreaTrain();
    if (!_currentArea) return;
    // A search without a result gives a negative index, which max turns into node 0. The node is
    // only a target and is not reserved.
    _destination = Node(std::max(_currentArea->GetNearestFreeWaitNodeIndex(Position(), 0), 0));
}

void JobBoardTrain::OnUpdate() {
    if (!Controller() || !_currentArea) return;
    SetSpeedParameter(1.0f);
    if (IsReached(_destination)) {
        if (_isBoardingTrain) {
            OnFinish();
            return;
        }
        _isBoardingTrain = true;
        // The second leg runs 5 units along negative z from the node, for example from z = 12 to z
        // = 7. Only its end finishes the job.
        _destination = _destination + Vector3(0.0f, 0.0f, -5.0f);
    }
    Walk(_destination);
}

void JobBoardTrain::OnFinish() {
    GameController* controller = Controller();
    CurrencyController* currency = CurrencyController::_pInstance();
    if (currency && controller && controller->_pGameData()) {
        // Paid before the base call, because that starts the seat search and puts this job aside.
        currency->AddMoney(controller->_pGameData()->_pBoardTrainEarnings());
        ++StationStats::citizensBoarded;
    }
    JobBase::OnFinish();
}

// ---- finding a seat

void JobFindSeatOnTrain::OnStart() {
    JobBase::OnStart();
    _moveSpeed *= 0.25f;
    // Without a controller or a train area the target stays the citizen's own position, and the
    // first update finishes the job.
    _destination = Position();
    GameController* controller = Controller();
    if (!controller || !controller->_pAreaTrain()) return;
    _destination = controller->_pAreaTrain()->GetTrainRandomSeatingPosition(Position());
    if (Train* train = controller->_pTrain()) train->AddCitizen(_citizen);
}

void JobFindSeatOnTrain::OnUpdate() {
    SetSpeedParameter(0.25f);
    StepTowards(_destination);
    if (IsReached(_destination)) {
        // No later job will set the pace, so the zero has to be given here or the seated citizen
        // would go on walking on the spot.
        SetSpeedParameter(0.0f);
        OnFinish();
        return;
    }
    TurnTowards(_destination);
}

// ---- leaving

void JobLeaveQueue::OnStart() {
    JobBase::OnStart();
    _destination = Position() + _citizen->GetTransform()->Right() * 2.0f;
}

void JobLeaveQueue::OnUpdate() {
    SetSpeedParameter(1.0f);
    if (IsReached(_destination)) {
        _citizen->ExitStation();
        return;
    }
    Walk(_destination, true);
}

void JobExitStation::OnStart() {
    JobBase::OnStart();
    GameController* controller = Controller();
    if (controller) _currentArea = controller->_pAreaExit();
    if (!_currentArea) return;
    _destination = static_cast<AreaExit*>(_currentArea.Get())->GetInitExitPosition(Position());
}

void JobExitStation::OnUpdate() {
    if (!_currentArea) return;
    SetSpeedParameter(1.0f);
    // Two legs: first the position chosen by the exit area, then its last node. The flag keeps the
    // citizen on the second leg after it has left the first spot.
    if (!_isExiting && IsReached(_destination)) _isExiting = true;
    if (_isExiting) {
        _destination = Node(NodeCount() - 1);
        if (IsReached(_destination)) {
            OnFinish();
            return;
        }
    }
    if ((_destination - Position()).SqrMagnitude() > 0.0f) Walk(_destination, true);
}
