/*
 * Loads a scene from the build or from an asset bundle and reports the outcome through one stored
 * callback. AttemptLoadLevel numbers each attempt and answers the previous caller with false; the
 * coroutines carry that number and stop after a wait once a newer attempt has begun. Build scenes
 * go through LoadLevel, while bundle scenes are first read by BundleRoutine and then go on to
 * LoadAsyncRoutine. Successful paths meet in OnPostSceneLoad, which updates the static list of
 * loaded names before it answers. That list and the loading flag are shared by all loaders and
 * cleared by the reset hook.
 */
#include "app/scenes/scene_loader.h"

#include <algorithm>
#include <filesystem>

#include "app/statics_reset.h"
#include "foundation/io/file_helper.h"
#include "online/downloads/download_request.h"
#include "online/downloads/global_download_queue.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_bundle.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace VexloEngine {

namespace {
constexpr float kWaitAfterAssetRelease = 0.1f;

// The name becomes part of a file path, so a slash, which would point into another folder, is
// refused.
bool IsPlainName(const std::string& name) {
    return platform::Resources::IsValidName(name) && name.find('/') == std::string::npos;
}

// A read of the bundle file through the download queue.
std::shared_ptr<DownloadRequest> MakeBundleRequest(const std::string& bundlePath) {
    // The error_code overload does not throw; if the path cannot be made absolute, the request
    // uses it as given.
    std::error_code error;
    const std::filesystem::path absolutePath = std::filesystem::absolute(bundlePath, error);
    auto request = std::make_shared<DownloadRequest_LocalOnly>();
    request->requestUrl(FileHelper::AddLocalFileUrlScheme(error ? bundlePath : absolutePath.string()));
    request->SetAssetType(EDownloadAssetType::ASSET_BUNDLE);
    return request;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}
}  // namespace

void SceneLoader::EnsureResetHook() {
    InstallResetHookOnce(_resetHookInstalled, [] {
        _sLoadedSceneNames.clear();
        _isLoadingScene = false;
    });
}

void SceneLoader::Awake() {
    EnsureResetHook();
    if (_dontDestroyOnLoad) platform::Scenes::DontDestroyOnLoad(GetSceneObject());
}

// The callback is moved out and the member cleared before the call, because the callback may start
// another load and store a new one. Clearing afterwards would wipe that new callback. It also
// means that a callback is answered at most once.
void SceneLoader::Answer(bool success) {
    DOnLoadComplete callback = std::move(_onLoadCompleteAction);
    _onLoadCompleteAction = nullptr;
    if (callback) callback(success);
}

bool SceneLoader::AttemptLoadLevel(DOnLoadComplete onComplete) {
    EnsureResetHook();
    _delayFrames = DELAY_FRAMES;
    // Raised before the old caller is answered, so coroutines of the earlier attempt already count
    // as superseded when that caller's callback runs.
    const std::uint64_t attempt = ++_attempt;
    Answer(false);
    _onLoadCompleteAction = std::move(onComplete);
    // The caller hears success although the return value is false: false says that no load was
    // started, not that the scene is missing.
    if (IsSceneLoaded(levelName) && !forceLoadIfAlreadyLoaded) {
        Answer(true);
        return false;
    }
    if (!assetbundle) {
        // From here the outcome arrives through the callback; the return value does not carry it.
        LoadLevel(nullptr);
        return true;
    }
    if (!IsPlainName(levelName)) {
        platform::Log::Error("[SceneLoader] AttemptLoadLevel: '" + levelName +
                             "' is not a scene name; nothing is loaded");
        Answer(false);
        return false;
    }
    const std::string file = "/" + GetPlatformFolder() + "/" + levelName + ".assetbundle";
    const std::string streamingPath = platform::Application::StreamingAssetsPath() + file;
    const std::string persistentPath = platform::Application::PersistentDataPath() + file;
    // The streaming folder wins when both hold the file; the persistent folder is looked at only
    // if the first has none.
    const bool inStreaming = FileExists(streamingPath);
    if (!inStreaming && !FileExists(persistentPath)) {
        Answer(false);
        return false;
    }
    StartCoroutine(BundleRoutine(inStreaming ? streamingPath : persistentPath, attempt));
    return true;
}

void SceneLoader::LoadLevel(std::shared_ptr<platform::SceneBundle> bundle) {
    if (loadAsync) {
        StartCoroutine(LoadAsyncRoutine(std::move(bundle), _attempt));
        return;
    }
    _pIsLoadingScene(true);
    const auto mode = loadAdditively ? platform::LoadSceneMode::Additive : platform::LoadSceneMode::Single;
    if (!platform::Scenes::LoadScene(levelName, mode)) {
        _pIsLoadingScene(false);
        Answer(false);
        return;
    }
    if (bundle) bundle->Unload();
    if (_isClearResourcesOnLoadComplete) platform::Resources::UnloadUnusedAssets();
    // Even a blocking load answers a frame later, from the coroutine, and not before this method
    // returns.
    StartCoroutine(LoadBlockingRoutine(_attempt));
}

platform::Coroutine SceneLoader::LoadAsyncRoutine(std::shared_ptr<platform::SceneBundle> bundle,
                                                  std::uint64_t attempt) {
    _pIsLoadingScene(true);
    while (_delayFrames > 0) {
        // The counter is a member that AttemptLoadLevel resets. A superseded routine leaves right
        // after its wait, before it could count down frames that belong to the newer attempt.
        --_delayFrames;
        co_await platform::WaitForEndOfFrame();
        if (IsSuperseded(attempt)) co_return;
    }
    levelLoader = platform::Scenes::LoadSceneAsync(
        levelName, loadAdditively ? platform::LoadSceneMode::Additive : platform::LoadSceneMode::Single);
    if (!levelLoader) {
        _pIsLoadingScene(false);
        Answer(false);
        co_return;
    }
    // Named before the co_await: GCC 12 destroys a capturing lambda written inside a co_await
    // expression twice, which here released the operation early.
    const auto loaded = [operation = levelLoader] { return operation->IsDone(); };
    co_await platform::WaitUntil(loaded);
    if (IsSuperseded(attempt)) co_return;
    if (bundle) {
        // The bundle is kept until the scene has loaded and the frame has ended. Unloading comes
        // before the superseded check, so the bundle is released even if a newer attempt began
        // during this wait.
        co_await platform::WaitForEndOfFrame();
        bundle->Unload();
        if (IsSuperseded(attempt)) co_return;
    }
    if (_isClearResourcesOnLoadComplete) {
        platform::Resources::UnloadUnusedAssets();
        co_await platform::WaitForSecondsRealtime(kWaitAfterAssetRelease);
        if (IsSuperseded(attempt)) co_return;
    }
    // The operation is still held while the caller is answered, so progress reads from the
    // finished load; after the reset it reads 0.
    OnPostSceneLoad();
    levelLoader.reset();
}

platform::Coroutine SceneLoader::LoadBlockingRoutine(std::uint64_t attempt) {
    // The platform makes the scene at the start of the next frame; the post-load step waits for
    // it, so that whoever waits for the new scene's start-up sees that scene, not the old one.
    co_await platform::NextFrame();
    if (IsSuperseded(attempt)) co_return;
    OnPostSceneLoad();
}

platform::Coroutine SceneLoader::BundleRoutine(std::string bundlePath, std::uint64_t attempt) {
    const std::shared_ptr<DownloadRequest> request = MakeBundleRequest(bundlePath);
    GlobalDownloadQueue* queue = GlobalDownloadQueue::_pInstance();
    // A negative result from Download means the request was not queued. Waiting for it would never
    // end, so the caller is answered with false here.
    if (!queue || queue->Download(request) < 0) {
        platform::Log::Warning("[SceneLoader] AttemptLoadLevel: there is no download queue to read " +
                               request->requestUrl() + "; the scene is not loaded");
        Answer(false);
        co_return;
    }
    const std::function<bool()> ended = [request] {
        const DownloadStatus status = request->_pCurrentStatus();
        return status == DownloadStatus::SUCCEEDED || status == DownloadStatus::FAILED ||
               status == DownloadStatus::ERROR;
    };
    co_await platform::WaitUntil(ended);
    // Fetched before the superseded check so that an abandoned attempt can still unload the bundle
    // it has read.
    std::shared_ptr<platform::SceneBundle> bundle = request->_pAssetBundle();
    if (IsSuperseded(attempt)) {
        if (bundle) bundle->Unload();
        co_return;
    }
    // Both conditions are needed: a request can end as SUCCEEDED and still hold no bundle, which
    // counts as a failed load. The bundle goes on to the async routine whatever loadAsync says.
    if (request->_pCurrentStatus() == DownloadStatus::SUCCEEDED && bundle) {
        StartCoroutine(LoadAsyncRoutine(std::move(bundle), attempt));
        co_return;
    }
    Answer(false);
}

void SceneLoader::OnPostSceneLoad() {
    // The flag is cleared and, on success, the list updated before Answer, so the callback sees
    // the finished state and may start the next load.
    _pIsLoadingScene(false);
    // A scene file that could not be made is no success.
    if (!platform::Scenes::GetSceneByName(levelName)) {
        Answer(false);
        return;
    }
    if (loadAdditively)
        AddLoadedScene(levelName);
    else
        SetLoadedScene(levelName);
    Answer(true);
}

// False during the delay frames and the bundle read of a first load, since no operation exists
// yet; the static loading flag is a separate state.
bool SceneLoader::isLoading() const { return levelLoader && !levelLoader->IsDone(); }

float SceneLoader::_pLoadingProgress() const { return levelLoader ? levelLoader->Progress() : 0.0f; }

std::optional<std::string> SceneLoader::_pLastLoadedSceneName() {
    if (_sLoadedSceneNames.empty()) return std::nullopt;
    return _sLoadedSceneNames.back();
}

void SceneLoader::_pIsLoadingScene(bool loading) {
    EnsureResetHook();
    _isLoadingScene = loading;
}

bool SceneLoader::IsSceneLoaded(const std::string& name) {
    return std::find(_sLoadedSceneNames.begin(), _sLoadedSceneNames.end(), name) != _sLoadedSceneNames.end();
}

bool SceneLoader::IsSceneLoadedLast(const std::string& name) {
    return !_sLoadedSceneNames.empty() && _sLoadedSceneNames.back() == name;
}

void SceneLoader::AddLoadedScene(const std::string& name) {
    EnsureResetHook();
    // Keeps each name once, with the most recent at the back: adding A to [A, B] gives [B, A].
    // _pLastLoadedSceneName depends on this order.
    if (IsSceneLoadedLast(name)) return;
    std::erase(_sLoadedSceneNames, name);
    _sLoadedSceneNames.push_back(name);
}

void SceneLoader::SetLoadedScene(const std::string& name) {
    // A single-mode load replaces the other scenes, so [A, B] followed by C becomes [C].
    _sLoadedSceneNames.clear();
    AddLoadedScene(name);
}

void SceneLoader::OnStartInitialising() {
    // Set before the attempt, because the callback can run inside AttemptLoadLevel and its
    // FINISHED must not be overwritten.
    _initialisationState = InitialisationState::INITIALISING;
    platform::Ref<SceneLoader> self(this);
    const bool started = AttemptLoadLevel([self](bool) {
        // The Ref is tested because the loader may be destroyed before the answer comes. The
        // success value is ignored: a failed load also ends the initialising state, so whoever
        // waits for it is not held up.
        if (self) self->_initialisationState = InitialisationState::FINISHED;
    });
    if (!started) _initialisationState = InitialisationState::FINISHED;
}

void SceneLoader::RegisterType() {
    // The texts repeat the member names by hand, so a renamed member needs its text considered as
    // well.
    platform::Types::Class<SceneLoader, platform::Behaviour>("SceneLoader")
        .Field("levelName", &SceneLoader::levelName)
        .Field("assetbundle", &SceneLoader::assetbundle)
        .Field("forceLoadIfAlreadyLoaded", &SceneLoader::forceLoadIfAlreadyLoaded)
        .Field("loadAdditively", &SceneLoader::loadAdditively)
        .Field("loadAsync", &SceneLoader::loadAsync)
        .Field("_isClearResourcesOnLoadComplete", &SceneLoader::_isClearResourcesOnLoadComplete)
        .Field("_dontDestroyOnLoad", &SceneLoader::_dontDestroyOnLoad);
}

}  // namespace VexloEngine
