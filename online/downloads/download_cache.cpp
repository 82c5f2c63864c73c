// The cache side of DownloadRequest: the body and header files a remote download leaves behind,
// reading a copy's header file back, and the freshness that decides whether a copy is taken.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/io/file_helper.h"
#include "online/downloads/download_request.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/data/json_reader.h"
#include "platform/data/json_writer.h"
#include "platform/net/web_request.h"
#include "platform/text/ascii.h"
#include "platform/text/number_parse.h"

namespace VexloEngine {

namespace {

using platform::text::DateTime;
using platform::text::TimeSpan;

// Ticks are tenths of a microsecond counted from the start of year 1; this is the count at the
// Unix epoch, added to turn a system clock time into a DateTime.
constexpr std::int64_t kUnixEpochTicks = 621355968000000000;

// The modification time of a file in UTC; none when it cannot be read.
std::optional<DateTime> ModificationTimeUtc(const std::string& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    const auto sinceEpoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
    // One second after the epoch is 1,000,000 microseconds, hence 10,000,000 ticks on top of the
    // epoch's count.
    const std::int64_t ticks =
        kUnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count() * 10;
    // A file time outside the range of DateTime counts as unreadable, so the caller falls back to
    // the current time.
    if (ticks < 0 || ticks > DateTime::MaxTicks) return std::nullopt;
    return DateTime(ticks, platform::text::DateTimeKind::Utc);
}

// Lets the JSON writer quote and escape the text, so that a header value containing quotes still
// reads back as one string.
std::string JsonString(std::string_view text) {
    platform::data::JsonWriter writer;
    writer.Write(text);
    return writer.Text();
}

// The members of a JSON object of texts; none for anything else.
std::optional<std::vector<std::pair<std::string, std::string>>> ReadTextMembers(std::string_view text) {
    platform::data::JsonReader reader(text);
    if (!reader.Read() || reader.Token() != platform::data::JsonToken::ObjectStart) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> members;
    while (reader.Read()) {
        if (reader.Token() == platform::data::JsonToken::ObjectEnd) {
            // Anything after the closing brace, or a reader error, rejects the whole text, not
            // just the surplus.
            if (reader.Read() || reader.HasError()) return std::nullopt;
            return members;
        }
        if (reader.Token() != platform::data::JsonToken::PropertyName) return std::nullopt;
        std::string name(reader.StringValue());
        // A number, a nested object or any other value that is not text makes the result none;
        // members read before it are dropped too.
        if (!reader.Read() || reader.Token() != platform::data::JsonToken::String) return std::nullopt;
        members.emplace_back(std::move(name), std::string(reader.StringValue()));
    }
    // The input ended or broke before the closing brace.
    return std::nullopt;
}

}  // namespace

void DownloadRequest::processResponseHeaders(const platform::WebRequest& request) {
    // Headers of an earlier attempt or another source must not decide the freshness of this
    // answer.
    _responseHeaders.clear();
    // The first of duplicate names wins; local files have no headers.
    for (const auto& [name, value] : request.ResponseHeaders()) _responseHeaders.emplace(name, value);
}

// The files of one answer, written on a thread of their own.
struct DownloadRequest::CacheWrite {
    // The work carries all that the writing thread needs, so that thread never touches the
    // request, which may be gone before the write ends.
    std::string folder;
    std::optional<std::pair<std::string, std::string>> headerFile;  // path and text
    std::optional<std::string> bodyPath;
    // Shared ownership keeps the bytes alive when the web request is dropped during the write.
    std::shared_ptr<const std::vector<std::uint8_t>> body;
    std::string bodyWhat;
    // Set before done: log lines for the main thread, and whether everything was written.
    std::vector<std::string> errors;
    // Plain log lines, subject to the request's debug flags; those in errors are logged as errors
    // regardless.
    std::vector<std::string> notes;
    bool written = false;
    // Guards the plain fields above: the writer stores it last with release order, and the main
    // thread reads them only after seeing it true with acquire order.
    std::atomic<bool> done{false};
};

namespace {

// One write at a time, so that the header file and the body of one answer are never mixed with
// those of another answer to the same URL. Never destroyed: a write may outlast the statics.
std::mutex& CacheWriteLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Written beside the copy and renamed over it, so a reader never sees half a file.
bool WriteCacheFile(const std::string& path, std::string_view bytes, const std::string& what,
                    std::vector<std::string>& errors) {
    std::error_code error;
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed before the check, because buffered bytes may fail to reach the disk only at this
        // point.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            errors.push_back(what + "Error [could not write " + temporary + "]");
            return false;
        }
    }
    // Replaces an earlier copy in one step; until then the old file stays readable under its name.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A separate error code, so that the cleanup does not overwrite the rename error reported
        // below.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        errors.push_back(what + "Error [" + error.message() + "]");
        return false;
    }
    return true;
}

}  // namespace

// Runs on the detached thread, or on the caller's thread when none can be started. It reports only
// through the work object, because logging and finishing the request belong to the main thread.
void DownloadRequest::runCacheWrite(CacheWrite& work) {
    {
        std::lock_guard hold(CacheWriteLock());
        std::error_code error;
        bool ok = true;
        // A failed check counts as a missing folder; the attempt to create it then decides whether
        // the write can go on.
        if (!std::filesystem::is_directory(work.folder, error)) {
            work.notes.push_back("Directory [" + work.folder + "] did not exist, attempting to Create.");
            std::filesystem::create_directories(work.folder, error);
            if (error) {
                work.errors.push_back("Failed to Create directory, EXEPTION: " + error.message());
                ok = false;
            }
        }
        // The header file first: a body is never left beside the headers of another answer.
        if (ok && work.headerFile)
            ok = WriteCacheFile(work.headerFile->first, work.headerFile->second, "Failed to write header info to file! ",
                                work.errors);
        // Reached with ok false when the folder or the header file failed, so the body is then not
        // written at all.
        if (ok && work.bodyPath)
            ok = WriteCacheFile(
                *work.bodyPath,
                std::string_view(reinterpret_cast<const char*>(work.body->data()), work.body->size()), work.bodyWhat,
                work.errors);
        work.written = ok;
        // Gives up this hold on the bytes now rather than when the main thread next looks at the
        // result.
        work.body.reset();
    }
    // Must stay the last step: from here on the main thread may read the lines and the result.
    work.done.store(true, std::memory_order_release);
}

namespace {

// Whether the Cache-Control value forbids keeping the answer.
bool IsNoStore(std::string_view directives) {
    // Cuts the value at commas and compares whole trimmed pieces: "private, No-Store" gives
    // "private" and "No-Store", and the second matches. The last piece has no comma, so its end is
    // the size of the text and the next start lies past it, which ends the loop.
    for (std::size_t start = 0; start <= directives.size();) {
        const std::size_t end = std::min(directives.find(',', start), directives.size());
        if (platform::text::EqualsIgnoreCase(platform::text::TrimAsciiWhitespace(directives.substr(start, end - start)),
                                             "no-store"))
            return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string DownloadRequest::headerInfoText() const {
    // Only what freshness needs is kept: no cookies or other headers on disk.
    std::string text = "{";
    bool first = true;
    for (std::string_view key : {DATE_KEY, CACHE_CONTROL_KEY}) {
        const auto header = _responseHeaders.find(std::string(key));
        // A header the server did not send is left out. With neither present the text is an object
        // without members, which ReadTextMembers() still accepts.
        if (header == _responseHeaders.end()) continue;
        if (!first) text += ',';
        first = false;
        text += std::string(NEW_LINE) + TAB + JsonString(header->first) + ':' + JsonString(header->second);
    }
    text += std::string(NEW_LINE) + "}";
    return text;
}

// Returns true when a write was started and updateCacheWrite() will end the request, false when
// there is nothing to write and accept() must finish at once.
bool DownloadRequest::startCacheWrite() {
    if (const auto cacheControl = _responseHeaders.find(std::string(CACHE_CONTROL_KEY));
        cacheControl != _responseHeaders.end() && IsNoStore(cacheControl->second)) {
        Log("The answer may not be stored; nothing is written");
        return false;
    }
    if (!doCacheDownload && !doCacheHeaderInfo) return false;
    // Held by both the request and the thread, so either may let go first.
    auto work = std::make_shared<CacheWrite>();
    work->folder = _dataPath;
    if (doCacheHeaderInfo) {
        Log("Header info save location [" + _persistantHeaderInfoFilePath + "]");
        work->headerFile.emplace(_persistantHeaderInfoFilePath, headerInfoText());
    }
    if (doCacheDownload) {
        Log("Download complete. Writing download to file [" + localFilePath + "]");
        work->bodyPath = localFilePath;
        // Shares the downloaded bytes with the web request instead of copying them.
        work->body = _engineWebRequest->SharedDownloadedBytes();
        work->bodyWhat = "Failed to write download [" + requestName + "] to file! ";
    }
    _cacheWrite = work;
    try {
        // Nobody joins the thread, so it captures the work by value and nothing of the request.
        std::thread([work] { runCacheWrite(*work); }).detach();
    } catch (const std::system_error&) {
        runCacheWrite(*work);  // no thread to be had: write here rather than fail
    }
    // Also true after writing in place: done is already set then, and the next tick picks up the
    // result the usual way.
    return true;
}

// Called on each tick while a write is pending; _cacheWrite must not be null.
void DownloadRequest::updateCacheWrite() {
    if (!_cacheWrite->done.load(std::memory_order_acquire)) return;
    // Empties the member before the request ends, so a handler that starts the request again finds
    // no old write, while the local pointer keeps the log lines alive.
    const std::shared_ptr<CacheWrite> work = std::move(_cacheWrite);
    for (const std::string& note : work->notes) Log(note);
    for (const std::string& error : work->errors) platform::Log::Error(error);
    if (work->written) {
        finishAccept();
        return;
    }
    // A download that arrived but could not be stored fails without a retry. The status is set
    // before fail(), which leaves ERROR in place instead of turning it into FAILED.
    _hasEncounteredFatalError = true;
    _currentStatus = DownloadStatus::ERROR;
    fail();
}

void DownloadRequest::fetchLocalHeaderInfo() {
    // Set before the transfer starts, so that success(), entered again when the header file is
    // done, judges the copy instead of fetching once more.
    _hasCheckedForLocalHeaderInfo = true;
    // The header file gets a timeout window of its own; the one used for the body has ended.
    _windowStart = -1.0;
    _hasStalled = false;
    ensureUpdateObject();
    const std::string url = _downloadLocation == DownloadLocation::LOCAL_STREAMING
                                ? "jar:" + FileHelper::AddLocalFileUrlScheme(_streamingHeaderInfoFilePath)
                                : FileHelper::AddLocalFileUrlScheme(_persistantHeaderInfoFilePath);
    Log("Fetching local header info from [" + url + "]");
    _localHeaderInfoDownload_EngineWebRequest = platform::WebRequest::Get(url);
    _localHeaderInfoDownload_EngineWebRequest->SendWebRequest();
}

void DownloadRequest::updateLocalHeaderDownload_EngineWebRequest() {
    // Null unless a header file is being fetched, so a tick without one ends here.
    if (!_localHeaderInfoDownload_EngineWebRequest) return;
    const platform::WebRequest& request = *_localHeaderInfoDownload_EngineWebRequest;
    if (!request.Error().empty()) {
        Log("local header file download failed. Error [" + request.Error() + "]");
        localHeaderInfoDownloadFail();
        return;
    }
    if (!request.IsDone()) {
        // The same stall rule as for the body; running out of time costs only the stored headers,
        // not the copy.
        if (updateTimeout(request)) {
            Log("local header file download failed. Timed out.");
            localHeaderInfoDownloadFail();
        }
        return;
    }
    localHeaderInfoDownloadSuccess();
}

void DownloadRequest::endLocalHeaderDownload() {
    // Let go before success(), which may start another source or end the request.
    _localHeaderInfoDownload_EngineWebRequest->Dispose();
    _localHeaderInfoDownload_EngineWebRequest.reset();
    success();
}

void DownloadRequest::localHeaderInfoDownloadFail() {
    // The copy is judged on the headers already known: for a local file, none.
    endLocalHeaderDownload();
}

void DownloadRequest::localHeaderInfoDownloadSuccess() {
    const std::string text = _localHeaderInfoDownload_EngineWebRequest->DownloadedText();
    // An empty or unreadable header file is not a failed download: the copy goes on to be judged
    // without stored headers.
    if (text.empty()) {
        Log("local header file download succeeded but was empty!");
        localHeaderInfoDownloadFail();
        return;
    }
    const auto members = ReadTextMembers(text);
    if (!members) {
        Log("local header file could not be read. [" + text + "]");
        localHeaderInfoDownloadFail();
        return;
    }
    Log("Local header file downloaded. [" + text + "]");
    // Adds to the headers already known without replacing any; of two members with the same name
    // the first stays.
    for (const auto& [name, value] : *members) _responseHeaders.emplace(name, value);
    endLocalHeaderDownload();
}

// Fills in the date and the timeout together from the headers. Both flags stay unset while no
// payload has arrived, so a later call tries again.
void DownloadRequest::parseDownloadTime() {
    if (!_hasBeenDownloaded) return;
    std::optional<DateTime> date;
    // A Date header that is missing or cannot be parsed leaves date empty for the fallback below.
    if (const auto header = _responseHeaders.find(std::string(DATE_KEY)); header != _responseHeaders.end()) {
        DateTime parsed;
        if (DateTime::TryParse(header->second, parsed)) date = parsed.ToUniversalTime();
    }
    // Without a readable date a copy is as old as its file; a fresh answer is from now.
    if (!date && _downloadLocation != DownloadLocation::REMOTE)
        date = ModificationTimeUtc(_downloadLocation == DownloadLocation::LOCAL_PERSISTANT
                                       ? localFilePath
                                       : platform::Application::StreamingAssetsPath() + "/" + fileName);
    // The current time is the last resort, also for a copy whose file time cannot be read.
    _downloadTime = date.value_or(DateTime::UtcNow());
    _hasDLDateBeenSet = true;

    const auto cacheControl = _responseHeaders.find(std::string(CACHE_CONTROL_KEY));
    // Without Cache-Control there is no age limit. Turning the check off makes success() take the
    // copy whatever its age, although _pIsCacheInDate() answers false for a zero timeout.
    if (cacheControl == _responseHeaders.end()) {
        _cacheTimeout = TimeSpan::Zero();
        doUseCacheTimeout = false;
        _hasCacheTimeoutBeenSet = true;
        return;
    }
    std::optional<std::int64_t> seconds;
    const std::string& directives = cacheControl->second;
    for (std::size_t start = 0; start <= directives.size();) {
        const std::size_t end = std::min(directives.find(',', start), directives.size());
        const std::string_view directive = std::string_view(directives).substr(start, end - start);
        start = end + 1;
        if (directive.find(MAX_AGE_KEY) != std::string_view::npos) {
            const std::size_t equals = directive.find('=');
            // A directive with no equals sign, or with more than one, is skipped and leaves the
            // value found so far.
            if (equals == std::string_view::npos || directive.find('=', equals + 1) != std::string_view::npos) continue;
            std::int32_t age = 0;
            if (!platform::text::TryParseInt32(directive.substr(equals + 1), age, platform::text::NumberStyles::Integer,
                                               platform::text::Culture::Invariant()))
                age = 0;
            // A value of 600 gives 600 seconds; 0 or unreadable text becomes -1, which
            // _pIsCacheInDate() treats as out of date straight away.
            seconds = age == 0 ? -1 : age;
        } else if (directive.find("no-cache") != std::string_view::npos ||
                   directive.find("no-store") != std::string_view::npos) {
            seconds = -1;
        }
    }
    // A header without a usable directive also ends up at -1, so a copy with such a header is
    // stale.
    _cacheTimeout = TimeSpan::FromSeconds(static_cast<double>(seconds.value_or(-1)));
    _hasCacheTimeoutBeenSet = true;
}

// Kept in UTC for the comparison in _pIsCacheInDate() and converted to local time only here.
DateTime DownloadRequest::_pDownloadDate() {
    if (!_hasDLDateBeenSet) parseDownloadTime();
    return _downloadTime.ToLocalTime();
}

TimeSpan DownloadRequest::_pCacheTimeout() {
    if (!_hasCacheTimeoutBeenSet) parseDownloadTime();
    return _cacheTimeout;
}

bool DownloadRequest::_pIsCacheInDate() {
    if (!_hasCacheTimeoutBeenSet || !_hasDLDateBeenSet) parseDownloadTime();
    // Zero and negative timeouts mean that the copy is never in date.
    if (_cacheTimeout <= TimeSpan::Zero()) return false;
    // A copy dated 12:00:00 with a timeout of 600 seconds is in date until just before 12:10:00.
    return DateTime::UtcNow() < _downloadTime + _cacheTimeout;
}

}  // namespace VexloEngine
