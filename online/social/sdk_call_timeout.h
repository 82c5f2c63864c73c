#pragma once
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace VexloEngine {

// Gives an SDK call a limited time to answer. Guard wraps a completion: when no answer has come
// after `seconds` (real time), a warning is logged and the completion runs with the failure
// arguments; an answer after that is ignored. 0 seconds or less waits without limit.
class SdkCallTimeout {
public:
    template <typename... Args>
    static std::function<void(Args...)> Guard(std::string what, float seconds, std::function<void(Args...)> completion,
                                              std::tuple<Args...> failure) {
        auto done = std::make_shared<bool>(false);
        auto shared = std::make_shared<std::function<void(Args...)>>(std::move(completion));
        if (seconds > 0.0f)
            AddDeadline(seconds, [done, shared, failure = std::move(failure), what, seconds] {
                if (*done) return;
                *done = true;
                LogTimedOut(what, seconds);
                if (*shared) std::apply(*shared, failure);
            });
        return [done, shared, what = std::move(what)](Args... args) {
            if (*done) {
                LogLateAnswer(what);
                return;
            }
            *done = true;
            if (*shared) (*shared)(std::forward<Args>(args)...);
        };
    }

    // Deadlines not yet passed.
    static std::size_t PendingCount();

private:
    static void AddDeadline(float seconds, std::function<void()> onTimeout);
    static void LogTimedOut(const std::string& what, float seconds);
    static void LogLateAnswer(const std::string& what);
};

}  // namespace VexloEngine
