/*
 * Keeps the level names, the current level and the vertical sync count in one static state, with
 * setters that clamp or refuse values so that the level stays a valid index into the names.
 */
#include "platform/device/quality_settings.h"

#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

struct QualityState {
    std::vector<std::string> names = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int level = 3;
    int vSyncCount = 1;
};

QualityState& State() {
    static QualityState state;
    return state;
}

}  // namespace

const std::vector<std::string>& QualitySettings::Names() { return State().names; }

void QualitySettings::SetNames(std::vector<std::string> names) {
    if (names.empty()) {
        Log::Error("[QualitySettings] SetNames: there must be at least one level");
        return;
    }
    State().names = std::move(names);
    // Clamped after the names are replaced, because the limit is the new size: level 5 with two
    // names becomes 1.
    State().level = Mathf::Clamp(State().level, 0, static_cast<int>(State().names.size()) - 1);
}

int QualitySettings::GetQualityLevel() { return State().level; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    if (index < 0 || index >= static_cast<int>(State().names.size())) {
        Log::Error("[QualitySettings] SetQualityLevel: there is no level " + text::ToString(index));
        return;
    }
    State().level = index;
}

int QualitySettings::VSyncCount() { return State().vSyncCount; }
void QualitySettings::SetVSyncCount(int count) { State().vSyncCount = Mathf::Clamp(count, 0, 4); }
// Assigning a fresh state brings back the names as well as both numbers.
void QualitySettings::Reset() { State() = QualityState{}; }

}  // namespace platform
