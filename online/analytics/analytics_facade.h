#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup/initialisation_object.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "online/analytics/analytics_event_data.h"
#include "online/analytics/analytics_system.h"

namespace VexloEngine::Analytics {

// The one door for analytics. Its backends are components on its scene object or below it; at
// start-up it initialises those that want to run with the user's consent, then routes each event
// to one named backend or to the main event backends, adding the global event data as each asks.
// A backend that never answers its initialisation is given up after _initWaitTimeout seconds.
class AnalyticsFacade : public platform::Behaviour, public InitialisationProxy::ITarget {
public:
    static constexpr std::string_view LOG_TAG = "[AnalyticsFacade] ";
    static constexpr bool DISABLE_ANALYTICS_DEFAULT = false;

    struct QueuedCustomEventData {
        std::string _eventId;
        AnalyticsEventData _eventData;
        IAnalyticsSystem* _specificSystem = nullptr;
    };

    // Settings.
    std::vector<platform::Ref<platform::SceneObject>> _mainEventSystems;
    bool _disableAnalytics = DISABLE_ANALYTICS_DEFAULT;
    float _queuedEventSpacingSecs = 0.0f;
    // Seconds to wait for the backends' initialisation; 0 or less waits without limit.
    float _initWaitTimeout = 4.0f;

    static AnalyticsFacade* _pInstance() { return _instance.Get(); }
    static bool _pIsDisabled();
    static bool _pIsInitialized();
    static const AnalyticsEventData& _pGlobalData() { return Statics()._globalData; }
    static int _pQueuedEventCount() { return static_cast<int>(Statics()._queue.size()); }

    static void CustomEvent(std::string_view eventId, const AnalyticsEventData* eventData = nullptr,
                            IAnalyticsSystem* specificSystem = nullptr);
    template <typename T>
    static void CustomEvent(std::string_view eventId, const AnalyticsEventData* eventData) {
        if (!_instance) return LogNoInstance();
        if (T* system = GetAnalyticsSystem<T>()) _instance->_CustomEvent(eventId, eventData, system);
    }
    static void SendOrQueueCustomEvent(std::string_view eventId, const AnalyticsEventData* eventData,
                                       IAnalyticsSystem* specificSystem = nullptr);
    static void SetGlobalData(const std::string& key, const std::optional<AnalyticsValue>& value);
    static bool SetDictData(AnalyticsEventData& data, const std::string& key, const std::optional<AnalyticsValue>& value);
    template <typename T>
    static T* GetAnalyticsSystem() {
        if (!_instance) return nullptr;
        for (IAnalyticsSystem* system : _instance->_activeSystems)
            if (T* typed = dynamic_cast<T*>(system)) return typed;
        return nullptr;
    }
    const std::vector<IAnalyticsSystem*>& _pActiveSystems() const { return _activeSystems; }
    // Events handed to each backend, by system id, in the order they first received one.
    const std::vector<std::pair<std::string, int>>& _pEventCounts() const { return _eventCounts; }

    InitialisationState _pInitialisationState() const override { return _initQueueState; }
    void _pInitialisationState(InitialisationState state) override { _initQueueState = state; }
    void OnStartInitialising() override;
    InitialisationState OnUpdateInitialising() override;

    void Init(std::function<void()> onComplete);
    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct StaticState {
        AnalyticsEventData _globalData;
        std::deque<QueuedCustomEventData> _queue;
    };
    // One initialisation: backends still out, and whether it was given up.
    struct InitPass;

    static StaticState& Statics();
    static void LogNoInstance();
    void _CustomEvent(std::string_view eventId, const AnalyticsEventData* eventData, IAnalyticsSystem* specificSystem);
    void _SetGlobalData(const std::string& key, const std::optional<AnalyticsValue>& value);
    void FindActiveSystems();
    void FindMainEventSystems();
    void SetGlobalDataInActiveSystems();
    void SetUserConsent();
    void SendQueuedEvent();
    void CountEvent(const std::string& systemId);

    inline static platform::Ref<AnalyticsFacade> _instance;
    std::vector<IAnalyticsSystem*> _mainEventSystemsInt;
    std::vector<IAnalyticsSystem*> _activeSystems;
    bool _isInitialized = false;
    InitialisationState _initQueueState = InitialisationState::WAITING_TO_START;
    bool _isSendingQueuedEvents = false;
    float _queuedEventTimer = 0.0f;
    std::shared_ptr<InitPass> _initPass;
    std::vector<std::pair<std::string, int>> _eventCounts;
    platform::ScopedSubscription _consentSubscription;
};

}  // namespace VexloEngine::Analytics
