/*
 * Forwards calls about timed events to one shared TimedEventSystem and carries its JSON to and
 * from the save store. Starting, changing or registering an event first makes sure that the
 * component exists, because its Initialise loads the stored events and subscribes to saving. From
 * then on each save writes the whole system. The formatting functions turn the time left into
 * short text with suffixes fetched once in Initialise.
 */
#include "save/timers/timed_event_controller.h"

#include <cmath>

#include "app/statics_reset.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"
#include "presentation/localisation/localisation_facade.h"
#include "save/save_data_facade.h"

namespace VexloEngine {

using platform::text::TimeSpan;

namespace {
bool s_resetHookInstalled = false;
}

// Looks the group up on first use and creates it only if the store has none; the result is kept
// until ResetStatics.
const std::shared_ptr<SaveDataGroup>& TimedEventController::_pSaveDataGroup() {
    if (!_saveDataGroup) {
        _saveDataGroup = SaveDataFacade::FindSaveDataGroup(SAVE_DATA_GROUP_ID);
        if (!_saveDataGroup) _saveDataGroup = SaveDataFacade::CreateSaveDataGroup(SAVE_DATA_GROUP_ID);
    }
    return _saveDataGroup;
}

// Initialise, run from Awake, sets _instance, so later calls return at the check.
void TimedEventController::EnsureInstance() {
    InstallResetHookOnce(s_resetHookInstalled, &ResetStatics);
    if (_instance) return;
    platform::SceneObject::Create("TimedEventManager")->AddComponent<TimedEventController>();
}

void TimedEventController::Initialise() {
    InstallResetHookOnce(s_resetHookInstalled, &ResetStatics);
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    if (!_instance) _instance = this;
    // The callback captures this, so the subscription is held in a member of the same component.
    _onSave = platform::ScopedSubscription(SaveDataFacade::_pOnSave(), [this] { Save(); });
    Load();
    const std::pair<std::string*, const char*> suffixes[] = {{&_dayFormattedPostfix, "TIMESPAN_SHORT_DAYS"},
                                                             {&_hourFormattedPostfix, "TIMESPAN_SHORT_HOURS"},
                                                             {&_minFormattedPostfix, "TIMESPAN_SHORT_MINS"},
                                                             {&_secFormattedPostfix, "TIMESPAN_SHORT_SECS"}};
    // A key without text leaves the built-in letter in place.
    for (const auto& [suffix, key] : suffixes)
        if (const std::optional<std::string> text = Localisation::LocalisationFacade::Instance().GetString(key)) *suffix = *text;
}

void TimedEventController::Load() {
    const auto group = _pSaveDataGroup();
    const std::string text = SaveDataFacade::GetString(SAVE_DATA_KEY, std::string(), group).value_or("");
    // Nothing has been stored yet, as on a first run, so the current events stay.
    if (text.empty()) return;
    // FromJson restores only texts and flags; Initialise must follow to turn the texts into the
    // dates that Update compares.
    if (_eventSystem.FromJson(text)) _eventSystem.Initialise();  // else logged, and the events stay as they were
}

void TimedEventController::Save() {
    SaveDataFacade::SetString(SAVE_DATA_KEY, _eventSystem.ToJson(), _pSaveDataGroup());
}

void TimedEventController::StartEvent(const ITimedEvent& timedEvent, double duration) {
    EnsureInstance();
    // An active event keeps its expiry when started again. A finished one is no longer active and
    // starts afresh.
    if (_eventSystem.IsEventActive(timedEvent)) return;
    _eventSystem.StartEvent(timedEvent._pTimedEventId(), duration);
}

// With 30 s left, adding 60 gives about 90 s; for an event that isn't active, the 60 becomes the
// duration of a new start.
void TimedEventController::AddToEventTime(const ITimedEvent& timedEvent, double additionalTime) {
    EnsureInstance();
    if (_eventSystem.IsEventActive(timedEvent)) {
        _eventSystem.AddToEventTime(timedEvent, additionalTime);
    } else {
        StartEvent(timedEvent, additionalTime);
    }
}

// Unlike adding, this never starts an event: an inactive one is left as it is.
void TimedEventController::DeductFromEventTime(const ITimedEvent& timedEvent, double deductedTime) {
    EnsureInstance();
    if (_eventSystem.IsEventActive(timedEvent)) _eventSystem.DeductFromEventTime(timedEvent, deductedTime);
}

void TimedEventController::RegisterTimedEvent(const ITimedEvent& timedEvent, TimedEventSystem::Action onComplete) {
    EnsureInstance();
    if (_eventSystem.HasEventExpired(timedEvent) && _eventSystem.IsEventActive(timedEvent)) {
        if (onComplete) onComplete();
        return;
    }
    // An event that ran out while the application was closed is still active and not yet marked
    // expired, so it comes here and completes in the next Update.
    _eventSystem.RegisterEvent(timedEvent, std::move(onComplete));
}

// Negative once the expiry has passed, and far below zero for an unknown id, whose expiry reads as
// the minimum date. Callers check IsEventActive to tell these apart.
TimeSpan TimedEventController::GetRemaingEventTime(const ITimedEvent& timedEvent) {
    return _eventSystem.GetEventExpiryDateTime(timedEvent) - TimedEventSystem::Now();
}

std::string TimedEventController::GetRemainingTimeFormatted(const ITimedEvent& timedEvent) {
    const std::string text = TimeSpanFormattedString(GetRemaingEventTime(timedEvent));
    // The flags are checked too, because a finished or unknown event can still yield a non-empty
    // text.
    if (text.empty() || _eventSystem.HasEventExpired(timedEvent) || !_eventSystem.IsEventActive(timedEvent))
        return "0s";
    return text;
}

// Zero parts are left out and seconds are dropped from one day up: 2 h 0 min 5 s gives "2h 5s",
// while 1 day 2 h 30 min 10 s gives "1d 2h 30m". The magnitude picks the parts, so a negative span
// isn't taken for an empty one.
std::string TimedEventController::TimeSpanFormattedString(TimeSpan timeSpan) {
    const TimeSpan magnitude = timeSpan.Duration();
    auto part = [](int value, const std::string& suffix, bool blank) {
        return platform::text::ToString(value, "0") + suffix + (blank ? " " : "");
    };
    std::string text;
    if (magnitude.Days() > 0) text += part(timeSpan.Days(), _dayFormattedPostfix, true);
    if (magnitude.Hours() > 0) text += part(timeSpan.Hours(), _hourFormattedPostfix, true);
    if (magnitude.Minutes() > 0) text += part(timeSpan.Minutes(), _minFormattedPostfix, true);
    if (magnitude.Seconds() > 0 && magnitude.Days() == 0) text += part(timeSpan.Seconds(), _secFormattedPostfix, false);
    // Day, hour and minute parts end in a blank, which is left over when no seconds follow: "1h "
    // becomes "1h".
    if (!text.empty() && text.back() == ' ') text.pop_back();
    // Spans under one second have no part to show.
    return text.empty() ? "0s" : text;
}

TimedEventController::Stats TimedEventController::EditorGetStats() {
    // The order must match the fields of Stats; all are int, so a swap would still compile.
    return {_eventSystem._pNumEvents(), _eventSystem._pNumExpiredEvents(), _eventSystem._pNumActiveEvents()};
}

std::optional<std::string> TimedEventController::EditorGetEventIdByIndex(int eventIndex) {
    const TimedEventSystem::EventItem* item = _eventSystem.GetEventByIndex(eventIndex);
    return item ? std::optional<std::string>(item->_id) : std::nullopt;
}

// An index out of range gives the minimum date instead of an error.
platform::text::DateTime TimedEventController::EditorGetEventExpiryByIndex(int eventIndex) {
    const TimedEventSystem::EventItem* item = _eventSystem.GetEventByIndex(eventIndex);
    return item ? item->_expiryDate : platform::text::DateTime::MinValue();
}

void TimedEventController::ResetStatics() {
    _instance = nullptr;
    _eventSystem.Reset();
    _saveDataGroup.reset();
    // Initialise overwrites a suffix only when it finds a text, so without this an earlier
    // language could linger.
    _dayFormattedPostfix = "d";
    _hourFormattedPostfix = "h";
    _minFormattedPostfix = "m";
    _secFormattedPostfix = "s";
}

void TimedEventController::RegisterType() {
    platform::Types::Class<TimedEventController, platform::Behaviour>("VexloEngine.TimedEventController");
}

}  // namespace VexloEngine
