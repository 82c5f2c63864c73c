#pragma once
#include <string_view>

#include "app/lifecycle/ensured_event.h"
#include "app/prefs/prefs_value.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/text/date_time.h"
#include "platform/text/time_span.h"

namespace VexloEngine {

// Turns the first frame, pause, resume, quit and destruction into two static events, application
// open and application close, each raised once per open or close. Stores the last close time
// ("AOCE_ACT") and the total time open over all runs ("AOCE_SAOL"). One per process; subscribing
// to either event makes it when there is none.
class AppOpenCloseEvents : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[AppOpenCloseEvents] ";
    // Stands for: no close time stored.
    static constexpr platform::text::DateTime INVALID_APP_CLOSED_TIME{};

    static AppOpenCloseEvents* _pInstance() { return _instance.Get(); }
    static void _pInstance(AppOpenCloseEvents* instance);

    static EnsuredEvent<> _pOnAppOpen() { return EnsuredEvent<>(_onAppOpen, &EnsureInstance); }
    static EnsuredEvent<> _pOnAppClose() { return EnsuredEvent<>(_onAppClose, &EnsureInstance); }
    // Makes the detector on a new scene object "AppOpenCloseEvents" when there is none.
    static void EnsureInstance();

    static bool _pHasHandledAppOpen() { return _hasHandledAppOpen; }
    static bool _pHasHandledAppClose() { return _hasHandledAppClose; }
    static bool _pHasAppClosedTime();
    // Now (server-based local time, else device local time) minus the stored close time.
    static platform::text::TimeSpan _pAppClosedTimeSpan();
    static float _pSavedAppOpenLength();
    static void _pSavedAppOpenLength(float seconds);
    // Seconds open over all runs, the part since the last save included.
    static double _pAppOpenLength();
    static platform::text::TimeSpan _pAppOpenTimeSpan();
    // Seconds open since the last open was handled (0 before the first open).
    static double _pAppOpenLengthSinceOpen() { return _appOpenLengthSinceOpen; }
    static bool _pClosedForPopup() { return _isClosedForPopup; }
    // This system shows no full-screen advertisements and no purchase dialogues.
    static bool _pIsShowingFullScreenAd() { return false; }
    static bool _pIsMakingPurchase() { return false; }
    static bool CheckClosingForPopup() { return _pIsShowingFullScreenAd() || _pIsMakingPurchase(); }

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static void OnAppOpened(bool checkPopup);
    static void OnAppClosed(bool checkPopup);
    static void UpdateAppOpenLength(double dt);
    static void OnSave();
    static PrefsValue<platform::text::DateTime> MakeAppClosedTime();
    static PrefsValue<float> MakeSavedAppOpenLength();
    static void EnsureResetHook();
    bool IsInstance() const { return _instance.Get() == this; }

    inline static platform::Ref<AppOpenCloseEvents> _instance;
    inline static bool _hasHandledAppOpen = false;
    inline static bool _hasHandledAppClose = false;
    inline static PrefsValue<platform::text::DateTime> _appClosedTime = MakeAppClosedTime();
    inline static PrefsValue<float> _savedAppOpenLength = MakeSavedAppOpenLength();
    inline static bool _isClosedForPopup = false;
    inline static platform::Event<> _onAppOpen;
    inline static platform::Event<> _onAppClose;
    // Summed frame by frame in double: a float sum falls behind within hours and stops growing
    // once a frame is below half its precision.
    inline static double _appOpenLengthSinceSave = 0.0;
    // Counted on its own: the difference of two large totals would lose the fraction.
    inline static double _appOpenLengthSinceOpen = 0.0;
    inline static bool _wasJustResumed = false;
    inline static bool _resetHookInstalled = false;

    platform::ScopedSubscription _onSaveSubscription;
};

}  // namespace VexloEngine
