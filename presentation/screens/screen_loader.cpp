/*
 * Works as a small state machine driven by frames. startInitialising resets the counters and
 * raises the loading flag, Update then does one piece of work per call, and Finish lowers the flag
 * and marks the step finished. The registration functions expose the settings under the field
 * names that scene data uses.
 */
#include "presentation/screens/screen_loader.h"

#include <string>

#include "app/singletons/facades.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "presentation/screens/screen_facade.h"

namespace VexloEngine {

void ScreenLoader::Awake() {
    if (dontDestroyOnLoad) platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    InitialisationObject::Awake();
}

void ScreenLoader::startInitialising() {
    _currentState = InitialisationState::INITIALISING;
    LoadScreens();
}

void ScreenLoader::LoadScreens() {
    _currentScreenLoad = 0;
    // The count is fixed here, so Update also tests the index against the live list in case it has
    // shrunk since.
    _numScreensToLoad = static_cast<std::int32_t>(screensToLoad.size());
    _isLoading = true;
}

void ScreenLoader::Finish() {
    _isLoading = false;
    _currentState = InitialisationState::FINISHED;
}

void ScreenLoader::Update() {
    if (!_isLoading) return;
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    if (!facade) {
        // Nothing to load into; holding the start-up would hold it for good.
        platform::Log::Error(std::string(LOG_TAG) + "Screen Facade not found!");
        Finish();
        return;
    }
    // The counter leaves zero in the first frame, so the batch opens once. With an empty list it
    // stays zero, and the batch opens and closes in the same call.
    if (_currentScreenLoad == 0) facade->BeginScreenRegistrationJob();
    if (_currentScreenLoad < _numScreensToLoad) {
        const auto index = static_cast<std::size_t>(_currentScreenLoad);
        if (index < screensToLoad.size() && screensToLoad[index].screenBase)
            facade->LoadScreenPrefab(screensToLoad[index].screenBase.Get());
        // An empty slot still uses up its frame: four slots with one empty take four frames, and
        // the fifth does the showing.
        ++_currentScreenLoad;
        return;
    }
    facade->EndScreenRegistrationJob();
    ScreenBase* first = nullptr;
    for (const ScreenLoaderInfo& info : screensToLoad) {
        if (!info.screenBase) continue;
        // Looked up by name because the screen to show is the registered copy, not the template.
        // List order decides, and a marked template with no registered screen is passed over for
        // the next marked one.
        ScreenBase* screen = facade->FindScreen(info.screenBase->_pScreenName());
        if (!first && info.immediatelyShowOnLoad && screen) first = screen;
    }
    if (first) facade->ShowScreen(first, false, true, nullptr);
    Finish();
}

void ScreenLoader::RegisterType() {
    platform::Types::Record<ScreenLoaderInfo>("ScreenLoaderInfo")
        .Field("screenBase", &ScreenLoaderInfo::screenBase)
        .Field("immediatelyShowOnLoad", &ScreenLoaderInfo::immediatelyShowOnLoad);
    platform::Types::Class<ScreenLoader, InitialisationObject>("ScreenLoader")
        .Field("initialiseGameSceneAfterScreenLoad", &ScreenLoader::initialiseGameSceneAfterScreenLoad)
        .Field("dontDestroyOnLoad", &ScreenLoader::dontDestroyOnLoad)
        .Field("emulateLowMemInEditor", &ScreenLoader::emulateLowMemInEditor)
        .Field("screensToLoad", &ScreenLoader::screensToLoad)
        .Field("showScreens", &ScreenLoader::showScreens);
}

void ScreenDownloader::RegisterType() {
    platform::Types::Class<ScreenDownloader, platform::Behaviour>("ScreenDownloader")
        .Field("_loader", &ScreenDownloader::_loader);
}

}  // namespace VexloEngine
