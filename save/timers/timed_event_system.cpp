/*
 * Keeps the events in a vector, each with its expiry as text for storing and as a date for
 * comparing. StartEvent makes an item active; Update or ForceEventFinished marks it expired, runs
 * its completion and then raises the end event. Completions aren't part of the JSON, so after
 * FromJson the dates must be rebuilt with Initialise and the owners must register again.
 */
#include "save/timers/timed_event_system.h"

#include <algorithm>
#include <utility>

#include "online/internet_time.h"
#include "platform/core/log.h"
#include "platform/data/json_tree.h"
#include "platform/data/json_writer.h"
#include "platform/text/culture.h"

namespace VexloEngine {

using platform::text::Culture;
using platform::text::DateTimeKind;

namespace {
constexpr std::string_view kIsoFormat = "yyyy-MM-ddTHH:mm:ssZ";
}

// Starting, forcing and checking all read this one clock, so an expiry is compared with the time
// source that set it.
TimedEventSystem::DateTime TimedEventSystem::Now() { return InternetTime::_pFallbackNowUtc(); }

void TimedEventSystem::EventItem::Initialise() {
    // An item made by registration alone has no expiry text yet, and its date is left untouched.
    if (_expiryDateTimeStr.empty()) return;
    DateTime parsed;
    if (DateTime::TryParseExact(_expiryDateTimeStr, kIsoFormat, Culture::Invariant(),
                                platform::text::DateTimeStyles::None, parsed)) {
        // Marks the value as UTC without shifting it: 12:00:00Z stays 12:00.
        _expiryDate = DateTime::SpecifyKind(parsed, DateTimeKind::Utc);
    } else if (DateTime::TryParse(_expiryDateTimeStr, parsed, Culture::Current())) {
        // Here the clock value is shifted: 14:00 in a zone two hours ahead of UTC becomes 12:00
        // UTC.
        _expiryDate = DateTime::SpecifyKind(parsed, DateTimeKind::Local).ToUniversalTime();
    } else {
        platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) + "Initialise: Unreadable expiry for " + _id + ": " +
                               _expiryDateTimeStr);
        // With the current time as expiry, an active event completes at the next Update that finds
        // a completion, instead of hanging.
        _expiryDate = Now();
    }
}

// Writes the text and parses it back, so the date in memory equals what a restart would read.
// Fractions are cut: 12:00:00.7 becomes 12:00:00.
void TimedEventSystem::EventItem::SetExpiryDateTime(DateTime dateTime) {
    _expiryDateTimeStr = dateTime.ToUniversalTime().ToString(kIsoFormat, Culture::Invariant());
    Initialise();
}

int TimedEventSystem::_pNumActiveEvents() const {
    return static_cast<int>(std::count_if(_eventItems.begin(), _eventItems.end(),
                                          [](const EventItem& item) { return item._isActive; }));
}

int TimedEventSystem::_pNumExpiredEvents() const {
    return static_cast<int>(std::count_if(_eventItems.begin(), _eventItems.end(),
                                          [](const EventItem& item) { return item._hasExpired; }));
}

void TimedEventSystem::Reset() {
    _eventItems.clear();
    _OnAnyEventStart.Clear();
    _OnAnyEventEnd.Clear();
}

void TimedEventSystem::Initialise() {
    for (EventItem& item : _eventItems) item.Initialise();
}

// Ids are compared exactly, and the first match wins if loaded text holds an id twice.
const TimedEventSystem::EventItem* TimedEventSystem::Find(const std::string& id) const {
    const auto found =
        std::find_if(_eventItems.begin(), _eventItems.end(), [&](const EventItem& item) { return item._id == id; });
    return found == _eventItems.end() ? nullptr : &*found;
}

TimedEventSystem::EventItem* TimedEventSystem::Find(const std::string& id) {
    // The const view selects the other overload, without which this would call itself. Casting
    // const away is allowed because this object isn't const.
    return const_cast<EventItem*>(std::as_const(*this).Find(id));
}

// The reference points into the vector, so it holds only until an item is added or removed.
TimedEventSystem::EventItem& TimedEventSystem::GetOrCreateEventItem(const std::string& id) {
    if (EventItem* found = Find(id)) return *found;
    EventItem& item = _eventItems.emplace_back();
    item._id = id;
    return item;
}

const TimedEventSystem::EventItem* TimedEventSystem::TryGetEventItem(const ITimedEvent& timedEvent) const {
    return Find(timedEvent._pTimedEventId());
}

// Reuses an existing item and keeps its completion, so registering may come before or after the
// start. An active event is simply given a new expiry; the controller is what prevents that.
void TimedEventSystem::StartEvent(const std::string& id, double duration) {
    const DateTime expiry = Now().AddSeconds(duration);
    EventItem& item = GetOrCreateEventItem(id);
    item.SetExpiryDateTime(expiry);
    item._hasExpired = false;
    item._isActive = true;
    // Raised last, so subscribers already find the event active.
    _OnAnyEventStart.Raise(id);
}

void TimedEventSystem::AddToEventTime(const ITimedEvent& timedEvent, double additionalTime) {
    EventItem& item = GetOrCreateEventItem(timedEvent._pTimedEventId());
    // Counts from the old expiry, not from now. Whole seconds apply here too: 12:00:00 less 0.5 s
    // is cut to 11:59:59.
    if (item._isActive) item.SetExpiryDateTime(item._expiryDate.AddSeconds(additionalTime));
}

// The expiry may land in the past; Update then treats the event as due.
void TimedEventSystem::DeductFromEventTime(const ITimedEvent& timedEvent, double deductedTime) {
    AddToEventTime(timedEvent, -deductedTime);
}

bool TimedEventSystem::HasEventExpired(const ITimedEvent& timedEvent) const {
    const EventItem* item = TryGetEventItem(timedEvent);
    return item && item->_hasExpired;
}

bool TimedEventSystem::IsEventActive(const ITimedEvent& timedEvent) const {
    const EventItem* item = TryGetEventItem(timedEvent);
    return item && item->_isActive;
}

TimedEventSystem::DateTime TimedEventSystem::GetEventExpiryDateTime(const ITimedEvent& timedEvent) const {
    const EventItem* item = TryGetEventItem(timedEvent);
    return item ? item->_expiryDate : DateTime::MinValue();
}

// Replaces any earlier completion. An unknown id gets an inactive item, which Update passes over
// until the event is started.
void TimedEventSystem::RegisterEvent(const ITimedEvent& timedEvent, Action onComplete) {
    GetOrCreateEventItem(timedEvent._pTimedEventId())._onComplete = std::move(onComplete);
}

// The countdown goes on, but Update won't finish the event until a completion is registered again.
void TimedEventSystem::UnRegisterEvent(const ITimedEvent& timedEvent) {
    if (EventItem* item = Find(timedEvent._pTimedEventId())) item->_onComplete = nullptr;
}

void TimedEventSystem::ForceEventFinished(const ITimedEvent& timedEvent) {
    const std::string id = timedEvent._pTimedEventId();
    EventItem& item = GetOrCreateEventItem(id);
    // Finishing twice has no effect, so the completion can't run a second time for the same start.
    if (!item._isActive) return;
    item.SetExpiryDateTime(Now());
    // The flags change before the completion runs, so a completion that starts the same event
    // again isn't overwritten afterwards.
    item._hasExpired = true;
    item._isActive = false;
    const Action onComplete = item._onComplete;  // the item may go inside the call
    if (onComplete) onComplete();
    _OnAnyEventEnd.Raise(id);
}

// Ends the event silently: no completion runs and no end event is raised.
void TimedEventSystem::RemoveTimedEvent(const ITimedEvent& timedEvent) {
    const std::string id = timedEvent._pTimedEventId();
    GetOrCreateEventItem(id);
    std::erase_if(_eventItems, [&](const EventItem& item) { return item._id == id; });
}

void TimedEventSystem::Update() {
    const DateTime now = Now();
    // Goes by index and reads the size each time, because a completion may add or remove items.
    // One that moves into a slot already passed is met on the next frame.
    for (size_t i = 0; i < _eventItems.size(); ++i) {
        EventItem& item = _eventItems[i];
        // The expiry itself counts as due: an event set for 12:00:00 runs when now is 12:00:00.
        // One without a completion is passed over with its flags unchanged.
        if (!item._onComplete || item._hasExpired || !item._isActive || now < item._expiryDate) continue;
        item._hasExpired = true;
        item._isActive = false;
        // Both are copied out, because the completion may grow or shrink the vector and leave item
        // dangling.
        const Action onComplete = item._onComplete;
        const std::string id = item._id;
        onComplete();
        _OnAnyEventEnd.Raise(id);
    }
}

// The pointer is good only until the vector next changes, and removing an event shifts the later
// indexes.
const TimedEventSystem::EventItem* TimedEventSystem::GetEventByIndex(int index) const {
    if (index < 0 || index >= _pNumEvents()) return nullptr;
    return &_eventItems[static_cast<size_t>(index)];
}

std::vector<TimedEventSystem::EventItem> TimedEventSystem::GetAllActiveEvents() const {
    std::vector<EventItem> active;
    for (const EventItem& item : _eventItems)
        if (item._isActive) active.push_back(item);
    return active;
}

std::string TimedEventSystem::ToJson() const {
    platform::data::JsonWriter writer;
    writer.WriteObjectStart();
    writer.WritePropertyName("_eventItems");
    writer.WriteArrayStart();
    // Finished and inactive items are written too, so their flags survive a restart. The expiry
    // goes out as its text, unreadable ones included.
    for (const EventItem& item : _eventItems) {
        writer.WriteObjectStart();
        writer.WritePropertyName("_id");
        writer.Write(std::string_view(item._id));
        writer.WritePropertyName("_expiryDateTimeStr");
        writer.Write(std::string_view(item._expiryDateTimeStr));
        writer.WritePropertyName("_hasExpired");
        writer.Write(item._hasExpired);
        writer.WritePropertyName("_isActive");
        writer.Write(item._isActive);
        writer.WriteObjectEnd();
    }
    writer.WriteArrayEnd();
    writer.WriteObjectEnd();
    return writer.Text();
}

bool TimedEventSystem::FromJson(std::string_view text) {
    platform::data::JsonTree tree;
    std::string error;
    if (!platform::data::JsonTree::Parse(text, tree, error) || !tree.IsObject()) {
        platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "FromJson: Unreadable events: " + error);
        return false;
    }
    // Items are gathered aside and replace the list only at the end, so refused text leaves the
    // current events untouched.
    std::vector<EventItem> items;
    for (const platform::data::JsonTree& entry : tree.GetArray("_eventItems")) {
        const platform::data::JsonTree* id = entry.Find("_id");
        if (!entry.IsObject() || !id || !id->IsString()) {
            platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) + "FromJson: Skipped an item without an id");
            continue;
        }
        EventItem& item = items.emplace_back();
        item._id = id->string;
        item._expiryDateTimeStr = entry.GetString("_expiryDateTimeStr");
        // A missing flag reads as false, so such an item stays idle until it is started.
        item._hasExpired = entry.GetBool("_hasExpired", false);
        item._isActive = entry.GetBool("_isActive", false);
    }
    // The whole list is replaced, and completions registered on the old items go with it.
    _eventItems = std::move(items);
    return true;
}

}  // namespace VexloEngine
