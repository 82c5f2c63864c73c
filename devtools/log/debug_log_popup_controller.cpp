/*
 * Takes log messages through two stages, hashing on a worker thread and then the popup, each with
 * one current record and a queue behind it. A supported message gets a pooled record that starts
 * hashing or waits its turn. UpdateGetHashCodeJob collects a finished hash, then drops, merges,
 * queues or shows the record and starts the next job. Closing the popup frees its record and moves
 * on to the next one that is not silenced. The worker touches only the shared job data, which the
 * main thread leaves alone until the job is complete.
 */
#include "devtools/log/debug_log_popup_controller.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "app/statics_reset.h"
#include "platform/core/instantiate.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/text/utf.h"

namespace VexloEngine::DebugTools {

namespace {

// The one worker thread: runs one scheduled job at a time. Its handle is complete until a job
// is scheduled and again once the job has run.
class HashWorker {
public:
    // The flag is set under the lock so that the worker cannot miss it between its test and its
    // wait. The lock is released before the join, since Run needs it to return. A job already
    // running is finished first; one not yet picked up is dropped.
    ~HashWorker() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        if (_thread.joinable()) _thread.join();
    }

    // Holds a single job and keeps only the pointer, so the caller must wait for completion before
    // scheduling again or changing the data. The thread is started by the first job.
    void Schedule(DebugLogPopupController::GetHashCodeJob* job) {
        {
            std::lock_guard lock(_mutex);
            _job = job;
            _completed = false;
            if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        }
        _wake.notify_one();
    }

    bool IsCompleted() {
        std::lock_guard lock(_mutex);
        return _completed;
    }

    void Complete() {
        std::unique_lock lock(_mutex);
        // Returns at once when nothing was ever scheduled, because the flag starts out true.
        _done.wait(lock, [this] { return _completed; });
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            // The condition also covers a notification sent before the new thread gets here, and
            // wake-ups without cause.
            _wake.wait(lock, [this] { return _stop || _job; });
            if (_stop) return;
            DebugLogPopupController::GetHashCodeJob* job = std::exchange(_job, nullptr);
            // The hash runs unlocked, so IsCompleted on the main thread does not have to wait for
            // it.
            lock.unlock();
            job->Execute();
            lock.lock();
            _completed = true;
            _done.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    DebugLogPopupController::GetHashCodeJob* _job = nullptr;
    bool _completed = true;
    bool _stop = false;
    std::thread _thread;
};

HashWorker& Worker() {
    static HashWorker worker;
    return worker;
}

bool IsSupported(platform::LogType type) {
    switch (type) {
        case platform::LogType::Error:
        case platform::LogType::Assert:
        case platform::LogType::Warning:
        case platform::LogType::Exception: return true;
        default: return false;
    }
}

}  // namespace

std::int32_t DebugLogPopupController::GetHashCodeJob::CalculateHashCode(std::span<const std::uint8_t> bytes) {
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes) h = (h ^ b) * 16777619u;
    // Arithmetic right shifts, as on the signed value; sums wrap at 32 bits.
    const auto shiftRight = [](std::uint32_t value, int bits) {
        // The sign bit is copied in from the left: 0x80000000 shifted by 7 gives 0xFF000000, where
        // an unsigned shift would give 0x01000000. A plain unsigned shift would change the hashes.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> bits);
    };
    h += h << 13;
    h ^= shiftRight(h, 7);
    h += h << 3;
    h ^= shiftRight(h, 17);
    h += h << 5;
    return static_cast<std::int32_t>(h);
}

std::vector<std::uint8_t> DebugLogPopupController::ToAsciiBytes(std::string_view text) {
    const std::u16string units = platform::text::Utf8ToUtf16(text);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(unit));
            continue;
        }
        bytes.push_back('?');
        // A surrogate pair is one code point.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            ++i;
    }
    return bytes;
}

DebugLogPopupController::Statics::Statics()
    : _logMessageJobPool(POOL_SIZE, [] { return std::make_shared<LogMessageJob>(); }) {}

DebugLogPopupController::Statics& DebugLogPopupController::State() {
    static Statics state;
    InstallResetHookOnce(_resetHookInstalled, ResetStatics);
    return state;
}

void DebugLogPopupController::CompleteRunningJob() { Worker().Complete(); }

void DebugLogPopupController::ResetStatics() {
    // The worker must be done with the job data before it is dropped.
    CompleteRunningJob();
    Statics& s = State();
    s._logMessageJobPool.FreeAll();
    s._logMessageJobQueueForHashCode.clear();
    s._logMessageJobQueueForPopup.clear();
    s._currLogMessageJobForHashCode.reset();
    s._currLogMessageJobForPopup.reset();
    s._getHashCodeJob = GetHashCodeJob{};
    s._silencedLogs.clear();
    s._silenceAllLogs = false;
    // The view must register again after this; until then ShowPopup frees the records it is given.
    _popup = nullptr;
}

// Does not set the view itself: the copy registers in DebugLogPopup::Awake.
void DebugLogPopupController::InitPopup() {
    const platform::SceneObject* prefab = platform::Resources::LoadTemplate(std::string(PREFAB_NAME));
    if (!prefab) return;
    if (platform::SceneObject* popup = platform::Instantiate(prefab)) platform::Scenes::DontDestroyOnLoad(popup);
}

void DebugLogPopupController::OnLogMessageReceived(const std::string& condition, const std::string& stackTrace,
                                                   platform::LogType type) {
    if (IsSupported(type)) OnSupportedLogMessageReceived(condition, stackTrace, type);
}

void DebugLogPopupController::OnSupportedLogMessageReceived(const std::string& condition,
                                                            const std::string& stackTrace, platform::LogType type) {
    Statics& s = State();
    if (s._silenceAllLogs) return;
    const Record record = s._logMessageJobPool.Allocate();
    // When the pool gives no record the message is dropped.
    if (!record) return;
    record->_condition = condition;
    record->_stackTrace = stackTrace;
    record->_logType = type;
    record->_logHash = 0;
    record->_count = 1;
    // Only one message is hashed at a time; later ones wait in order of arrival.
    if (s._currLogMessageJobForHashCode)
        s._logMessageJobQueueForHashCode.push_back(record);
    else
        BeginGetHashCodeJob(record);
}

void DebugLogPopupController::FailInternalOrder(std::string_view failure, const Record& record) {
    std::fprintf(stderr, "[DebugLogPopupController] %.*s\n", static_cast<int>(failure.size()), failure.data());
    State()._logMessageJobPool.Free(record);
}

void DebugLogPopupController::BeginGetHashCodeJob(const Record& record) {
    Statics& s = State();
    if (s._currLogMessageJobForHashCode) return FailInternalOrder("Last get hash code job not ended", record);
    // The worker reads the job data without a lock, so it may be rewritten only after the last job
    // is complete.
    if (!Worker().IsCompleted()) return FailInternalOrder("Last get hash code job not completed", record);
    s._currLogMessageJobForHashCode = record;
    // Our log gives no stack traces: a message without one is told apart by its own text.
    s._getHashCodeJob._bytesIn =
        ToAsciiBytes(record->_stackTrace.empty() ? record->_condition : record->_stackTrace);
    s._getHashCodeJob._hashCodeOut = {};
    Worker().Schedule(&s._getHashCodeJob);
}

// Needs a current record, which the caller has checked. The slot is emptied here, so the caller
// keeps its own reference to the record.
void DebugLogPopupController::EndCurrentGetHashCodeJob() {
    Statics& s = State();
    Worker().Complete();
    s._currLogMessageJobForHashCode->_logHash = s._getHashCodeJob._hashCodeOut[0];
    s._getHashCodeJob._bytesIn.clear();
    s._currLogMessageJobForHashCode.reset();
}

// The newest message bound for the popup: the back of the queue, else the one on show, else null.
DebugLogPopupController::Record DebugLogPopupController::_pLastLogMessageForPopup() {
    const Statics& s = State();
    return s._logMessageJobQueueForPopup.empty() ? s._currLogMessageJobForPopup : s._logMessageJobQueueForPopup.back();
}

void DebugLogPopupController::UpdateGetHashCodeJob() {
    Statics& s = State();
    if (s._currLogMessageJobForHashCode && Worker().IsCompleted()) {
        const Record record = s._currLogMessageJobForHashCode;
        EndCurrentGetHashCodeJob();
        if (s._silencedLogs.contains(record->_logHash)) {
            s._logMessageJobPool.Free(record);
        } else if (s._currLogMessageJobForPopup) {
            // Only the newest record is compared. While the first popup stays open, hashes A, A,
            // B, A give A with a count of 2, then B, then a separate A.
            const Record last = _pLastLogMessageForPopup();
            if (last->_logHash != record->_logHash) {
                s._logMessageJobQueueForPopup.push_back(record);
            } else {
                last->_count += record->_count;
                // A record still in the queue needs no call, since Show will be given its count
                // later.
                if (last == s._currLogMessageJobForPopup && _popup) _popup->UpdateLogCount(last->_count);
                s._logMessageJobPool.Free(record);
            }
        } else {
            ShowPopup(record);
        }
    }
    // Tested afresh, because a message logged while the popup was being shown may already have
    // started a job.
    if (!s._currLogMessageJobForHashCode && !s._logMessageJobQueueForHashCode.empty()) {
        const Record next = s._logMessageJobQueueForHashCode.front();
        s._logMessageJobQueueForHashCode.pop_front();
        BeginGetHashCodeJob(next);
    }
}

void DebugLogPopupController::ShowPopup(const Record& record) {
    Statics& s = State();
    if (!_popup) return s._logMessageJobPool.Free(record);
    if (s._currLogMessageJobForPopup) return FailInternalOrder("Last popup job not ended", record);
    if (_popup->_pIsShowing()) return FailInternalOrder("Last popup is still showing", record);
    // Set before Show, so that the result and closed callbacks find the record whenever the view
    // calls them.
    s._currLogMessageJobForPopup = record;
    _popup->Show(record->_condition, record->_stackTrace, record->_logType, record->_count, &OnPopupResult,
                 &OnPopupClosed);
}

// Runs before OnPopupClosed, while the record is still current and its hash can be read.
// DO_SHOWING_THIS stores nothing, so the same message can come up again.
void DebugLogPopupController::OnPopupResult(EPopupResult result) {
    Statics& s = State();
    if (!s._currLogMessageJobForPopup) return;
    if (result == EPopupResult::DONT_SHOWING_ANY) s._silenceAllLogs = true;
    if (result == EPopupResult::DONT_SHOWING_THIS) s._silencedLogs.insert(s._currLogMessageJobForPopup->_logHash);
}

void DebugLogPopupController::OnPopupClosed() {
    Statics& s = State();
    if (!s._currLogMessageJobForPopup) return;
    s._logMessageJobPool.Free(s._currLogMessageJobForPopup);
    // The slot must be empty before the next call, whose loop runs only while no record is
    // current.
    s._currLogMessageJobForPopup.reset();
    TryShowNextPopup();
}

void DebugLogPopupController::TryShowNextPopup() {
    Statics& s = State();
    // Silencing may have happened after a record was queued, so it is checked again here. With 7
    // and 9 waiting and 7 silenced, 7 is freed and 9 is shown, which ends the loop. Without a view
    // ShowPopup frees each record and the queue drains.
    while (!s._currLogMessageJobForPopup && !s._logMessageJobQueueForPopup.empty()) {
        const Record next = s._logMessageJobQueueForPopup.front();
        s._logMessageJobQueueForPopup.pop_front();
        if (s._silenceAllLogs || s._silencedLogs.contains(next->_logHash))
            s._logMessageJobPool.Free(next);
        else
            ShowPopup(next);
    }
}

}  // namespace VexloEngine::DebugTools
