/*
 * Groups application opens into sessions: a short absence resumes the old session, a long one ends
 * it and begins another. It listens to the open and close events; at an open it compares the time
 * away with a limit, and at a close it adds the seconds since the open to the current session's
 * stored length. Beginning a session moves that length into the total of earlier sessions. The
 * lengths and the new-session mark are stored values on the single instance, while the session
 * events are static.
 */
#include "app/lifecycle/app_session_events.h"

#include <string>

#include "app/lifecycle/app_open_close_events.h"
#include "app/prefs/prefs_utils.h"
#include "app/statics_reset.h"
#include "foundation/core/text_of.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/prefs/prefs.h"

namespace VexloEngine {

PrefsValue<float> AppSessionEvents::MakeLength(const char* key) {
    return PrefsValue<float>(
        key, [](const std::string& k, float def) { return PrefsUtils::GetStoredTotal(k, def); },
        [](const std::string& k, float value) { platform::Prefs::SetFloat(k, value); }, 0.0f, true);
}

AppSessionEvents::AppSessionEvents()
    : _isNewSession("SSFC_INS", [](const std::string& key, bool def) { return PrefsUtils::GetBool(key, def); },
                    [](const std::string& key, bool value) { PrefsUtils::SetBool(key, value); }, true, true),
      _currSessionLength(MakeLength("SSFC_CSLN")),
      _prevSessionsLength(MakeLength("SSFC_PSLN")) {}

void AppSessionEvents::_pInstance(AppSessionEvents* instance) {
    EnsureResetHook();
    _instance = instance;
}

void AppSessionEvents::EnsureInstance() {
    EnsureResetHook();
    if (_instance) return;
    const std::string name(RESOURCE_NAME);
    platform::SceneObject* object = nullptr;
    if (platform::Resources::HasTemplate(name)) {
        platform::SceneObject* original = platform::Resources::Load<platform::SceneObject>(name);
        object = original ? platform::Instantiate(original) : nullptr;
        if (!object) {
            platform::Log::Info(std::string(LOG_TAG) + "EnsureInstance: Failed to instantiate asset: " +
                                TextOf(original));
            // No instance results; the session getters below answer false or 0 in that case.
            return;
        }
        object->SetName(name);
        object->SetActive(true);
    } else {
        object = platform::SceneObject::Create(name);
        object->AddComponent<AppSessionEvents>();
    }
    // Creation makes it the instance; while creation is deferred (a scene load) take it now.
    if (!_instance) _instance = object->GetComponent<AppSessionEvents>();
}

// AppOpenCloseEvents sets its open flag after raising the event, so this and the next method both
// answer false while the open event is being raised.
bool AppSessionEvents::_pHasAlreadyBegunNewSession() {
    return AppOpenCloseEvents::_pHasHandledAppOpen() && _instance && _instance->_isNewSession._pValue();
}

bool AppSessionEvents::_pHasAlreadyResumedOldSession() {
    return AppOpenCloseEvents::_pHasHandledAppOpen() && _instance && !_instance->_isNewSession._pValue();
}

float AppSessionEvents::_pSessionLength() {
    if (!_instance) return 0.0f;
    // Once the close has banked the time since the open, it is in the stored length.
    const double unbanked = _instance->_hasHandledOpen ? AppOpenCloseEvents::_pAppOpenLengthSinceOpen() : 0.0;
    // With 120 banked and 30 s since the open this gives 150. After the close 150 is banked and
    // the open counter, still 30 until the next open, is left out.
    return static_cast<float>(_instance->_currSessionLength._pValue() + unbanked);
}

float AppSessionEvents::_pAllSessionsLength() {
    if (!_instance) return 0.0f;
    return _instance->_prevSessionsLength._pValue() + _pSessionLength();
}

// During the end event this is the ended session's full length, since EndSession runs before
// BeginSession clears it.
float AppSessionEvents::_pEndSessionLength() { return _instance ? _instance->_currSessionLength._pValue() : 0.0f; }

void AppSessionEvents::Awake() {
    EnsureResetHook();
    if (_instance && _instance.Get() != this) {
        platform::Log::Error(std::string(LOG_TAG) + "Singleton instance already exists");
        platform::Object::Destroy(this);
        return;
    }
    _instance = this;
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    // Subscribing also creates the open and close detector if there is none.
    _appOpenSubscription = AppOpenCloseEvents::_pOnAppOpen().AddScoped([this] { OnAppOpened(); });
    _appCloseSubscription = AppOpenCloseEvents::_pOnAppClose().AddScoped([this] { OnAppClosed(); });
}

void AppSessionEvents::Start() {
    // The open came before this tracker existed.
    if (_instance.Get() == this && AppOpenCloseEvents::_pHasHandledAppOpen() && !_hasHandledOpen) OnAppOpened();
}

void AppSessionEvents::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void AppSessionEvents::OnAppOpened() {
    if (AppOpenCloseEvents::_pClosedForPopup()) return;
    _hasHandledOpen = true;
    if (!AppOpenCloseEvents::_pHasAppClosedTime()) {
        // With no close on record there is no old session to end, so the end event is not raised.
        BeginSession();
    } else if (AppOpenCloseEvents::_pAppClosedTimeSpan().TotalSeconds() > _appClosedLengthMaxSecs) {
        // Reached when the absence is longer than the limit: with a limit of 300, 301 s away ends
        // the session and 300 s resumes it. The end comes first, so its subscribers still find the
        // old length in place.
        EndSession();
        BeginSession();
    } else {
        ResumeSession();
    }
}

void AppSessionEvents::OnAppClosed() {
    if (AppOpenCloseEvents::_pClosedForPopup()) return;
    // From here _pSessionLength ignores the open counter, whose seconds are banked next.
    _hasHandledOpen = false;
    // Only the time open since the last open: the total over all runs would count every earlier
    // session again at each close.
    _currSessionLength._pValue(
        static_cast<float>(_currSessionLength._pValue() + AppOpenCloseEvents::_pAppOpenLengthSinceOpen()));
}

void AppSessionEvents::BeginSession() {
    _isNewSession._pValue(true);
    // Added before the length is cleared: 100 earlier and 40 current become 140 and 0, which
    // leaves the sum over all sessions unchanged.
    _prevSessionsLength._pValue(_prevSessionsLength._pValue() + _currSessionLength._pValue());
    _currSessionLength._pValue(0.0f);
    _onBeginSession.Raise();
}

void AppSessionEvents::EndSession() { _onEndSession.Raise(); }

void AppSessionEvents::ResumeSession() {
    _isNewSession._pValue(false);
    _onResumeSession.Raise();
}

void AppSessionEvents::ResetStatics() {
    _instance.Reset();
    _onBeginSession.Clear();
    _onEndSession.Clear();
    _onResumeSession.Clear();
}

void AppSessionEvents::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

void AppSessionEvents::RegisterType() {
    platform::Types::Class<AppSessionEvents, platform::Behaviour>("VexloEngine.AppSessionEvents")
        .Field("_appClosedLengthMaxSecs", &AppSessionEvents::_appClosedLengthMaxSecs);
}

}  // namespace VexloEngine
