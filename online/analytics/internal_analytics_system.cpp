/*
 * Turns events into scrambled form posts and delivers them one at a time from a saved waiting
 * list. CustomEvent builds the post, appends it and calls SendNext, which sends the head of the
 * list if nothing is out and no retry delay is running. The download callbacks then either remove
 * the post and go on with the next, or start a delay that Update counts down. Consent and endpoint
 * are checked both when an event comes in and before a post goes out.
 */
#include "online/analytics/internal_analytics_system.h"

#include <algorithm>

#include "app/build/brenk_build_info.h"
#include "online/downloads/download_request.h"
#include "online/downloads/global_download_queue.h"
#include "online/identity/user_tracking_facade.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/data/json_writer.h"
#include "platform/device/system_info.h"
#include "platform/net/url_host.h"
#include "platform/text/url.h"

namespace VexloEngine::Analytics {

namespace {

// Bounds of the back-off in seconds, applied by the clamp in SendNext's failure callback.
constexpr float kFirstRetryDelay = 1.0f;
constexpr float kLongestRetryDelay = 60.0f;

// Waiting posts are stored escaped, so the list's separator never occurs inside one.
bool ParsePost(std::string_view text, std::string& post) {
    post = platform::text::UnEscapeURL(text);
    return true;
}
std::string PostText(const std::string& post) { return platform::text::EscapeFormText(post); }

// Posts carry the device and user ids: in clear text only to this machine.
bool IsUsableEndpoint(std::string_view url) {
    const std::optional<platform::UrlHost> parts = platform::ParseUrlHost(url);
    // An address that cannot be parsed is refused. The loopback test looks at the parsed host, not
    // at the text, so a loopback name placed before an @ does not count.
    return parts && (parts->scheme == "https" || (parts->scheme == "http" && platform::IsLoopbackHost(parts->host)));
}

}  // namespace

AnalyticsSystem_Internal::AnalyticsSystem_Internal()
    : _waitingPosts("WaPo", "AnSyIn", ParsePost, PostText) {}

AnalyticsSystem_Internal::~AnalyticsSystem_Internal() { *_alive = false; }

void AnalyticsSystem_Internal::Awake() {
    _consentChanged = platform::ScopedSubscription(UserTrackingFacade::_OnUserConsentStateChanged(),
                                                   [this] { OnConsentChanged(); });
}

bool AnalyticsSystem_Internal::Initialise(std::optional<bool>, std::function<void()> onComplete) {
    // There is nothing to wait for, so completion is reported inside the call, even without an
    // endpoint. The consent argument is ignored because CanSend asks the tracking facade each
    // time.
    if (onComplete) onComplete();
    return true;
}

bool AnalyticsSystem_Internal::CanSend() {
    if (UserTrackingFacade::_pIsUserConsentDenied()) return false;
    const bool usable = IsUsableEndpoint(_endpoint);
    // CanSend runs for each event and each send attempt, so the message is limited to once per
    // component.
    if (!usable && !_hasLoggedEndpoint) {
        _hasLoggedEndpoint = true;
        platform::Log::Info(std::string(LOG_TAG) +
                            (_endpoint.empty() ? "No analytics endpoint is set; nothing is posted"
                                               : "The analytics endpoint is not an https address; nothing is posted"));
    }
    return usable;
}

void AnalyticsSystem_Internal::BuildFormData(std::vector<FormDataEntry>& formData, const std::string& eventID,
                                             const AnalyticsEventData& eventData) const {
    // The caller's vector is reused, so old entries go first. The order of the fields below is the
    // order in which they come out when the post is unscrambled.
    formData.clear();
    formData.emplace_back("command", std::string("saveAnalytics"), true);
    formData.emplace_back("projectID", BrenkBuildInfo::_pProjectCode(), true);
    formData.emplace_back("platform", std::string("ANDROID"), true);
    formData.emplace_back("profile", BrenkBuildInfo::_pBuildId(), true);
    formData.emplace_back("deviceID", platform::SystemInfo::DeviceUniqueIdentifier(), true);
    formData.emplace_back("userID", UserTrackingFacade::_pUserID(), true);
    formData.emplace_back("eventID", eventID, true);
    platform::data::JsonWriter writer;
    writer.WriteObjectStart();
    for (const auto& [key, value] : eventData.Entries()) {
        writer.WritePropertyName(key);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // An empty value is written as null, so its key stays in the JSON. Event data
                // without entries gives "{}".
                if constexpr (std::is_same_v<T, std::monostate>) writer.WriteNull();
                else if constexpr (std::is_same_v<T, std::string>) writer.Write(std::string_view(v));
                else writer.Write(v);
            },
            value);
    }
    writer.WriteObjectEnd();
    formData.emplace_back("params", writer.Text(), true);
    // Folds the eight fields into the single entry "x", which is what CustomEvent then picks up
    // with back().
    FormDataEncryption::EncryptImmediate(formData, std::nullopt, std::string("x"));
}

bool AnalyticsSystem_Internal::CustomEvent(const std::string& eventId, const AnalyticsEventData& eventData) {
    // The event is dropped, not kept for a later consent or endpoint, and true tells the caller
    // that it was dealt with.
    if (!CanSend()) return true;
    std::vector<FormDataEntry> formData;
    BuildFormData(formData, eventId, eventData);
    const std::optional<std::string>& scrambled = formData.back().value;
    // Making room before adding keeps the list at 1000 at most: with 1000 waiting, one leaves and
    // the new one takes its place at the end.
    if (_waitingPosts.Count() >= MAX_WAITING_POSTS) {
        platform::Log::Warning(std::string(LOG_TAG) + "CustomEvent: Too many posts waiting; the oldest is dropped");
        _waitingPosts.RemoveAt(0);
    }
    _waitingPosts.Add(scrambled.value_or(""));
    SendNext();
    return true;
}

void AnalyticsSystem_Internal::SendNext() {
    // One post at a time keeps the order. While a retry delay runs, new events only join the list,
    // so they cannot cut the back-off short.
    if (_isPosting || _retryTimer > 0.0f || _waitingPosts.Count() == 0 || !CanSend()) return;
    auto request = std::make_shared<DownloadRequest_RemoteOnly>();
    // The list may change while the post is out (a reload, the limit): the post itself leaves it.
    const std::string post = _waitingPosts[0];
    request->formData.emplace_back("x", post, false);
    request->requestUrl(_endpoint);
    request->doDebug = false;
    // Set before the request is handed over and cleared first in both callbacks, since they call
    // SendNext again and it would return at once otherwise.
    _isPosting = true;
    // The callbacks can outlive this component. The flag's only owner is the component, so an
    // expired pointer means that this must not be touched.
    std::weak_ptr<bool> alive = _alive;
    request->onSuccessCallBack.Add([this, alive, post](DownloadRequest&) {
        if (alive.expired()) return;
        _isPosting = false;
        ++_postsSent;
        _waitingPosts.Remove(post);
        _retryDelay = 0.0f;
        SendNext();  // at once after a post got through
    });
    request->onFailCallback.Add([this, alive, post](DownloadRequest& failed) {
        if (alive.expired()) return;
        _isPosting = false;
        if (failed._pMayHaveReachedServer()) {
            // The server may have it: never twice.
            _waitingPosts.Remove(post);
            _retryDelay = 0.0f;
            SendNext();
            return;
        }
        // The delay doubles from one failure to the next: 0 is raised to 1 s, then 2, 4, 8, 16 and
        // 32 s follow, and 64 is cut to 60 s. The post stays at its place in the list.
        _retryDelay = std::clamp(_retryDelay * 2.0f, kFirstRetryDelay, kLongestRetryDelay);
        _retryTimer = _retryDelay;
    });
    GlobalDownloadQueue::_pInstance()->Download(request, std::string(DOWNLOAD_QUEUE_GROUP_ID));
}

void AnalyticsSystem_Internal::Update() {
    // Posts left from an earlier run go out once the store has loaded, without a new event.
    if (!_hasStarted && SaveDataFacade::_pHasLoaded()) {
        _hasStarted = true;
        SendNext();
    }
    if (_retryTimer <= 0.0f) return;
    // Unscaled time lets the delay run on when the game's time scale is changed or zero.
    _retryTimer -= platform::Time::UnscaledDeltaTime();
    if (_retryTimer <= 0.0f) SendNext();
}

void AnalyticsSystem_Internal::OnConsentChanged() {
    // Any state but denied tries to send. A denial empties the list but does not recall a post
    // that is already out.
    if (!UserTrackingFacade::_pIsUserConsentDenied()) return SendNext();
    while (_waitingPosts.Count() > 0) _waitingPosts.RemoveAt(0);  // a denial drops what waits
}

void AnalyticsSystem_Internal::RegisterType() {
    platform::Types::Class<AnalyticsSystem_Internal, platform::Behaviour>("VexloEngine.Analytics.AnalyticsSystem_Internal")
        .Field("_endpoint", &AnalyticsSystem_Internal::_endpoint);
}

}  // namespace VexloEngine::Analytics
