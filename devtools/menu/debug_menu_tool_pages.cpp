/*
 * Builds two debug pages whose work sits in button callbacks set up by their constructors. One
 * loads scenes by their build index; the other writes asset reports into its own info text, saves
 * them to a file and compares them with stored snapshots. Snapshots are kept by AssetLogger under
 * slot numbers, not by the page, so the buttons carry only a slot. Text travels back through a
 * weak handle to the page.
 */
#include "devtools/menu/debug_menu_tool_pages.h"

#include <filesystem>

#include "devtools/assets/asset_logger.h"
#include "foundation/io/file_helper.h"
#include "platform/core/application.h"
#include "platform/core/scene.h"
#include "platform/render/memory_profiler.h"
#include "platform/text/date_time.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

VexloDebugMenu_SceneLoader::VexloDebugMenu_SceneLoader(std::string menuName) : VexloDebugMenu(std::move(menuName)) {
    const auto& scenes = platform::Scenes::BuildList();
    for (int index = 0; index < static_cast<int>(scenes.size()); ++index) {
        // The caption is the bare file name: "Levels/Intro.unity" would show as "Intro". Two
        // scenes with the same file name look alike but still load correctly, because the callback
        // goes by index.
        const std::string caption = std::filesystem::path(scenes[index]).stem().string();
        AddButton(std::make_shared<VexloDebugMenuButton>(
            *this, caption, [index] { platform::Scenes::LoadScene(index, platform::LoadSceneMode::Single); }));
    }
}

VexloDebugMenu_AssetReport::VexloDebugMenu_AssetReport(std::string menuName) : VexloDebugMenu(std::move(menuName)) {
    // The callbacks hold a weak handle instead of the page itself. They neither keep the page
    // alive nor write to it once it is gone.
    std::weak_ptr<VexloDebugMenu*> self = _pHandle();
    const auto showText = [self](const std::string& text) {
        if (const auto page = self.lock()) (*page)->_pInfoText(text);
    };
    AddButton(std::make_shared<VexloDebugMenuButton>(
        *this, "Show asset report", [showText] { showText(AssetLogger::CreateSnapshot()->ToString()); }));
    AddButton(std::make_shared<VexloDebugMenuButton>(*this, "Save asset report to file",
                                                     [showText] { showText(SaveReportToFile()); }));
    AddButton(std::make_shared<VexloDebugMenuButton>(*this, "Unload unused assets",
                                                     [showText] { showText(UnloadUnusedAssets()); }));
    for (int slot = 0; slot < SNAPSHOT_SLOTS; ++slot) {
        const std::string number = platform::text::ToString(slot + 1);
        // The caption is a function, so it can change after a save without the button being
        // rebuilt. Slots count from 0 inside and from 1 on screen.
        AddButton(std::make_shared<VexloDebugMenuButton>(
            *this,
            [slot, number] {
                std::string caption = "Save snapshot " + number;
                if (const auto saved = AssetLogger::GetSavedSnapshot(slot))
                    caption += "\n" + saved->_timeStamp.ToString();
                return caption;
            },
            [slot] { AssetLogger::SaveSnapshot(slot); }));
        AddButton(std::make_shared<VexloDebugMenuButton>(*this, "Diff with snapshot " + number, [slot, showText] {
            // With no snapshot in the slot there is no diff, and the text already on the page
            // stays.
            if (const auto diff = AssetLogger::GetDiffWithSavedSnapshot(slot)) showText(diff->ToString(true));
        }));
    }
}

std::string VexloDebugMenu_AssetReport::SaveReportToFile() {
    // The name is exact to the second, so two reports saved within the same second share one path.
    // Dots stand between the time parts because Windows does not allow colons in file names.
    const std::filesystem::path path =
        std::filesystem::path(platform::Application::PersistentDataPath()) /
        ("asset_report_" + platform::text::DateTime::Now().ToString("dd-MM-yy_HH.mm.ss") + ".txt");
    // The result picks only the wording. Both messages quote the full path, so a failure also
    // shows where the write was tried.
    const bool written = FileHelper::WriteTextFile(path, AssetLogger::CreateSnapshot()->ToString());
    return (written ? "File saved to \"" : "Failed to save file to \"") + path.string() + "\"";
}

std::string VexloDebugMenu_AssetReport::UnloadUnusedAssets() {
    const int before = platform::MemoryProfiler::LoadedObjectCount();
    platform::Resources::UnloadUnusedAssets();
    const int after = platform::MemoryProfiler::LoadedObjectCount();
    // The drop in loaded objects: 120 before and 95 after reads as 25. Objects loaded in between
    // would lower the figure, even below zero.
    return "Assets unloaded: " + platform::text::ToString(before - after);
}

}  // namespace VexloEngine
