#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "app/pools/object_pool.h"
#include "foundation/core/job_counter.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "presentation/screens/screen_base.h"
#include "presentation/screens/screen_flow.h"

namespace platform {
class Camera;
class Canvas;
struct GUIStyle;
}  // namespace platform

namespace VexloEngine {

// The screen manager: registers every screen by object name and by class, owns the canvases
// and the UI camera screens live under, and shows screens in flows: one main flow and popup
// flows lent from a fixed pool (the main flow included). From the current screens of its active
// flows it keeps the current screen (the topmost that is not a layer) and the location text, and
// it hands the device back key to the current screen. Registered in Facades<ScreenFacade>; it
// survives scene loads.
class ScreenFacade : public platform::Behaviour {
public:
    using Action = std::function<void()>;

    // Settings.
    platform::Ref<platform::Canvas> _uiMainCanvas;
    platform::Ref<platform::Camera> _uiCamera;
    platform::Ref<platform::Canvas> _secondaryCanvas;
    // Flows in the pool, the main flow included.
    std::int32_t _screenFlowCountMax = 4;

    static platform::Event<ScreenBase*>& _pOnRegisterScreen();
    static platform::Event<>& _pOnCurrentScreenChanged();
    static platform::Event<>& _pOnCurrentLocationChanged();
    // Flows without a current screen sort after the others; the rest by their screens' depth.
    static bool _sCompareScreenFlowDepth(const std::shared_ptr<ScreenFlow>& a, const std::shared_ptr<ScreenFlow>& b);

    // Registration.
    void RegisterScreen(ScreenBase* screen);
    // The registered, inactive copy of a screen template, under the main (or secondary) canvas.
    ScreenBase* LoadScreenPrefab(ScreenBase* screenPrefab);
    // Bracket a batch: screens are sorted and told once the last open batch ends.
    void BeginScreenRegistrationJob();
    void EndScreenRegistrationJob();
    void BeginRegisteringScreens() { BeginScreenRegistrationJob(); }
    void EndRegisteringScreens() { EndScreenRegistrationJob(); }

    // Lookup.
    ScreenBase* FindScreen(const std::string& screenName) const;
    template <typename T>
    T* GetScreenInstance() const {
        auto it = _screenSingletons.find(std::type_index(typeid(T)));
        return it == _screenSingletons.end() ? nullptr : dynamic_cast<T*>(it->second.Get());
    }
    ScreenBase* FindActiveScreen(const ScreenBase::Match& pred) const;
    template <typename T>
    T* FindActiveScreenOfType() const {
        return dynamic_cast<T*>(FindActiveScreen([](ScreenBase* s) { return dynamic_cast<T*>(s) != nullptr; }));
    }
    void ForEachActiveScreen(const ScreenBase::ScreenAction& action) const;
    // Whether the screen's flow is the last of the sorted active flows.
    bool IsScreenOnTop(const ScreenBase* screen) const;

    // The main flow.
    void ShowScreen(const std::string& screenName, bool doClearHistory, bool doAddCurrentScreenToHistory,
                    Action onComplete);
    void ShowScreen(ScreenBase* screen, bool doClearHistory, bool doAddCurrentScreenToHistory, Action onComplete);
    void ShowPreviousScreen(Action onComplete);
    void ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, Action onComplete);

    // Shows the screen in a flow of its own; onFlowEnd runs when that flow ends, before the flow
    // goes back to the pool. False (logged) when it is refused: no screen, the screen showing or
    // in a flow, or no free flow; then neither callback runs.
    bool ShowPopupOverlay(ScreenBase* screen, Action onShowComplete, Action onFlowEnd);
    // A lent flow (none when the pool is exhausted).
    std::shared_ptr<ScreenFlow> CreateScreenFlow(Action onFlowEnd);
    void DestroyScreenFlow(const std::shared_ptr<ScreenFlow>& flow);

    platform::Camera* _pMainUICamera() const { return _uiCamera.Get(); }
    ScreenBase* _pCurrentScreen() const { return _currentScreen.Get(); }
    const std::optional<std::string>& _pCurrentLocation() const { return _currentLocation; }
    const std::optional<std::string>& _pPreviousLocation() const { return _previousLocation; }
    const std::shared_ptr<ScreenFlow>& _pMainScreenFlow() const { return _mainScreenFlow; }
    const std::vector<std::shared_ptr<ScreenFlow>>& _pActiveScreenFlows() const { return _activeScreenFlows; }
    const std::vector<platform::Ref<ScreenBase>>& _pScreens() const { return _screens; }
    bool _pMoreThanOneFlowActive() const { return _activeScreenFlows.size() > 1; }
    bool _pIsAnyScreenTweening() const;

    // On the plane of the canvas's rect, seen by the UI camera; false (and zero) without a
    // canvas or camera.
    bool ScreenToCanvasWorldPoint(platform::Vector2 screenPoint, platform::Vector3& worldPoint) const;
    bool ScreenToCanvasWorldPoint(platform::Vector2 screenPoint, const platform::Canvas* screenCanvas,
                                  platform::Vector3& worldPoint) const;

    void DebugRender() { DebugRender(25.0f, 25.0f, 180.0f, 25.0f, nullptr); }
    void DebugRender(float leftX, float topY, float columnWidth, float lineHeight, const platform::GUIStyle* guiStyle);

    // Sets each screen object's sibling index to its place in depth order.
    static void RefreshScreenOrder(const std::vector<platform::Ref<ScreenBase>>& screens);

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;

private:
    void InitScreenFlows();
    void OnEndScreenRegistrationJobs();
    void CheckRefreshScreenOrder();
    void OnScreenChanged(const std::shared_ptr<ScreenFlow>& flow);
    void RefreshActiveScreenOrder();
    void RefreshCurrentScreen();
    void RefreshCurrentLocation();
    void OnDeviceBackButtonPressed(bool& isHandled);

    std::vector<platform::Ref<ScreenBase>> _screens;
    std::unordered_map<std::type_index, platform::Ref<ScreenBase>> _screenSingletons;
    std::unique_ptr<JobCounter> _screenRegistrationJobs;
    std::unique_ptr<ObjectPool<std::shared_ptr<ScreenFlow>>> _screenFlowPool;
    std::shared_ptr<ScreenFlow> _mainScreenFlow;
    std::vector<std::shared_ptr<ScreenFlow>> _activeScreenFlows;
    platform::Ref<ScreenBase> _currentScreen;
    std::string _currentLocationBuilder;
    std::optional<std::string> _currentLocation;
    std::optional<std::string> _previousLocation;
    platform::ScopedSubscription _depthChangedSubscription;
    platform::ScopedSubscription _backButtonSubscription;
};

}  // namespace VexloEngine
