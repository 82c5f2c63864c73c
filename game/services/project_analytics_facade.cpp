/*
 * Turns area upgrades and finished tutorial stages into a log line and a custom analytics event.
 * Enum names become part of what is sent, so renaming an enumerator changes the reported data.
 */
#include "game/services/project_analytics_facade.h"

#include <cstdint>
#include <string>

#include "game/areas/area_base.h"
#include "game/core/game_controller.h"
#include "online/analytics/analytics_facade.h"
#include "platform/core/log.h"
#include "platform/text/composite_format.h"

void ProjectAnalyticsFacade::OnAreaUpgrade(AreaBase* area) {
    GameController* controller = GameController::_pInstance();
    if (!controller || !area) return;
    const std::string kind(platform::EnumNames<AreaBase::EType>::ToString(area->_pType()));
    const int index = controller->GetAreaIndex(area);
    // The level is reported one higher than the area holds it: a stored 0 is sent as 1.
    const int level = area->_pLevel() + 1;
    platform::Log::Info(platform::text::Format("{0} Area: {1}, Index: {2}, Level: {3}", LOG_PREFIX, kind, index, level));
    VexloEngine::Analytics::AnalyticsEventData data;
    data.Set("Area", kind);
    data.Set("Index", static_cast<std::int64_t>(index));
    data.Set("Level", static_cast<std::int64_t>(level));
    VexloEngine::Analytics::AnalyticsFacade::CustomEvent("Upgrade", &data);
}

void ProjectAnalyticsFacade::OnFtueStageCompleted(EFtueStage ftueStage) {
    const std::string stage(platform::EnumNames<EFtueStage>::ToString(ftueStage));
    platform::Log::Info(platform::text::Format("{0} Completed Ftue Stage: {1}", LOG_PREFIX, stage));
    VexloEngine::Analytics::AnalyticsEventData data;
    // The stage is part of the event's name, so the data goes out empty.
    VexloEngine::Analytics::AnalyticsFacade::CustomEvent("FTUE_" + stage, &data);
}
