/*
 * Runs one download to a single result, trying the cached copy, the packaged copy and the remote
 * URL in the order download() sets and the source flags allow. A scene object drives Update(),
 * which polls the transfer, the header file and the cache write. A good answer passes through
 * post-processing to success(), which accepts it or, when a copy is stale, starts over with
 * another source; failed transfers go through retryOrFail(). The request holds itself alive while
 * it runs and raises its handlers last, since they may release it.
 */
#include "online/downloads/download_request.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "app/lifecycle/scene_helpers.h"
#include "foundation/io/file_helper.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/scene_bundle.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/net/web_request.h"
#include "platform/text/ascii.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/sha256.h"

namespace VexloEngine {

namespace {

constexpr std::string_view kFileScheme = "file://";

// An empty path or a file system error counts as no file; nothing is thrown.
bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Where the packaged copies are read from: the platform serves the package URL form from there.
std::string StreamingAssetsFile(const std::string& name) {
    return platform::Application::StreamingAssetsPath() + "/" + name;
}

// Goes on after the inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty: it would be found at each position and the
// loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

platform::DownloadHandlerKind HandlerFor(EDownloadAssetType type, bool cacheDownload) {
    switch (type) {
        case EDownloadAssetType::TEXTURE: return platform::DownloadHandlerKind::Texture;
        // A bundle that is also to be cached is received as plain bytes, because startCacheWrite()
        // puts those bytes in the file.
        case EDownloadAssetType::ASSET_BUNDLE:
            return cacheDownload ? platform::DownloadHandlerKind::Buffer : platform::DownloadHandlerKind::Bundle;
        default: return platform::DownloadHandlerKind::Buffer;
    }
}

std::string NumberText(double value) {
    return platform::text::ToString(value, "G", platform::text::Culture::Invariant());
}

}  // namespace

// Orders names with ASCII letters folded to lower case. "Date" and "date" are neither less nor
// greater than each other, so an ordered container using this treats them as one key.
bool DownloadRequest::HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return platform::text::ToLowerAscii(x) < platform::text::ToLowerAscii(y);
    });
}

// The streaming path is the form used inside "jar:" URLs. The checks for packaged files look under
// StreamingAssetsPath() instead, through StreamingAssetsFile().
DownloadRequest::DownloadRequest()
    : _dataPath(WithTrailingSlash(platform::Application::PersistentDataPath())),
      _streamingPath(platform::Application::DataPath() + "!/assets/") {}

// Stops the transfers without raising a handler.
DownloadRequest::~DownloadRequest() { abandonTransfers(); }

void DownloadRequest::SetSources(bool remote, bool local, bool localHeaderInfo, bool cache, bool cacheHeaderInfo) {
    doRemoteDownload = remote;
    doLocalDownload = local;
    doLocalHeaderInfo = localHeaderInfo;
    doCacheDownload = cache;
    doCacheHeaderInfo = cacheHeaderInfo;
}

DownloadRequest_LocalOnly::DownloadRequest_LocalOnly() { SetSources(false, true, true, false, false); }

DownloadRequest_RemoteOnly::DownloadRequest_RemoteOnly() { SetSources(true, false, false, false, false); }

// Stores the body and its headers but does not read them back, so each run goes to the server. A
// request with local download switched on, the same folder and the same URL can use the copy.
DownloadRequest_RemoteWCaching::DownloadRequest_RemoteWCaching() { SetSources(true, false, false, true, true); }

void DownloadRequest::Log(const std::string& message) const {
    if (doDebug || doVerboseDebug) platform::Log::Info("DownloadRequest: " + message);
}

void DownloadRequest::requestUrl(const std::string& url) {
    // An unchanged URL keeps its derived paths and does not raise the parse handlers again.
    if (url == _rawURL) return;
    _rawURL = url;
    parseURL();
}

void DownloadRequest::dataPath(const std::string& path) {
    // Copies are named inside the folder, so it always ends in "/".
    const std::string folder = WithTrailingSlash(path);
    if (folder == _dataPath) return;
    _dataPath = folder;
    // The local copy and its header file are named inside the folder, so both paths must be
    // derived again.
    parseURL();
}

void DownloadRequest::SetAssetType(EDownloadAssetType type) {
    platform::Log::Info("[DownloadRequest] Asset type expected: " + platform::ToString(type));
    _assetTypeExpected = type;
}

std::string DownloadRequest::GenerateFileNameFromURL(std::string url) {
    for (std::string_view part : URL_FILENAME_PARTS_TO_REPLACE) ReplaceAll(url, part, URL_FILENAME_REPLACEMENT);
    return url;
}

std::string DownloadRequest::makeLocalHeaderFilePath(const std::string& path) {
    std::string stem = path;
    const std::size_t dot = stem.rfind('.');
    const std::size_t slash = stem.rfind('/');
    // Only a dot in the last path part starts an extension: "/d/a.png" becomes "/d/a" plus the
    // suffix, while "/d.v1/abc" keeps its dot because the slash comes after it. A digest name has
    // no dot and simply gets the suffix.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.erase(dot);
    return stem + std::string(HEADER_INFO_SUFFIX);
}

void DownloadRequest::parseURL() {
    // Works on a copy, so requestUrl() keeps comparing against the URL as it was given. The
    // handlers and the file type replacement come before the names and paths, which are all
    // derived from the result.
    _requestURL = _rawURL;
    if (_pOnParseUrl.HasSubscribers()) _pOnParseUrl.Raise(_requestURL);
    ReplaceAll(_requestURL, ASSET_BUNDLE_DEFAULT_FILETYPE, ASSET_BUNDLE_MOBILE_FILETYPE);
    fileName = GenerateFileNameFromURL(_requestURL);
    // A file URL is its own local copy. Copies of other URLs are named by the URL's digest, so
    // that two URLs never share one; packaged copies keep the flattened name they ship under.
    const std::string_view url = _requestURL;
    _isLocalFileUrl = url.starts_with(kFileScheme) && url.size() > kFileScheme.size() &&
                      url[kFileScheme.size()] == '/';
    localFilePath = _isLocalFileUrl ? std::string(url.substr(kFileScheme.size()))
                                    : _dataPath + platform::text::Sha256Hex(_requestURL);
    streamingFilePath = _streamingPath + fileName;
    _persistantHeaderInfoFilePath = makeLocalHeaderFilePath(localFilePath);
    _streamingHeaderInfoFilePath = makeLocalHeaderFilePath(streamingFilePath);
}

platform::Subscription DownloadRequest::AddOnResult(std::function<void()> handler) {
    // The handler goes on both lists, so it hears of the end of the request whether it succeeded
    // or failed.
    const platform::Subscription token = onSuccessCallBack.Add([handler](DownloadRequest&) { handler(); });
    onFailCallback.Add([handler](DownloadRequest&) { handler(); });
    return token;
}

void DownloadRequest::RemoveOnResult(platform::Subscription) {
    platform::Log::Error("[DownloadRequest] Removing a result handler is not implemented");
}

// The download goes on only once onPreProcessComplete() is called; with no preparation to do, that
// is at once.
void DownloadRequest::preProcessRequest() { onPreProcessComplete(); }

void DownloadRequest::onPreProcessComplete() {
    // Set before download() is entered again, which would otherwise return to pre-processing
    // without end.
    _hasPreprocessed = true;
    download();
}

// The counterpart after the answer: success() is reached only through onPostProcessComplete().
void DownloadRequest::postProcessResponse() { onPostProcessComplete(); }

void DownloadRequest::onPostProcessComplete() { success(); }

void DownloadRequest::download() {
    // The first entry only starts pre-processing; onPreProcessComplete() comes back here to choose
    // a source.
    if (!_hasPreprocessed) {
        preProcessRequest();
        return;
    }
    // Each newly chosen source gets its full number of repeats. retry() does not pass through
    // here, so its count survives.
    numAttempts = 0;
    Log("Starting download...");
    // A file URL has no packaged copy to try.
    if (_isLocalFileUrl) hasTriedStreamingAssets = true;
    // The cached file goes before the packaged copy, and both go before the server.
    if (doLocalDownload && hasLocalFile()) {
        Log("Downloading local file.");
        startLocalDownload();
    } else if (hasTriedStreamingAssets || !doLocalDownload) {
        if (!doRemoteDownload) {
            if (_downloadLocation == DownloadLocation::REMOTE) _downloadLocation = DownloadLocation::LOCAL_PERSISTANT;
            Log("Unable to download local file.");
            fail();
            return;
        }
        if (doLocalDownload) {
            Log("File locations [" + localFilePath + "] and [" + streamingFilePath +
                "] were checked for existing asset and none were found.");
            Log("No local copy of asset [" + requestName + "] exists. Starting download from [" + _requestURL + "]");
        } else {
            Log("Forcing new download from [" + _requestURL + "]");
        }
        startRemoteDownload();
    } else {
        // Existence of the packaged copy is not checked first. When it cannot be read, fail()
        // marks it as tried and calls download() again, which then moves on to the server if that
        // is allowed.
        Log("Downloading local file from streaming assets");
        startLocalDownload();
    }
}

void DownloadRequest::startLocalDownload() {
    // Must come first: an old header fetch or cache write left in place would be polled as part of
    // the new attempt.
    abandonTransfers();
    _currentStatus = DownloadStatus::DOWNLOADING;
    // Update() does not poll a transfer while this is set.
    _hasBeenDownloaded = false;
    _windowStart = -1.0;
    _hasStalled = false;
    // Looked up anew on each attempt, so a retry follows the file as it is now.
    const bool persistent = hasLocalFile();
    // Each copy is judged on its own header file.
    _hasCheckedForLocalHeaderInfo = false;
    _downloadLocation = persistent ? DownloadLocation::LOCAL_PERSISTANT : DownloadLocation::LOCAL_STREAMING;
    ensureUpdateObject();
    const std::string url = persistent ? FileHelper::AddLocalFileUrlScheme(localFilePath)
                                       : "jar:" + FileHelper::AddLocalFileUrlScheme(streamingFilePath);
    Log("Downloading from Local file path [" + url + "]");
    std::shared_ptr<platform::WebRequest> request = platform::WebRequest::Get(url);
    request->SetDownloadHandler(HandlerFor(_assetTypeExpected, doCacheDownload));
    sendWithLibrary(std::move(request));
}

void DownloadRequest::startRemoteDownload() {
    abandonTransfers();
    _windowStart = -1.0;
    _hasStalled = false;
    _currentStatus = DownloadStatus::DOWNLOADING;
    _hasBeenDownloaded = false;
    _downloadLocation = DownloadLocation::REMOTE;
    ensureUpdateObject();
    std::shared_ptr<platform::WebRequest> request;
    // Form fields take precedence over raw post data, and only with neither is the request a GET.
    if (!formData.empty()) {
        platform::NameValueList fields;
        fields.reserve(formData.size());
        // A field without a value is sent with an empty one rather than left out.
        for (const FormDataEntry& entry : formData) fields.emplace_back(entry.key, entry.value.value_or(""));
        request = platform::WebRequest::Post(_requestURL, fields);
    } else if (!_postData.empty()) {
        request = platform::WebRequest::PostRaw(_requestURL, _postData, "application/json");
    } else {
        request = platform::WebRequest::Get(_requestURL);
    }
    for (const auto& [name, value] : formHeaders) request->SetRequestHeader(name, value);
    request->SetDownloadHandler(HandlerFor(_assetTypeExpected, doCacheDownload));
    // On false, fail() has already run and the request may have been let go, so nothing else
    // follows.
    if (sendWithLibrary(std::move(request))) Log("Request sent [" + _requestURL + "]");
}

bool DownloadRequest::sendWithLibrary(std::shared_ptr<platform::WebRequest> request) {
    _downloadLibraryUsed = _downloadLibrary;
    if (_downloadLibrary != EDownloadLibrary::ENGINE_WEBREQUEST) {
        // Nothing would ever answer: the request ends at once instead of holding its queue.
        platform::Log::Error("[DownloadRequest] Download library '" + platform::ToString(_downloadLibrary) +
                             "' is not supported");
        _currentStatus = DownloadStatus::FAILED;
        // Keeps fail() from going back to download() for another source, which would meet the same
        // unsupported library.
        hasTriedStreamingAssets = true;
        fail();
        return false;
    }
    _engineWebRequest = std::move(request);
    _engineWebRequest->SendWebRequest();
    return true;
}

void DownloadRequest::ensureUpdateObject() {
    const std::string name = "Download [" + fileName + "]";
    // A retry or a change of source keeps the running tick object and only renames it.
    if (_updateObject) {
        _updateObject->SetName(name);
        return;
    }
    // Keeps the request alive while it runs even if the caller drops it; destroyUpdateObject()
    // gives this up.
    _selfWhileRunning = weak_from_this().lock();
    if (!_selfWhileRunning) {
        platform::Log::Error("[DownloadRequest] A request must be made with std::make_shared to run");
        return;
    }
    platform::SceneObject* object = platform::SceneObject::Create(name);
    auto* forwarder = object->AddComponent<UpdateForwarder>();
    // The tick function holds only a weak pointer, so a leftover scene object cannot keep a
    // finished request alive.
    const std::weak_ptr<DownloadRequest> weak = _selfWhileRunning;
    // Tells the ticks of successive objects apart. If the first object has generation 1,
    // destroying it makes the count 2 and the next object gets 3, so a late tick from the first
    // matches nothing and is ignored.
    const std::uint64_t generation = ++_tickGeneration;
    forwarder->OnUpdateFunction = [weak, generation] {
        // Held for the call: the tick may end the request and let go of it.
        if (const std::shared_ptr<DownloadRequest> request = weak.lock();
            request && request->_tickGeneration == generation)
            request->Update();
    };
    _updateObject = object;
}

void DownloadRequest::destroyUpdateObject() {
    // Comes before the destruction, so a tick that still arrives from the old object is already
    // out of date.
    ++_tickGeneration;
    if (platform::SceneObject* object = _updateObject.Get()) {
        if (platform::Application::IsPlaying())
            platform::Object::Destroy(object);
        else
            platform::Object::DestroyImmediate(object);
    }
    _updateObject.Reset();
    // The last step: this may let go of the request itself.
    std::shared_ptr<DownloadRequest> self = std::move(_selfWhileRunning);
}

void DownloadRequest::Update() {
    if (doVerboseDebug)
        Log("Updating [" + platform::ToString(_downloadLocation) + "] download using [" +
            platform::ToString(_downloadLibraryUsed) + "]. Current status [" + platform::ToString(_currentStatus) +
            "]");
    // This may end the request or start another source, so the checks below read the state it
    // leaves behind.
    if (_downloadLibrary == EDownloadLibrary::ENGINE_WEBREQUEST) updateLocalHeaderDownload_EngineWebRequest();
    // The transfer is already complete here; only the result of the write is awaited.
    if (_cacheWrite) {
        updateCacheWrite();
        return;
    }
    // A received payload waits for its judgement (the header file), not for its transfer.
    if (_currentStatus != DownloadStatus::DOWNLOADING || _hasBeenDownloaded) return;
    if (_downloadLibraryUsed == EDownloadLibrary::ENGINE_WEBREQUEST) UpdateEngineWebRequestDownload();
    // Raised on the tick that ends the transfer as well, so a handler can see the final status
    // here.
    _pOnUpdateDownload.Raise();
}

bool DownloadRequest::updateTimeout(const platform::WebRequest& request) {
    // On the wall clock: simulated play runs its frames far faster than any network answers.
    const double now = platform::Time::MonotonicWallSeconds();
    const std::uint64_t bytes = request.DownloadedByteCount();
    // A negative start means that no window is open. The first poll opens one, so the elapsed time
    // is 0 and cannot time out yet.
    if (_windowStart < 0.0) {
        _windowStart = now;
        _windowBytes = bytes;
    }
    const double elapsed = now - _windowStart;
    if (doVerboseDebug)
        Log("Updating timeout [" + NumberText(std::floor(elapsed * 10.0) / 10.0) + "/" + NumberText(_requestTimeout) +
            "], [" + NumberText(static_cast<double>(bytes)) + "] bytes");
    // A negative timeout switches the check off. Otherwise nothing is judged until the window is
    // longer than the timeout.
    if (_requestTimeout < 0.0f || elapsed <= _requestTimeout) return false;
    // A server that drips is as stuck as one that sends nothing.
    const std::uint64_t received = bytes >= _windowBytes ? bytes - _windowBytes : 0;
    // With a timeout of 10 and 10.5 seconds elapsed, at least 10.5 times LEAST_BYTES_PER_SECOND
    // must have arrived within the window. The timeout therefore does not limit a transfer that
    // keeps moving.
    if (static_cast<double>(received) < LEAST_BYTES_PER_SECOND * elapsed) {
        _hasStalled = true;
        return true;
    }
    // A new window starts from here, so a fast beginning cannot hide a later stall.
    _windowStart = now;
    _windowBytes = bytes;
    return false;
}

void DownloadRequest::UpdateEngineWebRequestDownload() {
    if (!_engineWebRequest) {
        _currentStatus = DownloadStatus::FAILED;
        Log("Download became null.");
        fail();
        return;
    }
    const platform::WebRequest& request = *_engineWebRequest;
    if (!request.IsDone()) {
        // A timed-out request may have reached the server, so a post is not sent again.
        if (updateTimeout(request)) retryOrFail("Timed out after [" + NumberText(_requestTimeout) + "] seconds.", false);
        return;
    }
    if (request.Error().empty()) {
        onResponseComplete();
        return;
    }
    // A post goes out again only when it never reached the server.
    retryOrFail("Error [" + request.Error() + "]", request.IsConnectFailure(), request.IsPermanentFailure());
}

void DownloadRequest::onResponseComplete() {
    const platform::WebRequest& request = *_engineWebRequest;
    const long code = request.ResponseCode();
    // Ends the polling in Update() and is required by parseDownloadTime(), so it comes before the
    // answer is judged.
    _hasBeenDownloaded = true;
    Log("Download complete. Response code [" + platform::text::ToString(static_cast<std::int64_t>(code)) + "]");
    // Must come before post-processing, since success() reads the date and the cache rules from
    // these headers.
    processResponseHeaders(request);
    // A partial body must not be accepted or cached as the whole file.
    if (code == 206) {
        retryOrFail("Download had response code 206 ( partial content )", false);
        return;
    }
    const std::optional<platform::DecodedImage>& texture = request.Texture();
    if (doFail8x8Textures && request.DownloadHandler() == platform::DownloadHandlerKind::Texture && texture &&
        texture->width == 8 && texture->height == 8) {
        retryOrFail("Download had 8x8 pixel texture. Assuming failed/corrupt download.", false);
        return;
    }
    postProcessResponse();
}

void DownloadRequest::retryOrFail(const std::string& message, bool mayResend, bool permanent) {
    Log(message);
    // Stops the old transfer before any new one starts; its web request stays readable for the
    // error text.
    abandonTransfers();
    // Anything but a failure to connect may have been seen by the server, even if no answer came
    // back.
    if (_downloadLocation == DownloadLocation::REMOTE && !mayResend) _mayHaveReachedServer = true;
    // Local reads and GETs are safe to repeat; a post that reached the server is not, and a
    // failure that would only repeat is not tried again.
    const bool repeatable = !permanent && (_downloadLocation != DownloadLocation::REMOTE || !isPost() || mayResend);
    // Counts repeats, not transfers: with maxAttempts at 3 the first transfer may be followed by
    // three more, four in all.
    if (repeatable && numAttempts < maxAttempts) {
        retry();
        return;
    }
    _currentStatus = DownloadStatus::FAILED;
    fail();
}

// Repeats the kind of source in use without going through download(), so neither pre-processing
// nor the choice of source runs again.
void DownloadRequest::retry() {
    Log("Retrying download...");
    ++numAttempts;
    if (_downloadLocation == DownloadLocation::REMOTE)
        startRemoteDownload();
    else
        startLocalDownload();
}

// For a caller that finds the payload bad after it was delivered. The count goes on from the
// transfer's own repeats, so both share one limit; a retry makes a new tick object if the old one
// is gone.
void DownloadRequest::FailedExternalVarification() {
    Log("Download has failed external verification.");
    if (numAttempts < maxAttempts) {
        retry();
        return;
    }
    _currentStatus = DownloadStatus::FAILED;
    fail();
}

void DownloadRequest::abandonTransfers() {
    // Aborted but not released, so that the error text can still be read after a failure.
    if (_engineWebRequest) _engineWebRequest->Abort();
    _cacheWrite.reset();  // a write under way finishes on its own
    if (_localHeaderInfoDownload_EngineWebRequest) {
        _localHeaderInfoDownload_EngineWebRequest->Dispose();
        // Cleared so that the next tick does not poll a fetch belonging to a dropped attempt.
        _localHeaderInfoDownload_EngineWebRequest.reset();
    }
}

void DownloadRequest::fail() {
    // Failing on the packaged copy is not the end: it is marked as tried and the choice starts
    // over, without any handler being called.
    if (_downloadLocation == DownloadLocation::LOCAL_STREAMING && !hasTriedStreamingAssets) {
        hasTriedStreamingAssets = true;
        download();
        return;
    }
    Log("Request failed [" + _pErrorString().value_or("") + "]");
    // Held to the end: the tick object and the handlers may let go of the request.
    const std::shared_ptr<DownloadRequest> self = weak_from_this().lock();
    abandonTransfers();
    destroyUpdateObject();
    // ERROR was set by a failed cache write and stays distinct from a failed transfer.
    if (_currentStatus != DownloadStatus::ERROR) _currentStatus = DownloadStatus::FAILED;
    onFailCallback.Raise(*this);
}

// Resets the state for a new run, including pre-processing. It gives up the request's hold on
// itself, so a caller that goes on afterwards needs a hold of its own; during a tick the
// forwarder's function has one.
void DownloadRequest::ClearDownload() {
    abandonTransfers();
    destroyUpdateObject();
    hasTriedStreamingAssets = false;
    _hasPreprocessed = false;
    _hasDLDateBeenSet = false;
    _hasCacheTimeoutBeenSet = false;
    _hasBeenDownloaded = false;
    _hasEncounteredFatalError = false;
    _mayHaveReachedServer = false;
}

bool DownloadRequest::_pHasResponse() const {
    return _downloadLibraryUsed == EDownloadLibrary::ENGINE_WEBREQUEST && _engineWebRequest != nullptr;
}

// Gives none without a web request, an empty text while it runs or after an error, and the body
// once it is done.
std::optional<std::string> DownloadRequest::_pResponseString() const {
    if (!_pHasResponse()) return std::nullopt;
    if (_engineWebRequest->IsDone() && _engineWebRequest->Error().empty()) return _engineWebRequest->DownloadedText();
    return std::string();
}

// The pointer refers into the web request and is valid only as long as that request keeps its
// image.
const platform::DecodedImage* DownloadRequest::_pResponseTexture() const {
    if (!_pHasResponse() || !_engineWebRequest->IsDone()) return nullptr;
    const std::optional<platform::DecodedImage>& texture = _engineWebRequest->Texture();
    return texture ? &*texture : nullptr;
}

std::shared_ptr<platform::SceneBundle> DownloadRequest::_pAssetBundle() const {
    return _pHasResponse() ? _assetBundleFromEngineWebRequest : nullptr;
}

std::optional<std::string> DownloadRequest::_pErrorString() const {
    // A stall is reported first, because the request was then aborted and its own error would not
    // name the cause.
    if (_hasStalled) return std::string("Download request timed out");
    if (!_engineWebRequest) return std::nullopt;
    return _engineWebRequest->Error();
}

float DownloadRequest::_pDecimalProgress() const {
    return _engineWebRequest ? _engineWebRequest->DownloadProgress() : 0.0f;
}

// Fields a with value 1 and b without a value append "?a=1&b=" to the URL.
std::string DownloadRequest::_pRequestURLWithFormData() const {
    if (formData.empty()) return _requestURL;
    std::string url = _requestURL + "?";
    for (std::size_t i = 0; i < formData.size(); ++i) {
        if (i > 0) url += '&';
        url += formData[i].key + "=" + formData[i].value.value_or("");
    }
    return url;
}

bool DownloadRequest::hasLocalFile() const { return IsRegularFile(localFilePath); }

// Looks under StreamingAssetsPath(), because streamingFilePath is only meant for building a URL.
bool DownloadRequest::hasLocalStreamingFile() const { return !fileName.empty() && IsRegularFile(StreamingAssetsFile(fileName)); }

bool DownloadRequest::hasLocalHeaderFile() const { return IsRegularFile(_persistantHeaderInfoFilePath); }

bool DownloadRequest::hasLocalStreamingHeaderFile() const {
    return !fileName.empty() && IsRegularFile(StreamingAssetsFile(makeLocalHeaderFilePath(fileName)));
}

std::optional<std::string> DownloadRequest::FindFormData(std::string_view key,
                                                         std::optional<std::string> defaultValue) const {
    // The first entry with the key wins. An entry without a value gives none, not the default,
    // which is kept for a key that is absent.
    for (const FormDataEntry& entry : formData)
        if (entry.key == key) return entry.value;
    return defaultValue;
}

// Splits at single spaces: "HTTP/1.1 200 OK" has three parts and the second gives 200. Fewer than
// three parts, or a second part that is not a number, gives 0.
int DownloadRequest::parseResponseCode(std::string_view statusLine) const {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= statusLine.size();) {
        const std::size_t end = std::min(statusLine.find(' ', start), statusLine.size());
        parts.push_back(statusLine.substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() < 3) {
        Log("invalid response status: " + std::string(statusLine));
        return 0;
    }
    int code = 0;
    if (!platform::text::TryParseInt32(parts[1], code, platform::text::NumberStyles::Integer,
                                       platform::text::Culture::Invariant())) {
        Log("invalid response code: " + std::string(parts[1]));
        return 0;
    }
    return code;
}

void DownloadRequest::success() {
    if (_downloadLocation == DownloadLocation::REMOTE) _mayHaveReachedServer = true;
    // A local copy passes here twice: first to fetch its header file, then again from
    // endLocalHeaderDownload() to be judged. A file URL has no header file of its own and is
    // judged at once.
    if (doLocalHeaderInfo && !_hasCheckedForLocalHeaderInfo && _downloadLocation != DownloadLocation::REMOTE &&
        !_isLocalFileUrl) {
        fetchLocalHeaderInfo();
        return;
    }
    // Must come before the staleness check, as it may switch doUseCacheTimeout off.
    parseDownloadTime();
    const bool stale = doUseCacheTimeout && !_pIsCacheInDate();
    if (_downloadLocation == DownloadLocation::LOCAL_STREAMING && stale) {
        Log("Streaming assets copy was out of date. Checking persistant location");
        ClearDownload();
        // Set after ClearDownload(), which resets it; otherwise the stale packaged copy would be
        // chosen again.
        hasTriedStreamingAssets = true;
        download();
        return;
    }
    if (_downloadLocation != DownloadLocation::REMOTE && stale) {
        Log("Locally cached copy was out of date. Downloading remotely");
        ClearDownload();
        // With local sources off, download() goes to the server, or fails if remote download is
        // not allowed. An answer from the server itself is accepted whatever its age.
        doLocalDownload = false;
        doLocalHeaderInfo = false;
        download();
        return;
    }
    accept();
}

void DownloadRequest::accept() {
    // A copy to keep ends the request once it is written.
    if (_downloadLocation == DownloadLocation::REMOTE && startCacheWrite()) return;
    finishAccept();
}

void DownloadRequest::finishAccept() {
    // Loaded before the handlers run, so that they can already ask for the bundle.
    if (_assetTypeExpected == EDownloadAssetType::ASSET_BUNDLE)
        _assetBundleFromEngineWebRequest =
            platform::SceneBundle::LoadFromMemory(_engineWebRequest->DownloadedBytes(), _requestURL);
    // Held to the end: the tick object and the handlers may let go of the request.
    const std::shared_ptr<DownloadRequest> self = weak_from_this().lock();
    destroyUpdateObject();
    // Set before the handlers are raised, so that they see the final status.
    _currentStatus = DownloadStatus::SUCCEEDED;
    onSuccessCallBack.Raise(*this);
}

}  // namespace VexloEngine
