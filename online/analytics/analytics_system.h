#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "online/analytics/analytics_event_data.h"

namespace VexloEngine::Analytics {

// How a backend takes the global event data.
enum class EGlobalDataHandling {
    NONE = 0,     // merged into every event's data
    SET_ONE = 1,  // told each global pair as it changes
    SET_ALL = 2,  // handed the whole global map right before each event
    REQUEST = 3,  // reads AnalyticsFacade::_pGlobalData itself
};

// One analytics backend: a component on the facade's scene object or below it.
class IAnalyticsSystem {
public:
    virtual ~IAnalyticsSystem() = default;
    virtual std::string _pSystemID() const = 0;
    virtual bool _pWantActive() const = 0;
    virtual EGlobalDataHandling _pGlobalDataHandling() const = 0;
    // True: onComplete comes exactly once, now or later; false: it never comes.
    virtual bool Initialise(std::optional<bool> hasUserConsent, std::function<void()> onComplete) = 0;
    virtual void SetUserConsent(std::optional<bool> hasConsent) = 0;
    // A none value: the pair was removed.
    virtual void SetGlobalData(const std::string& key, const std::optional<AnalyticsValue>& value) = 0;
    virtual void SetAllGlobalData(const AnalyticsEventData& data) = 0;
    // True when the event was processed.
    virtual bool CustomEvent(const std::string& eventId, const AnalyticsEventData& eventData) = 0;
};

}  // namespace VexloEngine::Analytics
