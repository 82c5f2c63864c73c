/*
 * Starts the game behind a loading screen and moves that screen's bar. LoadingStart shows the
 * screen and then asks the scene loader to load; ScreenLoading only watches, reading the loader's
 * progress every frame.
 */
#include "game/hud/screen_loading.h"

#include "app/scenes/scene_loader.h"
#include "app/singletons/facades.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/ui/graphic.h"
#include "presentation/screens/screen_facade.h"

void ScreenLoading::Update() {
    ScreenBaseProject::Update();
    if (!_loadingBarFill) return;
    // Searched for again each frame until one turns up, and again if the one held is destroyed.
    if (!_sceneLoader) _sceneLoader = platform::Runtime::FindObjectOfType<VexloEngine::SceneLoader>();
    if (!_sceneLoader) return;
    // 0 while the loader has no load.
    const float progress = _sceneLoader->_pLoadingProgress();
    // Easing never passes its target, so a load standing at 0.9 would otherwise leave the bar
    // short.
    if (progress >= 0.9f) {
        _loadingBarFill->SetFillAmount(1.0f);
        return;
    }
    // With a fill of 0.30, progress of 0.80 and a frame of 0.02 s, the bar moves to 0.32.
    _loadingBarFill->SetFillAmount(
        platform::Mathf::MoveTowards(_loadingBarFill->FillAmount(), progress, platform::Time::DeltaTime()));
}

void ScreenLoading::RegisterType() {
    ScreenBaseProject<ScreenLoading>::RegisterType("ScreenLoading");
    platform::Types::Class<ScreenLoading, ScreenBaseProject<ScreenLoading>>("ScreenLoading")
        .Field("_loadingBarFill", &ScreenLoading::_loadingBarFill);
}

void LoadingStart::Start() {
    if (auto* screens = VexloEngine::Facades<VexloEngine::ScreenFacade>::Instance(); screens && _loadingScreen) {
        screens->BeginScreenRegistrationJob();
        VexloEngine::ScreenBase* screen = screens->LoadScreenPrefab(_loadingScreen.Get());
        screens->EndScreenRegistrationJob();
        if (screen) screens->ShowScreen(screen, true, false, nullptr);
    }
    // Asked for even when no screen could be shown, so a missing template does not hold up the
    // load.
    if (_sceneLoader) _sceneLoader->AttemptLoadLevel(nullptr);
}

void LoadingStart::RegisterType() {
    platform::Types::Class<LoadingStart, platform::Behaviour>("LoadingStart")
        .Field("_loadingScreen", &LoadingStart::_loadingScreen)
        .Field("_sceneLoader", &LoadingStart::_sceneLoader);
}
