/*
 * Gives a server's time, carried forward by the device's monotonic clock, so that changing the
 * calendar clock does not shift it. A coroutine reads the date header of a web answer and stores
 * it with the monotonic moment it belongs to; GetNowUtc adds the seconds passed since. A countdown
 * in Update, or the return from a pause, asks for another fetch. The static accessors share one
 * instance, made on demand, and Awake lets a newer one replace it.
 */
#include "online/internet_time.h"

#include <cmath>
#include <memory>
#include <optional>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/net/web_request.h"
#include "platform/text/ascii.h"
#include "platform/text/culture.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

using platform::text::DateTime;
using platform::text::TimeSpan;

namespace {

// Seconds on the device's monotonic clock; unlike its calendar clock it never jumps.
double MonotonicSeconds() { return platform::Time::RealtimeSinceStartupAsDouble(); }

std::string Tagged(std::string_view message) { return std::string(InternetTime::LOG_TAG) + std::string(message); }

// A server clock outside these years is broken, and the time arithmetic of its callers would
// leave the range of dates.
bool IsPlausibleServerTime(const DateTime& time) { return time.Year() >= 2000 && time.Year() <= 2100; }

}  // namespace

// Even a plain query such as _pHasInternetTime can create the scene object through this call.
InternetTime* InternetTime::_pEnsureInstance() {
    if (!_instance) {
        auto* object = platform::SceneObject::Create("InternetTime (on-demand)");
        // Its creation makes it the instance; set it here too in case creation is deferred.
        InternetTime* made = object->AddComponent<InternetTime>();
        if (!_instance) {
            EnsureResetHook();
            _instance = made;
        }
    }
    return _instance.Get();
}

// Also true when the device's clock is the source. When it is false, the strict accessors below
// log an error and return the minimum date, so ask this first.
bool InternetTime::_pHasInternetTime() {
    const InternetTime* instance = _pEnsureInstance();
    return instance && (instance->_hasValidCachedTimeData || instance->UsesDeviceTime());
}

DateTime InternetTime::_pInternetNowUtc() { return _pEnsureInstance()->GetNowUtc(false); }
DateTime InternetTime::_pInternetTodayUtc() { return _pInternetNowUtc().Date(); }
DateTime InternetTime::_pInternetNowLocal() { return _pEnsureInstance()->GetNowLocal(false); }
DateTime InternetTime::_pInternetTodayLocal() { return _pInternetNowLocal().Date(); }
DateTime InternetTime::_pDeviceNowUtc() { return DateTime::UtcNow(); }
DateTime InternetTime::_pDeviceTodayUtc() { return _pDeviceNowUtc().Date(); }
DateTime InternetTime::_pDeviceNowLocal() { return DateTime::Now(); }
DateTime InternetTime::_pDeviceTodayLocal() { return _pDeviceNowLocal().Date(); }

// Unlike _pInternetNowUtc, gives the device's clock while no server time is cached, so the result
// may jump once a fetch succeeds.
DateTime InternetTime::_pFallbackNowUtc() {
    if (const InternetTime* instance = _pEnsureInstance()) return instance->GetNowUtc(true);
    platform::Log::Warning(Tagged("No InternetTime instance"));
    return _pDeviceNowUtc();
}
DateTime InternetTime::_pFallbackTodayUtc() { return _pFallbackNowUtc().Date(); }

DateTime InternetTime::_pFallbackNowLocal() {
    if (const InternetTime* instance = _pEnsureInstance()) return instance->GetNowLocal(true);
    platform::Log::Warning(Tagged("No InternetTime instance"));
    return _pDeviceNowLocal();
}
DateTime InternetTime::_pFallbackTodayLocal() { return _pFallbackNowLocal().Date(); }

// Sources in order: the device's clock if it is in use, then the cached server time, then the
// device's clock as a fallback if allowed.
DateTime InternetTime::GetNowUtc(bool fallback) const {
    if (UsesDeviceTime()) return _pDeviceNowUtc();
    if (_hasValidCachedTimeData) {
        // With 12:00:00 cached at mark 100.25 and the monotonic clock now at 160.75, 60.5 seconds
        // have passed and the result is 12:01:00.5.
        const double elapsed = MonotonicSeconds() - _cachedDeviceMarkSecs;
        const auto ticks = static_cast<int64_t>(std::llround(elapsed * static_cast<double>(TimeSpan::TicksPerSecond)));
        return _cachedServerTimeUtc.Add(TimeSpan::FromTicks(ticks));
    }
    if (fallback) return _pDeviceNowUtc();
    platform::Log::Error(Tagged("GetNowUtc: No valid time data"));
    return DateTime::MinValue();
}

DateTime InternetTime::GetNowLocal(bool fallback) const {
    const DateTime utc = GetNowUtc(fallback);
    // The minimum stands for "no time"; converting it could only move it out of range.
    return utc == DateTime::MinValue() ? utc : utc.ToLocalTime();
}

// The completion comes after a failed fetch too, so _isInitialised means that the first attempt
// has ended, not that a time is known. Update starts no sync before that.
void InternetTime::Init(std::function<void()> onComplete) {
    GetInternetTime([this, onComplete = std::move(onComplete)] {
        _isInitialised = true;
        if (onComplete) onComplete();
    });
}

void InternetTime::GetInternetTime(std::function<void()> onComplete) {
    StartCoroutine(_GetInternetTime(std::move(onComplete)));
}

// The callback is taken by value because the coroutine outlives the call that started it; a
// reference would dangle after the first wait. Each path to the end calls it once: no server,
// failure or success.
platform::Coroutine InternetTime::_GetInternetTime(std::function<void()> onComplete) {
    if (_timeEndpointUrl.empty()) {
        OnServerTimeSyncComplete();
        if (onComplete) onComplete();
        co_return;
    }
    const double requestTime = MonotonicSeconds();
    std::shared_ptr<platform::WebRequest> request = platform::WebRequest::Get(_timeEndpointUrl);
    request->SetHeadersOnly(true);  // the time is in a header: the body is never fetched
    request->SendWebRequest();
    while (!request->IsDone()) co_await platform::NextFrame();

    // A failure leaves the cached pair alone, so a time from an earlier fetch stays in use.
    if (request->Result() != platform::WebRequestResult::Success) {
        platform::Log::Warning(Tagged("GetInternetTime: Error: " + request->Error()));
    } else {
        const std::optional<std::string> header = request->GetResponseHeader("date");
        DateTime serverTime;
        // The two styles read the text as universal time and keep it so; without them the local
        // offset could slip into the cached value.
        if (header && DateTime::TryParseExact(*header, DATE_HEADER_FORMAT, platform::text::Culture::Invariant(),
                                              platform::text::DateTimeStyles::AssumeUniversal |
                                                  platform::text::DateTimeStyles::AdjustToUniversal,
                                              serverTime) &&
            IsPlausibleServerTime(serverTime)) {
            // The server is taken to have stamped its answer half-way through the round trip.
            _cachedDeviceMarkSecs = requestTime + (MonotonicSeconds() - requestTime) * 0.5;
            // Sent at 10.0 and finished at 10.4, the request gives mark 10.2, so at 15.2 the time
            // is the header's plus 5 seconds. Mark and time belong together: there is no wait
            // between the two writes, so no frame sees one without the other.
            _cachedServerTimeUtc = serverTime;
            _hasValidCachedTimeData = true;
        } else {
            // A failed fetch like any other: the countdown restarts and the caller hears of it.
            platform::Log::Warning(Tagged("GetInternetTime: Error: missing or malformed date header '" +
                                          header.value_or("") + "'"));
        }
    }
    OnServerTimeSyncComplete();
    if (onComplete) onComplete();
}

// A timer at zero is not running, so one expiry asks for one fetch. With 0.5 left and a step of
// 0.6 it falls to -0.1, is set to 0, and the fetch starts in the same frame.
void InternetTime::UpdateServerTimeSync(float dt) {
    if (_serverTimeSyncTimer > 0.0f) {
        _serverTimeSyncTimer -= dt;
        if (_serverTimeSyncTimer <= 0.0f) {
            _serverTimeSyncTimer = 0.0f;
            _wantServerTimeSync = true;
        }
    }
    // The flag may also come from OnApplicationPause; if both fall in one frame, a single fetch
    // serves them.
    if (_wantServerTimeSync) {
        GetInternetTime({});
        _wantServerTimeSync = false;
    }
}

void InternetTime::OnStartInitialising() {
    _initStartTime = platform::Time::MonotonicWallSeconds();
    // Must precede Init: with no server the completion can run without any wait, and setting this
    // afterwards would overwrite its FINISHED.
    _initState = InitialisationState::INITIALISING;
    // Only INIT_FACADE makes start-up wait for the fetch; the other types report finished at once.
    if (_initType == EInitializeType::INIT_FACADE)
        Init([this] { _initState = InitialisationState::FINISHED; });
    else
        _initState = InitialisationState::FINISHED;
}

// A timeout of zero or less waits without limit. Running out ends only the waiting: the fetch goes
// on and can still deliver the time later.
InitialisationState InternetTime::OnUpdateInitialising() {
    if (_initState != InitialisationState::FINISHED && _initWaitTimeout > 0.0f &&
        platform::Time::MonotonicWallSeconds() - _initStartTime > _initWaitTimeout) {
        platform::Log::Warning(Tagged("Initialization timed out after " + platform::text::ToString(_initWaitTimeout) +
                                      " seconds"));
        _initState = InitialisationState::FINISHED;
    }
    return _initState;
}

void InternetTime::Awake() {
    EnsureResetHook();
    // The newest instance wins. The pointer moves on before the old object's OnDestroy compares
    // itself with it, so that call cannot clear the new one.
    if (_instance && _instance.Get() != this) {
        platform::Log::Warning(Tagged("Replacing existing singleton"));
        platform::Object::Destroy(_instance->GetSceneObject());
        _instance.Reset();
    }
    _instance = this;
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    // An address set on the component takes precedence over the configured one. This must be
    // settled before Init, whose coroutine reads it.
    if (_timeEndpointUrl.empty()) _timeEndpointUrl = ConfiguredTimeServer();
    if (_timeEndpointUrl.empty() && !_useDeviceTime)
        platform::Log::Info(Tagged("No time server is set; the device's clock gives the time"));
    if (_initType == EInitializeType::AWAKE) Init();
}

void InternetTime::Start() {
    // A replaced instance may still be called before its destruction takes effect; the comparison
    // keeps it from fetching.
    if (_instance.Get() == this && _initType == EInitializeType::START) Init();
}

void InternetTime::Update() {
    // Unscaled time keeps the countdown running at its normal rate when the game is slowed or
    // stopped.
    if (_instance.Get() == this && _isInitialised) UpdateServerTimeSync(platform::Time::UnscaledDeltaTime());
}

// Resuming only raises the request, and the next Update starts the fetch. A resume with no pause
// before it, or before the first attempt has ended, asks for nothing.
void InternetTime::OnApplicationPause(bool paused) {
    if (paused) {
        if (_pEnsureInstance() == this) _wasPaused = true;
    } else if (_wasPaused && _isInitialised) {
        _wantServerTimeSync = true;
    }
}

void InternetTime::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

// Awake copies the address, so this reaches only instances that wake later; call it before the
// first use of the time.
void InternetTime::SetTimeServer(std::string url) {
    EnsureResetHook();
    _timeServer = std::move(url);
}

std::string InternetTime::ConfiguredTimeServer() {
    // An address set to empty text still counts as set and hides the TimeServer resource, which
    // gives a way to run without a server.
    if (_timeServer) return *_timeServer;
    constexpr const char* kSetting = "TimeServer";
    if (!platform::Resources::Exists(kSetting)) return {};
    const std::string text = platform::Resources::LoadText(kSetting).value_or(std::string());
    // Trimmed because a line break at the end of the text would otherwise become part of the
    // address.
    return std::string(platform::text::TrimAsciiWhitespace(text));
}

void InternetTime::ResetStatics() {
    _instance.Reset();
    _timeServer.reset();
}

void InternetTime::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

void InternetTime::RegisterType() {
    platform::Types::Class<InternetTime, platform::Behaviour>("VexloEngine.InternetTime")
        .Field("_initType", &InternetTime::_initType)
        .Field("_useDeviceTime", &InternetTime::_useDeviceTime)
        .Field("_serverTimeSyncPeriodSecs", &InternetTime::_serverTimeSyncPeriodSecs)
        .Field("_initWaitTimeout", &InternetTime::_initWaitTimeout)
        .Field("_timeEndpointUrl", &InternetTime::_timeEndpointUrl);
}

}  // namespace VexloEngine
