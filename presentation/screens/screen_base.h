#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "presentation/screens/screen_tweener.h"

namespace platform {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace platform

namespace VexloEngine {

class JobCounter;
class ScreenFlow;

// The base of every UI screen: one scene object under the screen manager's canvases, with a
// canvas whose sorting order is the screen's depth, an optional canvas group for its alpha, an
// optional rect fitted to the safe area, tweeners that animate it, and layers (screens shown and
// exited with it). A flow's transition shows and exits it. A show and an exit each complete
// twice: hard when every automatic tween has ended, soft (the same moment or earlier) once the
// blocking tweens have ended, when the show or exit is the first stage of its transition.
class ScreenBase : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenBase] ";
    PLATFORM_NESTED_ENUM(ScreenTweenType, Idle, TweenIn, TweenOut);
    using Action = std::function<void()>;
    // Takes a screen and the callback to call once its work is done.
    using AsyncAction = std::function<void(ScreenBase*, const Action&)>;
    using Match = std::function<bool(ScreenBase*)>;
    using ScreenAction = std::function<void(ScreenBase*)>;

    // Settings.
    bool _isManualShow = false;
    // When empty, the canvas on the screen's own object.
    platform::Ref<platform::Canvas> _canvas;
    std::int32_t _uiScreenDepth = 0;
    // A layer of other screens; never the manager's current screen.
    bool _isLayer = false;
    bool _isUseSecondaryRootCanvas = false;
    // Flows moving to this screen (or back from it) bring the new screen in before the old one leaves.
    bool _isShowPreviousScreenWhileTweeningIn = false;
    std::vector<platform::Ref<ScreenBase>> _layers;
    // When set, its anchors follow the device's safe area.
    platform::Ref<platform::RectTransform> _screenSafeRect;

    bool _pIsManualShow() const { return _isManualShow; }
    bool _pIsShowing() const { return _isShowing; }
    ScreenTweenType _pCurrentTweenType() const { return _tweenType; }
    bool _pIsTweening() const { return _tweenType != ScreenTweenType::Idle; }
    bool _pIsShowPreviousScreenWhileTweeningIn() const { return _isShowPreviousScreenWhileTweeningIn; }
    platform::Canvas* _pCanvas() const { return _canvas.Get(); }
    const std::string& _pScreenName() const;
    bool _pIsLayer() const { return _isLayer; }
    // The flow the screen is shown in; none once its exit has completed.
    std::shared_ptr<ScreenFlow> _pScreenFlow() const { return _screenFlow.lock(); }
    const std::vector<platform::Ref<ScreenBase>>& _pLayers() const { return _layers; }
    bool _pIsUseSecondaryRootCanvas() const { return _isUseSecondaryRootCanvas; }
    bool _pUseSafeArea() const { return static_cast<bool>(_screenSafeRect); }
    platform::RectTransform* _pScreenSafeRect() const { return _screenSafeRect.Get(); }
    // 1 (and writes ignored) without a canvas group.
    float _pAlpha() const;
    void _pAlpha(float alpha);
    std::int32_t _pDepth() const { return _uiScreenDepth; }
    void _pDepth(std::int32_t depth);

    platform::Event<>& _pOnShowScreen() { return _onShowScreen; }
    platform::Event<>& _pOnShowComplete() { return _onShowComplete; }
    platform::Event<>& _pOnExitScreen() { return _onExitScreen; }
    platform::Event<>& _pOnExitComplete() { return _onExitComplete; }
    platform::Event<bool>& _pOnLayoutChanged() { return _onLayoutChanged; }
    static platform::Event<ScreenBase*>& _pOnScreenDepthChanged();

    // Life cycle, driven by the screen manager and the transitions.
    void Initialise();
    void RegisterScreen() { OnRegisterScreen(); }
    // False (logged) when the screen is still assigned to another flow; then nothing changes and
    // onComplete never runs.
    bool ShowScreen(const std::shared_ptr<ScreenFlow>& flow, bool isScreenTransition, Action onComplete);
    void ExitScreen(bool isScreenTransition, bool isForceExitImmediate, Action onComplete);
    // Drops the pending show callbacks and exits at once.
    void CancelShowScreen();
    void EndTweenIn();
    void EndTweenOut();
    void CheckScreenSoftShowComplete();
    void CheckScreenSoftExitComplete();
    void ForceEndTransitionWidgetsAutoTweenIn();
    void ForceEndTransitionWidgetsAutoTweenOut();
    // The running automatic tweeners of the active direction (0 while idle).
    std::int32_t CountActiveTweeners(std::int32_t& autoTweenInCountOut, std::int32_t& autoTweenOutCountOut,
                                     std::int32_t& autoTweenInBlockingCountOut,
                                     std::int32_t& autoTweenOutBlockingCountOut) const;

    // Layers.
    void AddLayer(ScreenBase* layer);
    void RemoveLayer(ScreenBase* layer);
    void RemoveAllLayers();
    void SetLayers(const std::vector<ScreenBase*>& layers);
    // This screen (when includeSelf, whatever layerMatch says), then the live layers layerMatch
    // (none: all) accepts, in list order.
    void ForEachLayer(bool includeSelf, const ScreenAction& action, const Match& layerMatch = nullptr);
    // onComplete runs once every call has called its done callback. Returns the counter while
    // calls are outstanding, none once everything has completed.
    std::shared_ptr<JobCounter> ForEachLayerAsync(bool includeSelf, const AsyncAction& asyncAction,
                                                  const Action& onComplete, const Match& layerMatch = nullptr);
    ScreenBase* FindLayer(bool includeSelf, const Match& pred = nullptr);

    // Navigation on the flow the screen was last shown in (so it works after the exit too).
    void Navigate(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory, Action onComplete);
    void NavigateBack(Action onComplete);
    void EndFlow(Action onComplete = nullptr);
    // The screen manager's ShowPopupOverlay; false when it refuses (its callbacks never run).
    bool ShowPopupOverlay(ScreenBase* popupOverlay, Action onShowComplete, Action onPopupOverlayEnd);

    void RefreshCanvasSortingOrder();
    void RefeshScreenSafe();
    // The device's safe area in pixels.
    static platform::Rect GetSafeArea();
    void ApplySafeArea(platform::Rect rect);
    // Asks this screen, then its showing layers, until one handles the key.
    void NotifyDeviceBackButtonPressed(bool& isHandled);
    void NotifyLayoutChanged(bool hasContentChanged) { _onLayoutChanged.Raise(hasContentChanged); }
    // The key's text in the player's language; the key itself when there is none.
    static std::string Localise(const std::string& key);

    // The colour at a progress through colours spread evenly, the last blending back into the first.
    static platform::Color GetColourFromArray(const std::vector<platform::Color>& colours, float decimalProgress);
    // "screenInGame" -> "Screen In Game".
    static std::string formatCamelCaseForDebug(std::string_view camelCase);

    static void RegisterType();

protected:
    // Overrides of these call the base first.
    void Awake() override;
    void Update() override;
    virtual void OnShowScreen();
    virtual void OnExitScreen();

    virtual void OnNewScreensRegistered() {}
    virtual void OnRegisterScreen() {}
    virtual void OnInitialise() {}
    virtual void OnScreenShowComplete();
    virtual void OnScreenSoftShowComplete() {}
    virtual void OnScreenExitComplete();
    virtual void OnScreenSoftExitComplete() {}
    virtual void OnDeviceBackButtonPressed(bool& /*isHandled*/) {}

private:
    friend class ScreenFacade;
    struct Tweener {
        platform::Ref<platform::Component> component;
        IScreenTweener* tweener = nullptr;
    };
    template <typename F>
    void ForEachTweener(F&& action) const {
        for (const Tweener& t : _tweeners)
            if (t.component) action(*t.tweener);
    }
    // Starts the automatic tweens of one direction; none start while nothing polls them.
    int BeginAutoTweens(bool in);
    void BlockTransitionUntil(const std::shared_ptr<ScreenFlow>& flow, bool isScreenTransition,
                              std::vector<Action>& softCallbacks);
    static void RunAndClear(std::vector<Action>& callbacks);

    platform::Event<> _onShowScreen;
    platform::Event<> _onShowComplete;
    platform::Event<> _onExitScreen;
    platform::Event<> _onExitComplete;
    platform::Event<bool> _onLayoutChanged;
    std::vector<Action> _onNextHardShowComplete;
    std::vector<Action> _onNextSoftShowComplete;
    std::vector<Action> _onNextHardExitComplete;
    std::vector<Action> _onNextSoftExitComplete;
    std::vector<Tweener> _tweeners;
    bool _isVisible = false;
    bool _isShowing = false;
    bool _initialised = false;
    platform::Ref<platform::CanvasGroup> _panel;
    std::weak_ptr<ScreenFlow> _screenFlow;
    std::weak_ptr<ScreenFlow> _screenFlowForNavigateEndFlow;
    platform::Rect _lastSafeArea{};
    ScreenTweenType _tweenType = ScreenTweenType::Idle;
};

}  // namespace VexloEngine
