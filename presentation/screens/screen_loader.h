#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/startup/initialisation_object.h"
#include "platform/core/object.h"
#include "presentation/screens/screen_base.h"

namespace VexloEngine {

// One screen template for the screen loader.
struct ScreenLoaderInfo {
    platform::Ref<ScreenBase> screenBase;
    bool immediatelyShowOnLoad = false;

    ScreenLoaderInfo() = default;
    explicit ScreenLoaderInfo(ScreenBase* screenTemplate) : screenBase(screenTemplate) {}
};

// A start-up step that copies its screen templates into the screen manager, one per frame, as
// one registration batch, then shows the first one marked for it on the main flow. It finishes
// in the frame after the last template, once that show has been asked for.
class ScreenLoader : public InitialisationObject {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenLoader] ";

    // Settings. The first, third and fifth are kept for scene data; the loader does not read them.
    bool initialiseGameSceneAfterScreenLoad = true;
    bool dontDestroyOnLoad = true;
    bool emulateLowMemInEditor = false;
    std::vector<ScreenLoaderInfo> screensToLoad;
    bool showScreens = false;

    void LoadScreens();

    static void RegisterType();

protected:
    void Awake() override;
    void startInitialising() override;
    void Update() override;

private:
    void Finish();

    std::int32_t _currentScreenLoad = 0;
    std::int32_t _numScreensToLoad = 0;
    bool _isLoading = false;
};

// Holds a reference to a screen loader for scene data; it does nothing itself.
class ScreenDownloader : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenDownloader] ";
    platform::Ref<ScreenLoader> _loader;

    static void RegisterType();
};

}  // namespace VexloEngine
