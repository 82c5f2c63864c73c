/*
 * Records log messages in memory, subscribing on construction and unsubscribing on destruction, so
 * that a test can compare what was logged with what it expects.
 */
#pragma once
// Helpers for the foundation tests (test files only).
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"

namespace VexloEngine::testing {

// Collects the log lines written while it lives.
class LogCapture {
public:
    struct Line {
        std::string message;
        platform::LogType type;
    };

    LogCapture()
        : _subscription(platform::Log::MessageReceived().Add(
              [this](const std::string& message, const std::string&, platform::LogType type) {
                  lines.push_back({message, type});
              })) {}
    ~LogCapture() { platform::Log::MessageReceived().Remove(_subscription); }
    // The subscribed callback holds this object's address, and the destructor removes that one
    // subscription, so a copy would share a subscription it did not make.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const Line& line : lines) messages.push_back(line.message);
        return messages;
    }

    std::vector<Line> lines;

private:
    platform::Subscription _subscription;
};

}  // namespace VexloEngine::testing
