/*
 * Validates a scene request, sets up one shared SceneLoader and passes the load on to it. The
 * loader is made on first use and its public fields are overwritten by each accepted request
 * before AttemptLoadLevel reads them. A LoadCall carries the caller's options to the completion,
 * which may run during the call or frames later. There the hold on the screen flows is lifted and
 * the caller's callback runs, if need be after the start-up jobs have finished.
 */
#include "app/scenes/default_scene_loader.h"

#include <algorithm>
#include <memory>

#include "app/scenes/scene_loader.h"
#include "app/startup/initialisation_facade.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "presentation/screens/screen_flow_init.h"

namespace VexloEngine {

namespace {
platform::Ref<SceneLoader>& Instance() {
    static platform::Ref<SceneLoader> instance;
    return instance;
}

void LogError(const std::string& message) { platform::Log::Error(std::string(DefaultSceneLoader::LOG_TAG) + message); }

// What the completion of one LoadLevel call needs.
struct LoadCall {
    bool isWaitForSceneInit = false;
    bool isIgnoreScreenFlowInit = false;
    DefaultSceneLoader::Action onComplete;
    BooleanStateRequests::Source requester;

    // The hold is lifted before the callback, so the callback already runs with this call's
    // requester released.
    void FinalStep() const {
        if (isIgnoreScreenFlowInit) ScreenFlowInit::ReenableAll(requester);
        if (onComplete) onComplete();
    }
};
}  // namespace

SceneLoader* DefaultSceneLoader::_pInstance() { return Instance().Get(); }

void DefaultSceneLoader::CheckCreateInstance() {
    if (Instance()) return;
    auto* object = platform::SceneObject::Create("DefaultSceneLoader");
    // A non-additive load removes the objects of the old scene; the loader has to outlive it to
    // finish its own coroutine and answer the caller.
    platform::Scenes::DontDestroyOnLoad(object);
    Instance() = object->AddComponent<SceneLoader>();
}

bool DefaultSceneLoader::IsInBuildSettings(const std::string& sceneName) {
    const std::vector<std::string>& scenes = platform::Scenes::BuildList();
    return std::find(scenes.begin(), scenes.end(), sceneName) != scenes.end();
}

bool DefaultSceneLoader::LoadLevel(const std::string& sceneName, bool isAsync, bool isAdditive, bool isReload,
                                   Action onComplete, bool isWaitForSceneInit, bool isIgnoreScreenFlowInit) {
    // The two rejections below return false without calling onComplete. An already loaded scene
    // also gives false, but there onComplete does run.
    if (sceneName.empty()) {
        LogError(" LoadLevel() - sceneName is null or empty");
        return false;
    }
    if (!IsInBuildSettings(sceneName)) {
        LogError(" LoadLevel() - Scene \"" + sceneName + "\" is not in build settings");
        return false;
    }
    CheckCreateInstance();
    SceneLoader* loader = Instance().Get();
    loader->levelName = sceneName;
    loader->assetbundle = false;
    loader->forceLoadIfAlreadyLoaded = isReload;
    loader->loadAdditively = isAdditive;
    loader->loadAsync = isAsync;

    // Each call holds the first screens back under a requester of its own: an earlier call that
    // a newer one replaces ends early and must not lift the newer call's hold.
    auto call = std::make_shared<LoadCall>(
        LoadCall{isWaitForSceneInit, isIgnoreScreenFlowInit, std::move(onComplete),
                 BooleanStateRequests::Source(std::make_shared<BooleanStateRequests::Context>("DefaultSceneLoader"))});
    // Must come before AttemptLoadLevel, which can complete inside the call when the scene is
    // already loaded; FinalStep would then lift a hold that had not been placed yet.
    if (isIgnoreScreenFlowInit) ScreenFlowInit::DisableAll(call->requester);
    return loader->AttemptLoadLevel([call](bool success) {
        // Only a successful load waits for the start-up jobs. After a failure, or with no
        // unfinished facade, the final step runs at once, so the hold is not left in place.
        if (call->isWaitForSceneInit && success && InitialisationFacade::_pExists()) {
            InitialisationFacade* facade = InitialisationFacade::_pInstance();
            if (facade && !facade->_pHasFinished()) {
                facade->_pOnFinished().Add([call] { call->FinalStep(); });
                return;
            }
        }
        call->FinalStep();
    });
}

bool DefaultSceneLoader::ClearScene(bool isAsync, Action onComplete) {
    return LoadLevel("Empty", isAsync, false, false, std::move(onComplete), false, false);
}

bool DefaultSceneLoader::ReloadLevel(Action onComplete, bool isWaitForSceneInit, bool isIgnoreScreenFlowInit) {
    // With no scene loaded yet the name becomes empty, and LoadLevel logs an error and returns
    // false.
    return LoadLevel(SceneLoader::_pLastLoadedSceneName().value_or(std::string()), true, false, true,
                     std::move(onComplete), isWaitForSceneInit, isIgnoreScreenFlowInit);
}

}  // namespace VexloEngine
