#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/pools/object_pool.h"
#include "platform/core/event.h"
#include "platform/core/log.h"

namespace VexloEngine {

// A ring of UTF-16 characters holding the newest log entries that fit ("M", two length
// characters, the text; then an "N" end mark), dropping the oldest when full. The buffer is
// made once; positions wrap with a mask.
class LogBuffer {
public:
    enum class EBufferSize {
        ZERO = 0, TEST = 5, _1K = 10, _2K = 11, _4K = 12, _8K = 13, _16K = 14, _32K = 15, _64K = 16, _128K = 17,
        _256K = 18, _512K = 19, _1M = 20, _2M = 21, _4M = 22, _8M = 23, _16M = 24, _32M = 25, _64M = 26,
        _128M = 27, _256M = 28, _512M = 29
    };
    static constexpr std::string_view LOG_TAG = "[LogBuffer] ";
    static constexpr char16_t LOG_TYPE_NULL = u'N';
    static constexpr char16_t LOG_TYPE_MESSAGE = u'M';
    static constexpr char16_t LOG_TYPE_WARNING = u'W';
    static constexpr char16_t LOG_TYPE_ERROR = u'E';
    static constexpr std::u16string_view TIME_STAMP_BEGIN = u"@";
    static constexpr std::u16string_view TIME_STAMP_END = u": ";
    using OnEntry = std::function<void(const std::string& text)>;

    static int64_t GetBufferSizeInChars(EBufferSize size) { return int64_t{1} << (static_cast<int>(size) % 32); }

    LogBuffer(EBufferSize bufferSize, bool isShowTimeStamp);

    void Log(std::string_view message, const void* = nullptr) { LogInternal(LOG_TYPE_MESSAGE, message); }
    void LogWarning(std::string_view message, const void* = nullptr) { LogInternal(LOG_TYPE_WARNING, message); }
    void LogError(std::string_view message, const void* = nullptr) { LogInternal(LOG_TYPE_ERROR, message); }
    void Clear();
    void ForEachEntry(const OnEntry& onMessage, const OnEntry& onWarning, const OnEntry& onError) const;
    void DumpToEngineLog(std::string_view logPrefix, bool isClearLog);
    std::string ToString() const;

private:
    void LogInternal(char16_t kind, std::string_view message);
    char16_t At(int64_t position) const { return _buffer[static_cast<size_t>(position & _idxModMask)]; }
    void Put(int64_t position, char16_t c) { _buffer[static_cast<size_t>(position & _idxModMask)] = c; }
    int64_t EntryLength(int64_t position) const;
    void EnsureSpace(int64_t total);
    void FixPointers();

    std::vector<char16_t> _buffer;
    int64_t _idxModMask;
    bool _isShowTimeStamp;
    int64_t _firstEntryPos = 0;
    int64_t _nextEntryPos = 0;
};

// Captured log lines for a viewer: a fixed pool of lines (the oldest reused when full), a pause
// switch, a filter, and events as lines come and go. Capturing allocates no line objects.
class LogData {
public:
    static constexpr std::string_view LOG_TAG = "[LogData] ";
    class ILine {
    public:
        virtual ~ILine() = default;
        virtual const std::string& _pFullMessage() const = 0;
        virtual const std::string& _pStackTrace() const = 0;
        virtual platform::LogType _pLogType() const = 0;
        virtual const std::string& _pPartMessage() const = 0;
    };
    using DLineFilter = std::function<bool(const std::string& message, const std::string& stackTrace, platform::LogType type)>;

    LogData(int poolSize, int partMessageLength);

    bool _pIsLoggingPaused() const { return _isLoggingPaused; }
    void _pIsLoggingPaused(bool paused) { _isLoggingPaused = paused; }
    void _pLineFilter(DLineFilter filter) { _lineFilter = std::move(filter); }
    const ILine* _pLastLine() const;
    platform::Event<const ILine&>& _pOnLineAdded() { return _onLineAdded; }
    platform::Event<const ILine&>& _pOnLineRemoved() { return _onLineRemoved; }

    void OnLog(const std::string& message, const std::string& stackTrace, platform::LogType logType);
    void Reset();
    // Oldest first.
    std::vector<const ILine*> Lines() const;

private:
    // Each line carries its own node in the pool's lists.
    class Line : public ILine, public IObjectPoolFFItem<Line*> {
    public:
        Line() : _listNode(this) {}
        std::string _fullMessage, _stackTrace, _partMessage;
        platform::LogType _logType = platform::LogType::Log;
        LinkedListNode<Line*> _listNode;

        const std::string& _pFullMessage() const override { return _fullMessage; }
        const std::string& _pStackTrace() const override { return _stackTrace; }
        platform::LogType _pLogType() const override { return _logType; }
        const std::string& _pPartMessage() const override { return _partMessage; }
        LinkedListNode<Line*>* _pObjectPoolListNode() override { return &_listNode; }
    };
    std::vector<std::unique_ptr<Line>> _lineObjects;
    ObjectPoolFF<Line*> _lines;
    int _partMessageLength;
    bool _isLoggingPaused = false;
    DLineFilter _lineFilter;
    platform::Event<const ILine&> _onLineAdded;
    platform::Event<const ILine&> _onLineRemoved;
};

// A logger whose calls do nothing, for code that must be able to switch its logging off.
struct NoDebugLogger {
    static void Log(std::string_view, const void* = nullptr) {}
    static void LogWarning(std::string_view, const void* = nullptr) {}
    static void LogError(std::string_view, const void* = nullptr) {}
};

}  // namespace VexloEngine
