/*
 * Drives the event system with simulated touches, mouse moves, keys and scripted input, and checks
 * which control takes them. A test builds canvases and controls with the fixture's helpers, queues
 * input and advances the world; queued input reaches the handlers inside world.Tick(), so a press
 * and its release take a tick each. Results come back as click counters bumped by button
 * listeners, as raycast hit lists, or as the state of a control. On the overlay canvases positions
 * are screen pixels, and a button is centred on the point given, so expected hits can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_test_support.h"

using namespace platform;

namespace {

class EventSystemTest : public platform::testing::UiTest {
protected:
    // Built by a member initializer, so it exists before a test body runs and is the one
    // EventSystem::Current() returns while enabled.
    EventSystem* events = MakeEventSystem();

    // A press and release at one point, a frame each.
    void Tap(Vector2 at) {
        InputSimulator::Tap(at);
        // The first tick delivers the press and the second the release, so a click has already
        // been counted when Tap returns.
        world.Tick();
        world.Tick();
    }

    // The listener keeps a reference to the counter, so the counter must outlive every tick that
    // can still click the button.
    static void Count(Button* button, int& counter) {
        button->OnClick().Add([&counter] { ++counter; });
    }
};

// Reads a button's click count in its own Update: clicks come before any Update.
class ClickProbe : public Behaviour {
public:
    // Must be set before the first tick, since Update reads through it without a null check.
    const int* clicks = nullptr;
    int seenInUpdate = 0;

protected:
    // Overwritten at each Update, so after a tick it holds the count as it stood during that
    // tick's Update.
    void Update() override { seenInUpdate = *clicks; }
};

TEST_F(EventSystemTest, ATapClicksTheButtonOnceBeforeAnyUpdate) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas->GetTransform(), {540, 960}, {200, 100});
    int clicks = 0;
    Count(button, clicks);
    auto* probe = SceneObject::Create("Probe")->AddComponent<ClickProbe>();
    probe->clicks = &clicks;

    // The button spans x 440..640 and y 910..1010, so this point is off its centre but inside.
    InputSimulator::Tap({560, 980});
    world.Tick();
    EXPECT_EQ(clicks, 0) << "a press alone is no click";
    EXPECT_TRUE(button->IsPressed());
    // Pointer 0 is the simulated finger, still down here; the default argument would ask about the
    // mouse.
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    world.Tick();
    EXPECT_EQ(clicks, 1);
    // A click dispatched after Update would leave 0 here, although the counter itself already
    // reads 1.
    EXPECT_EQ(probe->seenInUpdate, 1);
    EXPECT_FALSE(button->IsPressed());
    // A further tick without input shows that the release is not handled twice.
    world.Tick();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ScreenCanvasesStackBySortingOrderAndSiblingsByDrawingOrder) {
    Canvas* low = MakeCanvas("Low", RenderMode::ScreenSpaceOverlay, 0);
    Canvas* high = MakeCanvas("High", RenderMode::ScreenSpaceOverlay, 5);
    Button* under = MakeButton("Under", high->GetTransform(), {540, 960}, {200, 200});
    // All three buttons share one rectangle, so only the canvas order and the sibling order can
    // decide between them.
    Button* over = MakeButton("Over", high->GetTransform(), {540, 960}, {200, 200});  // drawn later
    Button* below = MakeButton("Below", low->GetTransform(), {540, 960}, {200, 200});
    int underClicks = 0, overClicks = 0, belowClicks = 0;
    Count(under, underClicks);
    Count(over, overClicks);
    Count(below, belowClicks);

    Tap({540, 960});
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks + belowClicks, 0);

    std::vector<RaycastResult> hits;
    // Unlike a tap, which reaches only the topmost target, this lists the covered ones too: the
    // two on High by drawing order, then the one on Low.
    events->RaycastAll({540, 960}, hits);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject.Get(), over->GetSceneObject());
    EXPECT_EQ(hits[1].gameObject.Get(), under->GetSceneObject());
    EXPECT_EQ(hits[2].gameObject.Get(), below->GetSceneObject());

    // At -1 High drops under Low's 0, so the same point now meets Below first.
    high->SetSortingOrder(-1);
    Tap({540, 960});
    EXPECT_EQ(belowClicks, 1);
}

TEST_F(EventSystemTest, AButtonBehindAHigherScreenCanvasIsBlockedUntilTheCoverLetsPointersThrough) {
    Canvas* canvas = MakeCanvas("Game", RenderMode::ScreenSpaceOverlay, 0);
    Button* button = MakeButton("Button", canvas->GetTransform(), {540, 960}, {200, 200});
    int clicks = 0;
    Count(button, clicks);
    Canvas* popup = MakeCanvas("Popup", RenderMode::ScreenSpaceOverlay, 10);
    // Anchors from 0 to 1 with no offset or size stretch the cover over the whole popup canvas.
    RectTransform* cover = MakeRect("Cover", popup->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // The image handles no clicks, but a graphic is a raycast target by default, so it ends the
    // tap before the canvas below.
    auto* coverImage = cover->GetSceneObject()->AddComponent<Image>();

    Tap({540, 960});
    EXPECT_EQ(clicks, 0);

    auto* group = popup->GetSceneObject()->AddComponent<CanvasGroup>();
    // Set on the popup's root, the group takes everything under it out of raycasts, the cover
    // included.
    group->SetBlocksRaycasts(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);

    // Blocking is switched back on so that the image's own flag is the only thing letting the next
    // tap through.
    group->SetBlocksRaycasts(true);
    coverImage->SetRaycastTarget(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ANonInteractableGroupOrButtonTakesThePressButDoesNotClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect("Panel", canvas->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* group = panel->GetSceneObject()->AddComponent<CanvasGroup>();
    Button* button = MakeButton("Button", panel, {540, 960}, {200, 200});
    // Lies under the panel's canvas to catch a press that would leak through a button that refuses
    // to click.
    Canvas* low = MakeCanvas("Low", RenderMode::ScreenSpaceOverlay, -1);
    Button* beneath = MakeButton("Beneath", low->GetTransform(), {540, 960}, {200, 200});
    int clicks = 0, beneathClicks = 0;
    Count(button, clicks);
    Count(beneath, beneathClicks);

    group->SetInteractable(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(beneathClicks, 0) << "still blocks what lies beneath";
    EXPECT_FALSE(button->IsInteractable());

    group->SetInteractable(true);
    // The group allows interaction again, so the button's own flag alone must now stop the click.
    button->SetInteractable(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);

    button->SetInteractable(true);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);

    // A group that ignores its parents decides alone.
    group->SetInteractable(false);
    RectTransform* inner = MakeRect("Inner", panel, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* innerGroup = inner->GetSceneObject()->AddComponent<CanvasGroup>();
    innerGroup->SetIgnoreParentGroups(true);
    // The panel's group is still off, and Inner fills the panel, so the tap point stays on the
    // button. The second click can only come from the inner group ignoring its parent.
    button->GetTransform()->SetParent(inner);
    Tap({540, 960});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, PointersOutsideAMaskMissWhatItHides) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* viewport = MakeRect("Viewport", canvas->GetTransform(), {0, 0}, {0, 0}, {500, 500}, {200, 200});
    viewport->GetSceneObject()->AddComponent<RectMask>();
    // The viewport spans x 400..600; the button 500..700, so only its left half shows.
    Button* wide = MakeButton("Wide", viewport, {200, 100}, {200, 100});
    int clicks = 0;
    Count(wide, clicks);

    // x 650 is inside the button's 500..700 but past the mask's right edge at 600.
    Tap({650, 500});
    EXPECT_EQ(clicks, 0);
    std::vector<RaycastResult> hits;
    events->RaycastAll({650, 500}, hits);
    // The viewport has a mask but no graphic of its own, so nothing at all is left to hit here.
    EXPECT_TRUE(hits.empty());

    // x 580 lies within both the mask and the button.
    Tap({580, 500});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AWorldSpaceButtonIsHitThroughThePerspectiveCameraNearestFirst) {
    Camera* camera = MakeCamera("Camera", {0, 0, -10});
    Canvas* canvas = MakeCanvas("World", RenderMode::WorldSpace);
    // World canvases are sized in world units: this one covers -1..1 on both axes at z 0, ten
    // units in front of the camera.
    canvas->GetRectTransform()->SetSizeDelta({2, 2});
    canvas->GetTransform()->SetPosition({0, 0, 0});  // it was made as a screen canvas
    RectTransform* far = MakeRect("Far", canvas->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    far->GetSceneObject()->AddComponent<Image>();
    Button* farButton = far->GetSceneObject()->AddComponent<Button>();
    Canvas* nearCanvas = MakeCanvas("Near", RenderMode::WorldSpace);
    nearCanvas->GetRectTransform()->SetSizeDelta({1, 1});
    // One unit wide around x 0.6, it spans x 0.1..1.1, which leaves the view's centre line at x 0
    // free for the far button.
    nearCanvas->GetTransform()->SetPosition({0.6f, 0, -5});  // covers the centre's right
    Button* nearButton = MakeButton("NearButton", nearCanvas->GetTransform(), {0.5f, 0.5f}, {1, 1});
    int farClicks = 0, nearClicks = 0;
    Count(farButton, farClicks);
    Count(nearButton, nearClicks);
    EXPECT_EQ(canvas->EventCamera(), camera) << "the main camera when none is set";

    Tap({540, 960});  // straight along the camera's view: only the far button is there
    EXPECT_EQ(farClicks, 1);

    // The near plane is 5 units from the camera and the far one 10, so the ray's offset doubles on
    // the way: 0.3 becomes 0.6 and 0.2 becomes 0.4, still inside the far canvas.
    const Vector3 onNear = camera->WorldToScreenPoint({0.3f, 0.2f, -5});  // meets the far one at (0.6, 0.4)
    std::vector<RaycastResult> hits;
    events->RaycastAll(Vector2(onNear), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.Get(), nearButton->GetSceneObject());
    EXPECT_LT(hits[0].distance, hits[1].distance);
    Tap(Vector2(onNear));
    EXPECT_EQ(nearClicks, 1);
    // Still the one click from the centre tap: the nearer button took this press alone.
    EXPECT_EQ(farClicks, 1);

    Tap({10, 10});
    EXPECT_EQ(farClicks + nearClicks, 2) << "off both";
}

TEST_F(EventSystemTest, MovingBeyondTheDragThresholdMakesADragNotAClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas->GetTransform(), {540, 960}, {400, 400});
    int clicks = 0;
    Count(button, clicks);

    InputSimulator::TouchDown(0, {540, 960});
    world.Tick();
    // The finger moves by (5, 3), about 5.8 pixels, which is under the default threshold of 10.
    InputSimulator::TouchMove(0, {545, 963});  // within 10 pixels
    world.Tick();
    InputSimulator::TouchUp(0);
    world.Tick();
    EXPECT_EQ(clicks, 1);

    InputSimulator::TouchDown(0, {540, 960});
    world.Tick();
    // 60 pixels is past the threshold, yet x 600 is still on the button (340..740), so it is the
    // distance and not leaving the button that cancels the click.
    InputSimulator::TouchMove(0, {600, 960});
    world.Tick();
    InputSimulator::TouchMove(0, {540, 960});  // back where it started
    world.Tick();
    InputSimulator::TouchUp(0);
    world.Tick();
    // Unchanged from the first gesture: once the threshold is crossed, returning to the start does
    // not make the press a click again.
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AReleaseOverAnotherButtonClicksNeither) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton("A", canvas->GetTransform(), {300, 960}, {100, 100});
    Button* b = MakeButton("B", canvas->GetTransform(), {310, 1070}, {100, 100});
    int aClicks = 0, bClicks = 0;
    Count(a, aClicks);
    Count(b, bClicks);
    // The move below is about 110 pixels; with the threshold at 500 it does not count as a drag,
    // so only the change of button can prevent the click.
    events->SetPixelDragThreshold(500);
    InputSimulator::TouchDown(0, {300, 960});
    world.Tick();
    InputSimulator::TouchMove(0, {310, 1070});
    world.Tick();
    InputSimulator::TouchUp(0);
    world.Tick();
    EXPECT_EQ(aClicks + bClicks, 0);
}

TEST_F(EventSystemTest, DraggingAScrollViewMovesItsContentAndGlidesOn) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* view = MakeRect("View", canvas->GetTransform(), {0, 0}, {0, 0}, {540, 960}, {400, 400});
    view->GetSceneObject()->AddComponent<Image>();
    view->GetSceneObject()->AddComponent<RectMask>();
    auto* scroll = view->GetSceneObject()->AddComponent<ScrollRect>();
    RectTransform* content = MakeRect("Content", view, {0, 1}, {1, 1}, {0, 0}, {0, 2000}, {0.5f, 1});
    scroll->SetContent(content);
    // With horizontal scrolling off, the expected positions below have x 0.
    scroll->SetHorizontal(false);
    scroll->SetMovementType(MovementType::Clamped);
    Button* item = MakeButton("Item", content, {200, -100}, {400, 200});
    int clicks = 0;
    Count(item, clicks);
    std::vector<Vector2> changes;
    scroll->OnValueChanged().Add([&](Vector2 v) { changes.push_back(v); });

    EXPECT_EQ(scroll->VerticalNormalizedPosition(), 1.0f) << "at the top";
    // Down at y 900, then 20 pixels up a frame to 1000. The drag starts once the finger is past
    // the threshold (at 920) and follows it from there.
    InputSimulator::Drag({540, 900}, {540, 1000}, 5);
    // One tick for the press and one for each of the five 20-pixel steps; the finger is then at
    // 1000 and still down.
    for (int i = 0; i < 6; ++i) world.Tick();
    // 1000 minus the 920 where the drag began gives 80; the first 20 pixels are not made up.
    EXPECT_EQ(content->AnchoredPosition(), Vector2(0, 80));
    EXPECT_FALSE(changes.empty());
    EXPECT_GT(scroll->Velocity().y, 0.0f);
    world.Tick();  // released
    EXPECT_EQ(clicks, 0) << "the drag went to the scroll view";
    EXPECT_GT(content->AnchoredPosition().y, 80.0f) << "it glides on";
    world.Run(10.0);
    EXPECT_EQ(scroll->Velocity(), Vector2::Zero());
    // Resting short of the 1600 limit shows that the glide died out by itself and was not stopped
    // by the end of the content.
    EXPECT_LT(content->AnchoredPosition().y, 1600.0f);

    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(content->AnchoredPosition(), Vector2(0, 1600)) << "2000 high in a 400 view";
}

TEST_F(EventSystemTest, HoverPressSelectAndSubmit) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas->GetTransform(), {540, 960}, {200, 200});
    int clicks = 0;
    Count(button, clicks);
    InputSimulator::MouseMove({540, 960});
    world.Tick();
    // Without an argument this asks about pointer -1, the mouse, which hovers without any button
    // pressed.
    EXPECT_TRUE(events->IsPointerOverGameObject());
    InputSimulator::MouseMove({10, 10});
    world.Tick();
    EXPECT_FALSE(events->IsPointerOverGameObject());

    // The tap clicks once and also leaves the button selected, which the key press below depends
    // on.
    Tap({540, 960});
    EXPECT_EQ(events->CurrentSelectedGameObject(), button->GetSceneObject());
    EXPECT_TRUE(button->IsSelected());
    InputSimulator::PressKey(KeyCode::Return);
    world.Tick();
    // One click from the tap and one from Return submitting the selected button.
    EXPECT_EQ(clicks, 2);
    events->SetSelectedGameObject(nullptr);
    // Deselection takes effect inside the call; no tick is needed.
    EXPECT_FALSE(button->IsSelected());
}

TEST_F(EventSystemTest, SwitchingTheEventSystemOffDropsPressesAndDispatch) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas->GetTransform(), {540, 960}, {200, 200});
    int clicks = 0;
    Count(button, clicks);
    EXPECT_EQ(EventSystem::Current(), events);

    InputSimulator::TouchDown(0, {540, 960});
    world.Tick();
    // Switched off between press and release, so the event system holds a pressed pointer at this
    // moment.
    events->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), nullptr);
    InputSimulator::TouchUp(0);
    // The release passes while no event system is current, so nothing handles it.
    world.Tick();
    events->SetEnabled(true);
    world.Tick();
    EXPECT_EQ(clicks, 0) << "the press was dropped with the switch";
    // A fresh press and release must work again, with nothing left over from the dropped one.
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

// Replaces the touches the event system sees, as a simulated finger does.
class ScriptedInput : public BaseInput {
public:
    std::vector<Touch> script;
    int polls = 0;
    // Reports one touch until the script runs out, then none, so later ticks see no finger.
    int TouchCount() override { return polls < static_cast<int>(script.size()) ? 1 : 0; }
    // Ignores the index and uses up one entry per call, so a second query in the same frame would
    // skip a touch and put press and release in one frame.
    Touch GetTouch(int) override { return script[static_cast<std::size_t>(polls++)]; }
};

TEST_F(EventSystemTest, AnInputSourceOnTheModuleFeedsTheEventSystem) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas->GetTransform(), {540, 960}, {200, 200});
    int clicks = 0;
    Count(button, clicks);
    auto* module = events->GetSceneObject()->AddComponent<StandaloneInputModule>();
    auto* input = events->GetSceneObject()->AddComponent<ScriptedInput>();
    module->SetInputOverride(input);
    Touch down;
    down.fingerId = 1;
    down.position = {540, 960};
    down.phase = TouchPhase::Began;
    // Copying keeps the finger id and position, so the release belongs to the same pointer and has
    // not moved.
    Touch up = down;
    up.phase = TouchPhase::Ended;
    input->script = {down, up};
    world.Tick();
    world.Tick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(input->polls, 2) << "one touch query per touch and frame";
}

TEST_F(EventSystemTest, LabelLinksAreHitWhereTheirCharactersAre) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Rect from (100, 500) to (300, 600); characters 6 wide, lines 12 high from the top.
    RectTransform* rt = MakeRect("Text", canvas->GetTransform(), {0, 0}, {0, 0}, {100, 500}, {200, 100}, {0, 0});
    auto* label = rt->GetSceneObject()->AddComponent<Label>();
    label->SetFontSize(10);
    // The ids are quoted in both styles, and the tags take up no character cells in the parsed
    // text.
    label->SetText("<link=\"a\">AB</link> cd <link='b'>EF</link>");
    EXPECT_EQ(label->ParsedText(), "AB cd EF");
    EXPECT_EQ(label->LinkCount(), 2);
    EXPECT_EQ(label->FindIntersectingLink({103, 595}, nullptr), 0);               // on "A"
    // E is the seventh character of "AB cd EF", so its cell starts at 100 + 6 * 6 = 136; y 595 is
    // in the first line, 588..600.
    EXPECT_EQ(label->FindIntersectingLink({100 + 6 * 6 + 1, 595}, nullptr), 1);   // on "E"
    EXPECT_EQ(label->FindIntersectingLink({100 + 6 * 3 + 1, 595}, nullptr), -1);  // on "c"
    EXPECT_EQ(label->FindIntersectingLink({103, 580}, nullptr), -1);              // below the line
    EXPECT_EQ(label->LinkId(1), "b");
    // Only links 0 and 1 exist; an index past them gives an empty id and accounts for the single
    // logged error checked next.
    EXPECT_EQ(label->LinkId(2), "");
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
