#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace VexloEngine {

class SceneLoader;

// The scene loading the rest of the program calls: checks the name against the build's scene
// list, drives one persistent SceneLoader, can keep the first screen flows from starting while
// the scene loads, and can wait for the new scene's start-up jobs before it reports completion.
class DefaultSceneLoader {
public:
    static constexpr std::string_view LOG_TAG = "[DefaultSceneLoader]";
    using Action = std::function<void()>;

    // True when a load was started. A scene already loaded (and no reload) completes at once
    // and gives false.
    static bool LoadLevel(const std::string& sceneName, bool isAsync, bool isAdditive, bool isReload, Action onComplete,
                          bool isWaitForSceneInit, bool isIgnoreScreenFlowInit);
    // Loads the scene "Empty", which the build must contain.
    static bool ClearScene(bool isAsync, Action onComplete);
    // Loads the last loaded scene again, asynchronously.
    static bool ReloadLevel(Action onComplete, bool isWaitForSceneInit, bool isIgnoreScreenFlowInit);
    static bool IsInBuildSettings(const std::string& sceneName);
    // Makes the shared loader when it is missing or destroyed.
    static void CheckCreateInstance();
    static SceneLoader* _pInstance();
};

}  // namespace VexloEngine
