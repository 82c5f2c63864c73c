#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/event.h"

namespace VexloEngine {

// A dependency-ordered scheduler of jobs, advanced by its owner once per frame. A job starts when
// it is enabled and all its dependencies have finished, and counts as finished only when its own
// work is done and all its dependencies have finished. It writes nothing to the log.
class JobManager {
public:
    static constexpr std::string_view LOG_TAG = "[JobManager] ";

    // NULL is a macro in C++, so the "registered, not enabled" state is NULL_.
    enum class EJobState : int32_t { NULL_ = 0, WAITING_TO_START = 1, RUNNING = 2, WAITING_TO_FINISH = 3, FINISHED = 4 };

    class IJob {
    public:
        virtual ~IJob() = default;
        virtual std::string _pName() const = 0;
        // True when the job accepted the start; false asks again on the next pass.
        virtual bool Start() = 0;
        virtual void Update() = 0;
        virtual bool _pIsFinished() const = 0;
    };

    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual std::string _pName() const = 0;
        virtual bool _pCanStartJobs() const = 0;
    };

    class JobData {
    public:
        EJobState _state = EJobState::NULL_;
        std::vector<std::shared_ptr<JobData>> _dependencies;
        bool _pHasUnfinishedDependencies() const;
    };

    // The owner may be absent; it must outlive the manager.
    explicit JobManager(IOwner* owner = nullptr);

    std::string _pOwnerName() const;
    std::string _pLogTag() const;
    bool _pHasAllJobsFinished() const { return _numUnfinishedJobs == 0; }

    platform::Event<IJob*>& _pOnJobStarting() { return _onJobStarting; }
    platform::Event<IJob*>& _pOnJobStarted() { return _onJobStarted; }
    platform::Event<IJob*>& _pOnJobFinished() { return _onJobFinished; }
    platform::Event<>& _pOnAllJobsFinished() { return _onAllJobsFinished; }

    // Jobs are held until unregistered; identity is the object itself.
    void RegisterJob(const std::shared_ptr<IJob>& job, bool enable);
    void EnableJob(IJob* job);
    void UnregisterJob(IJob* job);
    void AddDependency(const std::shared_ptr<IJob>& job, const std::shared_ptr<IJob>& dep);
    void RemoveDependency(IJob* job, IJob* dep);
    // One pass over every job, in registration order.
    void Update();

private:
    std::shared_ptr<JobData> FindJobData(const IJob* job) const;
    void UpdateJobs();
    void UpdateJob(IJob& job, JobData& data);
    void CheckStartJob(IJob& job, JobData& data);
    static bool CanJobStart(const JobData& data);
    void CheckFinishJob(IJob& job, JobData& data);
    static bool CanJobFinish(const JobData& data);
    // Takes dep out of the dependency list of every registered job.
    void RemoveDependency(const JobData& dep);

    IOwner* _owner;
    std::vector<std::shared_ptr<IJob>> _jobs;
    std::unordered_map<const IJob*, std::shared_ptr<JobData>> _jobDataDict;
    platform::Event<IJob*> _onJobStarting;
    platform::Event<IJob*> _onJobStarted;
    platform::Event<IJob*> _onJobFinished;
    platform::Event<> _onAllJobsFinished;
    int32_t _numUnfinishedJobs = 0;
};

}  // namespace VexloEngine
