/*
 * Drives the debug menu from outside, with simulated keys, touches and clicks in a headless world,
 * and checks what was drawn and which page is on top. The fixture builds a manager on a 1024 by
 * 768 screen and runs one frame before a test body starts. Input takes effect only when the world
 * ticks, so the helpers pair each action with frames. Other cases call the manager or a page
 * directly to check layout, the page registry, stack order and the asset report's file handling.
 */
#include "devtools/menu/debug_menu_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/switches/ui_input_blocker.h"
#include "devtools/menu/debug_menu_tool_pages.h"
#include "devtools/profiler/debug_profiler_base.h"
#include "platform/core/application.h"
#include "platform/core/scene_object.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/testing/world.h"
#include "platform/ui/event_system.h"
#include "platform/ui/screen.h"
#include "app/app_test_support.h"

using namespace VexloEngine;
using platform::GUIItemKind;
using platform::Rect;

namespace {

class DebugMenuManagerTest : public ::testing::Test {
protected:
    // The GUI systems and the resolution come before the manager, because its first frame
    // initialises the layout from them.
    void SetUp() override {
        platform::InstallGuiSystems();
        platform::Screen::SetResolution(1024, 768);
        events = platform::SceneObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
        manager = platform::SceneObject::Create("DevTools")->AddComponent<VexloDebugMenuManager>();
        world.Tick();  // the first frame initialises
    }

    // Holds F12 for the launch time, as a tester would.
    void HoldF12(double seconds) {
        // The key stays down through steps of 0.1 s, so the hold builds up over many frames. The
        // tick after the release lets the manager see the key up; without it, two holds in a row
        // could look like one.
        platform::InputSimulator::KeyDown(platform::KeyCode::F12);
        world.Run(seconds, 0.1);
        platform::InputSimulator::KeyUp(platform::KeyCode::F12);
        world.Tick();
    }

    // Clicks the button whose caption is drawn with that text, then runs a frame.
    void ClickCaption(const std::string& caption) {
        // Draws a fresh frame first, so that the search sees the captions as they are now and not
        // those from before the last change.
        world.Tick();
        const platform::GUIItem* label = platform::Gui::Find(GUIItemKind::Label, caption);
        // A fatal assertion in a helper leaves only the helper. The calling test goes on, so a
        // missing caption can bring further failures after this one.
        ASSERT_NE(label, nullptr) << caption;
        platform::Gui::Click(label->rect.Center());
        world.Tick();
    }

    std::vector<std::string> ButtonCaptions(const VexloDebugMenu& page) {
        std::vector<std::string> captions;
        for (const auto& button : page._pButtons()) captions.push_back(button->_pButtonText());
        return captions;
    }

    platform::testing::World world;
    platform::EventSystem* events = nullptr;
    VexloDebugMenuManager* manager = nullptr;
};

TEST_F(DebugMenuManagerTest, TheGridAndFontsScaleFromA768PixelScreen) {
    struct Case {
        int height;
        float scrollBar;
        int fontScale;
    };
    // Doubling the height alone should double the scroll bar and fonts, while the width stays at
    // 1024 and the 5 px gaps stay as they are.
    for (const Case c : {Case{768, 20.0f, 1}, Case{1536, 40.0f, 2}}) {
        platform::Screen::SetResolution(1024, c.height);
        manager->RecalculateMenuSizes();
        const float h = static_cast<float>(c.height);
        EXPECT_EQ(manager->_pMenuTitleArea(), Rect(0, 0, 1024, 0.08f * h));
        EXPECT_EQ(manager->_pMenuButtonArea(), Rect(0, 0.58f * h, 1024, 0.42f * h));
        // The info area inset by 5 px on each side: at 768 px it starts at y = 61.44 + 5 and is
        // 384 - 10 = 374 high.
        EXPECT_EQ(manager->_pInfoTextDisplayArea(), Rect(5, 0.08f * h + 5, 1014, 0.5f * h - 10));
        EXPECT_EQ(manager->_pScrollBarWidth(), c.scrollBar);
        EXPECT_EQ(manager->_pDebugMenuSkin()->verticalScrollbar.fixedWidth, c.scrollBar);
        EXPECT_EQ(manager->_pInfoTextStyle().fontSize, platform::GUIStyle::DefaultFontSize * c.fontScale);

        // Six columns leave seven gaps and four rows leave five. At 768 px the height is (322.56 -
        // 25) / 4, about 74.4.
        const float width = (1024.0f - 5.0f * 7) / 6;
        const float height = (0.42f * h - 5.0f * 5) / 4;
        VexloDebugMenu page("P");
        // Index 7 is column 1 of row 1, one button and two gaps in from the left and from the top
        // of the button area. The position is relative to that area, so y does not include its
        // offset on the screen.
        const Rect seventh = manager->GetButtonPosition(7, page);
        EXPECT_FLOAT_EQ(seventh.x, 5 + width + 5);
        EXPECT_FLOAT_EQ(seventh.y, 5 + height + 5);
        EXPECT_FLOAT_EQ(seventh.width, width);
        page._pIsSingleColumn(true);
        // With a single column the index is the row itself. In the six-column grid, index 3 would
        // still be in the top row.
        const Rect row3 = manager->GetButtonPosition(3, page);
        EXPECT_FLOAT_EQ(row3.x, 5.0f);
        EXPECT_FLOAT_EQ(row3.width, 1024.0f - 10.0f);
        EXPECT_FLOAT_EQ(row3.y, 5 + 3 * (height + 5));
    }
}

TEST_F(DebugMenuManagerTest, HoldingF12OrThreeTouchesForASecondOpensTheMainPage) {
    // The two holds add up to 1.2 s, more than the one second needed, so the menu stays closed
    // only if the release resets the timer.
    HoldF12(0.6);
    HoldF12(0.6);
    EXPECT_FALSE(manager->_pIsShowing()) << "releasing restarts the hold";
    platform::InputSimulator::TouchDown(0, {10, 10});
    platform::InputSimulator::TouchDown(1, {20, 10});
    world.Run(1.2, 0.1);
    EXPECT_FALSE(manager->_pIsShowing()) << "two touches are not the launch input";
    // The first two touches are still down, so this one makes three. The hold must then last its
    // full time from here.
    platform::InputSimulator::TouchDown(2, {30, 10});
    world.Run(1.2, 0.1);
    ASSERT_TRUE(manager->_pIsShowing());
    EXPECT_EQ(manager->_pNavigationStack().back(), manager->_pMainMenu());
    // The back button comes first, then the profiler toggle, then the five built-in root pages in
    // registration order.
    EXPECT_EQ(ButtonCaptions(*manager->_pMainMenu()),
              (std::vector<std::string>{"...", "PROFILER [ ]", "SYSTEM INFO", "BUILD INFO", "SCENE HIERARCHY", "SCENE LOADER",
                                        "ASSET REPORT"}));
    EXPECT_TRUE(UIInputBlocker::_pIsInputBlocked());
}

TEST_F(DebugMenuManagerTest, ClicksToggleTheProfilerNavigateAndCloseTheMenu) {
    HoldF12(1.2);
    ASSERT_TRUE(manager->_pIsShowing());
    EXPECT_NE(platform::Gui::Find(GUIItemKind::Label, "MAIN DEBUG MENU"), nullptr);
    int backgrounds = 0;
    for (const platform::GUIItem& item : platform::Gui::Drawn())
        if (item.kind == GUIItemKind::Box && item.style == "DebugMenuBackground" &&
            item.backgroundColor.a == VexloDebugMenuManager::BACKGROUND_ALPHA)
            ++backgrounds;
    // Counted by style name and alpha, so other boxes in the frame do not disturb the number.
    EXPECT_EQ(backgrounds, 3) << "black behind the title, info and button areas";
    ClickCaption("PROFILER [ ]");
    EXPECT_TRUE(MainProfiler::_pInstance()->_pIsEnabled());
    // The caption carries the state, so the button has to be looked up under its new text after
    // the first click.
    ClickCaption("PROFILER [X]");
    EXPECT_FALSE(MainProfiler::_pInstance()->_pIsEnabled());

    ClickCaption("SYSTEM INFO");
    ASSERT_EQ(manager->_pNavigationStack().size(), 2u);
    EXPECT_EQ(manager->_pNavigationStack().back()->_pDepth(), 1);
    EXPECT_NE(platform::Gui::Find(GUIItemKind::Label, "SYSTEM INFO"), nullptr);
    ClickCaption("DEVICE ANALYSER");
    EXPECT_EQ(manager->_pNavigationStack().back()->_pDebugMenuName(), "DEVICE ANALYSER");
    // Two steps back, from the analyser to the system page and on to the main page. The third
    // press, on the main page itself, empties the stack and closes the menu.
    ClickCaption("...");
    ClickCaption("...");
    EXPECT_EQ(manager->_pNavigationStack().back(), manager->_pMainMenu());
    ClickCaption("...");
    EXPECT_FALSE(manager->_pIsShowing());
    EXPECT_FALSE(UIInputBlocker::_pIsInputBlocked());
    world.Tick();
    EXPECT_EQ(platform::Gui::Find(GUIItemKind::Label, "MAIN DEBUG MENU"), nullptr) << "a closed menu draws nothing";
}

TEST_F(DebugMenuManagerTest, TheRegistryKeepsPagesOnceAndInOrder) {
    auto first = std::make_shared<VexloDebugMenu>("TWIN");
    auto second = std::make_shared<VexloDebugMenu>("TWIN");
    VexloDebugMenuManager::RegisterRootDebugMenu(first);
    VexloDebugMenuManager::RegisterRootDebugMenu(first);
    VexloDebugMenuManager::RegisterRootDebugMenu(second);
    // Five built-in pages plus two: the repeated registration of the same object adds nothing,
    // while a different object with an equal name counts.
    EXPECT_EQ(VexloDebugMenuManager::_pRootMenus().size(), 7u);
    manager->OnShow();
    EXPECT_EQ(ButtonCaptions(*manager->_pMainMenu()).back(), "TWIN");
    // Seven root pages plus the back button and the profiler toggle.
    EXPECT_EQ(manager->_pMainMenu()->_pButtons().size(), 9u) << "equal names both listed";
    manager->ExitAllMenus();

    VexloDebugMenuManager::UnregisterRootDebugMenu("TWIN");
    EXPECT_EQ(VexloDebugMenuManager::_pRootMenus().back(), second) << "only the first of a name goes";
    EXPECT_TRUE(VexloDebugMenuManager::HasRootDebugMenu("TWIN"));
    VexloDebugMenuManager::UnregisterRootDebugMenu(second);
    EXPECT_FALSE(VexloDebugMenuManager::HasRootDebugMenu("TWIN"));
}

TEST_F(DebugMenuManagerTest, ASecondManagerRemovesItself) {
    // The capture has to exist before the component is added, as the error is already expected by
    // the time AddComponent has returned.
    VexloEngine::testing::LogCapture log;
    auto* second = platform::SceneObject::Create("More")->AddComponent<VexloDebugMenuManager>();
    EXPECT_EQ(VexloDebugMenuManager::_pInstance(), manager);
    EXPECT_EQ(log.Count("[VexloDebugMenuManager] Singleton instance already exists", platform::LogType::Error), 1);
    // Gives the duplicate a frame in which to go. Afterwards its pointer is only compared, not
    // dereferenced, since the object may no longer exist.
    world.Tick();
    EXPECT_NE(second, VexloDebugMenuManager::_pInstance());
}

TEST_F(DebugMenuManagerTest, NavigatingBackShowsThePageBelowFromTheTop) {
    auto lower = std::make_shared<VexloDebugMenu>("LOWER");
    auto upper = std::make_shared<VexloDebugMenu>("UPPER");
    manager->NavigateTo(lower);
    manager->NavigateTo(upper);
    manager->NavigateTo(lower);
    // The stack is now lower, upper, lower. A search from the bottom finds the page at index 0,
    // although it is also on top at index 2.
    EXPECT_EQ(lower->_pDepth(), 0) << "the first stack entry gives the depth";
    // Takes off the upper copy of the page. It must be hidden even though its first entry is still
    // in the stack.
    manager->NavigateToPrevious();
    EXPECT_FALSE(lower->_pIsShowing());
    EXPECT_TRUE(upper->_pIsShowing());
    manager->ExitAllMenus();
    EXPECT_TRUE(manager->_pNavigationStack().empty());
}

TEST_F(DebugMenuManagerTest, TheAssetReportSaysWhetherItsFileWasWritten) {
    const std::string saved = VexloDebugMenu_AssetReport::SaveReportToFile();
    ASSERT_EQ(saved.rfind("File saved to \"", 0), 0u) << saved;
    // The prefix up to and including the opening quote has 15 characters. Taking off 16 in all
    // also drops the closing quote.
    const std::string path = saved.substr(15, saved.size() - 16);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_NE(path.find("asset_report_"), std::string::npos);

    // A data folder that is a file cannot take the report.
    const std::string blocked = world.DataPath() + "/not_a_folder";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // path is put to use.
    std::ofstream(blocked) << "x";
    platform::Application::SetPersistentDataPath(blocked);
    VexloEngine::testing::LogCapture log;
    const std::string failed = VexloDebugMenu_AssetReport::SaveReportToFile();
    EXPECT_EQ(failed.rfind("Failed to save file to \"" + blocked + "/asset_report_", 0), 0u) << failed;
    EXPECT_EQ(failed.back(), '"');
}

TEST_F(DebugMenuManagerTest, TheAssetReportPageShowsReportsAndSnapshots) {
    auto report = std::make_shared<VexloDebugMenu_AssetReport>("ASSET REPORT");
    manager->NavigateTo(report);
    // The save captions are bare only while the snapshot slots are empty; a filled slot adds a
    // second line with its time.
    EXPECT_EQ(ButtonCaptions(*report),
              (std::vector<std::string>{"...", "Show asset report", "Save asset report to file", "Unload unused assets",
                                        "Save snapshot 1", "Diff with snapshot 1", "Save snapshot 2",
                                        "Diff with snapshot 2", "Save snapshot 3", "Diff with snapshot 3"}));
    ClickCaption("Unload unused assets");
    EXPECT_EQ(report->_pDebugText().rfind("Assets unloaded: ", 0), 0u) << report->_pDebugText();
    ClickCaption("Diff with snapshot 2");
    EXPECT_EQ(report->_pDebugText().rfind("Assets unloaded: ", 0), 0u) << "an empty slot shows nothing new";
    ClickCaption("Save snapshot 2");
    // Index 6 counts the back button, three report buttons and the save and diff pair of the first
    // slot. A search for the bare caption would no longer match, as the time now follows it.
    EXPECT_EQ(report->_pButtons()[6]->_pButtonText().rfind("Save snapshot 2\n", 0), 0u);
    ClickCaption("Diff with snapshot 2");
    EXPECT_EQ(report->_pDebugText().rfind("Assets unloaded: ", 0), std::string::npos);
    manager->ExitAllMenus();
}

}  // namespace
