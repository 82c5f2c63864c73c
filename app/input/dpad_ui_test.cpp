/*
 * Checks the focus rules of DpadUI with fake screens and elements whose rectangles, depths and
 * flags the tests set directly. The fakes write their focus callbacks to the shared g_events log,
 * so the order can be compared across elements and screens. Show and Exit send the two halves of a
 * screen's appearance and departure; a test then presses a direction or sends another report and
 * looks at the focused element. Rectangles start with x and y on a 1000 by 800 screen, with y
 * growing upwards.
 */
#include "app/input/dpad_ui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/testing/world.h"
#include "platform/ui/screen.h"

using namespace VexloEngine;
using platform::Rect;
using platform::Vector2;

namespace {

// One log for all fakes, so SetUp empties it before each test.
std::vector<std::string> g_events;

class FakeScreen;

class FakeElement : public DpadUI::IElement {
public:
    FakeElement(std::string name, FakeScreen* screen, Rect rect) : name(std::move(name)), screen(screen), rect(rect) {}
    std::string name;
    // May be set to null, to stand for an element whose screen is gone.
    FakeScreen* screen;
    Rect rect;
    int depth = 0;
    bool visible = true;
    int refreshes = 0;

    DpadUI::IScreen* _pScreen() const override;
    Rect _pRect() const override { return rect; }
    int _pDepth() const override { return depth; }
    bool _pIsVisible() const override { return visible; }
    void RefreshRect() override { ++refreshes; }
    void OnGainedFocus() override { g_events.push_back(name + ".gained"); }
    void OnLostFocus() override { g_events.push_back(name + ".lost"); }
};

class FakeScreen : public DpadUI::IScreen {
public:
    FakeScreen(std::string name, int depth, bool blocking) : name(std::move(name)), depth(depth), blocking(blocking) {}
    std::string name;
    int depth;
    bool blocking;
    bool scrollH = false, scrollV = false;
    // While unset, GetBlockingElementDepth reports that no element blocks.
    std::optional<int> blockingElementDepth;
    // Held by pointer so that addresses stay put when Add grows the vector; DpadUI and the tests
    // keep those addresses.
    std::vector<std::unique_ptr<FakeElement>> elements;
    FakeElement* initial = nullptr;

    FakeElement* Add(const std::string& elementName, Rect rect) {
        elements.push_back(std::make_unique<FakeElement>(elementName, this, rect));
        return elements.back().get();
    }

    int _pElementCount() const override { return static_cast<int>(elements.size()); }
    DpadUI::IElement* GetElement(int index) const override { return elements[static_cast<size_t>(index)].get(); }
    DpadUI::IElement* _pInitialFocusElement() const override { return initial; }
    int _pDepth() const override { return depth; }
    bool _pIsBlocking() const override { return blocking; }
    bool _pIsScrollingHorizontal() const override { return scrollH; }
    bool _pIsScrollingVertical() const override { return scrollV; }
    bool GetBlockingElementDepth(std::int32_t& d) const override {
        if (!blockingElementDepth) return false;
        d = *blockingElementDepth;
        return true;
    }
    void OnElementGainedFocus(DpadUI::IElement*) override { g_events.push_back(name + ".elementGained"); }
    void OnElementLostFocus(DpadUI::IElement*) override { g_events.push_back(name + ".elementLost"); }
};

// Defined once FakeScreen is complete, since the conversion to its base IScreen needs the full
// type.
DpadUI::IScreen* FakeElement::_pScreen() const { return screen; }

class DpadUITest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        // The targetable test compares rectangles with the screen size, so the size is fixed to
        // suit the coordinates used below.
        platform::Screen::SetResolution(1000, 800);
    }
    void Show(FakeScreen& screen) {
        dpad.OnShowScreen(&screen);
        dpad.OnShowScreenComplete(&screen);
    }
    void Exit(FakeScreen& screen) {
        dpad.OnExitScreen(&screen);
        dpad.OnExitScreenComplete(&screen);
    }

    platform::testing::World world;
    DpadUI dpad{"Test"};
    // Blocks at depth 0, which leaves its own elements reachable, since only lower depths are cut
    // off.
    FakeScreen main{"main", 0, true};
};

TEST_F(DpadUITest, PicksTheNearestCloseElementOverACloserWideOne) {
    FakeElement* start = main.Add("start", {0, 400, 100, 100});
    FakeElement* far = main.Add("far", {150, 400, 100, 100});   // gap 50, straight right
    FakeElement* near = main.Add("near", {120, 400, 100, 100});  // gap 20, straight right
    // Gap (5, 2.887): 30 degrees off to the right, nearer than both but outside the close cone.
    main.Add("wide", {105.0f, 502.88675f, 100, 100});
    main.initial = start;
    Show(main);
    ASSERT_EQ(dpad._pFocusElement(), start);

    std::vector<std::pair<DpadUI::IElement*, DpadUI::IElement*>> changes;
    dpad._pOnFocusElementChanged().Add([&](DpadUI::IElement* o, DpadUI::IElement* n) { changes.emplace_back(o, n); });
    g_events.clear();
    // The length of 3 shows that a press need not be a unit vector. "far" and "near" both lie at 0
    // degrees, with gaps of 50 and 20, so "near" wins; "wide" has a gap of only about 5.77 but
    // falls outside the 10 degree cone.
    dpad.ChangeFocus({3.0f, 0.0f});
    EXPECT_EQ(dpad._pFocusElement(), near);
    EXPECT_EQ(g_events, (std::vector<std::string>{"start.lost", "main.elementLost", "near.gained",
                                                  "main.elementGained"}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, start);
    EXPECT_EQ(changes[0].second, near);
    (void)far;
}

TEST_F(DpadUITest, NothingInsideTheAllowedConeKeepsTheFocus) {
    FakeElement* start = main.Add("start", {0, 400, 100, 100});
    // The gap (0, 50) points straight up, so its dot product with a press to the right is 0, below
    // the 0.5 that 60 degrees requires. "steep" scores about 0.1 and fails as well.
    main.Add("above", {0, 550, 100, 100});
    main.Add("steep", {120, 700, 100, 100});  // gap (20, 200): far more than 60 degrees off right
    main.initial = start;
    Show(main);
    dpad.ChangeFocus({1.0f, 0.0f});
    EXPECT_EQ(dpad._pFocusElement(), start);

    g_events.clear();
    dpad._pFocusElement(start);
    EXPECT_TRUE(g_events.empty()) << "setting the focused element again changes nothing";
}

TEST_F(DpadUITest, OverlappingRectanglesLinkCentreToCentre) {
    FakeElement* start = main.Add("start", {0, 0, 100, 100});
    // The rectangles overlap on both axes, so the distance is 0 and the direction is the centre
    // offset, (100, 60) minus (50, 50), or (50, 10). Its dot product with the press is 50, which
    // passes both angle limits.
    FakeElement* overlap = main.Add("overlap", {50, 10, 100, 100});
    main.initial = start;
    Show(main);
    dpad.ChangeFocus({1.0f, 0.0f});
    EXPECT_EQ(dpad._pFocusElement(), overlap);
}

TEST_F(DpadUITest, ABlockingPopupTakesAndReturnsTheFocus) {
    FakeElement* lower = main.Add("lower", {0, 0, 100, 100});
    main.initial = lower;
    Show(main);
    FakeScreen popup{"popup", 5, true};
    FakeElement* ok = popup.Add("ok", {0, 200, 100, 100});
    popup.initial = ok;

    // The popup raises the blocking depth to 5, which shuts out "lower" on its screen at depth 0,
    // while "ok" is not active yet.
    dpad.OnShowScreen(&popup);
    EXPECT_EQ(dpad._pFocusElement(), nullptr) << "the lower screen is blocked from the start of the show";
    dpad.OnShowScreenComplete(&popup);
    EXPECT_EQ(dpad._pFocusElement(), ok);
    EXPECT_EQ(dpad._pActiveScreenCount(), 2);

    dpad.OnExitScreen(&popup);
    EXPECT_EQ(dpad._pFocusElement(), nullptr) << "still blocked until the exit completes";
    // No preferred element is passed here. "lower" is found by the scan of active elements, where
    // it stayed because its own screen never exited.
    dpad.OnExitScreenComplete(&popup);
    EXPECT_EQ(dpad._pFocusElement(), lower);
    EXPECT_EQ(dpad._pActiveScreenCount(), 1);
}

TEST_F(DpadUITest, ABlockingElementDepthLimitsItsScreen) {
    // The panel does not block as a whole, so its blocking element sets the level: screen depth 0,
    // element depth 2.
    FakeScreen panel{"panel", 0, false};
    panel.blockingElementDepth = 2;
    FakeElement* low = panel.Add("low", {0, 0, 100, 100});
    FakeElement* dropdown = panel.Add("dropdown", {200, 0, 100, 100});
    dropdown->depth = 2;
    panel.initial = low;
    // "low" is the initial element, but its depth 0 is under the limit of 2, so the choice falls
    // to "dropdown".
    Show(panel);
    EXPECT_EQ(dpad._pFocusElement(), dropdown);
    // "low" lies straight to the left at a gap of 100, yet the depth limit keeps it out of the
    // search too.
    dpad.ChangeFocus({-1.0f, 0.0f});
    EXPECT_EQ(dpad._pFocusElement(), dropdown);
}

TEST_F(DpadUITest, OffScreenElementsNeedAScrollingScreen) {
    struct Case {
        Rect rect;
        bool scrollH, scrollV, targetable;
    };
    // Values of 1001 and 801 start one pixel beyond the 1000 by 800 screen, and y -101 with height
    // 100 ends at -1. The last rectangle ends at x 0, which still counts as on it.
    const Case cases[] = {
        {{-200, 0, 100, 100}, false, false, false},  // left of the screen
        {{-200, 0, 100, 100}, true, false, true},
        {{1001, 0, 100, 100}, false, false, false},  // right of it
        {{0, 801, 100, 100}, false, false, false},   // above it
        {{0, 801, 100, 100}, false, true, true},
        {{0, -101, 100, 100}, true, false, false},   // below it; horizontal scrolling does not help
        {{-100, 700, 100, 100}, false, false, true}, // edges touching the screen count as on it
    };
    for (const Case& c : cases) {
        // A new DpadUI for each case, so no focus or active element carries over from the case
        // before.
        DpadUI dpadUI("Cases");
        FakeScreen screen{"s", 0, true};
        screen.scrollH = c.scrollH;
        screen.scrollV = c.scrollV;
        FakeElement* element = screen.Add("e", c.rect);
        dpadUI.OnShowScreen(&screen);
        dpadUI.OnShowScreenComplete(&screen);
        EXPECT_EQ(dpadUI._pFocusElement() == element, c.targetable)
            << c.rect.x << "," << c.rect.y << " h" << c.scrollH << " v" << c.scrollV;
        // Takes the element out of the active list and clears the focus while the screen is still
        // alive.
        dpadUI.OnExitScreen(&screen);
    }
}

TEST_F(DpadUITest, ElementsWithoutAScreenOrVisibilityAreNeverTargetable) {
    FakeElement* start = main.Add("start", {0, 0, 100, 100});
    FakeElement* orphan = main.Add("orphan", {-500, 0, 100, 100});
    orphan->screen = nullptr;  // its screen went away; off-screen, so the screen would be asked
    FakeElement* hidden = main.Add("hidden", {300, 0, 100, 100});
    hidden->visible = false;
    main.initial = start;
    Show(main);
    // "hidden" is the only element to the right and "orphan" the only one to the left, so each
    // press tests one reason for refusal.
    dpad.ChangeFocus({1.0f, 0.0f});
    dpad.ChangeFocus({-1.0f, 0.0f});
    EXPECT_EQ(dpad._pFocusElement(), start);

    // The setter skips the targetable test, so the focus can rest on an element that a direction
    // press would refuse.
    dpad._pFocusElement(orphan);
    EXPECT_EQ(g_events.back(), "orphan.gained") << "no screen to tell";
    // With hasContentChanged false the active elements are left alone; the focus check still runs
    // and takes "start", the first targetable one.
    dpad.OnScreenLayoutChanged(&main, false, nullptr);
    EXPECT_EQ(dpad._pFocusElement(), start) << "the validity step moves the focus off it";
}

TEST_F(DpadUITest, WithoutFocusChangeFocusWarns) {
    std::vector<std::string> lines;
    platform::ScopedSubscription s(platform::Log::MessageReceived(),
                                   [&](const std::string& m, const std::string&, platform::LogType) { lines.push_back(m); });
    dpad.ChangeFocus({1.0f, 0.0f});
    EXPECT_EQ(lines, std::vector<std::string>{"[DpadUI:Test] Cannot change focus because no current focus"});

    // A null screen is entered in the list, and the blocking step logs it. OnShowScreenComplete
    // returns at once for null, and OnExitScreenComplete erases the entry again.
    dpad.OnShowScreen(nullptr);
    EXPECT_EQ(lines.back(), "[DpadUI:Test] Expected screen to have IScreen");
    dpad.OnShowScreenComplete(nullptr);
    dpad.OnExitScreenComplete(nullptr);
}

TEST_F(DpadUITest, LayoutChangesActivateNewElementsAndRefreshRectangles) {
    FakeElement* first = main.Add("first", {0, 0, 100, 100});
    // No initial element is set, so "first" gains the focus as the earliest active element.
    Show(main);
    EXPECT_EQ(first->refreshes, 1);

    FakeElement* added = main.Add("added", {200, 0, 100, 100});
    std::vector<DpadUI::IElement*> fresh{added};
    dpad.OnScreenLayoutChanged(&main, true, &fresh);
    EXPECT_EQ(first->refreshes, 2);
    EXPECT_EQ(added->refreshes, 2) << "once when activated, once with the screen's elements";
    dpad.ChangeFocus({1.0f, 0.0f});
    EXPECT_EQ(dpad._pFocusElement(), added);

    // "first" leaves the screen (still alive, as the owner keeps it until the report).
    std::unique_ptr<FakeElement> gone = std::move(main.elements.front());
    // The report below still asks "first" for its screen, as it is in the active list until then;
    // gone keeps it alive for that.
    main.elements.erase(main.elements.begin());
    // Without a list the active elements are rebuilt from the screen, which no longer returns
    // "first". The press to the left, where it used to be, then finds no target.
    dpad.OnScreenLayoutChanged(&main, true, nullptr);
    dpad.ChangeFocus({-1.0f, 0.0f});
    EXPECT_EQ(dpad._pFocusElement(), added);
}

}  // namespace
