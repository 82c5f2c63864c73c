/*
 * Tests debug menu pages and their buttons through the public interface, with a fresh world and a
 * page named PAGE for each test. Tests that need layout or navigation install a FakeHost through
 * the static _pHost and set it back to null at the end, because the host is a local of the test.
 * The fake gives fixed sizes and records navigation instead of carrying it out, so expected
 * rectangles can be worked out by hand. The drawing test runs whole GUI frames and looks up the
 * items they drew.
 */
#include "devtools/debug_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"

using namespace VexloEngine;
using platform::Rect;

namespace {

// Lays buttons out in a row of 10-pixel cells and records navigation.
class FakeHost : public VexloDebugMenu::IMenuHost {
public:
    // Six columns by four rows give the 24 cells that the drawing test counts.
    int _pButtonColumnCountDefault() const override { return 6; }
    int _pButtonRowCountDefault() const override { return 4; }
    // Index 0 starts at x 5 and index 2 at x 25, so three buttons end at x 35. The page is
    // ignored.
    Rect GetButtonPosition(int index, const VexloDebugMenu&) const override {
        return {5.0f + 10.0f * static_cast<float>(index), 5.0f, 10.0f, 10.0f};
    }
    float _pScrollBarWidth() const override { return 20.0f; }
    Rect _pMenuTitleArea() const override { return {0, 0, 400, 40}; }
    Rect _pMenuButtonArea() const override { return {0, 300, 400, 100}; }
    Rect _pInfoTextDisplayArea() const override { return {5, 45, 300, 200}; }
    const platform::GUIStyle& _pTitleTextStyle() const override { return title; }
    const platform::GUIStyle& _pInfoTextStyle() const override { return info; }
    const platform::GUIStyle& _pButtonTextStyle() const override { return caption; }
    // Keeps the pointer without showing the menu, so a test can press a button and check the
    // target alone.
    void NavigateTo(const std::shared_ptr<VexloDebugMenu>& menu) override { navigatedTo.push_back(menu); }
    void NavigateToPrevious() override { ++backs; }

    std::vector<std::shared_ptr<VexloDebugMenu>> navigatedTo;
    int backs = 0;
    // The style getters return references, so the styles must live as long as the host.
    platform::GUIStyle title{"title"}, info{"info"}, caption{"caption"};
};

// Draws one page in every GUI pass, as the menu does with its top page.
class PageDrawer : public platform::IOnGUI {
public:
    explicit PageDrawer(VexloDebugMenu& page) : _page(page) {}
    void OnGUI() override { _page.OnGUI(); }

private:
    VexloDebugMenu& _page;
};

class DebugMenuTest : public ::testing::Test {
protected:
    // Declared before the page, so the world is built first and destroyed last.
    platform::testing::World world;
    std::shared_ptr<VexloDebugMenu> page = std::make_shared<VexloDebugMenu>("PAGE");
};

TEST_F(DebugMenuTest, ANewPageIsHiddenWithOnlyItsBackButton) {
    EXPECT_FALSE(page->_pIsShowing());
    EXPECT_EQ(page->_pDepth(), -1);
    EXPECT_EQ(page->_pDebugText(), "");
    EXPECT_FALSE(page->_pInfoText().has_value());
    ASSERT_EQ(page->_pButtons().size(), 1u);
    const auto& back = page->_pButtons()[0];
    EXPECT_EQ(back->_pButtonId(), "PAGE_Button_0");
    EXPECT_EQ(back->ToString(), "PAGE_Button_0 [VexloDebugMenuButton]");
    EXPECT_EQ(back->_pButtonText(), "") << "read from its function when first shown";
    page->Show(0);
    EXPECT_EQ(back->_pButtonText(), "...");
    page->_pOverrideBackButtonText("Close");
    page->Show(0);
    EXPECT_EQ(back->_pButtonText(), "Close");
    page->_pOverrideBackButtonText("");
    EXPECT_EQ(page->_pBackButtonText(), "...");
}

TEST_F(DebugMenuTest, ButtonsAreKeptOnceAndIdsKeepRising) {
    auto button = std::make_shared<VexloDebugMenuButton>(*page, "One", [] {});
    // The back button took number 0, and this one got its number on construction, before it was
    // added.
    EXPECT_EQ(button->_pButtonId(), "PAGE_Button_1");
    page->AddButton(button);
    page->AddButton(button);
    EXPECT_EQ(page->_pButtons().size(), 2u);
    page->RemoveAllButtons();
    ASSERT_EQ(page->_pButtons().size(), 1u);
    // Removal leaves a newly made back button, which takes number 2 rather than reusing 0.
    EXPECT_EQ(page->_pButtons()[0]->_pButtonId(), "PAGE_Button_2");
    EXPECT_EQ(button->_pMenu(), page.get()) << "a removed button keeps its page";
    page.reset();
    EXPECT_EQ(button->_pMenu(), nullptr) << "and forgets it once the page is gone";
    EXPECT_EQ(button->_pScreen(), nullptr);
}

TEST_F(DebugMenuTest, InfoTextComesFromTheFunctionOrASetTextUntilTheNextRefresh) {
    int runs = 0;
    page->AddInfoTextFunction([&] { return "run " + platform::text::ToString(++runs); });
    // Besides the back button there is now a refresh button, which the second argument false
    // leaves out in other tests.
    ASSERT_EQ(page->_pButtons().size(), 2u);
    EXPECT_EQ(page->_pButtons()[1]->_pButtonText(), "Refresh Info");
    page->_pInfoText("set");
    EXPECT_EQ(page->_pDebugText(), "set");
    page->_pButtons()[1]->Press();
    // A count of 1 shows that neither adding the function nor setting a text ran it.
    EXPECT_EQ(page->_pDebugText(), "run 1");

    VexloDebugMenu plain("PLAIN");
    plain._pInfoText("kept");
    // With no function to run, a refresh leaves the set text alone.
    plain.RefreshText();
    EXPECT_EQ(plain._pDebugText(), "kept");
    EXPECT_FALSE(plain._pInfoText().has_value());
}

TEST_F(DebugMenuTest, ShowingSetsTheDepthRefreshesAndRaisesItsEvents) {
    std::vector<std::string> events;
    page->_onShown.Add([&](VexloDebugMenu* p) { events.push_back("shown " + p->_pDebugMenuName()); });
    page->_onHidden.Add([&](VexloDebugMenu*) { events.push_back("hidden"); });
    // The caption grows by one bar per read, so "reads |" means exactly one read.
    int captionReads = 0;
    auto counter = std::make_shared<VexloDebugMenuButton>(*page, [&] { return "reads " + std::string(++captionReads, '|'); },
                                                          nullptr);
    page->AddButton(counter);
    // Adding to a hidden page must not read the caption.
    EXPECT_EQ(captionReads, 0);
    page->Show(3);
    EXPECT_EQ(page->_pDepth(), 3);
    EXPECT_EQ(counter->_pButtonText(), "reads |");
    auto late = std::make_shared<VexloDebugMenuButton>(*page, [] { return std::string("late"); }, nullptr);
    page->AddButton(late);
    EXPECT_EQ(late->_pButtonText(), "late") << "a showing page shows a new button at once";
    page->Hide();
    EXPECT_EQ(page->_pDepth(), -1);
    EXPECT_FALSE(page->_pIsShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"shown PAGE", "hidden"}));
}

TEST_F(DebugMenuTest, WithAHostPagesLayOutAndNavigate) {
    FakeHost host;
    VexloDebugMenu::_pHost(&host);
    auto target = std::make_shared<VexloDebugMenu>("TARGET");
    auto opener = std::make_shared<VexloDebugMenuButton>(*page, target);
    // The caption is the target's name and is there before the page is shown, unlike a caption
    // from a function.
    EXPECT_EQ(opener->_pButtonText(), "TARGET");
    page->AddButton(opener);
    page->AddButton(std::make_shared<VexloDebugMenuButton>(*page, "Third", [] {}));
    // Cells at x 5, 15, 25 (10 wide): 30 wide, less the scroll bar and 5.
    EXPECT_EQ(page->_pButtonRect(), Rect(5.0f, 5.0f, 5.0f, 10.0f));
    EXPECT_EQ(page->_pColumnCount(), 6);
    page->_pIsSingleColumn(true);
    EXPECT_EQ(page->_pColumnCount(), 1);
    EXPECT_EQ(page->FindButtonByNavigateTo(target.get()), opener);
    EXPECT_EQ(page->FindButtonByNavigateTo(page.get()), nullptr);

    opener->Press();
    ASSERT_EQ(host.navigatedTo.size(), 1u);
    EXPECT_EQ(host.navigatedTo[0], target);
    target->_pButtons()[0]->Press();
    EXPECT_EQ(host.backs, 1);

    page->AddInfoTextFunction([] { return std::string("abc"); }, false);
    page->Show(0);
    const platform::Vector2 measured = host.info.CalcSize("abc");
    EXPECT_EQ(page->_pTextContentRect(), Rect(5.0f, 45.0f, measured.x + 1.0f, measured.y))
        << "the info style's size of the text plus a pixel of width";
    // The pointer is static and would outlast the local host, leaving later tests with a dangling
    // host.
    VexloDebugMenu::_pHost(nullptr);
}

TEST_F(DebugMenuTest, APassDrawsTheTitleTheButtonsDimmedCellsAndTheText) {
    FakeHost host;
    VexloDebugMenu::_pHost(&host);
    platform::InstallGuiSystems();
    int presses = 0;
    page->AddButton(std::make_shared<VexloDebugMenuButton>(*page, "Go", [&] { ++presses; }));
    page->AddInfoTextFunction([] { return std::string("info text"); }, false);
    page->Show(0);
    PageDrawer drawer(*page);
    platform::Gui::RunFrame();

    EXPECT_NE(platform::Gui::Find(platform::GUIItemKind::Label, "PAGE"), nullptr);
    EXPECT_NE(platform::Gui::Find(platform::GUIItemKind::Label, "..."), nullptr);
    EXPECT_NE(platform::Gui::Find(platform::GUIItemKind::Label, "info text"), nullptr);
    const platform::GUIItem* go = platform::Gui::Find(platform::GUIItemKind::Label, "Go");
    ASSERT_NE(go, nullptr);
    int dimmed = 0;
    for (const platform::GUIItem& item : platform::Gui::Drawn())
        if (item.kind == platform::GUIItemKind::Button && !item.enabled) ++dimmed;
    // Of the 24 cells, two hold the back button and Go; the other 22 are drawn as disabled
    // buttons.
    EXPECT_EQ(dimmed, 6 * 4 - 2);

    // The rectangle from the first frame is used before the next one runs, and the press is
    // checked after that frame has handled the click.
    platform::Gui::Click(go->rect.Center());
    platform::Gui::RunFrame();
    EXPECT_EQ(presses, 1);
    VexloDebugMenu::_pHost(nullptr);
}

TEST_F(DebugMenuTest, NestedButtonsBelongToTheirParentsPage) {
    auto button = std::make_shared<VexloDebugMenuButton>(*page);
    VexloDebugMenuButton::DpadUINestedButton nested(button, "left");
    EXPECT_EQ(nested._pButtonId(), "PAGE_Button_1_left");
    EXPECT_EQ(nested._pMenu(), page.get());
    // The page still lives here; the nested button reaches it through its parent and loses it with
    // the parent.
    button.reset();
    EXPECT_EQ(nested._pMenu(), nullptr);
}

}  // namespace
