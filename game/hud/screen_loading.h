#pragma once
#include <string_view>

#include "platform/core/object.h"
#include "presentation/screens/screen_base_project.h"

namespace platform {
class Image;
}
namespace VexloEngine {
class ScreenBase;
class SceneLoader;
}  // namespace VexloEngine

// The loading screen: a fill bar that follows the scene loader's load, easing toward its
// progress at 1 per second and filling at once from 0.9 on.
class ScreenLoading : public VexloEngine::ScreenBaseProject<ScreenLoading> {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[ScreenLoading] ";

    // Setting; optional.
    platform::Ref<platform::Image> _loadingBarFill;

    static void RegisterType();

protected:
    void Update() override;

private:
    platform::Ref<VexloEngine::SceneLoader> _sceneLoader;
};

// The first scene's start: shows the loading screen from its template, then has the scene
// loader load the game behind it. (The game scene brings its own start-up queue, which a queue
// here would keep from running.)
class LoadingStart : public platform::Behaviour {
public:
    // Settings.
    platform::Ref<VexloEngine::ScreenBase> _loadingScreen;
    platform::Ref<VexloEngine::SceneLoader> _sceneLoader;

    static void RegisterType();

protected:
    void Start() override;
};
