#pragma once
#include <string>

#include "devtools/debug_menu.h"

namespace VexloEngine {

// One button per scene of the build list, in build order; a press loads that scene alone.
class VexloDebugMenu_SceneLoader : public VexloDebugMenu {
public:
    explicit VexloDebugMenu_SceneLoader(std::string menuName);
};

// Asset-memory reports: shown, saved to a file, diffed against three snapshot slots, and a
// button that frees the assets nothing uses.
class VexloDebugMenu_AssetReport : public VexloDebugMenu {
public:
    static constexpr int SNAPSHOT_SLOTS = 3;

    explicit VexloDebugMenu_AssetReport(std::string menuName);

    // Writes a report into the persistent data folder; the text tells where, or that it failed.
    static std::string SaveReportToFile();
    static std::string UnloadUnusedAssets();
};

}  // namespace VexloEngine
