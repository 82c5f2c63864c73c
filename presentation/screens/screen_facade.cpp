/*
 * Keeps the registered screens and a depth-ordered list of active screen flows, and derives from
 * them the current screen, the location string and the receiver of the back key. Start registers
 * the child screens as one batch, and loaded prefabs join by the same path. Ordinary show requests
 * go to the main flow, while a popup borrows a flow from the pool and gives it back when that flow
 * ends. Whenever a flow changes its screen, the flows are sorted again and the current screen and
 * location follow from the new order. The back of the active list is the top.
 */
#include "presentation/screens/screen_facade.h"

#include <algorithm>

#include "app/input/back_button_handler.h"
#include "app/singletons/facades.h"
#include "app/statics_reset.h"
#include "foundation/core/job_counter.h"
#include "foundation/core/text_of.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace VexloEngine {

namespace {
// Held outside the facade, so a listener can subscribe through the static accessors before a
// facade exists.
struct FacadeEvents {
    platform::Event<ScreenBase*> registerScreen;
    platform::Event<> currentScreenChanged;
    platform::Event<> currentLocationChanged;
};
bool g_resetHookInstalled = false;
FacadeEvents& Events() {
    static FacadeEvents events;
    // Reached on each access; the flag limits the installation to the first. The hook empties the
    // events but keeps the objects, so references handed out earlier stay valid.
    InstallResetHookOnce(g_resetHookInstalled, [] {
        Events().registerScreen.Clear();
        Events().currentScreenChanged.Clear();
        Events().currentLocationChanged.Clear();
    });
    return events;
}
}  // namespace

platform::Event<ScreenBase*>& ScreenFacade::_pOnRegisterScreen() { return Events().registerScreen; }
platform::Event<>& ScreenFacade::_pOnCurrentScreenChanged() { return Events().currentScreenChanged; }
platform::Event<>& ScreenFacade::_pOnCurrentLocationChanged() { return Events().currentLocationChanged; }

// Puts the lower depth first and flows without a screen last: depths 5, none, 2 become 2, 5, none.
// Testing screenA first also makes two empty flows compare as equal, which the sort requires of a
// strict ordering.
bool ScreenFacade::_sCompareScreenFlowDepth(const std::shared_ptr<ScreenFlow>& a,
                                            const std::shared_ptr<ScreenFlow>& b) {
    const ScreenBase* screenA = a->_pCurrentScreen();
    const ScreenBase* screenB = b->_pCurrentScreen();
    if (!screenA) return false;
    if (!screenB) return true;
    return screenA->_pDepth() < screenB->_pDepth();
}

void ScreenFacade::Awake() {
    Facades<ScreenFacade>::Register(this);
    // Both lambdas capture a bare this, so the subscriptions are members and end with the facade.
    _depthChangedSubscription = platform::ScopedSubscription(ScreenBase::_pOnScreenDepthChanged(),
                                                             [this](ScreenBase*) { CheckRefreshScreenOrder(); });
    _backButtonSubscription =
        platform::ScopedSubscription(BackButtonHandler::_pOnDeviceBackButtonPressed(),
                                     [this](bool& isHandled) { OnDeviceBackButtonPressed(isHandled); });
    // Must exist before Start: the begin and end calls do nothing without it, and the end of the
    // last job is what triggers the ordering and the notification of the screens.
    _screenRegistrationJobs = std::make_unique<JobCounter>([this] { OnEndScreenRegistrationJobs(); });
    InitScreenFlows();
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
}

void ScreenFacade::InitScreenFlows() {
    platform::Ref<ScreenFacade> self(this);
    _screenFlowPool = std::make_unique<ObjectPool<std::shared_ptr<ScreenFlow>>>(_screenFlowCountMax, [self] {
        auto flow = std::make_shared<ScreenFlow>();
        // The flow owns this event, so a shared pointer to itself in the handler would form a
        // cycle and keep it alive forever. The facade is held through a Ref and tested for the
        // same call, as a flow may outlast it.
        flow->_pOnScreenChanged().Add([self, weak = std::weak_ptr<ScreenFlow>(flow)] {
            if (auto locked = weak.lock(); locked && self) self->OnScreenChanged(locked);
        });
        return flow;
    });
    // The main flow comes from the same pool as the popup flows, and it is the first one taken.
    _mainScreenFlow = _screenFlowPool->Allocate();
    _activeScreenFlows.clear();
    // The lower bound of 1 keeps a zero or negative setting from turning into a huge unsigned
    // size.
    _activeScreenFlows.reserve(static_cast<std::size_t>(std::max(_screenFlowCountMax, 1)));
    if (_mainScreenFlow) _activeScreenFlows.push_back(_mainScreenFlow);
}

void ScreenFacade::Start() {
    // Holds the batch open around the loop. RegisterScreen opens and closes a job of its own, so
    // without this outer one, three children would cause three rounds of ordering and notification
    // instead of one.
    BeginScreenRegistrationJob();
    for (ScreenBase* screen : GetComponentsInChildren<ScreenBase>(true)) RegisterScreen(screen);
    EndScreenRegistrationJob();
}

void ScreenFacade::BeginScreenRegistrationJob() {
    if (_screenRegistrationJobs) _screenRegistrationJobs->BeginJob();
}

void ScreenFacade::EndScreenRegistrationJob() {
    if (_screenRegistrationJobs) _screenRegistrationJobs->EndJob();
}

// Safe to nest in an outer job. A repeated call for the same screen adds no second list entry, yet
// still runs the hook and raises the event again.
void ScreenFacade::RegisterScreen(ScreenBase* screen) {
    if (!screen) return;
    BeginScreenRegistrationJob();
    if (std::find(_screens.begin(), _screens.end(), screen) == _screens.end()) _screens.emplace_back(screen);
    const std::type_index type(typeid(*screen));
    // Keyed by the dynamic class of the screen. try_emplace leaves an existing entry alone, which
    // gives three outcomes: a new class is stored, an entry whose screen is gone is refilled, and
    // a second living screen logs an error while the first keeps its place. That second screen
    // stays in _screens and is registered in the other respects.
    auto [entry, added] = _screenSingletons.try_emplace(type, screen);
    if (!added && !entry->second) {
        entry->second = screen;  // the first one of the class was destroyed
    } else if (!added && entry->second.Get() != screen) {
        const platform::TypeInfo* info = platform::Types::TypeOf(*screen);
        platform::Log::Error("[ScreenFacade] Different " + (info ? info->FullName() : std::string(type.name())) +
                             " singleton already registered!");
    }
    // The screen's own hook comes before the event, so listeners already find, for example, the
    // static instance that ScreenBaseProject sets there.
    screen->OnRegisterScreen();
    _pOnRegisterScreen().Raise(screen);
    EndScreenRegistrationJob();
}

void ScreenFacade::OnEndScreenRegistrationJobs() {
    CheckRefreshScreenOrder();
    // Iterates over a copy, because a notified screen may register another one and so make
    // _screens reallocate.
    const std::vector<platform::Ref<ScreenBase>> screens = _screens;
    for (const auto& screen : screens)
        if (screen) screen->OnNewScreensRegistered();
}

void ScreenFacade::CheckRefreshScreenOrder() {
    // While a batch is open the request is dropped without loss, since its end refreshes the order
    // anyway.
    if (_screenRegistrationJobs && _screenRegistrationJobs->_pHasJobs()) return;
    RefreshScreenOrder(_screens);
}

void ScreenFacade::RefreshScreenOrder(const std::vector<platform::Ref<ScreenBase>>& screens) {
    // Static to reuse its storage between calls; it is cleared again at the end so that no bare
    // screen pointers linger.
    static std::vector<ScreenBase*> sortedScreens;
    sortedScreens.clear();
    for (const auto& screen : screens)
        if (screen) sortedScreens.push_back(screen.Get());
    // Stable, so screens of equal depth keep their registration order: depths 2, 0, 2 receive
    // sibling indexes 1, 0, 2.
    std::stable_sort(sortedScreens.begin(), sortedScreens.end(),
                     [](const ScreenBase* a, const ScreenBase* b) { return a->_pDepth() < b->_pDepth(); });
    for (std::size_t i = 0; i < sortedScreens.size(); ++i)
        sortedScreens[i]->GetTransform()->SetSiblingIndex(static_cast<int>(i));
    sortedScreens.clear();
}

ScreenBase* ScreenFacade::LoadScreenPrefab(ScreenBase* screenPrefab) {
    if (!screenPrefab) return nullptr;
    platform::Transform* parent = _uiMainCanvas ? _uiMainCanvas->GetTransform() : GetTransform();
    // If the secondary canvas is missing, the error is logged and loading goes on under the parent
    // chosen above.
    if (screenPrefab->_pIsUseSecondaryRootCanvas()) {
        if (_secondaryCanvas)
            parent = _secondaryCanvas->GetTransform();
        else
            platform::Log::Error("[ScreenFacade] No secondary canvas");
    }
    platform::SceneObject* original = screenPrefab->GetSceneObject();
    const bool wasActive = original->ActiveSelf();
    // The original is switched off for the copy alone. Its former state is restored ahead of the
    // null check, so a failed copy does not leave it inactive.
    original->SetActive(false);
    ScreenBase* instance = platform::Instantiate(screenPrefab, parent);
    original->SetActive(wasActive);
    if (!instance) return nullptr;
    instance->GetSceneObject()->SetName(original->Name());
    instance->GetTransform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    RegisterScreen(instance);
    // The caller receives a registered but inactive screen, which appears once it is shown.
    instance->GetSceneObject()->SetActive(false);
    return instance;
}

// With duplicate names the screen registered first wins; destroyed ones are passed over.
ScreenBase* ScreenFacade::FindScreen(const std::string& screenName) const {
    for (const auto& screen : _screens)
        if (screen && screen->_pScreenName() == screenName) return screen.Get();
    return nullptr;
}

ScreenBase* ScreenFacade::FindActiveScreen(const ScreenBase::Match& pred) const {
    if (!pred) return nullptr;
    // Goes from the bottom flow upwards, so if several screens match, the one in the lowest flow
    // is returned.
    for (const auto& flow : _activeScreenFlows)
        if (ScreenBase* current = flow->_pCurrentScreen())
            if (ScreenBase* found = current->FindLayer(true, pred)) return found;
    return nullptr;
}

void ScreenFacade::ForEachActiveScreen(const ScreenBase::ScreenAction& action) const {
    if (!action) return;
    // The action may open or close a popup, which changes the active list; the copy keeps the loop
    // valid and its flows alive.
    const std::vector<std::shared_ptr<ScreenFlow>> flows = _activeScreenFlows;
    for (const auto& flow : flows)
        if (ScreenBase* current = flow->_pCurrentScreen()) current->ForEachLayer(true, action);
}

bool ScreenFacade::IsScreenOnTop(const ScreenBase* screen) const {
    if (!screen || _activeScreenFlows.empty()) return false;
    const std::shared_ptr<ScreenFlow>& top = _activeScreenFlows.back();
    // Compares flows, not screens, so a layer that shares the top flow counts as on top too.
    return top->_pCurrentScreen() != nullptr && screen->_pScreenFlow() == top;
}

void ScreenFacade::ShowScreen(const std::string& screenName, bool doClearHistory, bool doAddCurrentScreenToHistory,
                              Action onComplete) {
    // An empty name is ignored silently and an unknown one is logged; in both cases onComplete is
    // not called.
    if (screenName.empty()) return;
    ScreenBase* screen = FindScreen(screenName);
    if (!screen) {
        platform::Log::Error("ScreenFacade: Failed to find screen: " + screenName);
        return;
    }
    ShowScreen(screen, doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenFacade::ShowScreen(ScreenBase* screen, bool doClearHistory, bool doAddCurrentScreenToHistory,
                              Action onComplete) {
    if (!_mainScreenFlow) {
        platform::Log::Error("ScreenFacade: ShowScreen: Null _mainScreenFlow");
        return;
    }
    _mainScreenFlow->ShowScreen(screen, doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

void ScreenFacade::ShowPreviousScreen(Action onComplete) {
    if (!_mainScreenFlow) {
        platform::Log::Error("ScreenFacade: ShowPreviousScreen: Null _mainScreenFlow");
        return;
    }
    _mainScreenFlow->ShowPreviousScreen(std::move(onComplete));
}

void ScreenFacade::ShowNoScreen(bool doClearHistory, bool doAddCurrentScreenToHistory, Action onComplete) {
    if (!_mainScreenFlow) {
        platform::Log::Error("ScreenFacade: ShowNoScreen: Null _mainScreenFlow");
        return;
    }
    _mainScreenFlow->ShowNoScreen(doClearHistory, doAddCurrentScreenToHistory, std::move(onComplete));
}

// Takes a screen that is neither showing nor assigned to a flow. A refusal returns false and calls
// neither callback.
bool ScreenFacade::ShowPopupOverlay(ScreenBase* screen, Action onShowComplete, Action onFlowEnd) {
    if (!screen) {
        platform::Log::Warning("ScreenFacade: ShowPopupOverlay: Null screen");
        return false;
    }
    if (screen->_pIsShowing()) {
        platform::Log::Warning("ScreenFacade: ShowPopupOverlay: Screen already showing: " + TextOf(screen));
        return false;
    }
    if (screen->_pScreenFlow()) {
        platform::Log::Warning("ScreenFacade: ShowPopupOverlay: Screen already assigned to screen flow: " +
                               TextOf(screen));
        return false;
    }
    // The end callback needs the flow, which does not exist until CreateScreenFlow returns, so it
    // captures this shared slot to be filled afterwards. The slot holds a weak pointer because the
    // flow stores the callback and would otherwise own itself.
    auto lent = std::make_shared<std::weak_ptr<ScreenFlow>>();
    std::shared_ptr<ScreenFlow> flow =
        CreateScreenFlow([self = platform::Ref<ScreenFacade>(this), lent, onFlowEnd = std::move(onFlowEnd)] {
            // The caller's callback runs while the flow is still active, and the facade is tested
            // after it, in case the callback destroyed the facade.
            if (onFlowEnd) onFlowEnd();
            if (self) self->DestroyScreenFlow(lent->lock());
        });
    if (!flow) {
        platform::Log::Error("ScreenFacade: ShowPopupOverlay: Failed to create new flow");
        return false;
    }
    *lent = flow;
    // The slot must be filled by now: a screen without tweeners completes its show inside this
    // call, and onShowComplete could already end the flow.
    flow->ShowScreen(screen, false, true, std::move(onShowComplete));
    return true;
}

std::shared_ptr<ScreenFlow> ScreenFacade::CreateScreenFlow(Action onFlowEnd) {
    if (!_screenFlowPool) return nullptr;
    std::shared_ptr<ScreenFlow> flow = _screenFlowPool->Allocate();
    if (!flow) return nullptr;
    // A pooled flow may have served an earlier popup, so it is reset before the new end callback
    // is attached.
    flow->Reset();
    flow->_pOnEnd().Add(std::move(onFlowEnd));
    if (std::find(_activeScreenFlows.begin(), _activeScreenFlows.end(), flow) == _activeScreenFlows.end())
        _activeScreenFlows.push_back(flow);
    return flow;
}

// Leaves the active list before returning to the pool, so a flow waiting for reuse is not visited
// as active. Null is accepted, which covers a weak pointer that has expired.
void ScreenFacade::DestroyScreenFlow(const std::shared_ptr<ScreenFlow>& flow) {
    if (!flow) return;
    std::erase(_activeScreenFlows, flow);
    if (_screenFlowPool) _screenFlowPool->Free(flow);
}

bool ScreenFacade::_pIsAnyScreenTweening() const {
    return std::any_of(_activeScreenFlows.begin(), _activeScreenFlows.end(),
                       [](const auto& flow) { return flow->_pIsTransitioning(); });
}

void ScreenFacade::OnScreenChanged(const std::shared_ptr<ScreenFlow>&) {
    // Must come first: the next step searches from the back of the sorted list, and the location
    // is read in its order.
    RefreshActiveScreenOrder();
    RefreshCurrentScreen();
    RefreshCurrentLocation();
}

void ScreenFacade::RefreshActiveScreenOrder() {
    // Stable, so among flows of equal depth the one opened later stays above.
    std::stable_sort(_activeScreenFlows.begin(), _activeScreenFlows.end(), &ScreenFacade::_sCompareScreenFlowDepth);
}

void ScreenFacade::RefreshCurrentScreen() {
    ScreenBase* found = nullptr;
    // Searches from the top down for the first screen that is not a layer, passing over flows
    // without a screen.
    for (auto it = _activeScreenFlows.rbegin(); it != _activeScreenFlows.rend() && !found; ++it) {
        ScreenBase* screen = (*it)->_pCurrentScreen();
        if (screen && !screen->_pIsLayer()) found = screen;
    }
    if (found == _currentScreen.Get()) return;
    // Stored before the event, so listeners that ask for the current screen get the new one.
    _currentScreen = found;
    _pOnCurrentScreenChanged().Raise();
}

// Joins the screen names from bottom to top: a Home screen under a Shop popup gives "Home.Shop".
// The sort has put empty flows last, so the test on index 0 leaves no leading dot.
void ScreenFacade::RefreshCurrentLocation() {
    _currentLocationBuilder.clear();
    for (std::size_t i = 0; i < _activeScreenFlows.size(); ++i) {
        const ScreenBase* screen = _activeScreenFlows[i]->_pCurrentScreen();
        if (!screen) continue;
        if (i != 0) _currentLocationBuilder += '.';
        _currentLocationBuilder += screen->_pScreenName();
    }
    // An unset location differs even from an empty string, so the first refresh raises the event
    // whatever it finds.
    if (_currentLocation && *_currentLocation == _currentLocationBuilder) return;
    _previousLocation = std::move(_currentLocation);
    _currentLocation = _currentLocationBuilder;
    _pOnCurrentLocationChanged().Raise();
}

void ScreenFacade::OnDeviceBackButtonPressed(bool& isHandled) {
    // A press that an earlier listener has handled is not passed on.
    if (!isHandled && _currentScreen) _currentScreen->NotifyDeviceBackButtonPressed(isHandled);
}

bool ScreenFacade::ScreenToCanvasWorldPoint(platform::Vector2 screenPoint, platform::Vector3& worldPoint) const {
    return ScreenToCanvasWorldPoint(screenPoint, _uiMainCanvas.Get(), worldPoint);
}

bool ScreenFacade::ScreenToCanvasWorldPoint(platform::Vector2 screenPoint, const platform::Canvas* screenCanvas,
                                            platform::Vector3& worldPoint) const {
    // Zeroed before the checks, so the early failures return a defined point.
    worldPoint = platform::Vector3();
    if (!screenCanvas || !_uiCamera) return false;
    const platform::RectTransform* rect = screenCanvas->GetRectTransform();
    if (!rect) return false;
    return platform::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screenPoint, _uiCamera.Get(),
                                                                              worldPoint);
}

void ScreenFacade::DebugRender(float leftX, float topY, float columnWidth, float lineHeight,
                               const platform::GUIStyle* guiStyle) {
    float x = leftX;
    for (const auto& flow : _activeScreenFlows) {
        flow->DebugRender(x, topY, columnWidth, lineHeight, guiStyle);
        // One column per flow, bottom flow leftmost: from 10 with width 200 they start at 10, 210,
        // 410.
        x += columnWidth;
    }
}

// The strings are the names under which scene data refers to these settings, so renaming one
// breaks its link to stored values.
void ScreenFacade::RegisterType() {
    platform::Types::Class<ScreenFacade, platform::Behaviour>("ScreenFacade")
        .Field("_uiMainCanvas", &ScreenFacade::_uiMainCanvas)
        .Field("_uiCamera", &ScreenFacade::_uiCamera)
        .Field("_secondaryCanvas", &ScreenFacade::_secondaryCanvas)
        .Field("_screenFlowCountMax", &ScreenFacade::_screenFlowCountMax);
}

}  // namespace VexloEngine
