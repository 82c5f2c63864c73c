#pragma once
#include <string>
#include <string_view>

#include "platform/core/event.h"

namespace platform {

class Object;

enum class LogType { Error, Assert, Warning, Log, Exception };

// The engine log. Every message goes to the message callback and, at or above the stderr
// level, to standard error.
class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    // message, stack-trace text, kind
    static Event<const std::string&, const std::string&, LogType>& MessageReceived();

    // Messages less severe than this are not written to stderr (Log < Warning < Error).
    static void SetStderrLevel(LogType minimum);
    static LogType StderrLevel();

    static void Reset();
};

}  // namespace platform
