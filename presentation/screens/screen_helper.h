#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace VexloEngine {

// Shows the loading screen, loads a scene behind it (waiting for the new scene's start-up), and
// then shows a named screen. Made on first use on a persistent object of its own.
class ScreenHelper : public platform::Behaviour {
public:
    using Action = std::function<void()>;
    static constexpr std::string_view DEBUG_LOG_PREFIX = "ScreenManager - ";
    static constexpr std::string_view NAME_GAME_OBJECT = "ScreenHelper";

    static ScreenHelper* _pInstance();
    // Nothing marks the HUD as on top, so this reads false.
    static bool _pHudOnTop();
    static void ShowLoadingScreenAndLoadScene(const std::string& sceneToLoad);
    static void ShowLoadingScreenLoadSceneAndShowScreen(const std::string& sceneToLoad,
                                                        const std::string& screenOnComplete, Action onScreenShown);
    void UpdateHudOnTop() { _hudOnTop = false; }
    // Shows the screen stored by the last request.
    void OnSceneLoadComplete();

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Shows the loading screen and starts the load; the checks are the caller's.
    static void ShowLoadingScreenAndLoad(const std::string& sceneToLoad, std::function<void()> onLoaded);

    inline static platform::Ref<ScreenHelper> _instance;
    bool _hudOnTop = false;
    std::string _screenOnSceneLoadComplete;
    Action _OnScreenShown;
};

}  // namespace VexloEngine
