#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/coroutine.h"

namespace platform {
class AsyncOperation;
class SceneBundle;
}  // namespace platform

namespace VexloEngine {

// Loads one named scene, replacing the loaded scenes or adding to them, after a short frame
// delay or at once, optionally from the scene's bundle file, and optionally as a start-up step
// (behind an InitialisationProxy). Keeps the process-wide list of the scenes loaders have loaded.
//
// Only one attempt is live per loader: a new attempt answers the pending callback with false
// and supersedes the running one, which starts no further load and no post-load step.
class SceneLoader : public platform::Behaviour, public InitialisationProxy::ITarget {
public:
    using DOnLoadComplete = std::function<void(bool)>;
    static constexpr std::int32_t DELAY_FRAMES = 2;

    // Settings.
    std::string levelName;
    bool assetbundle = false;
    bool forceLoadIfAlreadyLoaded = false;
    bool loadAdditively = false;
    bool loadAsync = true;
    bool _isClearResourcesOnLoadComplete = false;
    bool _dontDestroyOnLoad = true;

    // True when a load was started and its completion will come through the callback; false
    // when nothing was started (already loaded: answered true at once; no bundle file or a
    // level name that is not a plain name: answered false at once).
    bool AttemptLoadLevel(DOnLoadComplete onComplete);
    // Asynchronous or blocking by loadAsync; the bundle (may be null) is released once the
    // scene has loaded.
    void LoadLevel(std::shared_ptr<platform::SceneBundle> bundle);
    bool isLoading() const;
    float _pLoadingProgress() const;

    static std::optional<std::string> _pLastLoadedSceneName();
    static bool _pIsLoadingScene() { return _isLoadingScene; }
    static void _pIsLoadingScene(bool loading);
    static bool IsSceneLoaded(const std::string& name);
    static bool IsSceneLoadedLast(const std::string& name);
    // Appends the name, or moves it to the end when it stands elsewhere.
    static void AddLoadedScene(const std::string& name);
    // Makes the name the only entry.
    static void SetLoadedScene(const std::string& name);
    // Least recent first.
    static const std::vector<std::string>& LoadedSceneNames() { return _sLoadedSceneNames; }
    static std::string GetPlatformFolder() { return "Android"; }

    // As a start-up target.
    InitialisationState _pInitialisationState() const override { return _initialisationState; }
    void _pInitialisationState(InitialisationState state) override { _initialisationState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override { return _initialisationState; }

    static void RegisterType();

protected:
    void Awake() override;

private:
    platform::Coroutine LoadAsyncRoutine(std::shared_ptr<platform::SceneBundle> bundle, std::uint64_t attempt);
    platform::Coroutine LoadBlockingRoutine(std::uint64_t attempt);
    platform::Coroutine BundleRoutine(std::string bundlePath, std::uint64_t attempt);
    bool IsSuperseded(std::uint64_t attempt) const { return attempt != _attempt; }
    // Takes the pending callback off and answers it.
    void Answer(bool success);
    void OnPostSceneLoad();
    static void EnsureResetHook();

    std::shared_ptr<platform::AsyncOperation> levelLoader;
    std::int32_t _delayFrames = DELAY_FRAMES;
    InitialisationState _initialisationState = InitialisationState::WAITING_TO_START;
    DOnLoadComplete _onLoadCompleteAction;
    std::uint64_t _attempt = 0;

    inline static std::vector<std::string> _sLoadedSceneNames;
    inline static bool _isLoadingScene = false;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
