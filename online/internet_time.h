#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/text/date_time.h"

namespace VexloEngine {

// A clock that does not depend on the device's clock being set right: the time comes from the
// "date" header of an HTTP answer, and from then on advances with the device's monotonic clock.
// It fetches again every sync period and after a resume. A persistent scene singleton; the first
// static access makes one when none exists.
class InternetTime : public platform::Behaviour, public InitialisationProxy::ITarget {
public:
    static constexpr std::string_view LOG_TAG = "[InternetTime] ";
    static constexpr std::string_view DATE_HEADER_FORMAT = "ddd, dd MMM yyyy HH:mm:ss 'GMT'";

    // Settings (scene data).
    EInitializeType _initType = EInitializeType::AWAKE;
    bool _useDeviceTime = false;
    float _serverTimeSyncPeriodSecs = 60.0f;
    // How long the start-up step waits for the first fetch, in wall-clock seconds; 0 or less
    // waits without limit.
    float _initWaitTimeout = 4.0f;
    // Any site whose answers carry a standard "date" header. Left empty, the instance takes the
    // configured time server when it wakes; with none configured the device's clock is used.
    std::string _timeEndpointUrl;

    // The time server of this run: the program's --time-server, else the text resource
    // "TimeServer" of the content (shipped empty). Nothing is ever fetched unless one is set.
    static void SetTimeServer(std::string url);
    static std::string ConfiguredTimeServer();

    // The live instance, made on a new scene object "InternetTime (on-demand)" when there is none.
    static InternetTime* _pEnsureInstance();
    static bool _pHasInternetTime();

    // Without time data these log an error and give DateTime::MinValue().
    static platform::text::DateTime _pInternetNowUtc();
    static platform::text::DateTime _pInternetTodayUtc();
    static platform::text::DateTime _pInternetNowLocal();
    static platform::text::DateTime _pInternetTodayLocal();
    static platform::text::DateTime _pDeviceNowUtc();
    static platform::text::DateTime _pDeviceTodayUtc();
    static platform::text::DateTime _pDeviceNowLocal();
    static platform::text::DateTime _pDeviceTodayLocal();
    // Device time until server time is known; these never fail.
    static platform::text::DateTime _pFallbackNowUtc();
    static platform::text::DateTime _pFallbackTodayUtc();
    static platform::text::DateTime _pFallbackNowLocal();
    static platform::text::DateTime _pFallbackTodayLocal();
    static platform::text::DateTime _pFallbackNow() { return _pFallbackNowLocal(); }
    static platform::text::DateTime _pFallbackToday() { return _pFallbackTodayLocal(); }

    platform::text::DateTime GetNowUtc(bool fallback) const;
    platform::text::DateTime GetNowLocal(bool fallback) const;

    // Starts a fetch; when it ends the instance counts as initialised, then onComplete runs.
    void Init(std::function<void()> onComplete = {});
    // Starts a fetch without touching the initialised flag.
    void GetInternetTime(std::function<void()> onComplete);
    // A fetch starts on the next frame (once initialised).
    void RequestServerTimeSync() { _wantServerTimeSync = true; }
    void ScheduleServerTimeSync() { _serverTimeSyncTimer = _serverTimeSyncPeriodSecs; }
    void OnServerTimeSyncComplete() { _serverTimeSyncTimer = _serverTimeSyncPeriodSecs; }
    // The resync countdown, in unscaled seconds.
    void UpdateServerTimeSync(float dt);

    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override;

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    // The fetch: a GET of the endpoint, then its "date" header. Every ending, good or bad,
    // restarts the countdown and calls onComplete.
    platform::Coroutine _GetInternetTime(std::function<void()> onComplete);
    static void EnsureResetHook();
    bool UsesDeviceTime() const { return _useDeviceTime || _timeEndpointUrl.empty(); }

    bool _isInitialised = false;
    float _serverTimeSyncTimer = 0.0f;
    bool _wantServerTimeSync = false;
    bool _hasValidCachedTimeData = false;
    // The device's monotonic clock (seconds) at the moment the server time below was valid.
    double _cachedDeviceMarkSecs = 0.0;
    platform::text::DateTime _cachedServerTimeUtc;
    bool _wasPaused = false;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
    // On the wall clock, as the fetch it waits for: simulated play never hurries it.
    double _initStartTime = 0.0;

    inline static platform::Ref<InternetTime> _instance;
    inline static bool _resetHookInstalled = false;
    inline static std::optional<std::string> _timeServer;
};

}  // namespace VexloEngine
