/*
 * Puts the loading screen up, starts a scene load and, for one of the two requests, shows a named
 * screen when the load reports back. Both requests check the screen facade and the scene name
 * first, so a refused one changes neither the display nor the scene. The named screen and its
 * callback wait on the one shared component, where a later accepted request overwrites them, until
 * the load's completion callback reads them.
 */
#include "presentation/screens/screen_helper.h"

#include "app/scenes/default_scene_loader.h"
#include "app/singletons/facades.h"
#include "foundation/core/global_defines.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "presentation/screens/screen_facade.h"

namespace VexloEngine {

namespace {
std::string Prefixed(const std::string& message) { return std::string(ScreenHelper::DEBUG_LOG_PREFIX) + message; }

bool CheckScene(const std::string& sceneToLoad) {
    if (!sceneToLoad.empty() && platform::Scenes::CanLoadScene(sceneToLoad)) return true;
    platform::Log::Error(Prefixed("scene name invalid, Scene load request ignored"));
    return false;
}

// Logs and returns null when there is no facade. ShowLoadingScreenAndLoad uses the facade without
// a null test, so both requests must stop on null here.
ScreenFacade* CheckFacade() {
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    if (!facade) platform::Log::Error(Prefixed("no screen facade, can not show loading screen to load level"));
    return facade;
}
}  // namespace

// Since OnDestroy clears the reference, a call after the helper is destroyed builds a new one.
ScreenHelper* ScreenHelper::_pInstance() {
    if (!_instance) {
        auto* object = platform::SceneObject::Create(std::string(NAME_GAME_OBJECT));
        platform::Scenes::DontDestroyOnLoad(object);
        _instance = object->AddComponent<ScreenHelper>();
    }
    return _instance.Get();
}

bool ScreenHelper::_pHudOnTop() { return _instance && _instance->_hudOnTop; }

void ScreenHelper::Awake() { platform::Scenes::DontDestroyOnLoad(GetSceneObject()); }

void ScreenHelper::OnDestroy() {
    // Only the registered instance clears the reference; destroying another copy leaves the shared
    // one in place.
    if (_instance.Get() == this) _instance.Reset();
}

void ScreenHelper::ShowLoadingScreenAndLoad(const std::string& sceneToLoad, std::function<void()> onLoaded) {
    Facades<ScreenFacade>::Instance()->ShowScreen(GameDefines::GlobalDefines::NAME_SCREEN_LOAD_GENERIC, false, true,
                                                  nullptr);
    DefaultSceneLoader::LoadLevel(sceneToLoad, true, false, true, std::move(onLoaded), true, false);
}

void ScreenHelper::ShowLoadingScreenAndLoadScene(const std::string& sceneToLoad) {
    platform::Log::Info(Prefixed("Request To Show Loading Screen and Load Scene Recieved: " + sceneToLoad +
                                 ", No screen on load defined."));
    // The facade is checked first, so when both are bad only the facade error is logged.
    if (!CheckFacade() || !CheckScene(sceneToLoad)) return;
    ShowLoadingScreenAndLoad(sceneToLoad, nullptr);
}

void ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen(const std::string& sceneToLoad,
                                                           const std::string& screenOnComplete, Action onScreenShown) {
    platform::Log::Info(Prefixed("Request To Show Loading Screen and Load Scene Recieved: " + sceneToLoad +
                                 ", Screen on finish: " + screenOnComplete));
    ScreenHelper* helper = _pInstance();
    ScreenFacade* facade = CheckFacade();
    if (!facade) return;
    if (screenOnComplete.empty() || !facade->FindScreen(screenOnComplete)) {
        platform::Log::Error(Prefixed("screen on complete not known by screen facade, Scene load request ignored"));
        return;
    }
    if (!CheckScene(sceneToLoad)) return;
    // Stored only after every check has passed, so a refused request keeps the earlier values, and
    // before the load starts, because OnSceneLoadComplete takes both from the component.
    helper->_screenOnSceneLoadComplete = screenOnComplete;
    helper->_OnScreenShown = std::move(onScreenShown);
    // The callback holds a reference it can test, so if the helper is destroyed during the load,
    // no screen is shown.
    ShowLoadingScreenAndLoad(sceneToLoad, [self = platform::Ref<ScreenHelper>(helper)] {
        if (self) self->OnSceneLoadComplete();
    });
}

void ScreenHelper::OnSceneLoadComplete() {
    platform::Log::Info(Prefixed("Scene Load Complete, attempting to show screen: " + _screenOnSceneLoadComplete));
    // The facade is fetched again because the one checked at request time may have gone during the
    // load.
    if (ScreenFacade* facade = Facades<ScreenFacade>::Instance())
        facade->ShowScreen(_screenOnSceneLoadComplete, false, true, _OnScreenShown);
}

void ScreenHelper::RegisterType() { platform::Types::Class<ScreenHelper, platform::Behaviour>("ScreenHelper"); }

}  // namespace VexloEngine
