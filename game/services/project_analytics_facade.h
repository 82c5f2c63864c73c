#pragma once
#include <string_view>

class AreaBase;

// Turns area upgrades into analytics events.
class ProjectAnalyticsFacade {
public:
    static constexpr std::string_view LOG_PREFIX = "[ProjectAnalyticsFacade] ";

    // "Upgrade" with the area's kind, its index and its new level, one-based.
    static void OnAreaUpgrade(AreaBase* area);
};
