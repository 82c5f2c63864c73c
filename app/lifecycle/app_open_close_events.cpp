/*
 * Folds the start, pause, resume, quit and destruction callbacks into alternating open and close
 * events, and keeps the time spent open. Callbacks go through OnAppOpened or OnAppClosed, where a
 * pair of static flags drops a repeat of the same kind. Update adds frame time to two counters,
 * one running since the last save and one since the last open; a save moves the first into the
 * stored total. This state is static, so it outlives a destroyed component until ResetStatics
 * clears it.
 */
#include "app/lifecycle/app_open_close_events.h"

#include <string>

#include "app/prefs/prefs_utils.h"
#include "app/statics_reset.h"
#include "online/internet_time.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/prefs/prefs.h"
#include "save/save_data_facade.h"

namespace VexloEngine {

using platform::text::DateTime;
using platform::text::TimeSpan;

PrefsValue<DateTime> AppOpenCloseEvents::MakeAppClosedTime() {
    return PrefsValue<DateTime>(
        "AOCE_ACT", [](const std::string& key, DateTime def) { return PrefsUtils::GetDateTime(key, def); },
        [](const std::string& key, DateTime value) { PrefsUtils::SetDateTime(key, value); }, INVALID_APP_CLOSED_TIME,
        false);
}

PrefsValue<float> AppOpenCloseEvents::MakeSavedAppOpenLength() {
    return PrefsValue<float>(
        "AOCE_SAOL", [](const std::string& key, float def) { return PrefsUtils::GetStoredTotal(key, def); },
        [](const std::string& key, float value) { platform::Prefs::SetFloat(key, value); }, 0.0f, true);
}

void AppOpenCloseEvents::_pInstance(AppOpenCloseEvents* instance) {
    EnsureResetHook();
    _instance = instance;
}

void AppOpenCloseEvents::EnsureInstance() {
    EnsureResetHook();
    if (_instance) return;
    auto* object = platform::SceneObject::Create("AppOpenCloseEvents");
    AppOpenCloseEvents* made = object->AddComponent<AppOpenCloseEvents>();
    // Creation makes it the instance; while creation is deferred (a scene load) take it now.
    if (!_instance) _instance = made;
}

bool AppOpenCloseEvents::_pHasAppClosedTime() { return _appClosedTime._pValue() != INVALID_APP_CLOSED_TIME; }

// Meaningful only with a stored close time: without one the span counts from the default DateTime,
// so check _pHasAppClosedTime first.
TimeSpan AppOpenCloseEvents::_pAppClosedTimeSpan() {
    return InternetTime::_pFallbackNowLocal() - _appClosedTime._pValue();
}

float AppOpenCloseEvents::_pSavedAppOpenLength() { return _savedAppOpenLength._pValue(); }

void AppOpenCloseEvents::_pSavedAppOpenLength(float seconds) {
    EnsureResetHook();
    _savedAppOpenLength._pValue(seconds);
}

double AppOpenCloseEvents::_pAppOpenLength() { return _pSavedAppOpenLength() + _appOpenLengthSinceSave; }

TimeSpan AppOpenCloseEvents::_pAppOpenTimeSpan() { return TimeSpan::FromSeconds(_pAppOpenLength()); }

void AppOpenCloseEvents::Awake() {
    EnsureResetHook();
    if (_instance && !IsInstance()) {
        platform::Log::Error(std::string(LOG_TAG) + "Singleton instance already exists");
        // Takes away the component alone; the object it sits on, which may carry others, stays.
        platform::Object::Destroy(this);
        return;
    }
    _instance = this;
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    _onSaveSubscription = platform::ScopedSubscription(SaveDataFacade::_pOnSave(), [] { OnSave(); });
}

void AppOpenCloseEvents::Start() {
    if (IsInstance()) OnAppOpened(false);
}

void AppOpenCloseEvents::Update() {
    if (IsInstance()) UpdateAppOpenLength(platform::Time::UnscaledDeltaTime());
}

void AppOpenCloseEvents::OnApplicationPause(bool paused) {
    if (!IsInstance()) return;
    if (paused)
        OnAppClosed(true);
    else
        OnAppOpened(true);
}

void AppOpenCloseEvents::OnApplicationQuit() {
    if (IsInstance()) OnAppClosed(false);
}

void AppOpenCloseEvents::OnDestroy() {
    if (!IsInstance()) return;
    // Emptied before the close, so subscribers already see no instance. If a pause or quit has
    // closed the application before, the call below returns at once.
    _instance.Reset();
    OnAppClosed(false);
}

void AppOpenCloseEvents::OnAppOpened(bool checkPopup) {
    if (_hasHandledAppOpen) return;
    _wasJustResumed = true;
    _appOpenLengthSinceOpen = 0.0;
    if (!checkPopup) _isClosedForPopup = false;
    _onAppOpen.Raise();
    // Cleared after the event, so that subscribers to a resume can still see whether the close
    // came from a popup.
    _isClosedForPopup = false;
    _hasHandledAppOpen = true;
    _hasHandledAppClose = false;
}

void AppOpenCloseEvents::OnAppClosed(bool checkPopup) {
    if (_hasHandledAppClose) return;
    _isClosedForPopup = checkPopup && CheckClosingForPopup();
    // Stored before the event: a subscriber that saves or reads the time gets this close, not the
    // previous one. During an open event the value is still that of the last close.
    _appClosedTime._pValue(InternetTime::_pFallbackNowLocal());
    _onAppClose.Raise();
    _hasHandledAppClose = true;
    _hasHandledAppOpen = false;
}

void AppOpenCloseEvents::UpdateAppOpenLength(double dt) {
    // The first frame after an open is dropped whole, since its delta can span time before the
    // open: frames of 0.5, 0.25 and 0.25 count as 0.5.
    if (_wasJustResumed) {
        _wasJustResumed = false;
        return;
    }
    // Frames may go on while the application is closed (paused); that is not open time.
    if (!_hasHandledAppOpen) return;
    _appOpenLengthSinceSave += dt;
    _appOpenLengthSinceOpen += dt;
}

void AppOpenCloseEvents::OnSave() {
    _pSavedAppOpenLength(static_cast<float>(_pSavedAppOpenLength() + _appOpenLengthSinceSave));
    // Zeroed right after being added, or the same seconds would count twice. With 100 stored and 5
    // since the last save, the total is 105 before and after.
    _appOpenLengthSinceSave = 0.0;
}

void AppOpenCloseEvents::ResetStatics() {
    _instance.Reset();
    _hasHandledAppOpen = false;
    _hasHandledAppClose = false;
    _appClosedTime = MakeAppClosedTime();
    _savedAppOpenLength = MakeSavedAppOpenLength();
    _isClosedForPopup = false;
    _onAppOpen.Clear();
    _onAppClose.Clear();
    _appOpenLengthSinceSave = 0.0;
    _appOpenLengthSinceOpen = 0.0;
    _wasJustResumed = false;
}

void AppOpenCloseEvents::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

void AppOpenCloseEvents::RegisterType() {
    platform::Types::Class<AppOpenCloseEvents, platform::Behaviour>("VexloEngine.AppOpenCloseEvents");
}

}  // namespace VexloEngine
