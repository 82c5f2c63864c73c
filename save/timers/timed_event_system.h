#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/text/date_time.h"

namespace VexloEngine {

// Implemented by the objects that own timed events; the system knows an event by its id only.
class ITimedEvent {
public:
    virtual ~ITimedEvent() = default;
    virtual std::string _pTimedEventId() const = 0;
};

// Named countdowns to a wall-clock expiry (UTC, whole seconds). A registered completion runs on
// the first frame at or after the expiry; an event without one waits until one is registered.
class TimedEventSystem {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[TimedEventSystem] ";
    using Action = std::function<void()>;
    using DateTime = platform::text::DateTime;

    struct EventItem {
        std::string _id;
        std::string _expiryDateTimeStr;  // invariant ISO 8601 UTC
        bool _hasExpired = false;
        bool _isActive = false;
        Action _onComplete;
        DateTime _expiryDate;

        // Parses the stored expiry: ISO 8601 UTC, or else the current culture's general form as
        // local time (texts of older versions); an unreadable text is logged and counts as now.
        void Initialise();
        void SetExpiryDateTime(DateTime dateTime);
        DateTime GetExpiryDateTime() const { return _expiryDate; }
    };

    int _pNumEvents() const { return static_cast<int>(_eventItems.size()); }
    int _pNumActiveEvents() const;
    int _pNumExpiredEvents() const;
    platform::Event<const std::string&> _OnAnyEventStart;
    platform::Event<const std::string&> _OnAnyEventEnd;

    void Initialise();
    // No items and no subscribers (the test fixture's reset).
    void Reset();
    void StartEvent(const std::string& id, double duration);
    void AddToEventTime(const ITimedEvent& timedEvent, double additionalTime);
    void DeductFromEventTime(const ITimedEvent& timedEvent, double deductedTime);
    bool HasEventExpired(const ITimedEvent& timedEvent) const;
    bool IsEventActive(const ITimedEvent& timedEvent) const;
    DateTime GetEventExpiryDateTime(const ITimedEvent& timedEvent) const;
    void RegisterEvent(const ITimedEvent& timedEvent, Action onComplete);
    void UnRegisterEvent(const ITimedEvent& timedEvent);
    void ForceEventFinished(const ITimedEvent& timedEvent);
    void RemoveTimedEvent(const ITimedEvent& timedEvent);
    void Update();
    const EventItem* GetEventByIndex(int index) const;
    std::vector<EventItem> GetAllActiveEvents() const;
    const EventItem* TryGetEventItem(const ITimedEvent& timedEvent) const;
    EventItem& GetOrCreateEventItem(const std::string& id);

    // The stored form: {"_eventItems":[{"_id":..,"_expiryDateTimeStr":..,"_hasExpired":..,"_isActive":..}]}.
    std::string ToJson() const;
    // False (logged) for text that is not such an object; unreadable items are logged and skipped.
    bool FromJson(std::string_view text);

    static DateTime Now();

private:
    const EventItem* Find(const std::string& id) const;
    EventItem* Find(const std::string& id);
    std::vector<EventItem> _eventItems;
};

}  // namespace VexloEngine
