/*
 * Gives callers one static entry point to the timed events, while the component behind it supplies
 * what statics lack: Awake to load, Update to run completions each frame, and a subscription for
 * saving. The events live in a static system rather than in the component. Calls forwarded inline
 * don't create the component, so before it exists they see only what is already in memory.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/text/time_span.h"
#include "save/save_data_group.h"
#include "save/timers/timed_event_system.h"

namespace VexloEngine {

// The static facade and persistent component of the timed events: one system, stored as one
// JSON text under "D" of the group "TEC", read when the component is created and written at
// every save; remaining times formatted as short localised texts ("1d 2h 30m").
class TimedEventController : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[TimedEventController] ";
    static constexpr std::string_view SAVE_DATA_GROUP_ID = "TEC";
    static constexpr std::string_view SAVE_DATA_KEY = "D";

    // An event that was registered but never started counts in _registered alone, as neither flag
    // is set.
    struct Stats {
        int _registered = 0;
        int _expired = 0;
        int _active = 0;
    };

    static void StartEvent(const ITimedEvent& timedEvent, double duration);
    static void AddToEventTime(const ITimedEvent& timedEvent, double additionalTime);
    static void DeductFromEventTime(const ITimedEvent& timedEvent, double deductedTime);
    static void RegisterTimedEvent(const ITimedEvent& timedEvent, TimedEventSystem::Action onComplete);
    // Drops only the completion; the event stays and keeps its expiry.
    static void UnRegisterTimedEvent(const ITimedEvent& timedEvent) { _eventSystem.UnRegisterEvent(timedEvent); }
    // Runs the completion inside this call, not on the next frame.
    static void ForceEventFinished(const ITimedEvent& timedEvent) { _eventSystem.ForceEventFinished(timedEvent); }
    static void RemoveTimedEvent(const ITimedEvent& timedEvent) { _eventSystem.RemoveTimedEvent(timedEvent); }
    // Stored events are visible here only after the component has loaded them; EnsureInstance
    // brings that about.
    static bool IsEventActive(const ITimedEvent& timedEvent) { return _eventSystem.IsEventActive(timedEvent); }
    static platform::text::TimeSpan GetRemaingEventTime(const ITimedEvent& timedEvent);
    static std::string GetRemainingTimeFormatted(const ITimedEvent& timedEvent);
    static std::string TimeSpanFormattedString(platform::text::TimeSpan timeSpan);
    // Returns copies, so changing them doesn't alter the running events.
    static std::vector<TimedEventSystem::EventItem> GetAllActiveEvents() { return _eventSystem.GetAllActiveEvents(); }
    static Stats EditorGetStats();
    static std::optional<std::string> EditorGetEventIdByIndex(int eventIndex);
    static platform::text::DateTime EditorGetEventExpiryByIndex(int eventIndex);
    // Gives direct access to the system, without the EnsureInstance step and the check for an
    // already active event that StartEvent makes.
    static TimedEventSystem& _pEventSystem() { return _eventSystem; }
    static const std::shared_ptr<SaveDataGroup>& _pSaveDataGroup();
    static void EnsureInstance();
    static TimedEventController* _pInstance() { return _instance.Get(); }
    static void ResetStatics();
    static void RegisterType();

    void Initialise();
    void Load();
    void Save();

protected:
    void Awake() override { Initialise(); }
    // The only per-frame driver: without the component, no event completes by time.
    void Update() override { _eventSystem.Update(); }

private:
    inline static platform::Ref<TimedEventController> _instance;
    inline static TimedEventSystem _eventSystem;
    inline static std::shared_ptr<SaveDataGroup> _saveDataGroup;
    // These letters serve until Initialise finds localised ones.
    inline static std::string _dayFormattedPostfix = "d";
    inline static std::string _hourFormattedPostfix = "h";
    inline static std::string _minFormattedPostfix = "m";
    inline static std::string _secFormattedPostfix = "s";
    platform::ScopedSubscription _onSave;
};

}  // namespace VexloEngine
