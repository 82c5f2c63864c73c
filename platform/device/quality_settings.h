#pragma once
#include <string>
#include <vector>

namespace platform {

// Named quality levels and the current one; the graphics backend reads them.
class QualitySettings {
public:
    // "Very Low", "Low", "Medium", "High", "Very High", "Ultra" unless set.
    static const std::vector<std::string>& Names();
    // Replaces the levels (at least one); the current level is kept within them.
    static void SetNames(std::vector<std::string> names);
    static int GetQualityLevel();
    // An index outside the levels is logged and ignored.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    // Frames between buffer swaps: 0 (off) .. 4.
    static int VSyncCount();
    static void SetVSyncCount(int count);
    static void Reset();
};

}  // namespace platform
