#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/pools/object_pool.h"
#include "platform/core/log.h"

namespace VexloEngine::DebugTools {

// Puts every warning, error, assert and exception in front of the tester, one at a time in a
// popup; messages with the stack trace of one already waiting or shown only raise its count
// (without a stack trace, the message text stands in for it).
// Stack traces are hashed on one worker thread, one message at a time, so logging never waits.
// The application calls InitPopup at start, passes every log message to OnLogMessageReceived
// and calls UpdateGetHashCodeJob once a frame. Main thread only, but for the hash.
class DebugLogPopupController {
public:
    static constexpr int POOL_SIZE = 16;
    static constexpr std::string_view PREFAB_NAME = "DebugLogPopup";

    enum class EPopupResult : int { DO_SHOWING_THIS = 1, DONT_SHOWING_THIS = 2, DONT_SHOWING_ANY = 3 };
    using DOnPopupResult = std::function<void(EPopupResult)>;

    // One message on its way through hashing and the popup; pooled.
    struct LogMessageJob {
        std::string _condition;
        std::string _stackTrace;
        platform::LogType _logType = platform::LogType::Log;
        std::int32_t _logHash = 0;
        int _count = 0;
    };

    // The worker's data: the stack trace as 7-bit text in, its hash out.
    struct GetHashCodeJob {
        std::vector<std::uint8_t> _bytesIn;
        std::array<std::int32_t, 1> _hashCodeOut{};
        void Execute() { _hashCodeOut[0] = CalculateHashCode(_bytesIn); }
        // 32-bit FNV-1a, then a shift-and-add mix.
        static std::int32_t CalculateHashCode(std::span<const std::uint8_t> bytes);
    };

    // The view.
    class IPopup {
    public:
        virtual ~IPopup() = default;
        virtual bool _pIsShowing() const = 0;
        virtual void Show(const std::string& condition, const std::string& stackTrace, platform::LogType logType,
                          int logCount, DOnPopupResult onResult, std::function<void()> onClosed) = 0;
        virtual void UpdateLogCount(int logCount) = 0;
    };

    // Makes one persistent copy of the popup template, when the resources have it.
    static void InitPopup();
    static void OnLogMessageReceived(const std::string& condition, const std::string& stackTrace,
                                     platform::LogType type);
    static void UpdateGetHashCodeJob();

    static IPopup* _pPopup() { return _popup; }
    static void _pPopup(IPopup* popup) { _popup = popup; }

    // UTF-8 as the 7-bit bytes the hash reads: each other code point one '?'.
    static std::vector<std::uint8_t> ToAsciiBytes(std::string_view text);
    // Records free in the pool.
    static int _pFreeRecordCount() { return State()._logMessageJobPool.FreeCount(); }
    // Waits for a running hash (the runtime's reset, and tests that need the answer now).
    static void CompleteRunningJob();

private:
    using Record = std::shared_ptr<LogMessageJob>;

    struct Statics {
        Statics();
        ObjectPool<Record> _logMessageJobPool;
        std::deque<Record> _logMessageJobQueueForHashCode;
        std::deque<Record> _logMessageJobQueueForPopup;
        Record _currLogMessageJobForHashCode;
        Record _currLogMessageJobForPopup;
        GetHashCodeJob _getHashCodeJob;
        std::unordered_set<std::int32_t> _silencedLogs;
        bool _silenceAllLogs = false;
    };
    static Statics& State();
    static void ResetStatics();

    static void OnSupportedLogMessageReceived(const std::string& condition, const std::string& stackTrace,
                                              platform::LogType type);
    static void BeginGetHashCodeJob(const Record& record);
    static void EndCurrentGetHashCodeJob();
    static void ShowPopup(const Record& record);
    static void OnPopupResult(EPopupResult result);
    static void OnPopupClosed();
    static void TryShowNextPopup();
    static Record _pLastLogMessageForPopup();
    // Broken internal order: said on standard error (a log message would come back through the
    // log hook) and the record goes back to the pool.
    static void FailInternalOrder(std::string_view failure, const Record& record);

    inline static IPopup* _popup = nullptr;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine::DebugTools
