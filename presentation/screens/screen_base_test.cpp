/*
 * Checks how screens show, exit, tween, carry layers, pass on the back key and apply the safe
 * area, along with two static helpers and the project layer's fade. Most cases build screens
 * through the shared fixture, act on them, and compare the hook and callback names logged since
 * the last TakeLog, so the order of events is tested as well as their presence. Time moves only
 * through world.Tick and world.Run, which lets a case look at the state between two frames.
 */
#include "presentation/screens/screen_base.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/core/job_counter.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen.h"
#include "presentation/screens/screen_base_project.h"
#include "presentation/screens/screen_test_support.h"

using namespace VexloEngine;
using namespace VexloEngine::testing;
using platform::LogType;

namespace {

using ScreenBaseTest = ScreenTest;
using TweenType = ScreenBase::ScreenTweenType;

TEST_F(ScreenBaseTest, WithoutTweenersShowAndExitCompleteInsideTheCall) {
    ScreenBase* a = MakeScreen("A");
    auto flow = std::make_shared<ScreenFlow>();
    EXPECT_TRUE(a->ShowScreen(flow, false, Note("onShown")));
    // The caller's callback runs between the screen's two hooks on a show, but after both of them
    // on an exit.
    EXPECT_EQ(TakeLog(), (Log{"A.show", "onShown", "A.shown"}));
    EXPECT_TRUE(a->_pIsShowing());
    EXPECT_TRUE(a->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(a->_pScreenFlow(), flow);

    a->ExitScreen(false, false, Note("onHidden"));
    EXPECT_EQ(TakeLog(), (Log{"A.exit", "A.hidden", "onHidden"}));
    EXPECT_FALSE(a->_pIsShowing());
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    // Leaving the flow is what frees the screen to be shown in another one later.
    EXPECT_EQ(a->_pScreenFlow(), nullptr);

    // A screen in a flow refuses another flow and changes nothing.
    a->ShowScreen(flow, false, nullptr);
    EXPECT_FALSE(a->ShowScreen(std::make_shared<ScreenFlow>(), false, Note("never")));
    EXPECT_EQ(logCapture.Count("ShowScreen: 'A' already has a different screen flow set, ie already shown in a "
                               "different flow!",
                               LogType::Error),
              1);
    EXPECT_EQ(a->_pScreenFlow(), flow);
}

// Two tweeners are used so that one can finish early: the show must wait for the slower one, and
// its end is noticed by a frame's poll, not by Finish itself.
TEST_F(ScreenBaseTest, TweensEndTheShowWhenThePollSeesThemStop) {
    ScreenBase* a = MakeScreen("A", 0, {{}, {}});
    auto flow = std::make_shared<ScreenFlow>();
    a->ShowScreen(flow, false, Note("onShown"));
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::TweenIn);
    EXPECT_EQ(Tweener(a)->begins, 1);
    Tweener(a)->Finish();
    world.Tick();
    // The entry dates from the ShowScreen call; the tick added nothing, as the second tweener is
    // still running.
    EXPECT_EQ(TakeLog(), (Log{"A.show"}));
    Tweener(a, 1)->Finish();
    world.Tick();
    EXPECT_EQ(TakeLog(), (Log{"onShown", "A.shown"}));
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::Idle);

    // Showing a shown screen completes at once without tweening again.
    a->ShowScreen(flow, false, Note("again"));
    EXPECT_EQ(TakeLog(), (Log{"A.show", "again", "A.shown"}));
    EXPECT_EQ(Tweener(a)->begins, 1);

    // A forced exit starts no out-tween and hides at once; a running in-tween is force-ended.
    a->ExitScreen(false, false, nullptr);
    // The unforced exit has to wait for its out-tween, so the screen is still in transition when
    // the forced one arrives.
    EXPECT_EQ(a->_pCurrentTweenType(), TweenType::TweenOut);
    a->ExitScreen(false, true, Note("onHidden"));
    EXPECT_FALSE(Tweener(a)->_pIsTweeningOut());
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    // Both exit calls log A.exit, but the hiding happens once.
    EXPECT_EQ(TakeLog(), (Log{"A.exit", "A.exit", "A.hidden", "onHidden"}));
}

TEST_F(ScreenBaseTest, CancelShowDropsThePendingShowCallbacks) {
    ScreenBase* a = MakeScreen("A", 0, {{}});
    a->ShowScreen(std::make_shared<ScreenFlow>(), false, Note("onShown"));
    a->CancelShowScreen();
    // The screen is hidden at once although its tweener never finished, and onShown is missing
    // from the log.
    EXPECT_EQ(TakeLog(), (Log{"A.show", "A.exit", "A.hidden"}));
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    // A second show, this time run to its end, proves that the dropped callback does not come back
    // later.
    a->ShowScreen(std::make_shared<ScreenFlow>(), false, nullptr);
    Tweener(a)->Finish();
    world.Tick();
    EXPECT_EQ(TakeLog(), (Log{"A.show", "A.shown"}));
}

TEST_F(ScreenBaseTest, AScreenNothingPollsCompletesAtOnce) {
    ScreenBase* a = MakeScreen("A", 0, {{}});
    a->ShowScreen(std::make_shared<ScreenFlow>(), false, nullptr);
    Tweener(a)->Finish();
    world.Tick();
    // Discards the entries of the show, so the next comparison sees the exit alone.
    TakeLog();
    // Its object switched off from outside: no per-frame poll would ever end the exit.
    a->GetSceneObject()->SetActive(false);
    a->ExitScreen(false, false, Note("onHidden"));
    EXPECT_EQ(TakeLog(), (Log{"A.exit", "A.hidden", "onHidden"}));
    // The one begin belongs to the show; the exit added none.
    EXPECT_EQ(Tweener(a)->begins, 1);
}

TEST_F(ScreenBaseTest, ForEachLayerAsyncAnswersOnceAndReturnsTheCounterOnlyWhileWaiting) {
    ScreenBase* a = MakeScreen("A");
    ScreenBase* l1 = MakeScreen("L1");
    ScreenBase* l2 = MakeScreen("L2");
    a->AddLayer(l1);
    a->AddLayer(l2);
    // Adding the same layer twice keeps one entry, hence the size of 2.
    a->AddLayer(l1);
    ASSERT_EQ(a->_pLayers().size(), 2u);

    int completions = 0;
    std::vector<std::string> seen;
    auto counter = a->ForEachLayerAsync(
        true,
        [&](ScreenBase* s, const ScreenBase::Action& done) {
            seen.push_back(s->_pScreenName());
            done();
        },
        [&] { ++completions; });
    // Each visit called done before returning, so nothing is left to wait for: the completion has
    // already run and no counter is handed out.
    EXPECT_EQ(counter, nullptr);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(seen, (Log{"A", "L1", "L2"}));

    // The false flag leaves A out and the filter drops L1, so L2 is the one screen visited. Its
    // done is kept back, which holds the counter open and the completion count at 1 until later()
    // runs.
    ScreenBase::Action later;
    counter = a->ForEachLayerAsync(
        false,
        [&](ScreenBase* s, const ScreenBase::Action& done) {
            if (s == l2)
                later = done;
            else
                done();
        },
        [&] { ++completions; }, [&](ScreenBase* s) { return s != l1; });
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(completions, 1);
    later();
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(counter->_pHasJobs());

    // A destroyed layer is passed over.
    platform::Object::DestroyImmediate(l1->GetSceneObject());
    EXPECT_EQ(a->FindLayer(false), l2);
}

TEST_F(ScreenBaseTest, LayersFollowTheScreenAndTheBackKeyReachesShowingLayers) {
    struct BackScreen : ScreenBase {
        bool handles = false;
        int asked = 0;
        // Counts the question even when the answer is no, so the test can tell a screen that
        // declined from one that was not asked.
        void OnDeviceBackButtonPressed(bool& isHandled) override {
            ++asked;
            isHandled = handles;
        }
    };
    auto* a = MakeScreen<BackScreen>("A");
    auto* l1 = MakeScreen<BackScreen>("L1");
    auto* l2 = MakeScreen<BackScreen>("L2");
    a->ShowScreen(std::make_shared<ScreenFlow>(), false, nullptr);
    a->SetLayers({l1, l2});
    // Layers given to a showing screen are shown with it and join its flow.
    EXPECT_TRUE(l1->_pIsShowing());
    EXPECT_EQ(l1->_pScreenFlow(), a->_pScreenFlow());
    l1->handles = true;
    bool handled = false;
    a->NotifyDeviceBackButtonPressed(handled);
    EXPECT_TRUE(handled);
    // A declines, L1 accepts and the key stops there, so L2's count stays 0.
    EXPECT_EQ(a->asked, 1);
    EXPECT_EQ(l1->asked, 1);
    EXPECT_EQ(l2->asked, 0);

    a->RemoveLayer(l1);
    EXPECT_FALSE(l1->_pIsShowing());
    a->RemoveAllLayers();
    EXPECT_FALSE(l2->_pIsShowing());
    EXPECT_TRUE(a->_pLayers().empty());
}

TEST_F(ScreenBaseTest, DepthChangesAreAnnouncedOnce) {
    ScreenBase* a = MakeScreen("A", 3);
    int raised = 0;
    // The event is static and the lambda captures locals of this test, so the subscription must
    // end with the scope.
    platform::ScopedSubscription s(ScreenBase::_pOnScreenDepthChanged(), [&](ScreenBase* screen) {
        EXPECT_EQ(screen, a);
        ++raised;
    });
    // Writing the depth it already has, 3, raises nothing; the change from 3 to 5 raises one
    // event.
    a->_pDepth(3);
    EXPECT_EQ(raised, 0);
    a->_pDepth(5);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(a->_pDepth(), 5);
}

TEST_F(ScreenBaseTest, TheSafeAreaIsAppliedWhenItChanges) {
    ScreenBase* a = MakeScreen("A");
    auto* safe = platform::SceneObject::Create("Safe", a->GetTransform());
    auto* rect = safe->AddComponent<platform::RectTransform>();
    a->_screenSafeRect = rect;
    platform::Screen::SetResolution(1000, 2000);
    platform::Screen::SetSafeArea({100, 200, 800, 1600});
    a->ShowScreen(std::make_shared<ScreenFlow>(), false, nullptr);
    // Anchors are the area's edges as fractions of the resolution: 100/1000 and 200/2000 give 0.1,
    // (100+800)/1000 and (200+1600)/2000 give 0.9.
    EXPECT_EQ(rect->AnchorMin(), platform::Vector2(0.1f, 0.1f));
    EXPECT_EQ(rect->AnchorMax(), platform::Vector2(0.9f, 0.9f));
    // The same area again is not reapplied.
    rect->SetAnchorMin({0, 0});
    world.Tick();
    EXPECT_EQ(rect->AnchorMin(), platform::Vector2(0, 0));
    platform::Screen::SetSafeArea({0, 0, 500, 1000});
    world.Tick();
    EXPECT_EQ(rect->AnchorMax(), platform::Vector2(0.5f, 0.5f));
}

TEST(ScreenBaseHelpers, ColourFromArray) {
    const platform::Color red = platform::Color::Red(), green = platform::Color::Green(),
                          blue = platform::Color::Blue();
    const std::vector<platform::Color> three{red, green, blue};
    struct Case {
        float progress;
        platform::Color expected;
    };
    const Case cases[] = {
        {0.0f, red},
        {0.5f, platform::Color::Lerp(green, blue, std::fmod(0.5f, 1.0f / 3.0f) * 3.0f)},
        {0.9f, platform::Color::Lerp(blue, red, std::fmod(0.9f, 1.0f / 3.0f) / (1.0f / 3.0f))},
        {1.0f, platform::Color::White()},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenBase::GetColourFromArray(three, c.progress), c.expected) << c.progress;
    EXPECT_EQ(ScreenBase::GetColourFromArray({red}, 0.5f), platform::Color::White());
}

TEST(ScreenBaseHelpers, CamelCaseForDebug) {
    // A space goes before a capital, a digit and the first byte of a two-byte UTF-8 character, but
    // not between its bytes. That literal is split because the hex escape would otherwise take the
    // following b as another digit.
    const std::pair<const char*, const char*> cases[] = {{"screenInGame", "Screen In Game"},
                                                         {"", ""},
                                                         {"a", "A"},
                                                         {"level2Up", "Level 2 Up"},
                                                         {"a\xc3\xbc"
                                                          "b",
                                                          "A \xc3\xbc"
                                                          "b"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(ScreenBase::formatCamelCaseForDebug(in), out) << in;
}

}  // namespace

namespace {

// Adds nothing of its own; it gives the template a distinct type, and with it a separate static
// instance.
class ProjectScreen : public ScreenBaseProject<ProjectScreen> {};

TEST_F(ScreenBaseTest, AProjectScreenFadesItsMainGroupInAndKeepsItsInstance) {
    auto* screen = MakeScreen<ProjectScreen>("P");
    EXPECT_EQ(ScreenBaseProject<ProjectScreen>::_pInstance(), screen);
    // Set before the show, since OnShowScreen zeroes the alpha only of a group that is already
    // there.
    screen->_mainCanvasGroup = screen->GetSceneObject()->AddComponent<platform::CanvasGroup>();
    screen->ShowScreen(std::make_shared<ScreenFlow>(), false, nullptr);
    EXPECT_EQ(screen->_mainCanvasGroup->Alpha(), 0.0f);
    world.Run(0.25);
    // 0.25 s at 2 per second is 0.5; the tolerance covers rounding in the sum of frame steps.
    EXPECT_NEAR(screen->_mainCanvasGroup->Alpha(), 0.5f, 1e-4f);
    world.Run(0.25);
    EXPECT_NEAR(screen->_mainCanvasGroup->Alpha(), 1.0f, 1e-4f);
    world.Run(0.5);
    // Exact here, because the clamp in Update stops at 1.
    EXPECT_EQ(screen->_mainCanvasGroup->Alpha(), 1.0f);
    platform::Object::DestroyImmediate(screen->GetSceneObject());
    EXPECT_EQ(ScreenBaseProject<ProjectScreen>::_pInstance(), nullptr);
}

}  // namespace
