/*
 * Collects running seconds for the live SafeTimer objects, which enter a static list when built
 * and leave it when destroyed. Updater passes each frame's unscaled step to IncrementTimers, which
 * adds it to the in-memory seconds of the timers that aren't paused. A save event moves those
 * seconds into the stored value through SaveTime. StaticInit has to run first, because it makes
 * both the Updater and the subscriptions.
 */
#include "save/timers/safe_timer.h"

#include <algorithm>

#include "app/lifecycle/app_open_close_events.h"
#include "app/statics_reset.h"
#include "foundation/core/utils.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/types.h"

namespace VexloEngine {

namespace {
bool s_resetHookInstalled = false;
}

// The log tag and both storage keys are built from the member _timerID, as the parameter has been
// moved from by then. The paused argument is only a default: a stored flag wins over it.
SafeTimer::SafeTimer(std::string timerID, bool paused, bool pauseForPopups)
    : _timerID(std::move(timerID)),
      _logTag("[SafeTimer:" + _timerID + "] "),
      _pauseForPopups(pauseForPopups),
      _savedTime(SaveData::MakeFacadeValue<float>(Utils::MakeSafeIDStr(_timerID, -1), 0.0f,
                                                  std::string(SAVE_DATA_GROUP_ID))),
      _isPaused(SaveData::MakeFacadeValue<bool>(Utils::MakeSafeIDStr(_timerID, -1) + "_PAUSED", paused,
                                                std::string(SAVE_DATA_GROUP_ID))) {
    InstallResetHookOnce(s_resetHookInstalled, &ResetStatics);
    _timers.push_back(this);
}

// The list holds raw pointers, so an entry must not outlive its timer.
SafeTimer::~SafeTimer() { std::erase(_timers, this); }

void SafeTimer::Reset(bool andPause) {
    ResetTime();
    _pIsPaused(andPause);
}

void SafeTimer::ResetTime() {
    _pSavedTime(0.0f);
    _timeSinceSave = 0.0;
}

void SafeTimer::SaveTime() {
    const float before = _pSavedTime();
    // Added in double and narrowed once, so the small unsaved part isn't rounded before the sum.
    const float folded = static_cast<float>(static_cast<double>(before) + _timeSinceSave);
    _pSavedTime(folded);
    // Reading back shows whether the write took. With 0 stored and 3 unsaved, a refused write
    // reads 0 instead of 3, and the 3 seconds stay for the next save.
    if (_pSavedTime() == folded) _timeSinceSave = 0.0;
}

void SafeTimer::StaticInit() {
    InstallResetHookOnce(s_resetHookInstalled, &ResetStatics);
    _onOpen = AppOpenCloseEvents::_pOnAppOpen().Add([] { OnAppOpen(); });
    _onClose = AppOpenCloseEvents::_pOnAppClose().Add([] { OnAppClose(); });
    _onSave = SaveDataFacade::_pOnSave().Add([] { OnSave(); });
    platform::SceneObject::Create("SafeTimersUpdater")->AddComponent<Updater>();
}

void SafeTimer::IncrementTimers(double dt) {
    // One whole step is dropped for every timer; OnAppOpen adds popup time separately.
    if (_wasAppJustResumed) {
        _wasAppJustResumed = false;
        return;
    }
    // Walks a copy, so a timer added to the list meanwhile can't invalidate the loop; it joins at
    // the next step.
    for (SafeTimer* timer : std::vector<SafeTimer*>(_timers))
        if (!timer->_pIsPaused()) timer->_timeSinceSave += dt;
}

void SafeTimer::OnAppOpen() {
    _wasAppJustResumed = true;
    if (AppOpenCloseEvents::_pClosedForPopup())
        CheckAddClosedForPopupTime(static_cast<float>(AppOpenCloseEvents::_pAppClosedTimeSpan().TotalSeconds()));
}

void SafeTimer::CheckAddClosedForPopupTime(float closedForPopupTime) {
    for (SafeTimer* timer : _timers)
        if (!timer->_pIsPaused() && !timer->_pauseForPopups) timer->_timeSinceSave += closedForPopupTime;
}

void SafeTimer::SaveTimers() {
    for (SafeTimer* timer : std::vector<SafeTimer*>(_timers)) timer->SaveTime();
}

void SafeTimer::ResetStatics() {
    // _timers is left alone, since its entries belong to living objects that remove themselves.
    _wasAppJustResumed = false;
    _onOpen = _onClose = _onSave = {};
}

void SafeTimer::Updater::Awake() {
    // A duplicate never becomes _instance, so the same check in Update and OnDestroy keeps it from
    // counting a frame twice or clearing the first one's reference.
    if (_instance && _instance.Get() != this) {
        platform::Log::Error(std::string(LOG_TAG) + "Updater: Singleton instance already exists");
        platform::Object::Destroy(this);
        return;
    }
    _instance = this;
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
}

void SafeTimer::Updater::Update() {
    if (_instance.Get() == this) StaticUpdate(platform::Time::UnscaledDeltaTime());
}

void SafeTimer::Updater::OnDestroy() {
    if (_instance.Get() == this) _instance = nullptr;
}

void SafeTimer::Updater::RegisterType() {
    platform::Types::Class<Updater, platform::Behaviour>("VexloEngine.SafeTimer.Updater");
}

}  // namespace VexloEngine
