/*
 * Moves jobs through their states, one pass per Update. _jobs gives the order of the pass, and
 * _jobDataDict holds each job's state and the JobData it waits for. A job can start, update and
 * finish within one pass, so a job later in the list can follow its dependency in the same pass,
 * while an earlier one waits for the next. The all-finished event is raised when a pass brings the
 * count of unfinished jobs down to zero.
 */
#include "app/startup/job_manager.h"

#include <algorithm>

namespace VexloEngine {

// An empty list gives false. A dependency that is registered but not enabled is still NULL_ and so
// holds the job back.
bool JobManager::JobData::_pHasUnfinishedDependencies() const {
    return std::any_of(_dependencies.begin(), _dependencies.end(),
                       [](const std::shared_ptr<JobData>& dep) { return dep->_state != EJobState::FINISHED; });
}

JobManager::JobManager(IOwner* owner) : _owner(owner) {}

std::string JobManager::_pOwnerName() const { return _owner ? _owner->_pName() : std::string("[no owner]"); }

std::string JobManager::_pLogTag() const { return "[JobManager:" + _pOwnerName() + "] "; }

std::shared_ptr<JobManager::JobData> JobManager::FindJobData(const IJob* job) const {
    auto it = _jobDataDict.find(job);
    return it == _jobDataDict.end() ? nullptr : it->second;
}

void JobManager::RegisterJob(const std::shared_ptr<IJob>& job, bool enable) {
    if (!job) return;
    if (!_jobDataDict.contains(job.get())) {
        _jobs.push_back(job);
        _jobDataDict.emplace(job.get(), std::make_shared<JobData>());
    }
    if (enable) EnableJob(job.get());
}

// Works only from NULL_, so enabling a running or finished job again changes nothing. The count
// goes up at once: a job that finishes in its first pass takes it from 1 to 0, the drop UpdateJobs
// needs to raise the event.
void JobManager::EnableJob(IJob* job) {
    std::shared_ptr<JobData> data = FindJobData(job);
    if (!data || data->_state != EJobState::NULL_) return;
    data->_state = EJobState::WAITING_TO_START;
    ++_numUnfinishedJobs;
}

void JobManager::UnregisterJob(IJob* job) {
    std::shared_ptr<JobData> data = FindJobData(job);
    if (!data) return;
    // Without this, jobs waiting for the removed one would be held by a JobData that no pass
    // updates any more.
    RemoveDependency(*data);
    std::erase_if(_jobs, [&](const std::shared_ptr<IJob>& j) { return j.get() == job; });
    _jobDataDict.erase(job);
}

void JobManager::AddDependency(const std::shared_ptr<IJob>& job, const std::shared_ptr<IJob>& dep) {
    if (!job || !dep) return;
    std::shared_ptr<JobData> data = FindJobData(job.get());
    if (!data) return;
    // An unknown dep is registered but not enabled, so job waits until dep has been enabled and
    // has finished.
    if (!_jobDataDict.contains(dep.get())) RegisterJob(dep, false);
    std::shared_ptr<JobData> depData = FindJobData(dep.get());
    if (std::find(data->_dependencies.begin(), data->_dependencies.end(), depData) == data->_dependencies.end())
        data->_dependencies.push_back(depData);
}

void JobManager::RemoveDependency(IJob* job, IJob* dep) {
    std::shared_ptr<JobData> data = FindJobData(job);
    std::shared_ptr<JobData> depData = FindJobData(dep);
    if (!data || !depData) return;
    std::erase(data->_dependencies, depData);
}

void JobManager::RemoveDependency(const JobData& dep) {
    for (auto& [job, data] : _jobDataDict)
        std::erase_if(data->_dependencies, [&](const std::shared_ptr<JobData>& d) { return d.get() == &dep; });
}

void JobManager::Update() { UpdateJobs(); }

void JobManager::UpdateJobs() {
    const int32_t previous = _numUnfinishedJobs;
    int32_t unfinished = 0;
    // By index with the length read afresh: jobs registered during the pass are visited in it.
    for (std::size_t i = 0; i < _jobs.size(); ++i) {
        std::shared_ptr<IJob> job = _jobs[i];  // kept alive even if unregistered meanwhile
        std::shared_ptr<JobData> data = FindJobData(job.get());
        if (!data || data->_state == EJobState::FINISHED) continue;
        UpdateJob(*job, *data);
        if (data->_state != EJobState::FINISHED) ++unfinished;
    }
    // Stored before the event, so a handler asking _pHasAllJobsFinished gets true. A manager
    // without jobs goes from 0 to 0 and raises nothing.
    _numUnfinishedJobs = unfinished;
    if (previous > 0 && unfinished == 0) _onAllJobsFinished.Raise();
}

void JobManager::UpdateJob(IJob& job, JobData& data) {
    CheckStartJob(job, data);
    switch (data._state) {
        case EJobState::WAITING_TO_FINISH: CheckFinishJob(job, data); break;
        case EJobState::RUNNING:
            job.Update();
            if (job._pIsFinished()) CheckFinishJob(job, data);
            break;
        default: break;
    }
}

void JobManager::CheckStartJob(IJob& job, JobData& data) {
    if (_owner && !_owner->_pCanStartJobs()) return;
    if (!CanJobStart(data)) return;
    // Raised for each attempt: a job that refuses twice raises it three times, but _onJobStarted
    // once.
    _onJobStarting.Raise(&job);
    if (!job.Start()) return;
    data._state = EJobState::RUNNING;
    _onJobStarted.Raise(&job);
}

bool JobManager::CanJobStart(const JobData& data) {
    return data._state == EJobState::WAITING_TO_START && !data._pHasUnfinishedDependencies();
}

// Dependencies are checked again because one may be added after the job started. The job then
// rests in WAITING_TO_FINISH, gets no more updates and is tried again on later passes.
void JobManager::CheckFinishJob(IJob& job, JobData& data) {
    if (CanJobFinish(data)) {
        data._state = EJobState::FINISHED;
        _onJobFinished.Raise(&job);
    } else {
        data._state = EJobState::WAITING_TO_FINISH;
    }
}

bool JobManager::CanJobFinish(const JobData& data) {
    return (data._state == EJobState::RUNNING || data._state == EJobState::WAITING_TO_FINISH) &&
           !data._pHasUnfinishedDependencies();
}

}  // namespace VexloEngine
