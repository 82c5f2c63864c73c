// The cache side of DownloadRequest: the body and header files a remote download leaves behind,
// reading a copy's header file back, and the freshness that decides whether a copy is taken.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "foundation/io/file_helper.h"
#include "online/downloads/download_request.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/data/json_reader.h"
#include "platform/data/json_writer.h"
#include "platform/net/web_request.h"
#include "platform/text/number_parse.h"

namespace VexloEngine {

namespace {

using platform::text::DateTime;
using platform::text::TimeSpan;

constexpr std::int64_t kUnixEpochTicks = 621355968000000000;

// The modification time of a file in UTC; none when it cannot be read.
std::optional<DateTime> ModificationTimeUtc(const std::string& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    const auto sinceEpoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
    const std::int64_t ticks =
        kUnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count() * 10;
    if (ticks < 0 || ticks > DateTime::MaxTicks) return std::nullopt;
    return DateTime(ticks, platform::text::DateTimeKind::Utc);
}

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
            if (reader.Read() || reader.HasError()) return std::nullopt;
            return members;
        }
        if (reader.Token() != platform::data::JsonToken::PropertyName) return std::nullopt;
        std::string name(reader.StringValue());
        if (!reader.Read() || reader.Token() != platform::data::JsonToken::String) return std::nullopt;
        members.emplace_back(std::move(name), std::string(reader.StringValue()));
    }
    return std::nullopt;
}

}  // namespace

void DownloadRequest::processResponseHeaders(const platform::WebRequest& request) {
    _responseHeaders.clear();
    // The first of duplicate names wins; local files have no headers.
    for (const auto& [name, value] : request.ResponseHeaders()) _responseHeaders.emplace(name, value);
}

bool DownloadRequest::writeCacheFile(const std::string& path, std::string_view bytes, const std::string& what) {
    std::error_code error;
    if (!std::filesystem::is_directory(_dataPath, error)) {
        Log("Directory [" + _dataPath + "] did not exist, attempting to Create.");
        std::filesystem::create_directories(_dataPath, error);
        if (error) {
            platform::Log::Error("Failed to Create directory, EXEPTION: " + error.message());
            return false;
        }
    }
    // Written beside the copy and renamed over it, so a reader never sees half a file.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            platform::Log::Error(what + "Error [could not write " + temporary + "]");
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        platform::Log::Error(what + "Error [" + error.message() + "]");
        return false;
    }
    return true;
}

bool DownloadRequest::cacheDownload(const std::vector<std::uint8_t>& bytes) {
    if (!doCacheDownload || _downloadLocation != DownloadLocation::REMOTE) return true;
    Log("Download complete. Writing download to file [" + localFilePath + "]");
    return writeCacheFile(localFilePath,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                          "Failed to write download [" + requestName + "] to file! ");
}

bool DownloadRequest::cacheHeaderInfo() {
    if (!doCacheHeaderInfo || _downloadLocation != DownloadLocation::REMOTE) return true;
    // Only what freshness needs is kept: no cookies or other headers on disk.
    std::string text = "{";
    bool first = true;
    for (std::string_view key : {DATE_KEY, CACHE_CONTROL_KEY}) {
        const auto header = _responseHeaders.find(std::string(key));
        if (header == _responseHeaders.end()) continue;
        if (!first) text += ',';
        first = false;
        text += std::string(NEW_LINE) + TAB + JsonString(header->first) + ':' + JsonString(header->second);
    }
    text += std::string(NEW_LINE) + "}";
    Log("Header info save location [" + _persistantHeaderInfoFilePath + "]");
    return writeCacheFile(_persistantHeaderInfoFilePath, text, "Failed to write header info to file! ");
}

void DownloadRequest::fetchLocalHeaderInfo() {
    _hasCheckedForLocalHeaderInfo = true;
    _lastBytes = 0;
    _timeoutTimer = 0.0f;
    ensureUpdateObject();
    const std::string url = _downloadLocation == DownloadLocation::LOCAL_STREAMING
                                ? "jar:" + FileHelper::AddLocalFileUrlScheme(_streamingHeaderInfoFilePath)
                                : FileHelper::AddLocalFileUrlScheme(_persistantHeaderInfoFilePath);
    Log("Fetching local header info from [" + url + "]");
    _localHeaderInfoDownload_EngineWebRequest = platform::WebRequest::Get(url);
    _localHeaderInfoDownload_EngineWebRequest->SendWebRequest();
}

void DownloadRequest::updateLocalHeaderDownload_EngineWebRequest() {
    if (!_localHeaderInfoDownload_EngineWebRequest) return;
    const platform::WebRequest& request = *_localHeaderInfoDownload_EngineWebRequest;
    if (!request.Error().empty()) {
        Log("local header file download failed. Error [" + request.Error() + "]");
        localHeaderInfoDownloadFail();
        return;
    }
    if (!request.IsDone()) {
        if (updateTimeout(progressMark(request))) {
            Log("local header file download failed. Timed out.");
            localHeaderInfoDownloadFail();
        }
        return;
    }
    localHeaderInfoDownloadSuccess();
}

void DownloadRequest::endLocalHeaderDownload() {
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
    for (const auto& [name, value] : *members) _responseHeaders.emplace(name, value);
    endLocalHeaderDownload();
}

void DownloadRequest::parseDownloadTime() {
    if (!_hasBeenDownloaded) return;
    std::optional<DateTime> date;
    if (const auto header = _responseHeaders.find(std::string(DATE_KEY)); header != _responseHeaders.end()) {
        DateTime parsed;
        if (DateTime::TryParse(header->second, parsed)) date = parsed.ToUniversalTime();
    }
    // Without a readable date a copy is as old as its file; a fresh answer is from now.
    if (!date && _downloadLocation != DownloadLocation::REMOTE)
        date = ModificationTimeUtc(_downloadLocation == DownloadLocation::LOCAL_PERSISTANT
                                       ? localFilePath
                                       : platform::Application::StreamingAssetsPath() + "/" + fileName);
    _downloadTime = date.value_or(DateTime::UtcNow());
    _hasDLDateBeenSet = true;

    const auto cacheControl = _responseHeaders.find(std::string(CACHE_CONTROL_KEY));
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
            if (equals == std::string_view::npos || directive.find('=', equals + 1) != std::string_view::npos) continue;
            std::int32_t age = 0;
            if (!platform::text::TryParseInt32(directive.substr(equals + 1), age, platform::text::NumberStyles::Integer,
                                               platform::text::Culture::Invariant()))
                age = 0;
            seconds = age == 0 ? -1 : age;
        } else if (directive.find("no-cache") != std::string_view::npos ||
                   directive.find("no-store") != std::string_view::npos) {
            seconds = -1;
        }
    }
    _cacheTimeout = TimeSpan::FromSeconds(static_cast<double>(seconds.value_or(-1)));
    _hasCacheTimeoutBeenSet = true;
}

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
    if (_cacheTimeout <= TimeSpan::Zero()) return false;
    return DateTime::UtcNow() < _downloadTime + _cacheTimeout;
}

}  // namespace VexloEngine
