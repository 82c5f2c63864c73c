#pragma once
#include <string>

#include "devtools/debug_menu.h"

namespace VexloEngine {

// The facts the build wrote into the application, one per line.
class VexloDebugMenu_BuildInfo : public VexloDebugMenu {
public:
    explicit VexloDebugMenu_BuildInfo(std::string menuName);
    static std::string GetDebugText();
};

}  // namespace VexloEngine
