#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace VexloEngine {

// Mirrors every log message into "EngineLog.txt" in the data folder (made anew at every start,
// readable by this user only), flushed after every frame and at once after an exception, so a
// tester's log survives a crash. The file stops growing at 8 MiB.
class DebugLogSerializer : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[DebugLogSerializer] ";
    static constexpr std::string_view NEW_LINE = "\r\n";
    static constexpr long MAX_FILE_BYTES = 8L * 1024 * 1024;

    static const std::string& _sLogFilePath() { return _logFilePath; }
    static DebugLogSerializer* _pInstance() { return _instance.Get(); }

    void OnLog(const std::string& message, const std::string& stacktrace, platform::LogType type);
    void WriteToLogFile(std::string_view newMessage, std::string_view stackTrace);
    void FinaliseLog(std::string_view endOfFile);
    static void RegisterType();

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override { FinaliseLog("OnApplicationQuit"); }
    void OnDestroy() override;

private:
    void Flush();

    inline static std::string _logFilePath;
    inline static platform::Ref<DebugLogSerializer> _instance;
    std::FILE* _logFileStream = nullptr;
    long _bytesWritten = 0;
    bool _isFull = false;
    platform::ScopedSubscription _onLog;
};

}  // namespace VexloEngine
