#pragma once
#include <string_view>

#include "app/lifecycle/ensured_event.h"
#include "app/prefs/prefs_value.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace VexloEngine {

// Turns application opens and closes into sessions: a return after more than
// _appClosedLengthMaxSecs away ends the old session and begins a new one, a shorter absence
// resumes it. Session lengths are kept in the preference storage. Made from the object template
// "AppSessionEvents" (or bare) when first needed.
class AppSessionEvents : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[AppSessionEvents] ";
    static constexpr std::string_view RESOURCE_NAME = "AppSessionEvents";

    // Setting: the longest absence that still resumes the old session.
    float _appClosedLengthMaxSecs = 600.0f;

    AppSessionEvents();

    static AppSessionEvents* _pInstance() { return _instance.Get(); }
    static void _pInstance(AppSessionEvents* instance);

    static EnsuredEvent<> _pOnBeginSession() { return EnsuredEvent<>(_onBeginSession, &EnsureInstance); }
    static EnsuredEvent<> _pOnEndSession() { return EnsuredEvent<>(_onEndSession, &EnsureInstance); }
    static EnsuredEvent<> _pOnResumeSession() { return EnsuredEvent<>(_onResumeSession, &EnsureInstance); }
    static void EnsureInstance();

    static bool _pHasAlreadyBegunNewSession();
    static bool _pHasAlreadyResumedOldSession();
    // Seconds of the current session: banked at earlier closes plus the time open since this open.
    static float _pSessionLength();
    static float _pAllSessionsLength();
    // The banked length of the current session; while the end event runs, of the ending one.
    static float _pEndSessionLength();

    void OnAppOpened();
    void OnAppClosed();
    void BeginSession();
    void EndSession();
    void ResumeSession();

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static PrefsValue<float> MakeLength(const char* key);
    static void EnsureResetHook();

    PrefsValue<bool> _isNewSession;
    PrefsValue<float> _currSessionLength;
    PrefsValue<float> _prevSessionsLength;
    // This tracker has handled the current open (so its first frame must not again) and has not
    // yet banked its time.
    bool _hasHandledOpen = false;
    platform::ScopedSubscription _appOpenSubscription;
    platform::ScopedSubscription _appCloseSubscription;

    inline static platform::Ref<AppSessionEvents> _instance;
    inline static platform::Event<> _onBeginSession;
    inline static platform::Event<> _onEndSession;
    inline static platform::Event<> _onResumeSession;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
