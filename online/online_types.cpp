/*
 * Gathers the type registration of the online services in one call. The classes describe
 * themselves in their own register functions, and this list only sees to it that those are called.
 * A new online component needs its header and its line here, or this call leaves it unregistered.
 */
#include "online/online_types.h"

#include "online/analytics/analytics_facade.h"
#include "online/analytics/facebook_analytics_system.h"
#include "online/analytics/internal_analytics_system.h"
#include "online/analytics/other_analytics_systems.h"
#include "online/downloads/global_download_queue.h"
#include "online/encryption/basic_encryption.h"
#include "online/internet_check_facade.h"
#include "online/internet_time.h"
#include "online/social/facebook_facade.h"
#include "online/social/fakebook.h"

namespace VexloEngine {

void RegisterOnlineTypes() {
    InternetTime::RegisterType();
    Analytics::AnalyticsFacade::RegisterType();
    Analytics::RegisterOtherAnalyticsSystems();
    Analytics::AnalyticsSystem_FacebookAnalytics::RegisterType();
    Analytics::AnalyticsSystem_Internal::RegisterType();
    FacebookFacade::RegisterType();
    Fakebook::RegisterType();
    GlobalDownloadQueue::RegisterType();
    BasicEncryption::RegisterType();
    InternetCheckFacade::RegisterType();
}

}  // namespace VexloEngine
