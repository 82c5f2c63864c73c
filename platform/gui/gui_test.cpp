/*
 * Runs the immediate GUI end to end through a small test world. A test hands a lambda to a
 * behaviour whose OnGUI calls it, ticks the world, and checks the recorded items and the lambda's
 * captured variables. Clicks and other events are queued first and take effect in a later tick.
 * The lambda can run several times in one tick, for events and for the repaint, so the tests count
 * reactions to controls and not calls.
 */
#include "platform/gui/gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/ui/screen.h"

namespace platform {
namespace {

class Drawer : public Behaviour, public IOnGUI {
public:
    // The lambdas capture locals of the test by reference, so the world must not tick once those
    // are out of scope. While this is empty the behaviour draws nothing.
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGuiSystems();
        Screen::SetResolution(800, 600);
        drawer = SceneObject::Create("Debug")->AddComponent<Drawer>();
    }
    // Compares with a tolerance because layout sums such as 81.6 are not exact in float.
    void ExpectRect(const GUIItem* item, Rect expected) {
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_TRUE(item);
        EXPECT_NEAR(item->rect.x, expected.x, 1e-3f);
        EXPECT_NEAR(item->rect.y, expected.y, 1e-3f);
        EXPECT_NEAR(item->rect.width, expected.width, 1e-3f);
        EXPECT_NEAR(item->rect.height, expected.height, 1e-3f);
    }
    // A member, so it exists before SetUp creates an object in it.
    testing::World world;
    Drawer* drawer = nullptr;
};

TEST_F(GuiTest, ButtonsAreRecordedAndClickedByAPressAndAReleaseOnThem) {
    int pressed = 0;
    bool disabled = false;
    drawer->draw = [&] {
        GUI::Label(Rect(10, 0, 100, 20), "Menu");
        if (GUI::Button(Rect(10, 30, 100, 30), "Go")) ++pressed;
        // Enabled state and colour apply to the controls that follow, so "Off" is affected and
        // "Go", drawn earlier, is not.
        GUI::SetEnabled(!disabled);
        GUI::SetColor(Color(1, 1, 1, 0.5f));
        if (GUI::Button(Rect(10, 70, 100, 30), "Off")) ++pressed;
    };
    world.Tick();
    ASSERT_EQ(Gui::Drawn().size(), 3u);
    EXPECT_EQ(Gui::Drawn()[0].kind, GUIItemKind::Label);
    ExpectRect(Gui::Find(GUIItemKind::Button, "Go"), Rect(10, 30, 100, 30));
    // The GUI colour multiplies the style's text colour: 0.5 x 1 = 0.5.
    EXPECT_FLOAT_EQ(Gui::Find(GUIItemKind::Button, "Off")->color.a, 0.5f * GUI::Skin().button.normal.textColor.a);

    // "Go" spans x 10 to 110 and y 30 to 60, so this point lies inside it.
    Gui::Click({50, 45});
    world.Tick();
    EXPECT_EQ(pressed, 1);
    Gui::Click({50, 200});  // on nothing
    Gui::QueueEvent({GUIEventType::MouseDown, {50, 45}});
    // y 85 is inside "Off" (70 to 100). The press belongs to "Go", so neither button may count it.
    Gui::QueueEvent({GUIEventType::MouseUp, {50, 85}});  // released on another button
    world.Tick();
    EXPECT_EQ(pressed, 1);
    disabled = true;
    world.Tick();
    // The same spot would press "Off" if it were enabled, so the unchanged count shows that
    // disabling blocks input.
    Gui::Click({50, 85});
    world.Tick();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(Gui::Find(GUIItemKind::Button, "Off")->enabled);
    drawer->SetEnabled(false);  // disabled behaviours draw nothing
    world.Tick();
    EXPECT_TRUE(Gui::Drawn().empty());
}

TEST_F(GuiTest, TheMatrixScalesDrawingAndInput) {
    int pressed = 0;
    drawer->draw = [&] {
        GUI::SetMatrix(Matrix4x4::Scale({2, 2, 1}));
        if (GUI::Button(Rect(10, 10, 50, 20), "Big")) ++pressed;
    };
    world.Tick();
    ExpectRect(Gui::Find(GUIItemKind::Button, "Big"), Rect(20, 20, 100, 40));
    // In the scaled space this is (55, 25), inside the button. Without undoing the matrix, x 110
    // would miss the unscaled rect, which ends at 60.
    Gui::Click({110, 50});
    world.Tick();
    EXPECT_EQ(pressed, 1);
}

TEST_F(GuiTest, ScrollViewsClampTheirPositionAndOffsetTheirContent) {
    Vector2 scroll(0, 999);
    drawer->draw = [&] {
        scroll = GUI::BeginScrollView(Rect(0, 0, 100, 50), scroll, Rect(0, 0, 100, 200));
        GUI::Label(Rect(0, 160, 80, 20), "Deep");
        GUI::EndScrollView();
    };
    world.Tick();
    // 200 of content in a view 50 high can scroll by 150 at most, so 999 is cut to 150. The label
    // at 160 then shows at y 10.
    EXPECT_EQ(scroll, Vector2(0, 150));
    ExpectRect(Gui::Find(GUIItemKind::Label, "Deep"), Rect(0, 10, 80, 20));
    ExpectRect(Gui::Find(GUIItemKind::VerticalScrollbar, ""), Rect(85, 0, 15, 50));
    // The scrollbar takes 15 of the 100 wide view, which leaves 85 for the content's clip.
    EXPECT_EQ(Gui::Find(GUIItemKind::Label, "Deep")->clip, Rect(0, 0, 85, 50));
    // The wheel delta is added to the position: 150 - 100 = 50.
    Gui::QueueEvent({.type = GUIEventType::ScrollWheel, .mousePosition = {10, 10}, .delta = {0, -100}});
    world.Tick();
    EXPECT_EQ(scroll, Vector2(0, 50));
}

TEST_F(GuiTest, LayoutStacksControlsAndSharesFlexibleSpace) {
    bool clickedB = false;
    drawer->draw = [&] {
        GUILayout::BeginArea(Rect(100, 50, 200, 300));
        GUILayout::Label("Title");
        GUILayout::Button("Go");
        GUILayout::BeginHorizontal();
        GUILayout::Button("A");
        GUILayout::FlexibleSpace();
        if (GUILayout::Button("B")) clickedB = true;
        GUILayout::EndHorizontal();
        GUILayout::Label("Fixed", {GUILayout::Width(50), GUILayout::Height(40)});
        GUILayout::EndArea();
    };
    world.Tick();
    // Margins 4; label padding 2, button padding 4; lines 13 x 1.2 = 15.6 high, letters 7.8 wide.
    ExpectRect(Gui::Find(GUIItemKind::Label, "Title"), Rect(104, 54, 192, 19.6f));
    // Margins of neighbours add up and do not merge: "Title" ends at 73.6, and 73.6 + 4 + 4 =
    // 81.6.
    ExpectRect(Gui::Find(GUIItemKind::Button, "Go"), Rect(104, 81.6f, 192, 23.6f));
    ExpectRect(Gui::Find(GUIItemKind::Button, "A"), Rect(104, 113.2f, 15.8f, 23.6f));
    // The flexible space takes whatever the two buttons leave, which pushes "B" to the right edge:
    // 300 - 4 - 15.8 = 280.2.
    ExpectRect(Gui::Find(GUIItemKind::Button, "B"), Rect(280.2f, 113.2f, 15.8f, 23.6f));
    ExpectRect(Gui::Find(GUIItemKind::Label, "Fixed"), Rect(104, 144.8f, 50, 40));
    Gui::Click({288, 120});
    world.Tick();
    EXPECT_TRUE(clickedB);
}

TEST_F(GuiTest, LayoutScrollViewsMeasureTheirContent) {
    // Far beyond the end on purpose. No content size is passed in below, so the right clamp proves
    // that the view measured its children.
    Vector2 scroll(0, 1000);
    drawer->draw = [&] {
        GUILayout::BeginArea(Rect(0, 0, 300, 100));
        scroll = GUILayout::BeginScrollView(scroll);
        GUILayout::Label("Long text", {GUILayout::Width(200), GUILayout::Height(250)});
        GUILayout::EndScrollView();
        GUILayout::EndArea();
    };
    world.Tick();
    EXPECT_FLOAT_EQ(scroll.y, 258.0f - 100.0f);  // the label and its margins, less the view
    ASSERT_TRUE(Gui::Find(GUIItemKind::VerticalScrollbar, ""));
}

TEST_F(GuiTest, StylesMeasureWithTheFixedMetric) {
    GUIStyle style("s");
    style.fontSize = 10;
    style.padding = {2, 2, 2, 2};
    EXPECT_EQ(style.CalcSize("abc\nde"), Vector2(22, 28));
    style.fixedWidth = 40;
    EXPECT_EQ(style.CalcSize("abc"), Vector2(40, 16));
    style.wordWrap = true;
    // Inside the padding 24 is left, room for four letters of 6. The text wraps to two lines: 2 x
    // 12 + 4 = 28. Without wrapping it stays at 12 + 4 = 16.
    EXPECT_FLOAT_EQ(style.CalcHeight("aaaa bbbb", 28), 28.0f);
    style.wordWrap = false;
    EXPECT_FLOAT_EQ(style.CalcHeight("aaaa bbbb", 28), 16.0f);
}

TEST_F(GuiTest, TogglesTextFieldsAndRepeatButtons) {
    bool on = false;
    std::string typed = "h";
    int repeats = 0;
    drawer->draw = [&] {
        on = GUI::Toggle(Rect(0, 0, 100, 20), on, "Sound");
        typed = GUI::TextField(Rect(0, 30, 100, 20), typed);
        if (GUI::RepeatButton(Rect(0, 60, 100, 20), "More")) ++repeats;
    };
    Gui::Click({5, 5});
    // This click gives the text field the keyboard, so it has to be queued before the keys.
    Gui::Click({5, 35});
    // The text goes "h", "hi", "h", "ho", "ho!", as the backspace removes the last letter.
    for (const char* c : {"i", "\b", "o", "!"}) Gui::QueueEvent({.type = GUIEventType::KeyDown, .character = c});
    world.Tick();
    EXPECT_TRUE(on);
    EXPECT_TRUE(Gui::Find(GUIItemKind::Toggle, "Sound")->on);
    EXPECT_EQ(typed, "ho!");
    Gui::QueueEvent({GUIEventType::MouseDown, {5, 65}});
    world.Tick();
    world.Tick();
    EXPECT_EQ(repeats, 3);  // the press, then every repaint while held
    Gui::QueueEvent({GUIEventType::MouseUp, {5, 65}});
    world.Tick();
    EXPECT_EQ(repeats, 3);
}

TEST_F(GuiTest, UnbalancedGroupsAreLoggedAndRepaired) {
    std::vector<std::string> errors;
    Log::MessageReceived().Add([&](const std::string& m, const std::string&, LogType) { errors.push_back(m); });
    drawer->draw = [] { GUI::BeginGroup(Rect(0, 0, 10, 10)); };
    auto* other = SceneObject::Create("Other")->AddComponent<Drawer>();
    other->draw = [] {
        // An End without its Begin, the opposite mistake to the group left open above. The label
        // after it must still be drawn.
        GUI::EndScrollView();
        GUI::Label(Rect(1, 1, 5, 5), "x");
    };
    world.Tick();
    ASSERT_FALSE(errors.empty());
    // Being first in the list, the unclosed group's error shows that the fixture's drawer ran
    // before this second one.
    EXPECT_EQ(errors[0], "[GUI] OnGUI: a Begin call was not matched by its End call");
    ExpectRect(Gui::Find(GUIItemKind::Label, "x"), Rect(1, 1, 5, 5));
}

}  // namespace
}  // namespace platform
