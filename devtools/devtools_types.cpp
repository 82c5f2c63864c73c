/*
 * Registers the developer tools' components, from profilers and log popups to floating text and
 * menus, by calling RegisterType on one after the other.
 */
#include "devtools/devtools_types.h"

#include "devtools/draw/debug_floating_text.h"
#include "devtools/draw/debug_fps_display.h"
#include "devtools/game/game_debug_menu.h"
#include "devtools/log/debug_log_popup.h"
#include "devtools/log/debug_log_serializer.h"
#include "devtools/menu/debug_menu_manager.h"
#include "devtools/profiler/debug_profiler_base.h"

namespace VexloEngine {

// A component missing from this list is not registered by this call, so a new one needs its own
// line.
void RegisterDevtoolsTypes() {
    DebugProfilerBase::RegisterType();
    MainProfiler::RegisterType();
    DebugLogSerializer::RegisterType();
    DebugFPSDisplay::RegisterType();
    DebugFloatingText::RegisterType();
    DebugFloatingTextPool::RegisterType();
    DebugTools::DebugLogPopup::RegisterType();
    DebugTools::DebugLogPopupDriver::RegisterType();
    VexloDebugMenuManager::RegisterType();
    DebugMenu::RegisterType();
}

}  // namespace VexloEngine
