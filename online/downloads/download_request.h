#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/downloads/web_request_queue.h"
#include "online/encryption/form_data_encryption.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/text/date_time.h"
#include "platform/text/time_span.h"

namespace platform {
class SceneBundle;
class SceneObject;
class WebRequest;
struct DecodedImage;
}  // namespace platform

namespace VexloEngine {

PLATFORM_ENUM(DownloadStatus, NOT_DOWNLOADING = 0, DOWNLOADING = 1, FAILED = 2, SUCCEEDED = 3, ERROR = 4);
PLATFORM_ENUM(DownloadLocation, REMOTE = 0, LOCAL_PERSISTANT = 1, LOCAL_STREAMING = 2);
PLATFORM_ENUM(EDownloadAssetType, NONE = 0, TEXT = 1, TEXTURE = 2, ASSET_BUNDLE = 3);
PLATFORM_ENUM(EDownloadLibrary, ENGINE_LEGACY = 0, PLUGIN_HTTP = 1, ENGINE_WEBREQUEST = 2);

// One download: a URL, what to send with it, the payload type expected, and a success and a fail
// callback (exactly one of them is raised per send). Before the network it looks for a copy in
// the persistent data folder, then one packaged in the streaming assets; a remote download is
// watched for stalls on the wall clock, retried unless its failure would only repeat, and (when
// asked, and unless the answer says "no-store") kept with its Date and Cache-Control headers so
// that later requests can take the copy while it is fresh. Copies are written off the main
// thread. A local file URL reads that file.
//
// Made with std::make_shared: a running request keeps itself alive through its tick object.
class DownloadRequest : public IWebRequest, public std::enable_shared_from_this<DownloadRequest> {
public:
    using DOnParseUrl = platform::Event<std::string&>;

    static constexpr char RETURN = '\r';
    static constexpr char NEW_L = '\n';
    static constexpr char TAB = '\t';
    static constexpr char QUOTE = '"';
    static constexpr std::string_view NEW_LINE = "\r\n";
    static constexpr std::string_view DATE_KEY = "DATE";
    static constexpr std::string_view CACHE_CONTROL_KEY = "CACHE-CONTROL";
    static constexpr std::string_view MAX_AGE_KEY = "max-age";
    static constexpr std::string_view ASSET_BUNDLE_DEFAULT_FILETYPE = ".bundle";
    static constexpr std::string_view ASSET_BUNDLE_MOBILE_FILETYPE = ".assetbundle";
    static constexpr int MAX_RETRYS = 3;
    static constexpr float DEFAULT_TIMEOUT = 2.5f;
    static constexpr std::array<std::string_view, 6> URL_FILENAME_PARTS_TO_REPLACE = {"://", ".", "/", "?", "&", "="};
    static constexpr std::string_view URL_FILENAME_REPLACEMENT = "_";
    static constexpr std::array<std::string_view, 10> IMAGE_FILE_EXTENSIONS = {
        "png", "jpeg", "jpg", "bmp", "gif", "tiff", "ppm", "pgm", "pbm", "pnm"};
    static constexpr std::string_view HEADER_INFO_SUFFIX = "_headerInfo.txt";

    // Header names compare without regard to case.
    struct HeaderNameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using HeaderMap = std::map<std::string, std::string, HeaderNameLess>;

    DownloadRequest();
    ~DownloadRequest() override;
    DownloadRequest(const DownloadRequest&) = delete;
    DownloadRequest& operator=(const DownloadRequest&) = delete;

    // Settings, set by the caller before sending.
    std::string requestName;
    std::vector<FormDataEntry> formData;
    std::string _postData;
    std::map<std::string, std::string> formHeaders;
    bool doRemoteDownload = true;
    bool doLocalDownload = true;
    bool doLocalHeaderInfo = true;
    bool doCacheDownload = true;
    bool doCacheHeaderInfo = true;
    bool doUseCacheTimeout = true;
    bool doFail8x8Textures = false;
    bool doDebug = false;
    bool doVerboseDebug = false;
    // The stall window in wall-clock seconds: a try that gets less than LEAST_BYTES_PER_SECOND
    // over a whole window counts as stalled; negative never.
    float _requestTimeout = DEFAULT_TIMEOUT;
    static constexpr double LEAST_BYTES_PER_SECOND = 512.0;
    int maxAttempts = MAX_RETRYS;
    EDownloadLibrary _downloadLibrary = EDownloadLibrary::ENGINE_WEBREQUEST;

    platform::Event<DownloadRequest&> onSuccessCallBack;
    platform::Event<DownloadRequest&> onFailCallback;
    // Subscribe before setting requestUrl: it may rewrite the URL.
    DOnParseUrl _pOnParseUrl;
    platform::Event<> _pOnUpdateDownload;

    const std::string& requestUrl() const { return _requestURL; }
    void requestUrl(const std::string& url);
    const std::string& dataPath() const { return _dataPath; }
    void dataPath(const std::string& path);
    void SetAssetType(EDownloadAssetType type);
    EDownloadAssetType _pAssetTypeExpected() const { return _assetTypeExpected; }

    // IWebRequest.
    void Send() override { download(); }
    // Runs on both callbacks.
    platform::Subscription AddOnResult(std::function<void()> handler) override;
    // Not supported: logged.
    void RemoveOnResult(platform::Subscription token) override;
    std::string ToString() const override { return "VexloEngine.DownloadRequest"; }

    // Starts (or restarts) the request: local copies first, then the network.
    void download();
    void retry();
    // For callers that check the payload themselves: retries at the same place while tries are
    // left, else fails.
    void FailedExternalVarification();
    // Makes the request ready to be sent again.
    void ClearDownload();

    // Reading results.
    DownloadStatus _pCurrentStatus() const { return _currentStatus; }
    DownloadLocation _pDownloadLocation() const { return _downloadLocation; }
    bool _pHasBeenDownloaded() const { return _hasBeenDownloaded; }
    bool _pHasEncounteredFatalError() const { return _hasEncounteredFatalError; }
    bool _pHasResponse() const;
    std::optional<std::string> _pResponseString() const;
    const platform::DecodedImage* _pResponseTexture() const;
    std::shared_ptr<platform::SceneBundle> _pAssetBundle() const;
    std::optional<std::string> _pErrorString() const;
    float _pDecimalProgress() const;
    std::string _pRequestURLWithFormData() const;
    const HeaderMap& _pResponseHeaders() const { return _responseHeaders; }
    int _pNumAttempts() const { return numAttempts; }
    // A network try got past connecting (an answer, a stall or a dropped connection): the server
    // may have the request, so a post must not go again.
    bool _pMayHaveReachedServer() const { return _mayHaveReachedServer; }
    bool hasLocalFile() const;
    bool hasLocalStreamingFile() const;
    bool hasLocalHeaderFile() const;
    bool hasLocalStreamingHeaderFile() const;
    const std::string& _pFileName() const { return fileName; }
    const std::string& _pLocalFilePath() const { return localFilePath; }
    const std::string& _pStreamingFilePath() const { return streamingFilePath; }
    const std::string& _pPersistantHeaderInfoFilePath() const { return _persistantHeaderInfoFilePath; }
    std::optional<std::string> FindFormData(std::string_view key, std::optional<std::string> defaultValue) const;

    // Freshness of the payload.
    platform::text::DateTime _pDownloadDate();
    platform::text::TimeSpan _pCacheTimeout();
    bool _pIsCacheInDate();

    // The flattened name of packaged copies: "://", ".", "/", "?", "&" and "=" become "_".
    static std::string GenerateFileNameFromURL(std::string url);
    // The path without the extension of its last part, followed by "_headerInfo.txt".
    static std::string makeLocalHeaderFilePath(const std::string& path);
    // The code of a status line such as "HTTP/1.1 200 OK"; 0 when it has none.
    int parseResponseCode(std::string_view statusLine) const;

protected:
    void SetSources(bool remote, bool local, bool localHeaderInfo, bool cache, bool cacheHeaderInfo);
    // Hooks: the base goes straight on.
    virtual void preProcessRequest();
    virtual void postProcessResponse();
    void onPreProcessComplete();
    void onPostProcessComplete();

private:
    void parseURL();
    void Log(const std::string& message) const;
    void startLocalDownload();
    void startRemoteDownload();
    // Sends the main request; false (and the request failed) for a transport that is not there.
    bool sendWithLibrary(std::shared_ptr<platform::WebRequest> request);
    void ensureUpdateObject();
    void destroyUpdateObject();
    void Update();
    void UpdateEngineWebRequestDownload();
    void onResponseComplete();
    void retryOrFail(const std::string& message, bool mayResend, bool permanent = false);
    bool updateTimeout(const platform::WebRequest& request);
    bool isPost() const { return !formData.empty() || !_postData.empty(); }
    void abandonTransfers();
    void fail();
    void success();
    void accept();
    void finishAccept();

    // The cache (download_cache.cpp).
    void processResponseHeaders(const platform::WebRequest& request);
    // Starts writing the copy and its header file; false when nothing is to be kept.
    bool startCacheWrite();
    void updateCacheWrite();
    std::string headerInfoText() const;
    struct CacheWrite;
    static void runCacheWrite(CacheWrite& work);
    void fetchLocalHeaderInfo();
    void updateLocalHeaderDownload_EngineWebRequest();
    void localHeaderInfoDownloadSuccess();
    void localHeaderInfoDownloadFail();
    void endLocalHeaderDownload();
    void parseDownloadTime();

    std::string _rawURL;
    std::string _requestURL;
    std::string fileName;
    std::string _dataPath;
    std::string _streamingPath;
    std::string localFilePath;
    std::string streamingFilePath;
    std::string _persistantHeaderInfoFilePath;
    std::string _streamingHeaderInfoFilePath;
    // The URL names a local file itself, read in place of the two copies.
    bool _isLocalFileUrl = false;
    EDownloadAssetType _assetTypeExpected = EDownloadAssetType::NONE;

    int numAttempts = 0;
    EDownloadLibrary _downloadLibraryUsed = EDownloadLibrary::ENGINE_LEGACY;
    std::shared_ptr<platform::WebRequest> _engineWebRequest;
    std::shared_ptr<platform::WebRequest> _localHeaderInfoDownload_EngineWebRequest;
    std::shared_ptr<platform::SceneBundle> _assetBundleFromEngineWebRequest;
    DownloadStatus _currentStatus = DownloadStatus::NOT_DOWNLOADING;
    DownloadLocation _downloadLocation = DownloadLocation::REMOTE;
    bool hasTriedStreamingAssets = false;
    bool _hasPreprocessed = false;
    bool _hasBeenDownloaded = false;
    bool _hasEncounteredFatalError = false;
    bool _mayHaveReachedServer = false;

    HeaderMap _responseHeaders;
    bool _hasCheckedForLocalHeaderInfo = false;
    platform::text::DateTime _downloadTime;  // UTC
    bool _hasDLDateBeenSet = false;
    platform::text::TimeSpan _cacheTimeout;
    bool _hasCacheTimeoutBeenSet = false;

    std::shared_ptr<CacheWrite> _cacheWrite;

    // The current stall window: where it began on the wall clock (negative: not yet) and the
    // bytes received by then.
    double _windowStart = -1.0;
    std::uint64_t _windowBytes = 0;
    bool _hasStalled = false;
    platform::Ref<platform::SceneObject> _updateObject;
    // Held while the tick object exists; the tick object only refers back weakly.
    std::shared_ptr<DownloadRequest> _selfWhileRunning;
    std::uint64_t _tickGeneration = 0;
};

// Reads local copies only and writes none: the scene bundles.
class DownloadRequest_LocalOnly : public DownloadRequest {
public:
    DownloadRequest_LocalOnly();
    std::string ToString() const override { return "VexloEngine.DownloadRequest_LocalOnly"; }
};

// Always the network, nothing kept: the analytics posts.
class DownloadRequest_RemoteOnly : public DownloadRequest {
public:
    DownloadRequest_RemoteOnly();
    std::string ToString() const override { return "VexloEngine.DownloadRequest_RemoteOnly"; }
};

// Always the network; the body and its headers are kept for later requests.
class DownloadRequest_RemoteWCaching : public DownloadRequest {
public:
    DownloadRequest_RemoteWCaching();
    std::string ToString() const override { return "VexloEngine.DownloadRequest_RemoteWCaching"; }
};

}  // namespace VexloEngine
