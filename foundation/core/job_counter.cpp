#include "foundation/core/job_counter.h"

#include <climits>
#include <utility>

namespace VexloEngine {

JobCounter::JobCounter(Action onBegin, Action onEnd) : _onBegin(std::move(onBegin)), _onEnd(std::move(onEnd)) {}

JobCounter::JobCounter(Action onEnd) : _onEnd(std::move(onEnd)) {}

void JobCounter::BeginJob(Action onEnd) {
    if (_count == 0) {
        _onNextEnd.clear();
        if (_onBegin) _onBegin();
    }
    if (onEnd) _onNextEnd.push_back(std::move(onEnd));
    if (_count < INT_MAX) ++_count;
}

void JobCounter::EndJob() {
    if (_count <= 0) return;
    if (--_count > 0) return;
    // The chain is taken first: an end action may begin the next batch, which starts a new chain.
    // The taken actions (and the copy of the end action) also keep alive whatever owns this
    // counter until they have run.
    std::vector<Action> chain = std::move(_onNextEnd);
    _onNextEnd.clear();
    Action onEnd = _onEnd;
    for (const Action& action : chain) action();
    if (onEnd) onEnd();
}

}  // namespace VexloEngine
