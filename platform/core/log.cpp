/*
 * Sends messages to standard error and to the message event. The shorthand calls go through Write,
 * which compares the type's severity with the stored level before printing. Level and listeners
 * share one function-local static, built on first use, so logging also works during static
 * initialisation; Reset puts both back to their starting state.
 */
#include "platform/core/log.h"

#include <cstdio>

#include "platform/core/object.h"

namespace platform {
namespace {

// Error, Assert and Exception share the top rank. At the default Warning level (1), a Log message
// (0) stays off stderr and those three (2) are printed.
int Severity(LogType type) {
    switch (type) {
        case LogType::Log: return 0;
        case LogType::Warning: return 1;
        default: return 2;
    }
}

const char* Label(LogType type) {
    switch (type) {
        case LogType::Log: return "info";
        case LogType::Warning: return "warning";
        case LogType::Assert: return "assert";
        case LogType::Exception: return "exception";
        default: return "error";
    }
}

struct LogState {
    Event<const std::string&, const std::string&, LogType> received;
    LogType stderrLevel = LogType::Warning;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view message, const Object* context) { Write(LogType::Log, message, context); }
void Log::Warning(std::string_view message, const Object* context) { Write(LogType::Warning, message, context); }
void Log::Error(std::string_view message, const Object* context) { Write(LogType::Error, message, context); }

void Log::Write(LogType type, std::string_view message, const Object* context) {
    std::string text(message);
    LogState& state = State();
    if (Severity(type) >= Severity(state.stderrLevel)) {
        if (context)
            std::fprintf(stderr, "[%s] %s (%s)\n", Label(type), text.c_str(), context->Name().c_str());
        else
            std::fprintf(stderr, "[%s] %s\n", Label(type), text.c_str());
    }
    static const std::string noStackTrace;
    // Raised outside the level check, so listeners also get the messages that stderr leaves out.
    state.received.Raise(text, noStackTrace, type);
}

Event<const std::string&, const std::string&, LogType>& Log::MessageReceived() { return State().received; }
void Log::SetStderrLevel(LogType minimum) { State().stderrLevel = minimum; }
LogType Log::StderrLevel() { return State().stderrLevel; }
void Log::Reset() {
    State().received.Clear();
    State().stderrLevel = LogType::Warning;
}

}  // namespace platform
