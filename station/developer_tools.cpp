/*
 * Starts the developer tools and prints a summary of them, or does nothing when STATION_DEVTOOLS
 * is not defined. Both branches define the same three functions, so callers need no conditional
 * code and can ask DeveloperToolsBuilt which branch they have.
 */
#include "station/developer_tools.h"

#ifdef STATION_DEVTOOLS
#include "devtools/devtools_types.h"
#include "devtools/log/debug_log_serializer.h"
#include "devtools/menu/debug_menu_manager.h"
#include "devtools/profiler/debug_profiler_base.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#endif

namespace station {

#ifdef STATION_DEVTOOLS

bool DeveloperToolsBuilt() { return true; }

void StartDeveloperTools(bool profile) {
    VexloEngine::RegisterDevtoolsTypes();
    const platform::SceneObject* tools = platform::Resources::LoadTemplate("DevTools");
    if (!tools) {
        // A missing template is logged and does not stop the start; the profiler can still be
        // switched on below.
        platform::Log::Error("[station] The DevTools template is missing");
    } else if (platform::SceneObject* made = platform::Instantiate(tools)) {
        // The tools are made before the first scene, so they have to outlive the scene changes
        // that follow.
        platform::Scenes::DontDestroyOnLoad(made);
    }
    if (profile) VexloEngine::MainProfiler::_pInstance()->_pIsEnabled(true);
}

void PrintDeveloperToolsSummary(bool profile, void (*print)(const std::string& line)) {
    print("log mirror: " + VexloEngine::DebugLogSerializer::_sLogFilePath());
    std::string pages;
    for (const auto& page : VexloEngine::VexloDebugMenuManager::_pRootMenus())
        pages += (pages.empty() ? "" : ", ") + page->_pDebugMenuName();
    print("debug menu pages: " + pages);
    if (!profile) return;
    print("main profiler:");
    const std::string dump = VexloEngine::MainProfiler::_pInstance()->Dump();
    size_t start = 0;
    while (start < dump.size()) {
        const size_t end = dump.find('\n', start);
        print("  " + dump.substr(start, end - start));
        start = end + 1;
    }
}

#else

bool DeveloperToolsBuilt() { return false; }
void StartDeveloperTools(bool) {}
void PrintDeveloperToolsSummary(bool, void (*)(const std::string&)) {}

#endif

}  // namespace station
