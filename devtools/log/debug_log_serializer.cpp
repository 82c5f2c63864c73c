/*
 * Copies engine log messages into one file through a stdio stream owned by the first live
 * instance. Awake opens the stream and then subscribes, so each later message runs through OnLog
 * into WriteToLogFile. A null stream means not opened or already closed, and every writing path
 * checks for it first. FinaliseLog closes the stream on quit or destruction, whichever comes
 * first.
 */
#include "devtools/log/debug_log_serializer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/application.h"
#include "platform/core/types.h"

namespace VexloEngine {

namespace {

// The second line of a stack trace, when it has one.
std::string_view StackLine(std::string_view stacktrace) {
    // For "first\nsecond\nthird" the breaks are at 5 and 12, so 6 characters from position 6 give
    // "second". Without a break the result is empty and no stack line is written.
    const size_t first = stacktrace.find('\n');
    if (first == std::string_view::npos) return {};
    const size_t second = stacktrace.find('\n', first + 1);
    return stacktrace.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

}  // namespace

void DebugLogSerializer::Awake() {
    // A second instance leaves before the open below, which would otherwise truncate the file in
    // use.
    if (_instance && _instance.Get() != this) {
        platform::Log::Info(std::string(LOG_TAG) + "Instance already exists");
        platform::Object::Destroy(this);
        return;
    }
    _instance = this;
    _logFilePath = platform::Application::PersistentDataPath() + "/EngineLog.txt";
    platform::Log::Info(std::string(LOG_TAG) + "Log file path: " + _logFilePath);
    const int fd = ::open(_logFilePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);  // an older file kept its mode
        // On success the stream takes over the descriptor and fclose releases it; on failure it
        // must be closed here.
        _logFileStream = ::fdopen(fd, "wb");
        if (!_logFileStream) ::close(fd);
    }
    if (!_logFileStream) platform::Log::Error(std::string(LOG_TAG) + "Awake: Failed to create " + _logFilePath);
    // Subscribing comes last, so the path message above is not mirrored.
    _onLog = platform::ScopedSubscription(
        platform::Log::MessageReceived(),
        [this](const std::string& message, const std::string& stack, platform::LogType type) { OnLog(message, stack, type); });
}

void DebugLogSerializer::OnLog(const std::string& message, const std::string& stacktrace, platform::LogType type) {
    WriteToLogFile(message, StackLine(stacktrace));
    if (type == platform::LogType::Exception && _logFileStream) {
        WriteToLogFile("Exception detected! Flushing log file!", {});
        Flush();
    }
}

void DebugLogSerializer::WriteToLogFile(std::string_view newMessage, std::string_view stackTrace) {
    if (!_logFileStream || _isFull) return;
    std::string record(newMessage);
    record += NEW_LINE;
    if (!stackTrace.empty()) {
        record += stackTrace;
        record += NEW_LINE;
    }
    record += NEW_LINE;
    // A record goes in whole or not at all. With 8388600 bytes written, "plain" and its two line
    // ends make 9 more, one over the limit, so only the notice is written. From then on even
    // shorter records are refused.
    if (_bytesWritten + static_cast<long>(record.size()) > MAX_FILE_BYTES) {
        static constexpr std::string_view kFull = "Log file size limit reached\r\n\r\n";
        std::fwrite(kFull.data(), 1, kFull.size(), _logFileStream);
        _isFull = true;
        return;
    }
    std::fwrite(record.data(), 1, record.size(), _logFileStream);
    _bytesWritten += static_cast<long>(record.size());
}

void DebugLogSerializer::Flush() {
    if (_logFileStream) std::fflush(_logFileStream);
}

void DebugLogSerializer::LateUpdate() { Flush(); }

void DebugLogSerializer::OnApplicationFocus(bool focused) {
    if (focused || !_logFileStream) return;
    WriteToLogFile("Application was paused!", {});
    Flush();
}

void DebugLogSerializer::FinaliseLog(std::string_view endOfFile) {
    if (!_logFileStream) return;
    // The closing record goes in even past the size limit.
    const std::string record = "External Message Handler destroyed [" + std::string(endOfFile) + "]\r\n\r\n";
    std::fwrite(record.data(), 1, record.size(), _logFileStream);
    // Closing also flushes. The null set next turns the second call, from OnDestroy after a quit,
    // into a no-op.
    std::fclose(_logFileStream);
    _logFileStream = nullptr;
}

void DebugLogSerializer::OnDestroy() {
    FinaliseLog("OnDestroy");
    _onLog.Reset();
    if (_instance.Get() == this) _instance = nullptr;
}

void DebugLogSerializer::RegisterType() {
    platform::Types::Class<DebugLogSerializer, platform::Behaviour>("VexloEngine.DebugLogSerializer");
}

}  // namespace VexloEngine
