/*
 * Stores event parameters in a flat vector searched from the front, which keeps insertion order
 * and makes every lookup linear in the number of keys.
 */
#include "online/analytics/analytics_event_data.h"

#include <algorithm>


namespace VexloEngine::Analytics {

void AnalyticsEventData::Set(std::string key, AnalyticsValue value) {
    for (Entry& entry : _entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    _entries.emplace_back(std::move(key), std::move(value));
}

// The pointer refers into the vector, so adding a key or removing one can invalidate it.
const AnalyticsValue* AnalyticsEventData::Find(std::string_view key) const {
    for (const Entry& entry : _entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool AnalyticsEventData::Remove(std::string_view key) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.first == key; });
    if (it == _entries.end()) return false;
    _entries.erase(it);
    return true;
}

}  // namespace VexloEngine::Analytics
