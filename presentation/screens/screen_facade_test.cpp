/*
 * Exercises the screen manager from outside: it makes screens, shows them in the main flow or as
 * popups, and compares what the manager then reports. The fixture supplies a ready facade, a world
 * to tick, a capture of logged messages, and a log to which screens and noted callbacks append
 * their events. TakeLog hands over that log and empties it, so a call with its result unused marks
 * the start of the stretch being checked. Screens without tweens finish their transitions inside
 * the call, which is why results can be compared without ticking the world.
 */
#include "presentation/screens/screen_facade.h"

#include <gtest/gtest.h>

#include "app/input/back_button_handler.h"
#include "app/singletons/facades.h"
#include "platform/core/scene_object.h"
#include "presentation/screens/screen_test_support.h"

using namespace VexloEngine;
using namespace VexloEngine::testing;
using platform::LogType;

namespace {

using ScreenFacadeTest = ScreenTest;

// A distinct class gives the lookup by class a second key, since that lookup goes by the exact
// type asked for.
class OtherScreen : public ScreenBase {};

TEST_F(ScreenFacadeTest, RegistersEachScreenOnceByNameAndClass) {
    int raised = 0;
    platform::ScopedSubscription s(ScreenFacade::_pOnRegisterScreen(), [&](ScreenBase*) { ++raised; });
    ScreenBase* a = MakeScreen("A");
    facade->RegisterScreen(a);
    // Making the screen already registers it, so the explicit call is a repeat: subscribers are
    // told again, but the list keeps one entry.
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(facade->_pScreens().size(), 1u);
    EXPECT_EQ(facade->FindScreen("A"), a);
    // Names match by exact case.
    EXPECT_EQ(facade->FindScreen("a"), nullptr);
    EXPECT_EQ(Facades<ScreenFacade>::Instance(), facade);

    // The first instance of a class keeps the class slot. A second one is reported as an error but
    // still joins the list, which gives A, First and Second: three entries.
    auto* first = MakeScreen<OtherScreen>("First");
    MakeScreen<OtherScreen>("Second");
    EXPECT_EQ(facade->GetScreenInstance<OtherScreen>(), first);
    EXPECT_EQ(facade->GetScreenInstance<ScreenBase>(), a);
    EXPECT_EQ(logCapture.CountStartingWith("[ScreenFacade] Different ", LogType::Error), 1);
    EXPECT_EQ(facade->_pScreens().size(), 3u);

    // The facade's own child screens register on its first frame.
    world.Tick();
    EXPECT_EQ(facade->_pScreens().size(), 3u);
}

TEST_F(ScreenFacadeTest, PopupsBorrowFlowsFromThePool) {
    ScreenBase* game = MakeScreen("Game", 0);
    std::vector<ScreenBase*> popups;
    // Depths rise from 10 to 13, so a later popup sorts above the earlier ones and above the game
    // screen at 0.
    for (int i = 0; i < 4; ++i) popups.push_back(MakeScreen("Popup" + std::to_string(i), 10 + i));
    facade->ShowScreen(game, false, true, nullptr);

    // The pool holds four flows by default and the main flow takes one, so three popups fit and
    // the fourth is refused.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(facade->ShowPopupOverlay(popups[i], nullptr, nullptr));
    EXPECT_FALSE(facade->ShowPopupOverlay(popups[3], Note("never"), Note("never")));
    EXPECT_EQ(logCapture.Count("ScreenFacade: ShowPopupOverlay: Failed to create new flow", LogType::Error), 1);
    // The location joins the current screens of the active flows with dots, from the bottom flow
    // to the top one.
    EXPECT_EQ(facade->_pCurrentLocation(), "Game.Popup0.Popup1.Popup2");
    EXPECT_EQ(facade->_pCurrentScreen(), popups[2]);
    EXPECT_TRUE(facade->IsScreenOnTop(popups[2]));
    EXPECT_FALSE(facade->IsScreenOnTop(game));

    // Refusals say so and run nothing.
    EXPECT_FALSE(facade->ShowPopupOverlay(nullptr, nullptr, nullptr));
    EXPECT_FALSE(facade->ShowPopupOverlay(popups[0], Note("never"), nullptr));
    EXPECT_EQ(logCapture.CountStartingWith("ScreenFacade: ShowPopupOverlay: Screen already showing: Popup0",
                                           LogType::Warning),
              1);

    // Ending a popup refreshes the manager without it, then its end action runs, then End's callback.
    TakeLog();
    std::string locationAtEnd;
    // Kept from before the end so that the reuse check further down can compare against the same
    // flow object.
    auto flowOf2 = popups[2]->_pScreenFlow();
    // Popup2 was opened without an end action, so the test subscribes to the flow's end event
    // itself. The flow stores its new, empty current screen and raises its change event before it
    // raises this one, so the location read here has already lost Popup2.
    flowOf2->_pOnEnd().Add([&] {
        locationAtEnd = facade->_pCurrentLocation().value_or("?");
        log.push_back("flow end");
    });
    popups[2]->EndFlow(Note("ended"));
    EXPECT_EQ(locationAtEnd, "Game.Popup0.Popup1");
    EXPECT_EQ(TakeLog(), (Log{"Popup2.exit", "Popup2.hidden", "flow end", "ended"}));
    EXPECT_EQ(facade->_pPreviousLocation(), "Game.Popup0.Popup1.Popup2");
    // The main flow and the flows of Popup0 and Popup1 remain.
    EXPECT_EQ(facade->_pActiveScreenFlows().size(), 3u);

    // The freed flow serves the next popup.
    bool ended = false;
    EXPECT_TRUE(facade->ShowPopupOverlay(popups[3], Note("popup3 shown"), [&] { ended = true; }));
    EXPECT_EQ(popups[3]->_pScreenFlow(), flowOf2);
    EXPECT_TRUE(std::find(log.begin(), log.end(), "popup3 shown") != log.end());
    popups[3]->EndFlow();
    EXPECT_TRUE(ended);
}

TEST_F(ScreenFacadeTest, TheCurrentScreenIsTheTopmostThatIsNotALayer) {
    ScreenBase* game = MakeScreen("Game", 0);
    ScreenBase* hint = MakeScreen("Hint", 20);
    // A layer counts towards the location and the active screens but is passed over when the
    // current screen is chosen, even at depth 20 above the game's 0.
    hint->_isLayer = true;
    int changes = 0;
    platform::ScopedSubscription s(ScreenFacade::_pOnCurrentScreenChanged(), [&] { ++changes; });
    facade->ShowScreen(game, false, true, nullptr);
    facade->ShowPopupOverlay(hint, nullptr, nullptr);
    EXPECT_EQ(facade->_pCurrentScreen(), game);
    // Only showing the game changed the current screen; opening the hint above it raised nothing
    // more.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(facade->_pCurrentLocation(), "Game.Hint");
    EXPECT_EQ(facade->FindActiveScreen([&](ScreenBase* s) { return s->_pDepth() > 10; }), hint);
    std::vector<std::string> active;
    facade->ForEachActiveScreen([&](ScreenBase* s) { active.push_back(s->_pScreenName()); });
    EXPECT_EQ(active, (Log{"Game", "Hint"}));

    // A flow resting on no screen is on top of nothing.
    facade->ShowNoScreen(false, false, nullptr);
    hint->EndFlow();
    EXPECT_FALSE(facade->IsScreenOnTop(game));
    EXPECT_EQ(facade->_pCurrentLocation(), "");
}

TEST_F(ScreenFacadeTest, TheBackKeyReachesTheCurrentScreen) {
    // Claims the key and counts the calls, so the test can tell a delivered press from an ignored
    // one.
    struct BackScreen : ScreenBase {
        int asked = 0;
        void OnDeviceBackButtonPressed(bool& isHandled) override {
            ++asked;
            isHandled = true;
        }
    };
    auto* game = MakeScreen<BackScreen>("Game");
    bool handled = false;
    // No screen is showing yet, so the press stays unhandled and the flag keeps its value.
    BackButtonHandler::_pOnDeviceBackButtonPressed().Raise(handled);
    EXPECT_FALSE(handled);
    facade->ShowScreen(game, false, true, nullptr);
    BackButtonHandler::_pOnDeviceBackButtonPressed().Raise(handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(game->asked, 1);
}

TEST_F(ScreenFacadeTest, LoadScreenPrefabRegistersAnInactiveCopyNamedLikeTheTemplate) {
    auto* templateObject = platform::SceneObject::Create("Menu");
    auto* original = templateObject->AddComponent<ScreenBase>();
    // A scale other than one makes it visible that the copy gets its scale reset instead of
    // inheriting the template's.
    templateObject->GetTransform()->SetLocalScale({2, 2, 2});
    ScreenBase* copy = facade->LoadScreenPrefab(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->GetSceneObject()->Name(), "Menu");
    EXPECT_FALSE(copy->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(copy->GetTransform()->LocalScale(), platform::Vector3(1, 1, 1));
    EXPECT_EQ(copy->GetSceneObject()->Parent(), facadeObject);
    // Only the copy is inactive; the template keeps its own active state.
    EXPECT_TRUE(templateObject->ActiveSelf());
    EXPECT_EQ(facade->FindScreen("Menu"), copy);

    // The fixture has no secondary canvas, so a template that asks for one ends in the logged
    // error.
    original->_isUseSecondaryRootCanvas = true;
    facade->LoadScreenPrefab(original);
    EXPECT_EQ(logCapture.Count("[ScreenFacade] No secondary canvas", LogType::Error), 1);
}

TEST_F(ScreenFacadeTest, SiblingOrderFollowsDepthOutsideRegistrationBatches) {
    // A is made first but has the greater depth, 5 against 1, so B must come before it among the
    // siblings.
    ScreenBase* a = MakeScreen("A", 5);
    ScreenBase* b = MakeScreen("B", 1);
    EXPECT_LT(b->GetTransform()->GetSiblingIndex(), a->GetTransform()->GetSiblingIndex());
    facade->BeginRegisteringScreens();
    // Depth 9 should put B after A at 5, yet the open batch holds the sorting back, so the old
    // order stands until the batch ends.
    b->_pDepth(9);
    EXPECT_LT(b->GetTransform()->GetSiblingIndex(), a->GetTransform()->GetSiblingIndex());
    facade->EndRegisteringScreens();
    EXPECT_GT(b->GetTransform()->GetSiblingIndex(), a->GetTransform()->GetSiblingIndex());
    // With no batch open, the change from 5 to 10 moves A past B at 9 at once.
    a->_pDepth(10);
    EXPECT_GT(a->GetTransform()->GetSiblingIndex(), b->GetTransform()->GetSiblingIndex());
}

TEST_F(ScreenFacadeTest, WithoutAFacadeAScreenCannotOpenAPopup) {
    // The screen sits on a scene object of its own, outside the facade's, so it outlives the
    // facade destroyed below.
    auto* object = platform::SceneObject::Create("Loose");
    auto* loose = object->AddComponent<ScreenBase>();
    platform::Object::DestroyImmediate(facadeObject);
    EXPECT_EQ(Facades<ScreenFacade>::Instance(), nullptr);
    EXPECT_FALSE(loose->ShowPopupOverlay(loose, Note("never"), Note("never")));
    EXPECT_EQ(logCapture.Count("[ScreenBase] ShowPopupOverlay: No screen facade", LogType::Error), 1);
    EXPECT_TRUE(log.empty());
}

}  // namespace
