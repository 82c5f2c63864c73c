#pragma once
#include <functional>
#include <memory>

#include "platform/core/object.h"
#include "platform/math/vector3.h"

class AreaBase;
class Citizen;
class GameController;

// One stage of a citizen's visit, owned by its citizen, started once and stepped every frame
// until it calls its finish callback; the citizen then starts the next stage of the chain.
class JobBase {
public:
    enum class EKind { ENTER_STATION, GET_TICKET, USE_TICKET, WAIT_FOR_TRAIN, BOARD_TRAIN, FIND_SEAT, LEAVE_QUEUE, EXIT_STATION };
    static constexpr float DESTINATION_MARGIN_SQRD = 0.35f;

    JobBase(Citizen* citizen, std::function<void()> onFinish) : _citizen(citizen), _OnFinish(std::move(onFinish)) {}
    virtual ~JobBase() = default;

    virtual EKind Kind() const = 0;
    virtual void OnStart();
    virtual void OnUpdate() = 0;
    virtual void OnFinish();

    int _pMyWaitNodeIndex() const { return _myWaitNodeIndex; }
    AreaBase* _pCurrentArea() const { return _currentArea.Get(); }

protected:
    static GameController* Controller();
    platform::Vector3 Position() const;
    bool IsReached(platform::Vector3 target) const;
    // A straight step of at most speed x frame time, landing exactly on the target.
    void StepTowards(platform::Vector3 target, bool plainFrameTime = false) const;
    // A turn about the vertical axis towards the target (nothing for a zero direction).
    void TurnTowards(platform::Vector3 target) const;
    void TurnToDirection(platform::Vector3 direction) const;
    void SetSpeedParameter(float speed) const;
    platform::Vector3 Node(int index) const;
    int NodeCount() const;
    void Walk(platform::Vector3 target, bool plainFrameTime = false) const {
        TurnTowards(target);
        StepTowards(target, plainFrameTime);
    }
    // Queue steps shared by the ticket and gate jobs.
    void CountInWhenAtEndOfQueue();
    // A frame in the current area's queue: walking pace, counting in, and the job time when at
    // the front. True when served now.
    bool StepInQueue(GameController& controller);
    void MoveUpTheQueue();
    // A citizen that walked past its place stands on it; else it walks on.
    void StandOrWalk(bool isPastItsPlace);
    bool ReserveEndOfQueue();
    // Works in the area; without one the citizen walks out. False then.
    bool TakeAreaOrExit(AreaBase* area);
    // Served: walks the way out and finishes past the last node.
    void WalkAway();

    Citizen* _citizen;
    std::function<void()> _OnFinish;
    platform::Ref<AreaBase> _currentArea;
    int _myWaitNodeIndex = 0;
    float _totalJobTime = 0.0f;
    int _nodeIndex = 0;
    bool _isJobComplete = false;
    bool _isReachedEndOfQueue = false;
    float _jobTimer = 0.0f;
    float _moveSpeed = 0.0f;
};

class JobEnterStation : public JobBase {
public:
    using JobBase::JobBase;
    EKind Kind() const override { return EKind::ENTER_STATION; }
    void OnStart() override;
    void OnUpdate() override;
};

// Queues at a window or machine, is served by time or a stored tap, and pays.
class JobGetTicket : public JobBase {
public:
    static constexpr float MOOD_CHANGE_TIME = 1.0f;
    static constexpr float FURIOUS_TIME = 2.0f;
    using JobBase::JobBase;
    EKind Kind() const override { return EKind::GET_TICKET; }
    void OnStart() override;
    void OnUpdate() override;
    void SetQueueIndex();
    void Update_MoodChange();

private:
    // True when the citizen left the queue.
    bool UpdateAnger();

    bool _isFastTrackingTicketPurchase = false;
    float _waitingInQueueTimer = 0.0f;
    float _moodChangeTimer = 0.0f;
    float _furiousTimer = 0.0f;
    bool _hasDecidedToStayInQueueWhenAngry = false;
};

// Walks to the decision point, queues at a line, passes the gate while the platform has room.
class JobUseTicket : public JobBase {
public:
    using JobBase::JobBase;
    EKind Kind() const override { return EKind::USE_TICKET; }
    void OnStart() override;
    void OnUpdate() override;
    void SetArea();
    void SetQueueIndex();

private:
    void PassGate();

    bool _isFastTrackingTicketGate = false;
    bool _hasSetLineArea = false;
    platform::Vector3 _destination;
};

class JobWaitForTrain : public JobBase {
public:
    using JobBase::JobBase;
    EKind Kind() const override { return EKind::WAIT_FOR_TRAIN; }
    void OnStart() override;
    void OnUpdate() override;

private:
    bool _hasReservation = false;
};

class JobBoardTrain : public JobBase {
public:
    using JobBase::JobBase;
    EKind Kind() const override { return EKind::BOARD_TRAIN; }
    void OnStart() override;
    void OnUpdate() override;
    void OnFinish() override;

private:
    platform::Vector3 _destination;
    bool _isBoardingTrain = false;
};

class JobFindSeatOnTrain : public JobBase {
public:
    using JobBase::JobBase;
    EKind Kind() const override { return EKind::FIND_SEAT; }
    void OnStart() override;
    void OnUpdate() override;

private:
    platform::Vector3 _destination;
};

class JobLeaveQueue : public JobBase {
public:
    using JobBase::JobBase;
    EKind Kind() const override { return EKind::LEAVE_QUEUE; }
    void OnStart() override;
    void OnUpdate() override;

private:
    platform::Vector3 _destination;
};

class JobExitStation : public JobBase {
public:
    using JobBase::JobBase;
    EKind Kind() const override { return EKind::EXIT_STATION; }
    void OnStart() override;
    void OnUpdate() override;

private:
    bool _isExiting = false;
    platform::Vector3 _destination;
};
