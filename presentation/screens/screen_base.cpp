/*
 * Runs the life cycle of a screen: show, tween in, complete, exit, tween out, complete. ShowScreen
 * and ExitScreen queue their callbacks, start the tweeners that Initialise collected and record
 * the direction in _tweenType; Update then polls those tweeners until they end. When no tween
 * starts, completion follows at once. Completion runs the hard callbacks and then the soft ones
 * still queued, which release the second stage of the flow's transition. Callbacks may call back
 * into the screen, so each queue is emptied before its entries run.
 */
#include "presentation/screens/screen_base.h"

#include <algorithm>
#include <cmath>

#include "app/singletons/facades.h"
#include "app/statics_reset.h"
#include "foundation/core/job_counter.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "presentation/localisation/localisation_facade.h"
#include "presentation/localisation/vexlo_ui_localize.h"
#include "presentation/screens/screen_facade.h"
#include "presentation/screens/screen_flow.h"

namespace VexloEngine {

namespace {
bool g_resetHookInstalled = false;
platform::Event<ScreenBase*>& DepthChanged() {
    static platform::Event<ScreenBase*> event;
    return event;
}
}  // namespace

// The hook clears the subscribers and keeps the event object, so references handed out earlier
// stay valid. The flag lets repeated calls share one installation.
platform::Event<ScreenBase*>& ScreenBase::_pOnScreenDepthChanged() {
    InstallResetHookOnce(g_resetHookInstalled, [] { DepthChanged().Clear(); });
    return DepthChanged();
}

const std::string& ScreenBase::_pScreenName() const { return GetSceneObject()->Name(); }

float ScreenBase::_pAlpha() const { return _panel ? _panel->Alpha() : 1.0f; }

void ScreenBase::_pAlpha(float alpha) {
    if (_panel) _panel->SetAlpha(alpha);
}

// An unchanged depth raises nothing. The canvas is updated before the event, so listeners already
// see the new sorting order.
void ScreenBase::_pDepth(std::int32_t depth) {
    if (depth == _uiScreenDepth) return;
    _uiScreenDepth = depth;
    RefreshCanvasSortingOrder();
    _pOnScreenDepthChanged().Raise(this);
}

void ScreenBase::RefreshCanvasSortingOrder() {
    if (_canvas) _canvas->SetSortingOrder(_uiScreenDepth);
}

void ScreenBase::Awake() {
    // A canvas assigned in the settings is kept; only one found here is given the depth straight
    // away.
    if (!_canvas) {
        _canvas = GetComponent<platform::Canvas>();
        RefreshCanvasSortingOrder();
    }
    _panel = GetComponent<platform::CanvasGroup>();
}

// Collects the tweeners below this object once, on the first show at the latest. A tweener added
// afterwards is not started or polled until this runs again.
void ScreenBase::Initialise() {
    _tweeners.clear();
    // IScreenTweener is not a component type, so the components are searched by cast. The
    // component reference is stored beside the interface pointer because ForEachTweener tests it
    // before using the pointer.
    for (platform::Component* component : GetComponentsInChildren<platform::Component>(true))
        if (auto* tweener = dynamic_cast<IScreenTweener*>(component)) _tweeners.push_back({component, tweener});
    // Set before OnInitialise, so a ShowScreen called from an override does not initialise a
    // second time.
    _initialised = true;
    for (VexloUILocalize* label : GetComponentsInChildren<VexloUILocalize>(true)) label->AssignTextFromKey();
    OnInitialise();
}

// An empty text counts as missing, so a label shows its key rather than nothing.
std::string ScreenBase::Localise(const std::string& key) {
    const std::optional<std::string> text = Localisation::LocalisationFacade::Instance().GetString(key);
    return text && !text->empty() ? *text : key;
}

void ScreenBase::RunAndClear(std::vector<Action>& callbacks) {
    if (callbacks.empty()) return;
    // Taken first, so a callback may queue one for the next completion.
    std::vector<Action> taken;
    taken.swap(callbacks);
    for (Action& callback : taken) callback();
}

// Holds back the transition's second stage until this screen's soft completion. It does nothing
// outside a transition or once the first stage is over, so a screen shown or exited in the second
// stage blocks nobody.
void ScreenBase::BlockTransitionUntil(const std::shared_ptr<ScreenFlow>& flow, bool isScreenTransition,
                                      std::vector<Action>& softCallbacks) {
    if (!flow || !isScreenTransition) return;
    ScreenTransition& transition = flow->_pTransitionManager();
    if (!transition._pIsInFirstStage()) return;
    transition.BlockSecondStage();
    softCallbacks.push_back(transition.SecondStageUnblocker());
}

// Returns how many tweeners were started. The callers treat 0 as finished and complete without
// waiting for Update.
int ScreenBase::BeginAutoTweens(bool in) {
    // Nothing would poll tweens on an inactive screen, so it completes at once.
    if (!IsActiveAndEnabled()) return 0;
    int count = 0;
    ForEachTweener([&](IScreenTweener& tweener) {
        if (in ? !tweener._pIsAutoTweenIn() : !tweener._pIsAutoTweenOut()) return;
        if (in)
            tweener.BeginAutoTweenIn();
        else
            tweener.BeginAutoTweenOut();
        ++count;
    });
    return count;
}

bool ScreenBase::ShowScreen(const std::shared_ptr<ScreenFlow>& flow, bool isScreenTransition, Action onComplete) {
    if (!_initialised) Initialise();
    // Showing again in the same flow is allowed, and so is a flow that no longer exists, since its
    // weak pointer locks to null. A null flow is refused while another one is still alive.
    if (auto current = _screenFlow.lock(); current && current != flow) {
        platform::Log::Error("ShowScreen: '" + GetSceneObject()->Name() +
                             "' already has a different screen flow set, ie already shown in a different flow!");
        return false;
    }
    _screenFlow = flow;
    _screenFlowForNavigateEndFlow = flow;
    // Activation has to come before BeginAutoTweens, which starts nothing on an inactive screen.
    GetSceneObject()->SetActive(true);
    _isVisible = true;
    const bool wasShowing = _isShowing;
    OnShowScreen();
    // Set after OnShowScreen, so on a first show the overrides and listeners still see the screen
    // as not showing.
    _isShowing = true;
    if (onComplete) _onNextHardShowComplete.push_back(std::move(onComplete));
    // The unblocker must be queued before any completion below; a show without tweens completes
    // inside this call and has to find it there.
    BlockTransitionUntil(flow, isScreenTransition, _onNextSoftShowComplete);
    // A screen that is already showing starts no new tweens; the new callbacks run immediately.
    if (wasShowing) {
        OnScreenShowComplete();
        return true;
    }
    if (BeginAutoTweens(true) > 0)
        _tweenType = ScreenTweenType::TweenIn;
    else
        OnScreenShowComplete();
    return true;
}

void ScreenBase::ExitScreen(bool isScreenTransition, bool isForceExitImmediate, Action onComplete) {
    OnExitScreen();
    if (onComplete) _onNextHardExitComplete.push_back(std::move(onComplete));
    // The flow is read here, while the screen still has it: OnScreenExitComplete resets
    // _screenFlow.
    BlockTransitionUntil(_screenFlow.lock(), isScreenTransition, _onNextSoftExitComplete);
    // A forced exit short-circuits the call, so no out-tween is even started.
    if (!isForceExitImmediate && BeginAutoTweens(false) > 0)
        _tweenType = ScreenTweenType::TweenOut;
    else
        OnScreenExitComplete();
}

// The queues are cleared first, so no show callback can run later for a show that was abandoned.
// The exit is not part of a transition and therefore blocks no stage.
void ScreenBase::CancelShowScreen() {
    if (!_isVisible) return;
    _onNextHardShowComplete.clear();
    _onNextSoftShowComplete.clear();
    ExitScreen(false, true, nullptr);
}

void ScreenBase::OnShowScreen() {
    _onShowScreen.Raise();
    if (_pUseSafeArea()) RefeshScreenSafe();
}

void ScreenBase::OnExitScreen() { _onExitScreen.Raise(); }

// Hard callbacks run before the remaining soft ones, and the event comes last. If the soft
// callbacks already ran during the tween, the soft step finds an empty queue and is skipped.
void ScreenBase::OnScreenShowComplete() {
    ForceEndTransitionWidgetsAutoTweenIn();
    RunAndClear(_onNextHardShowComplete);
    CheckScreenSoftShowComplete();
    _onShowComplete.Raise();
}

// The flow, the flags and the tween type are reset before the event and the callbacks, so one of
// them may show this screen again, even in another flow. _screenFlowForNavigateEndFlow is kept,
// which lets navigation work after the exit.
void ScreenBase::OnScreenExitComplete() {
    ForceEndTransitionWidgetsAutoTweenOut();
    _isVisible = false;
    _isShowing = false;
    _isManualShow = false;
    _screenFlow.reset();
    _tweenType = ScreenTweenType::Idle;
    GetSceneObject()->SetActive(false);
    _onExitComplete.Raise();
    RunAndClear(_onNextHardExitComplete);
    CheckScreenSoftExitComplete();
}

// Update may call this on many frames while non-blocking tweens finish. The empty check makes the
// callbacks and the hook run once for each queued batch.
void ScreenBase::CheckScreenSoftShowComplete() {
    if (_onNextSoftShowComplete.empty()) return;
    RunAndClear(_onNextSoftShowComplete);
    OnScreenSoftShowComplete();
}

void ScreenBase::CheckScreenSoftExitComplete() {
    if (_onNextSoftExitComplete.empty()) return;
    RunAndClear(_onNextSoftExitComplete);
    OnScreenSoftExitComplete();
}

void ScreenBase::EndTweenIn() {
    if (_tweenType != ScreenTweenType::TweenIn) {
        platform::Log::Error(std::string(LOG_TAG) + "EndTweenIn - Tween state = " + platform::ToString(_tweenType));
        return;
    }
    // Idle is set before completing: a callback may start an exit, and setting it afterwards would
    // overwrite the new TweenOut.
    _tweenType = ScreenTweenType::Idle;
    OnScreenShowComplete();
}

void ScreenBase::EndTweenOut() {
    if (_tweenType != ScreenTweenType::TweenOut) {
        platform::Log::Error(std::string(LOG_TAG) + "EndTweenOut - Tween state = " + platform::ToString(_tweenType));
        return;
    }
    _tweenType = ScreenTweenType::Idle;
    OnScreenExitComplete();
}

// Only tweeners still running in this direction are ended, so completing a show leaves a tweener
// that is playing its exit alone.
void ScreenBase::ForceEndTransitionWidgetsAutoTweenIn() {
    ForEachTweener([](IScreenTweener& t) {
        if (t._pIsAutoTweenIn() && t._pIsTweeningIn()) t.ForceEndTween();
    });
}

void ScreenBase::ForceEndTransitionWidgetsAutoTweenOut() {
    ForEachTweener([](IScreenTweener& t) {
        if (t._pIsAutoTweenOut() && t._pIsTweeningOut()) t.ForceEndTween();
    });
}

// Only the direction in _tweenType is counted. The blocking counts are subsets of the totals: two
// running in-tweeners of which one blocks give 2 and 1.
std::int32_t ScreenBase::CountActiveTweeners(std::int32_t& autoTweenInCountOut, std::int32_t& autoTweenOutCountOut,
                                             std::int32_t& autoTweenInBlockingCountOut,
                                             std::int32_t& autoTweenOutBlockingCountOut) const {
    autoTweenInCountOut = autoTweenOutCountOut = autoTweenInBlockingCountOut = autoTweenOutBlockingCountOut = 0;
    if (_tweenType == ScreenTweenType::TweenIn) {
        ForEachTweener([&](IScreenTweener& t) {
            if (!t._pIsAutoTweenIn() || !t._pIsTweeningIn()) return;
            ++autoTweenInCountOut;
            if (t._pIsAutoTweenInBlocking()) ++autoTweenInBlockingCountOut;
        });
        return autoTweenInCountOut;
    }
    if (_tweenType == ScreenTweenType::TweenOut) {
        ForEachTweener([&](IScreenTweener& t) {
            if (!t._pIsAutoTweenOut() || !t._pIsTweeningOut()) return;
            ++autoTweenOutCountOut;
            if (t._pIsAutoTweenOutBlocking()) ++autoTweenOutBlockingCountOut;
        });
        return autoTweenOutCountOut;
    }
    return 0;
}

void ScreenBase::Update() {
    std::int32_t in = 0, out = 0, inBlocking = 0, outBlocking = 0;
    CountActiveTweeners(in, out, inBlocking, outBlocking);
    const std::shared_ptr<ScreenFlow> flow = _screenFlow.lock();
    // Without a live flow the order is NULL_, so no early soft completion happens and only the
    // hard one remains.
    const auto order = flow ? flow->_pTransitionManager()._pOrder() : ScreenTransition::EOrder::NULL_;
    if (_tweenType == ScreenTweenType::TweenOut) {
        // The hard end needs every out-tween finished. With OUT_IN the exit is the first stage, so
        // it can release the next screen sooner: if a blocking tween has ended and a non-blocking
        // one still runs, out is 1 and outBlocking is 0, and the soft completion runs now.
        if (out == 0)
            EndTweenOut();
        else if (order == ScreenTransition::EOrder::OUT_IN && outBlocking == 0)
            CheckScreenSoftExitComplete();
    } else if (_tweenType == ScreenTweenType::TweenIn) {
        // The mirror case: a show can complete softly ahead of its last tween only with IN_OUT,
        // where it is the first stage.
        if (in == 0)
            EndTweenIn();
        else if (order == ScreenTransition::EOrder::IN_OUT && inBlocking == 0)
            CheckScreenSoftShowComplete();
    }
    if (_pUseSafeArea()) RefeshScreenSafe();
}

// A layer already in the list is not added twice, but it is still shown if this screen is showing
// and the layer is not. It joins this screen's flow outside the transition, so its tweens hold
// back no stage.
void ScreenBase::AddLayer(ScreenBase* layer) {
    if (!layer) return;
    if (std::find(_layers.begin(), _layers.end(), layer) == _layers.end()) _layers.emplace_back(layer);
    if (_isShowing && !layer->_isShowing) layer->ShowScreen(_screenFlow.lock(), false, nullptr);
}

void ScreenBase::RemoveLayer(ScreenBase* layer) {
    if (!layer) return;
    auto it = std::find(_layers.begin(), _layers.end(), layer);
    // A screen that is not in the list is left untouched, even if it is showing.
    if (it == _layers.end()) return;
    if (_isShowing && layer->_isShowing) layer->ExitScreen(false, false, nullptr);
    // Found again: the exit's callbacks may have changed the list.
    std::erase(_layers, layer);
}

void ScreenBase::RemoveAllLayers() {
    if (_isShowing) {
        // Iterates over a copy, because exit callbacks may add or remove layers. The clear
        // afterwards also drops any layer added meanwhile.
        const std::vector<platform::Ref<ScreenBase>> layers = _layers;
        for (const auto& layer : layers)
            if (layer && layer->_isShowing) layer->ExitScreen(false, false, nullptr);
    }
    _layers.clear();
}

// The old layers are removed first, so a layer present in both lists is exited and then shown
// again. The new list order becomes the order of the layers.
void ScreenBase::SetLayers(const std::vector<ScreenBase*>& layers) {
    RemoveAllLayers();
    for (ScreenBase* layer : layers) AddLayer(layer);
}

void ScreenBase::ForEachLayer(bool includeSelf, const ScreenAction& action, const Match& layerMatch) {
    if (!action) return;
    // A copy: the calls may change the list.
    const std::vector<platform::Ref<ScreenBase>> layers = _layers;
    if (includeSelf) action(this);
    for (const auto& layer : layers)
        if (layer && (!layerMatch || layerMatch(layer))) action(layer);
}

std::shared_ptr<JobCounter> ScreenBase::ForEachLayerAsync(bool includeSelf, const AsyncAction& asyncAction,
                                                          const Action& onComplete, const Match& layerMatch) {
    if (!asyncAction) {
        if (onComplete) onComplete();
        return nullptr;
    }
    auto jobs = std::make_shared<JobCounter>(onComplete);
    // This extra job keeps the count above zero while the calls are being made. With two screens
    // that finish synchronously it goes 1, 2, 1, 2, 1 and reaches 0 only at the last EndJob;
    // without it onComplete would run after the first screen.
    jobs->BeginJob();
    // The callback shares ownership of the counter, which keeps it alive until the last pending
    // call has dropped its copy.
    const Action done = [jobs] { jobs->EndJob(); };
    ForEachLayer(
        includeSelf,
        [&](ScreenBase* screen) {
            jobs->BeginJob();
            asyncAction(screen, done);
        },
        layerMatch);
    jobs->EndJob();
    return jobs->_pHasJobs() ? jobs : nullptr;
}

// This screen is tested before the layers, and without a predicate the first candidate is
// returned. Layers whose reference is empty are skipped.
ScreenBase* ScreenBase::FindLayer(bool includeSelf, const Match& pred) {
    if (!pred) {
        if (includeSelf) return this;
        for (const auto& layer : _layers)
            if (layer) return layer;
        return nullptr;
    }
    if (includeSelf && pred(this)) return this;
    for (const auto& layer : _layers)
        if (layer && pred(layer)) return layer;
    return nullptr;
}

namespace {
// Locks the flow for the length of one operation. A flow that is gone is logged under the
// operation's name, and the caller then does nothing, so its onComplete never runs.
std::shared_ptr<ScreenFlow> NavigationFlow(const std::weak_ptr<ScreenFlow>& flow, const ScreenBase& screen,
                                           const char* operation) {
    std::shared_ptr<ScreenFlow> locked = flow.lock();
    if (!locked)
        platform::Log::Error(screen._pScreenName() + ": " + operation + ": Null _screenFlowForNavigateEndFlow");
    return locked;
}
}  // namespace

void ScreenBase::Navigate(ScreenBase* nextScreen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                          Action onComplete) {
    if (auto flow = NavigationFlow(_screenFlowForNavigateEndFlow, *this, "Navigate"))
        flow->ShowScreen(nextScreen, doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenBase::NavigateBack(Action onComplete) {
    if (auto flow = NavigationFlow(_screenFlowForNavigateEndFlow, *this, "NavigateBack"))
        flow->ShowPreviousScreen(std::move(onComplete));
}

void ScreenBase::EndFlow(Action onComplete) {
    if (auto flow = NavigationFlow(_screenFlowForNavigateEndFlow, *this, "EndFlow")) flow->End(std::move(onComplete));
}

bool ScreenBase::ShowPopupOverlay(ScreenBase* popupOverlay, Action onShowComplete, Action onPopupOverlayEnd) {
    ScreenFacade* facade = Facades<ScreenFacade>::Instance();
    if (!facade) {
        platform::Log::Error(std::string(LOG_TAG) + "ShowPopupOverlay: No screen facade");
        return false;
    }
    return facade->ShowPopupOverlay(popupOverlay, std::move(onShowComplete), std::move(onPopupOverlayEnd));
}

// The flag is checked again before each layer, so the first handler ends the search. Layers are
// asked directly through their own handler, which means that layers of layers are not reached. The
// list is copied because a handler may change it.
void ScreenBase::NotifyDeviceBackButtonPressed(bool& isHandled) {
    if (isHandled) return;
    OnDeviceBackButtonPressed(isHandled);
    const std::vector<platform::Ref<ScreenBase>> layers = _layers;
    for (const auto& layer : layers) {
        if (isHandled) return;
        if (layer && layer->_isShowing) layer->OnDeviceBackButtonPressed(isHandled);
    }
}

platform::Rect ScreenBase::GetSafeArea() { return platform::Screen::SafeArea(); }

void ScreenBase::RefeshScreenSafe() {
    const platform::Rect safeArea = GetSafeArea();
    // Update calls this each frame, so the anchors are written only when the area differs from the
    // last one applied.
    if (!(safeArea == _lastSafeArea)) ApplySafeArea(safeArea);
}

// Turns pixels into anchor fractions of the screen. On a 1000 x 2000 screen, an area at (0, 100)
// sized 1000 x 1800 gives anchors (0, 0.05) and (1, 0.95). Without a target rect the area is not
// remembered either.
void ScreenBase::ApplySafeArea(platform::Rect rect) {
    if (!_screenSafeRect) return;
    _lastSafeArea = rect;
    const float width = static_cast<float>(platform::Screen::Width());
    const float height = static_cast<float>(platform::Screen::Height());
    _screenSafeRect->SetAnchorMin({rect.x / width, rect.y / height});
    _screenSafeRect->SetAnchorMax({(rect.x + rect.width) / width, (rect.y + rect.height) / height});
}

// Each colour owns an equal step and blends into the next one. With four colours the step is 0.25:
// progress 0.3 falls in the second step, t is 0.05 / 0.25 = 0.2, and the result lies a fifth of
// the way from colours[1] to colours[2]. In the last step the modulo wraps the index to
// colours[0]. A progress not below the summed steps gives white.
platform::Color ScreenBase::GetColourFromArray(const std::vector<platform::Color>& colours, float decimalProgress) {
    if (colours.size() < 2) {
        platform::Log::Info("ScreenBase: Must have at least 2 colours in order to use 'getColourFromArray'!");
        return platform::Color::White();
    }
    const std::size_t count = colours.size();
    const float step = 1.0f / static_cast<float>(count);
    const float t = std::fmod(decimalProgress, step) / step;
    float sum = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        sum += step;
        if (decimalProgress < sum) return platform::Color::Lerp(colours[i], colours[(i + 1) % count], t);
    }
    return platform::Color::White();
}

// Puts a space before each later character that is not a lowercase ASCII letter, so digits are
// split off too: "level2Up" becomes "Level 2 Up". Only the first character is changed to upper
// case.
std::string ScreenBase::formatCamelCaseForDebug(std::string_view camelCase) {
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    std::string text;
    if (camelCase.empty()) return text;
    text.push_back(upper(camelCase[0]));
    for (char c : camelCase.substr(1)) {
        // The later bytes of a UTF-8 sequence stay with their character.
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!continuation && c == upper(c)) text.push_back(' ');
        text.push_back(c);
    }
    return text;
}

// The strings are the registered names of the settings. The running state, such as _tweenType and
// the callback queues, is not registered.
void ScreenBase::RegisterType() {
    platform::Types::Class<ScreenBase, platform::Behaviour>("ScreenBase")
        .Field("_isManualShow", &ScreenBase::_isManualShow)
        .Field("_canvas", &ScreenBase::_canvas)
        .Field("_uiScreenDepth", &ScreenBase::_uiScreenDepth)
        .Field("_isLayer", &ScreenBase::_isLayer)
        .Field("_isUseSecondaryRootCanvas", &ScreenBase::_isUseSecondaryRootCanvas)
        .Field("_isShowPreviousScreenWhileTweeningIn", &ScreenBase::_isShowPreviousScreenWhileTweeningIn)
        .Field("_layers", &ScreenBase::_layers)
        .Field("_screenSafeRect", &ScreenBase::_screenSafeRect);
}

}  // namespace VexloEngine
