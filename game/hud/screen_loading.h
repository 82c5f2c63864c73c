#pragma once
#include <string_view>

#include "platform/core/object.h"
#include "presentation/screens/screen_base_project.h"

namespace platform {
class Image;
}
namespace VexloEngine {
class SceneLoader;
}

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
