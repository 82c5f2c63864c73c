#pragma once
#include <string_view>

#include "platform/core/enum_names.h"

class AreaBase;

// The tutorial's stages, as reported.
PLATFORM_ENUM(EFtueStage, PURCHASE_WINDOW = 0, PURCHASE_GATE = 1, TAP_ENTRANCE = 2, TAP_WINDOW = 3, UPGRADE_WINDOW = 4);

// Turns area upgrades into analytics events.
class ProjectAnalyticsFacade {
public:
    static constexpr std::string_view LOG_PREFIX = "[ProjectAnalyticsFacade] ";

    // "Upgrade" with the area's kind, its index and its new level, one-based.
    static void OnAreaUpgrade(AreaBase* area);
    // "FTUE_" with the stage's name, without parameters.
    static void OnFtueStageCompleted(EFtueStage ftueStage);
};
