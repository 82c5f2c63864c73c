/*
 * Keeps recent log text in memory in two forms. LogBuffer packs entries into a ring of UTF-16
 * characters: LogInternal checks the size, evicts old entries, writes the new one and then
 * normalises the positions, and ForEachEntry reads them back for dumping or printing. LogData
 * fills pooled line objects and raises events as lines are added or reused. In both, new messages
 * push out the oldest when room runs out.
 */
#include "devtools/log/log_buffers.h"

#include "platform/core/time.h"
#include "platform/text/number_format.h"
#include "platform/text/utf.h"

namespace VexloEngine {

// The size is a power of two, which lets a mask replace the modulo: TEST gives 32 characters and
// the mask 31.
LogBuffer::LogBuffer(EBufferSize bufferSize, bool isShowTimeStamp)
    : _buffer(static_cast<size_t>(GetBufferSizeInChars(bufferSize)), LOG_TYPE_NULL),
      _idxModMask(GetBufferSizeInChars(bufferSize) - 1),
      _isShowTimeStamp(isShowTimeStamp) {
    Clear();
}

// Old characters stay in the buffer; the end mark at 0 is what stops a reader.
void LogBuffer::Clear() {
    _firstEntryPos = _nextEntryPos = 0;
    Put(0, LOG_TYPE_NULL);
}

int64_t LogBuffer::EntryLength(int64_t position) const {
    // High half first: a length of 70000 is stored as 1 and 4464.
    return (static_cast<int64_t>(At(position + 1)) << 16) | static_cast<int64_t>(At(position + 2));
}

void LogBuffer::EnsureSpace(int64_t total) {
    const int64_t length = static_cast<int64_t>(_buffer.size());
    // Whole entries are skipped, header included. With 28 characters stored in a 32-character ring
    // the next position is 31; adding "short" needs 9, and 40 exceeds 32, so the start moves to
    // 31. The caller guarantees that total fits an empty ring, which ends the loop.
    while (_nextEntryPos + total - _firstEntryPos > length) {
        const char16_t kind = At(_firstEntryPos);
        const bool isEntry = kind == LOG_TYPE_ERROR || kind == LOG_TYPE_MESSAGE || kind == LOG_TYPE_WARNING;
        _firstEntryPos += isEntry ? 3 + EntryLength(_firstEntryPos) : 1;
    }
}

void LogBuffer::FixPointers() {
    _firstEntryPos &= _idxModMask;
    _nextEntryPos &= _idxModMask;
    // Keeps the next position at or after the first, so their difference is the space in use: 31
    // and 39 mask to 31 and 7, and 7 becomes 39 again.
    if (_nextEntryPos < _firstEntryPos) _nextEntryPos += static_cast<int64_t>(_buffer.size());
}

void LogBuffer::LogInternal(char16_t kind, std::string_view message) {
    std::u16string text;
    if (_isShowTimeStamp) {
        text = TIME_STAMP_BEGIN;
        text += platform::text::Utf8ToUtf16(platform::text::ToString(platform::Time::RealtimeSinceStartup()));
        text += TIME_STAMP_END;
    }
    text += platform::text::Utf8ToUtf16(message);
    const int64_t length = static_cast<int64_t>(text.size());
    // The 4 covers the kind, two length characters and the end mark. Checking before EnsureSpace
    // means a message that is too long evicts nothing.
    if (length + 4 > static_cast<int64_t>(_buffer.size())) {
        platform::Log::Error(std::string(LOG_TAG) + "message too long");
        return;
    }
    EnsureSpace(length + 4);
    int64_t at = _nextEntryPos;
    Put(at++, kind);
    Put(at++, static_cast<char16_t>((length >> 16) & 0xFFFF));
    Put(at++, static_cast<char16_t>(length & 0xFFFF));
    for (const char16_t c : text) Put(at++, c);
    _nextEntryPos = at;
    // The next position stays on the mark, so the following entry overwrites it.
    Put(_nextEntryPos, LOG_TYPE_NULL);
    FixPointers();
}

void LogBuffer::ForEachEntry(const OnEntry& onMessage, const OnEntry& onWarning, const OnEntry& onError) const {
    std::u16string text;
    for (int64_t at = _firstEntryPos;;) {
        const char16_t kind = At(at);
        if (kind != LOG_TYPE_ERROR && kind != LOG_TYPE_MESSAGE && kind != LOG_TYPE_WARNING) return;
        const int64_t length = EntryLength(at);
        text.clear();
        for (int64_t i = 0; i < length; ++i) text += At(at + 3 + i);
        const OnEntry& handler = kind == LOG_TYPE_ERROR ? onError : kind == LOG_TYPE_WARNING ? onWarning : onMessage;
        if (handler) handler(platform::text::Utf16ToUtf8(text));
        at += 3 + length;
    }
}

void LogBuffer::DumpToEngineLog(std::string_view logPrefix, bool isClearLog) {
    const std::string prefix(logPrefix);
    ForEachEntry([&](const std::string& t) { platform::Log::Info(prefix + t); },
                 [&](const std::string& t) { platform::Log::Warning(prefix + t); },
                 [&](const std::string& t) { platform::Log::Error(prefix + t); });
    if (isClearLog) Clear();
}

std::string LogBuffer::ToString() const {
    std::string out;
    ForEachEntry([&](const std::string& t) { out += t + "\n"; }, [&](const std::string& t) { out += "WARN: " + t + "\n"; },
                 [&](const std::string& t) { out += "ERROR: " + t + "\n"; });
    return out;
}

// The pool holds raw pointers and _lineObjects owns the lines. It is declared before _lines, so it
// is ready when the factory runs and is destroyed after the pool.
LogData::LogData(int poolSize, int partMessageLength)
    : _lines(poolSize, [this] {
          _lineObjects.push_back(std::make_unique<Line>());
          return _lineObjects.back().get();
      }),
      _partMessageLength(partMessageLength) {}

const LogData::ILine* LogData::_pLastLine() const {
    const ILine* last = nullptr;
    for (Line* line : _lines.ActiveObjects()) last = line;
    return last;
}

void LogData::OnLog(const std::string& message, const std::string& stackTrace, platform::LogType logType) {
    if (_isLoggingPaused || (_lineFilter && !_lineFilter(message, stackTrace, logType))) return;
    Line* line = _lines.Allocate();
    if (!line) {
        _lines.FreeOldest(1);
        line = _lines.Allocate();
        if (!line) return;  // a pool of size 0 captures nothing
        // Raised before the fields are overwritten, so subscribers still read the old line's text.
        _onLineRemoved.Raise(*line);
    }
    line->_fullMessage = message;
    line->_stackTrace = stackTrace;
    line->_logType = logType;
    line->_partMessage = platform::text::Utf16Substring(message, 0, static_cast<size_t>(std::max(0, _partMessageLength)));
    _onLineAdded.Raise(*line);
}

// Subscribers hear of each line while it is still active and readable; only then is the pool
// emptied.
void LogData::Reset() {
    if (_onLineRemoved.HasSubscribers())
        for (Line* line : _lines.ActiveObjects()) _onLineRemoved.Raise(*line);
    _lines.FreeAll();
}

// The pointers lead to pooled lines, so a later OnLog can replace the text behind them.
std::vector<const LogData::ILine*> LogData::Lines() const {
    std::vector<const ILine*> lines;
    for (Line* line : _lines.ActiveObjects()) lines.push_back(line);
    return lines;
}

}  // namespace VexloEngine
