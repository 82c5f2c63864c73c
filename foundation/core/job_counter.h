#pragma once
#include <functional>
#include <vector>

namespace VexloEngine {

// Counts nested or parallel asynchronous jobs: the begin action runs when a job begins while none
// is pending, and when the last pending job ends the end actions chained since then run once, in
// order, followed by the end action. Users begin one guard job before starting a batch and end
// it after the last one is started, so jobs that finish at once cannot end the batch early.
class JobCounter {
public:
    using Action = std::function<void()>;

    JobCounter(Action onBegin, Action onEnd);
    explicit JobCounter(Action onEnd);

    // onEnd (may be empty) runs once when the current batch ends.
    void BeginJob(Action onEnd = nullptr);
    // Ignored when no job is pending.
    void EndJob();
    bool _pHasJobs() const { return _count > 0; }

private:
    int _count = 0;
    Action _onBegin;
    Action _onEnd;
    std::vector<Action> _onNextEnd;
};

}  // namespace VexloEngine
