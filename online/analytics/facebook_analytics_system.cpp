/*
 * Forwards analytics events to the social SDK and adds an install and a launch event of its own.
 * Initialise only stores the consent and the callback; Update polls until the SDK is up, then
 * sends the launch events and reports completion. The stored consent gates the sending: launch
 * events held back by a denial are remembered and go out from SetUserConsent, while custom events
 * and purchases made during a denial are lost. The static senders reach the component through the
 * single registered instance and do nothing without one.
 */
#include "online/analytics/facebook_analytics_system.h"

#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/prefs/prefs.h"
#include "platform/sdk/social_sdk.h"

namespace VexloEngine::Analytics {

namespace {

platform::SocialParameters ToParameters(const AnalyticsEventData& data) {
    platform::SocialParameters parameters;
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    for (const auto& entry : data.Entries()) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // An entry without a value is left out, so two entries of which one is empty give
                // one parameter. The check is made at compile time because the lambda is
                // instantiated for the empty alternative too.
                if constexpr (!std::is_same_v<T, std::monostate>) parameters.emplace_back(entry.first, v);
            },
            entry.second);
    }
    return parameters;
}

}  // namespace

void AnalyticsSystem_FacebookAnalytics::Awake() {
    // The first instance wins: a later one destroys itself and returns before the assignment, so
    // the static senders keep their target.
    if (_instance && _instance.Get() != this) {
        platform::Log::Info(std::string(LOG_TAG) + "Instance already exists");
        platform::Object::Destroy(this);
        return;
    }
    _instance = this;
}

void AnalyticsSystem_FacebookAnalytics::OnDestroy() {
    // A rejected duplicate also gets here when it is destroyed and must not clear the reference to
    // the first instance.
    if (_instance.Get() == this) _instance = nullptr;
}

bool AnalyticsSystem_FacebookAnalytics::Initialise(std::optional<bool> hasUserConsent,
                                                   std::function<void()> onComplete) {
    _consent = hasUserConsent;
    _onInitComplete = std::move(onComplete);
    _isWaitingForSdk = true;
    return true;
}

void AnalyticsSystem_FacebookAnalytics::Update() {
    if (!_isWaitingForSdk || !platform::SocialSdk::Get().IsInitialized()) return;
    // Cleared before the work below, so the launch events and the callback run once per
    // Initialise, not every frame.
    _isWaitingForSdk = false;
    CheckSendLaunchEvents();
    if (std::function<void()> done = std::move(_onInitComplete)) done();
}

void AnalyticsSystem_FacebookAnalytics::SetUserConsent(std::optional<bool> hasConsent) {
    _consent = hasConsent;
    // The flag is set only when a denial stopped CheckSendLaunchEvents, so a consent change before
    // the SDK is up sends nothing here. Unknown consent counts as not denied.
    if (_launchEventsPending && !IsDenied()) CheckSendLaunchEvents();
}

void AnalyticsSystem_FacebookAnalytics::LogAppEvent(const std::string& name, const AnalyticsEventData* data) {
    platform::SocialSdk::Get().LogAppEvent(name, std::nullopt, data ? ToParameters(*data) : platform::SocialParameters{});
    ++_eventsSent;
}

void AnalyticsSystem_FacebookAnalytics::CheckSendLaunchEvents() {
    if (!_manualLogAppEventsEnabled) return;
    if (IsDenied()) {
        _launchEventsPending = true;  // sent once the user allows it
        return;
    }
    _launchEventsPending = false;
    // The flag is kept in the prefs, so the first start logs AppInstall and then AppLaunch, and
    // later starts log only AppLaunch.
    if (!_hasSentInstallEvent._pValue()) {
        LogAppEvent("AppInstall", nullptr);
        _hasSentInstallEvent._pValue(true);
    }
    LogAppEvent("AppLaunch", nullptr);
}

bool AnalyticsSystem_FacebookAnalytics::CustomEvent(const std::string& eventId, const AnalyticsEventData& eventData) {
    // A denied event still returns true: it counts as processed and is not kept for later. The
    // setting for manual events is not consulted here.
    if (!IsDenied()) LogAppEvent(eventId, &eventData);
    return true;
}

void AnalyticsSystem_FacebookAnalytics::SendCompletedTutorialEvent() {
    if (!_instance) return;
    AnalyticsEventData data;
    data.Set("fb_success", int64_t{1});
    _instance->CustomEvent("fb_mobile_tutorial_completion", data);
}

void AnalyticsSystem_FacebookAnalytics::SendPurchaseEvent(const std::string& productID, double value,
                                                          const std::string& currency) {
    if (!_instance) return;
    if (!_instance->_manualLogAppEventsEnabled) {
        platform::Log::Error(std::string(LOG_TAG) + "SendPurchaseEvent: Logging app events disabled");
        return;
    }
    if (_instance->IsDenied()) return;
    platform::SocialSdk::Get().LogPurchase(value, currency, {{"fb_content_id", productID}});
}

void AnalyticsSystem_FacebookAnalytics::RegisterType() {
    platform::Types::Class<AnalyticsSystem_FacebookAnalytics, platform::Behaviour>(
        "VexloEngine.Analytics.AnalyticsSystem_FacebookAnalytics")
        .Field("_manualLogAppEventsEnabled", &AnalyticsSystem_FacebookAnalytics::_manualLogAppEventsEnabled);
}

}  // namespace VexloEngine::Analytics
