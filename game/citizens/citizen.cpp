/*
 * Runs a station visitor as a chain of jobs, one at a time. Initialise resets the mood, the model
 * and the platform place and starts the first job; each frame Update lets the current job step,
 * and when that job reports its end, OnJobFinish picks the successor. A job can therefore replace
 * itself from inside its own method, which is why old jobs are parked in _replacedJobs and
 * destroyed after the step. The animator speed is likewise written after the step.
 */
#include "game/citizens/citizen.h"

#include "app/statics_reset.h"
#include "game/citizens/citizens_controller.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"

using Kind = JobBase::EKind;

namespace {
float DrawIdleSwitchTime() { return platform::Random::Range(2.0f, 5.0f); }
}  // namespace

void Citizen::Awake() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _randomAnimationSwitchTime = DrawIdleSwitchTime();
}

void Citizen::Initialise() {
    ChangeMood(eMood::NEUTRAL);
    if (_citizenModels.empty()) {
        if (!_hasLoggedNoModels)
            platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "Initialise: the citizen has no models to show");
        _hasLoggedNoModels = true;
    } else {
        const int shown = platform::Random::Range(0, static_cast<int>(_citizenModels.size()));
        for (int i = 0; i < static_cast<int>(_citizenModels.size()); ++i)
            if (_citizenModels[i]) _citizenModels[i]->SetActive(i == shown);
        _animator = _citizenModels[shown] ? _citizenModels[shown]->GetComponent<platform::Animator>() : nullptr;
    }
    // Walking citizens stand at the scene root, where reading and setting their place is cheap;
    // the pool takes them back into its container.
    GetTransform()->SetParent(nullptr);
    GetTransform()->SetRotation(platform::Quaternion::Euler(0.0f, -90.0f, 0.0f));
    // The animator of the model now shown may not have this citizen's speed; -1 matches no real
    // pace, so the first one set is sent, while a negative frame speed sends nothing.
    _speedParameter = -1.0f;
    _frameSpeed = -1.0f;
    _position = GetTransform()->Position();
    // A pooled citizen would otherwise keep the platform place of its last visit.
    _platformWaitNodeIndex = -1;
    StartJob<JobEnterStation>();
}

void Citizen::ChangeMood(eMood mood) {
    _mood = mood;
    ResetMoodIcons();
    // NEUTRAL also maps to 1 here, but the next line returns before showing it, and the icons were
    // hidden just above.
    const std::size_t icon = mood == eMood::ANGRY ? 0 : 1;
    if (mood == eMood::NEUTRAL || icon >= _moodIcons.size()) return;
    if (_moodCanvas) _moodCanvas->SetActive(true);
    if (_moodIcons[icon]) _moodIcons[icon]->SetActive(true);
}

void Citizen::ResetMoodIcons() {
    if (_moodCanvas) _moodCanvas->SetActive(false);
    for (const auto& icon : _moodIcons)
        if (icon) icon->SetActive(false);
}

void Citizen::ExitStation() {
    ChangeMood(eMood::ANGRY);
    StartJob<JobExitStation>();
}

void Citizen::LeaveQueue() { StartJob<JobLeaveQueue>(); }

template <typename Job>
void Citizen::StartJob() {
    // The old job may be the caller of this function, so it is kept alive here; destroying it now
    // would free the object whose method is still running.
    if (_currentJob) _replacedJobs.push_back(std::move(_currentJob));
    _currentJob = std::make_unique<Job>(this, [this] { OnJobFinish(); });
    _currentJob->OnStart();
}

void Citizen::OnJobFinish() {
    if (!_currentJob) return;
    switch (_currentJob->Kind()) {
        case Kind::ENTER_STATION: StartJob<JobGetTicket>(); break;
        case Kind::GET_TICKET: StartJob<JobUseTicket>(); break;
        case Kind::USE_TICKET: StartJob<JobWaitForTrain>(); break;
        case Kind::WAIT_FOR_TRAIN: StartJob<JobBoardTrain>(); break;
        case Kind::BOARD_TRAIN: StartJob<JobFindSeatOnTrain>(); break;
        // A seated citizen has no further job: _currentJob stays null and Update skips the job
        // step.
        case Kind::FIND_SEAT: _replacedJobs.push_back(std::move(_currentJob)); break;
        case Kind::EXIT_STATION:
            _replacedJobs.push_back(std::move(_currentJob));
            if (CitizensController* controller = CitizensController::_pInstance()) controller->ReturnCitizenToPool(this);
            break;
        // JobLeaveQueue goes on to ExitStation itself, without reporting an end here.
        case Kind::LEAVE_QUEUE: break;
    }
}

void Citizen::MoveTo(platform::Vector3 position) {
    _position = position;
    GetTransform()->SetPosition(position);
}

void Citizen::ApplySpeedParameter() {
    static const int kSpeedHash = platform::Animator::StringToHash("Speed_f");
    if (_frameSpeed == _speedParameter || _frameSpeed < 0.0f || !_animator) return;
    _speedParameter = _frameSpeed;
    _animator->SetFloat(kSpeedHash, _frameSpeed);
}

void Citizen::Update() {
    _position = GetTransform()->Position();
    if (_currentJob) {
        _inJobStep = true;
        _currentJob->OnUpdate();
        _inJobStep = false;
    }
    _replacedJobs.clear();
    ApplySpeedParameter();
    const platform::Vector3 position = _position;
    if (position == _previousPosition) {
        // Standing time adds up across separate stops, since walking does not reset the timer;
        // after 2 to 5 seconds one of two idle gestures is triggered and a new wait is drawn.
        _animationIdleSwitchTimer += platform::Time::DeltaTime();
        if (_animationIdleSwitchTimer >= _randomAnimationSwitchTime) {
            _animationIdleSwitchTimer = 0.0f;
            _randomAnimationSwitchTime = DrawIdleSwitchTime();
            if (_animator) _animator->SetTrigger(platform::Random::Value() < 0.5f ? "CheckTime_t" : "WipeMouth_t");
        }
    }
    _previousPosition = position;
}

void Citizen::OnDisable() {
    // The exit job's own step returns the citizen to the pool: that job is still running.
    if (_currentJob) _replacedJobs.push_back(std::move(_currentJob));
    // During a step the parked job may still be executing, and Update clears the list once it
    // returns; outside a step no job is running and the list can go at once.
    if (!_inJobStep) _replacedJobs.clear();
}

void Citizen::RegisterType() {
    platform::Types::Enum<eMood>("Citizen+eMood");
    platform::Types::Class<Citizen, platform::Behaviour>("Citizen")
        .Field("_citizenModels", &Citizen::_citizenModels)
        .Field("_moodIcons", &Citizen::_moodIcons)
        .Field("_moodCanvas", &Citizen::_moodCanvas);
}
