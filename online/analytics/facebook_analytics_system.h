#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/prefs/prefs_value.h"
#include "online/analytics/analytics_system.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace VexloEngine::Analytics {

// The live analytics backend: custom events become the social SDK's app events, with an install
// event once per installation and a launch event at every start. It waits for the SDK to be
// started (by the Facebook facade). While the user has denied tracking it sends nothing.
class AnalyticsSystem_FacebookAnalytics : public platform::Behaviour, public IAnalyticsSystem {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_FacebookAnalytics] ";

    // Setting: allows the launch and purchase events.
    bool _manualLogAppEventsEnabled = false;

    static AnalyticsSystem_FacebookAnalytics* _pInstance() { return _instance.Get(); }

    std::string _pSystemID() const override { return "Facebook"; }
    bool _pWantActive() const override { return true; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    bool Initialise(std::optional<bool> hasUserConsent, std::function<void()> onComplete) override;
    void SetUserConsent(std::optional<bool> hasConsent) override;
    void SetGlobalData(const std::string&, const std::optional<AnalyticsValue>&) override {}
    void SetAllGlobalData(const AnalyticsEventData&) override {}
    bool CustomEvent(const std::string& eventId, const AnalyticsEventData& eventData) override;

    static void SendCompletedTutorialEvent();
    static void SendPurchaseEvent(const std::string& productID, double value, const std::string& currency);
    void CheckSendLaunchEvents();
    // Events this backend handed to the SDK since it started.
    int _pEventsSent() const { return _eventsSent; }
    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool IsDenied() const { return _consent == std::optional<bool>(false); }
    void LogAppEvent(const std::string& name, const AnalyticsEventData* data);

    inline static platform::Ref<AnalyticsSystem_FacebookAnalytics> _instance;
    PrefsValue<bool> _hasSentInstallEvent{
        "AS_FaA_HSIE", [](const std::string& k, bool d) { return platform::Prefs::GetInt(k, d ? 1 : 0) != 0; },
        [](const std::string& k, bool v) { platform::Prefs::SetInt(k, v ? 1 : 0); }, false, true};
    std::function<void()> _onInitComplete;
    bool _isWaitingForSdk = false;
    bool _launchEventsPending = false;
    std::optional<bool> _consent;
    int _eventsSent = 0;
};

}  // namespace VexloEngine::Analytics
