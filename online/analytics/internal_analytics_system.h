#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/analytics/analytics_system.h"
#include "online/encryption/form_data_encryption.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "save/values/save_data_list.h"

namespace VexloEngine::Analytics {

// The build's target platform as the analytics server names it.
enum class ETargetPlatform { NULL_ = 0, STANDALONE = 1, ANDROID = 2, IOS = 3, WEBPLAYER = 4, WEBGL = 5, WSA = 6, TVOS = 7, SWITCH = 8 };

// Reports each event to the analytics server as one form post whose fields are scrambled into the
// single field "x". Posts wait in order in a saved list until one gets through, so a restart sends
// them; one that could not reach the server is sent again later, with back-off; one the server may
// have received is never sent twice. Nothing is sent while tracking is denied, or without an
// endpoint (a setting, empty as shipped: no server of ours exists).
class AnalyticsSystem_Internal : public platform::Behaviour, public IAnalyticsSystem {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsSystem_Internal] ";
    static constexpr std::string_view DOWNLOAD_QUEUE_GROUP_ID = "AnalyticsSystem_Internal";
    static constexpr int MAX_WAITING_POSTS = 1000;
    static constexpr ETargetPlatform TARGET_PLATFORM = ETargetPlatform::ANDROID;

    // Setting: an https URL ending in "/api/actions.php" (http only for a loopback host).
    std::string _endpoint;

    std::string _pSystemID() const override { return "Internal"; }
    bool _pWantActive() const override { return false; }
    EGlobalDataHandling _pGlobalDataHandling() const override { return EGlobalDataHandling::NONE; }
    bool Initialise(std::optional<bool>, std::function<void()> onComplete) override;
    void SetUserConsent(std::optional<bool>) override {}
    void SetGlobalData(const std::string&, const std::optional<AnalyticsValue>&) override {}
    void SetAllGlobalData(const AnalyticsEventData&) override {}
    bool CustomEvent(const std::string& eventId, const AnalyticsEventData& eventData) override;

    void BuildFormData(std::vector<FormDataEntry>& formData, const std::string& eventID,
                       const AnalyticsEventData& eventData) const;
    int _pPostsSent() const { return _postsSent; }
    int _pPostsWaiting() { return _waitingPosts.Count(); }
    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    bool CanSend();
    void SendNext();
    void OnConsentChanged();

    SaveData::SaveDataList<std::string> _waitingPosts;
    bool _isPosting = false;
    float _retryDelay = 0.0f;
    float _retryTimer = 0.0f;
    bool _hasLoggedEndpoint = false;
    bool _hasStarted = false;
    int _postsSent = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    platform::ScopedSubscription _consentChanged;

public:
    AnalyticsSystem_Internal();
    ~AnalyticsSystem_Internal() override;
};

}  // namespace VexloEngine::Analytics
