/*
 * Keeps one list of real-time deadlines and checks it in the animate phase of each frame. Guard
 * adds an entry for a positive limit and shares a flag between that entry and the wrapper it
 * returns, so whichever comes first runs the completion. An early answer does not remove its
 * entry, which stays until due and then does nothing.
 */
#include "online/social/sdk_call_timeout.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

namespace {

struct Deadline {
    double dueTime = 0.0;
    std::function<void()> onTimeout;
};

std::vector<Deadline>& Deadlines() {
    static std::vector<Deadline> deadlines;
    return deadlines;
}

void RunPassedDeadlines() {
    const double now = platform::Time::RealtimeSinceStartupAsDouble();
    std::vector<Deadline> passed;
    std::vector<Deadline>& deadlines = Deadlines();
    for (auto it = deadlines.begin(); it != deadlines.end();) {
        if (it->dueTime <= now) {
            // Passed entries are moved out before any callback runs, since a callback may add a
            // deadline and so invalidate iterators into the list.
            passed.push_back(std::move(*it));
            it = deadlines.erase(it);
        } else {
            ++it;
        }
    }
    for (Deadline& deadline : passed) deadline.onTimeout();
}

}  // namespace

void SdkCallTimeout::AddDeadline(float seconds, std::function<void()> onTimeout) {
    // The hooks are installed once, on first use; a reset empties the list but leaves this flag
    // set.
    static bool installed = false;
    if (!installed) {
        installed = true;
        platform::Runtime::AddFrameHook(platform::FramePhase::Animate, &RunPassedDeadlines);
        platform::Runtime::AddResetHook([] { Deadlines().clear(); });
    }
    Deadlines().push_back({platform::Time::RealtimeSinceStartupAsDouble() + seconds, std::move(onTimeout)});
}

// Calls already answered still count until their time is up: one with a 10 second limit answered
// after 1 second counts for the other 9.
std::size_t SdkCallTimeout::PendingCount() { return Deadlines().size(); }

void SdkCallTimeout::LogTimedOut(const std::string& what, float seconds) {
    platform::Log::Warning(what + ": no answer from the SDK after " + platform::text::ToString(seconds) +
                           " seconds; giving up");
}

void SdkCallTimeout::LogLateAnswer(const std::string& what) {
    platform::Log::Info(what + ": the SDK answered after giving up; the answer is ignored");
}

}  // namespace VexloEngine
