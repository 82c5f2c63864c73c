/*
 * Drives a screen's fade from frame updates: showing sets a flag and zeroes the main group's
 * alpha, and later updates raise it to 1. Awake reads the UI camera from the registered
 * ScreenFacade to set the ratio flag, which is static and so shared between screens. The static
 * queries look the facade up at each call and answer false without one.
 */
#include "presentation/screens/screen_base_project.h"

#include <algorithm>

#include "app/singletons/facades.h"
#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "presentation/screens/screen_facade.h"

namespace VexloEngine {

namespace {
bool g_resetHookInstalled = false;
// Alpha per second, so a full fade lasts half a second: a 0.1 s frame adds 0.2.
constexpr float kFadePerSecond = 2.0f;
}  // namespace

bool ScreenBaseProject<>::IsScreenOnTop(const ScreenBase* screen) {
    const ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    return facade && screen && facade->_pCurrentScreen() == screen;
}

bool ScreenBaseProject<>::ScreenToCanvasWorldPoint(platform::Vector2 screenPoint, platform::Vector3& worldPoint,
                                                   const platform::Canvas* uiCanvas) {
    return ScreenToCanvasWorldPoint(screenPoint, uiCanvas, worldPoint);
}

bool ScreenBaseProject<>::ScreenToCanvasWorldPoint(platform::Vector2 screenPoint, const platform::Canvas* screenCanvas,
                                                   platform::Vector3& worldPoint) {
    // Cleared first, so a missing facade leaves a zero point and not the caller's old value.
    worldPoint = platform::Vector3();
    const ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    return facade && facade->ScreenToCanvasWorldPoint(screenPoint, screenCanvas, worldPoint);
}

void ScreenBaseProject<>::Awake() {
    ScreenBase::Awake();
    // A static flag keeps its value after the screens are gone, hence the hook that clears it.
    InstallResetHookOnce(g_resetHookInstalled, [] { _adjustForScreenRatio = false; });
    const ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    if (facade && facade->_pMainUICamera())
        _adjustForScreenRatio = facade->_pMainUICamera()->Aspect() <= 1.6f;
    else
        platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) +
                               "Awake: No screen facade with a UI camera; the screen ratio flag stays " +
                               (_adjustForScreenRatio ? "set" : "clear"));
    _uiCanvas = GetComponent<platform::Canvas>();
}

void ScreenBaseProject<>::OnShowScreen() {
    ScreenBase::OnShowScreen();
    _showScreen = true;
    // Restarts the fade at each show; Update takes it from here.
    if (_mainCanvasGroup) _mainCanvasGroup->SetAlpha(0.0f);
}

void ScreenBaseProject<>::Update() {
    ScreenBase::Update();
    if (!_mainCanvasGroup) return;
    const float step = kFadePerSecond * platform::Time::DeltaTime();
    const float alpha = _mainCanvasGroup->Alpha();
    if (_showScreen) {
        _mainCanvasGroup->SetAlpha(std::min(1.0f, alpha + step));
        return;
    }
    // A screen that is active but was never shown fades out and ends its flow once, as it reaches 0.
    if (alpha <= 0.0f) return;
    // The clamp lands exactly on 0, so the return above keeps later frames from ending the flow
    // again.
    _mainCanvasGroup->SetAlpha(std::max(0.0f, alpha - step));
    if (_mainCanvasGroup->Alpha() <= 0.0f) EndFlow();
}

void ScreenBaseProject<>::RegisterType() {
    platform::Types::Class<ScreenBaseProject<>, ScreenBase>("ScreenBaseProject")
        .Field("_mainCanvasGroup", &ScreenBaseProject<>::_mainCanvasGroup);
}

}  // namespace VexloEngine
