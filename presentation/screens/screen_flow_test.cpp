/*
 * Checks how a flow moves between screens: the order of exits and entries, what a new request does
 * to a running transition, and what the history holds afterwards. Requests go through the facade
 * to its main flow, and the shared log records the screens' events and the noted completions in
 * order. Tweens hold a stage open so that a second request can arrive in the middle of it. They
 * end either by running the world for a time or by finishing a screen's tweener and ticking once.
 */
#include "presentation/screens/screen_flow.h"

#include <gtest/gtest.h>

#include "presentation/screens/screen_test_support.h"
#include "presentation/screens/screen_transition.h"

using namespace VexloEngine;
using namespace VexloEngine::testing;
using platform::LogType;

namespace {

using Stage = ScreenTransition::EStage;
using Order = ScreenTransition::EOrder;

class ScreenFlowTest : public ScreenTest {
protected:
    ScreenTransition& Transition() { return Main()->_pTransitionManager(); }
    // Keeps the history and adds the screen being left, so the history sizes checked below grow
    // with these calls. Without a note there is no completion callback.
    void Show(ScreenBase* screen, const std::string& note = "") {
        facade->ShowScreen(screen, false, true, note.empty() ? nullptr : Note(note));
    }
    bool Has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

TEST_F(ScreenFlowTest, OutInWithoutTweensRunsWholeInsideTheCall) {
    ScreenBase* a = MakeScreen("A");
    ScreenBase* b = MakeScreen("B");
    Show(a);
    TakeLog();
    Show(b, "done");
    EXPECT_EQ(TakeLog(), (Log{"A.exit", "A.hidden", "B.show", "B.shown", "done"}));
    EXPECT_EQ(Main()->_pCurrentScreen(), b);
    ASSERT_EQ(Main()->_pScreenHistory().size(), 1u);
    EXPECT_EQ(Main()->_pScreenHistory()[0], a);
    EXPECT_EQ(Transition()._pCurrentStage(), Stage::NULL_);
}

TEST_F(ScreenFlowTest, OutInStartsTheNewScreenAtTheOldOnesSoftExit) {
    // The true flag marks the tween that blocks the next stage. A's blocking tween ends at 1.0 s,
    // which lets B start; B needs 0.5 s, so the transition is done at 1.5 s, while A's longer
    // tween hides it only at 2.0 s. The checks fall at 0.9, 1.1, 1.6 and 2.1 s.
    ScreenBase* a = MakeScreen("A", 0, {Out(1.0f, true), Out(2.0f, false)});
    ScreenBase* b = MakeScreen("B", 0, {In(0.5f)});
    Show(a);
    Show(b, "done");
    world.Run(0.9);
    EXPECT_FALSE(Has("B.show"));
    world.Run(0.2);
    EXPECT_TRUE(Has("B.show"));
    EXPECT_FALSE(Has("A.hidden"));
    world.Run(0.5);
    EXPECT_TRUE(Has("done"));
    EXPECT_FALSE(Has("A.hidden"));
    world.Run(0.5);
    EXPECT_TRUE(Has("A.hidden"));
}

TEST_F(ScreenFlowTest, InOutLeavesTheOldScreenAfterTheNewOnesBlockingTween) {
    ScreenBase* a = MakeScreen("A", 0, {Out(0.5f)});
    // B's blocking tween ends at 1.0 s and lets A begin its exit, which takes 0.5 s; the
    // transition is therefore done at 1.5 s. B's second tween runs until 2.0 s, and only then is B
    // reported as shown.
    ScreenBase* b = MakeScreen("B", 0, {In(1.0f, true), In(2.0f, false)});
    b->_isShowPreviousScreenWhileTweeningIn = true;
    Show(a);
    Show(b, "done");
    EXPECT_EQ(Transition()._pOrder(), Order::IN_OUT);
    // The flow rests on no screen yet, so the answer comes from the running transition.
    EXPECT_EQ(Main()->_pCurrentScreen(), b);
    world.Run(0.9);
    EXPECT_FALSE(Has("A.exit"));
    world.Run(0.2);
    EXPECT_TRUE(Has("A.exit"));
    world.Run(0.5);
    EXPECT_TRUE(Has("A.hidden"));
    // The second stage ends at hard exits, the first stage's screen still tweens.
    EXPECT_TRUE(Has("done"));
    EXPECT_FALSE(Has("B.shown"));
    world.Run(0.5);
    EXPECT_TRUE(Has("B.shown"));
}

TEST_F(ScreenFlowTest, SharedLayersStayAndRetargetingExitsTheOnesNoLongerShared) {
    // A's exit tween keeps the OUT stage open, so the request for C arrives while A is still
    // leaving.
    ScreenBase* a = MakeScreen("A", 0, {Out()});
    ScreenBase* b = MakeScreen("B");
    ScreenBase* c = MakeScreen("C");
    ScreenBase* d = MakeScreen("D");
    ScreenBase* l = MakeScreen("L");
    a->_layers = {l};
    b->_layers = {l};
    d->_layers = {l};
    Show(a);
    EXPECT_TRUE(l->_pIsShowing());
    TakeLog();

    // L belongs to both A and B, so it stays up at first and no exit of L is logged until the
    // target changes to C.
    Show(b, "toB");
    EXPECT_EQ(Transition()._pCurrentStage(), Stage::OUT);
    Show(c, "toC");  // retargets: L is no longer shared, so it leaves in the same stage
    EXPECT_EQ(TakeLog(), (Log{"A.exit", "L.exit", "L.hidden"}));
    Tweener(a)->Finish();
    world.Tick();
    // The completion for B was replaced along with the target, so only the one for C runs.
    EXPECT_EQ(TakeLog(), (Log{"A.hidden", "C.show", "C.shown", "toC"}));
    EXPECT_EQ(Main()->_pCurrentScreen(), c);

    // Between two screens that share it, a layer never leaves.
    Show(d);
    Show(b);
    TakeLog();
    Show(d);
    EXPECT_EQ(TakeLog(), (Log{"B.exit", "B.hidden", "D.show", "D.shown"}));
}

TEST_F(ScreenFlowTest, ARequestDuringTheInStageCancelsIt) {
    ScreenBase* a = MakeScreen("A");
    ScreenBase* b = MakeScreen("B", 0, {In()});
    ScreenBase* c = MakeScreen("C");
    Show(a);
    Show(b, "toB");
    EXPECT_EQ(Transition()._pCurrentStage(), Stage::IN);
    TakeLog();
    Show(c, "toC");
    // A has already gone when B is cancelled, so only B has to leave. Its completion never runs.
    EXPECT_EQ(TakeLog(), (Log{"B.exit", "B.hidden", "C.show", "C.shown", "toC"}));
    EXPECT_EQ(Main()->_pCurrentScreen(), c);
    // The one entry is A; B never came to rest and is not recorded.
    EXPECT_EQ(Main()->_pScreenHistory().size(), 1u);
}

TEST_F(ScreenFlowTest, ACancelledInOutLeavesItsOutgoingScreenToTheNextTransition) {
    ScreenBase* a = MakeScreen("A");
    ScreenBase* b = MakeScreen("B", 0, {In()});
    ScreenBase* c = MakeScreen("C");
    b->_isShowPreviousScreenWhileTweeningIn = true;
    Show(a);
    Show(b, "toB");
    TakeLog();
    Show(c, "toC");
    // Cancelling takes B away first. A was still on display with its exit not begun, so the next
    // transition takes it as its outgoing screen before C enters.
    EXPECT_EQ(TakeLog(), (Log{"B.exit", "B.hidden", "A.exit", "A.hidden", "C.show", "C.shown", "toC"}));
    EXPECT_FALSE(a->_pIsShowing());
    EXPECT_EQ(Main()->_pCurrentScreen(), c);
}

TEST_F(ScreenFlowTest, ARequestDuringTheOutStageOfInOutTakesTheNewScreenAsOutgoing) {
    ScreenBase* a = MakeScreen("A", 0, {Out()});
    ScreenBase* b = MakeScreen("B");
    ScreenBase* c = MakeScreen("C", 0, {In()});
    b->_isShowPreviousScreenWhileTweeningIn = true;
    Show(a);
    Show(b, "toB");
    // B has no tweens, so it is fully in by now and only A's exit holds the transition open.
    EXPECT_EQ(Transition()._pCurrentStage(), Stage::OUT);
    TakeLog();
    Show(c, "toC");
    EXPECT_EQ(TakeLog(), (Log{"B.exit", "B.hidden", "C.show"}));
    EXPECT_EQ(Transition()._pCurrentStage(), Stage::IN);

    // The old stage's late end leaves the new transition alone.
    Tweener(a)->Finish();
    world.Tick();
    EXPECT_EQ(TakeLog(), (Log{"A.hidden"}));
    EXPECT_EQ(Transition()._pCurrentStage(), Stage::IN);
    EXPECT_EQ(Transition()._pScreenIn(), c);
    Tweener(c)->Finish();
    world.Tick();
    // When a tween ends the stage, the transition's completion comes before the screen's own shown
    // event, the reverse of the order without tweens.
    EXPECT_EQ(TakeLog(), (Log{"toC", "C.shown"}));
    EXPECT_EQ(Main()->_pCurrentScreen(), c);
    ASSERT_EQ(Main()->_pScreenHistory().size(), 2u);
    // A was recorded when B was requested, and B when C was, because B had already taken over from
    // A.
    EXPECT_EQ(Main()->_pScreenHistory()[1], b);
    EXPECT_EQ(logCapture.CountStartingWith("[ScreenTransition]", LogType::Error), 0);
}

TEST_F(ScreenFlowTest, ACompletionThatStartsTheNextTransitionKeepsItsCounter) {
    ScreenBase* a = MakeScreen("A");
    ScreenBase* b = MakeScreen("B", 0, {Out()});
    ScreenBase* c = MakeScreen("C");
    Show(a);
    // Showing C from inside B's completion starts a new transition while the old one is still
    // finishing. Whatever the old one does afterwards must not disturb the exits the new one is
    // counting, or C would never come in.
    facade->ShowScreen(b, false, true, [&] { Show(c, "toC"); });
    EXPECT_EQ(Transition()._pCurrentStage(), Stage::OUT);
    Tweener(b)->Finish();
    world.Tick();
    EXPECT_TRUE(Has("toC"));
    EXPECT_EQ(Main()->_pCurrentScreen(), c);
    EXPECT_EQ(logCapture.CountStartingWith("[ScreenTransition]", LogType::Error), 0);
}

TEST_F(ScreenFlowTest, AStageScreenThatRefusesItsShowDoesNotHoldTheStage) {
    ScreenBase* a = MakeScreen("A");
    ScreenBase* c = MakeScreen("C");
    ScreenBase* elsewhere = MakeScreen("Elsewhere", 0, {In()});
    c->_layers = {elsewhere};
    Show(a);
    // The popup flow claims the screen first, so it refuses to join the main flow as a layer of C.
    // The stage must not wait for it.
    ASSERT_TRUE(facade->ShowPopupOverlay(elsewhere, nullptr, nullptr));
    Show(c, "toC");
    EXPECT_TRUE(Has("toC"));
    EXPECT_EQ(Main()->_pCurrentScreen(), c);
    EXPECT_EQ(
        logCapture.CountStartingWith("ShowScreen: 'Elsewhere' already has a different screen flow set", LogType::Error),
        1);
}

TEST_F(ScreenFlowTest, HistoryAndGoingBack) {
    ScreenBase* a = MakeScreen("A");
    ScreenBase* b = MakeScreen("B");
    ScreenBase* c = MakeScreen("C");
    Show(a);
    Show(b);
    // Both flags are set, and clearing wins: B is not recorded.
    facade->ShowScreen(c, true, true, nullptr);
    EXPECT_TRUE(Main()->_pScreenHistory().empty());
    facade->ShowPreviousScreen(Note("nothing to go back to"));
    EXPECT_EQ(Main()->_pCurrentScreen(), c);
    EXPECT_TRUE(Has("nothing to go back to"));

    // Showing A records C and showing B records A; going back takes A off again, which leaves C.
    Show(a);
    Show(b);
    facade->ShowPreviousScreen(Note("back"));
    EXPECT_EQ(Main()->_pCurrentScreen(), a);
    EXPECT_EQ(Main()->_pScreenHistory().size(), 1u);  // c, pushed when a came

    // Leaving A for no screen records it, so the history is now C, then A.
    facade->ShowNoScreen(false, true, nullptr);
    EXPECT_EQ(Main()->_pCurrentScreen(), nullptr);
    EXPECT_EQ(Main()->_pScreenHistory().size(), 2u);
    TakeLog();
    facade->ShowPreviousScreen(Note("no current screen"));
    // Only the callback runs; both entries stay for the steps below.
    EXPECT_EQ(TakeLog(), (Log{"no current screen"}));

    // Destroyed screens in the history are passed over.
    Show(b);
    platform::Object::DestroyImmediate(a->GetSceneObject());
    facade->ShowPreviousScreen(nullptr);
    EXPECT_EQ(Main()->_pCurrentScreen(), c);
}

TEST_F(ScreenFlowTest, TransitionMisuseIsReportedAndChangesNothing) {
    ScreenBase* a = MakeScreen("A");
    ScreenBase* b = MakeScreen("B");
    // The transition is idle, so the calls below are all out of place: each logs one error, runs
    // no callback and leaves the stage as it was.
    ScreenTransition& t = Transition();
    t.Init(nullptr, b, Order::OUT_IN, Note("never"));
    t.Init(a, b, Order::NULL_, Note("never"));
    t.BlockSecondStage();
    t.Modify(b);
    t.Cancel();
    for (const char* text :
         {"Init: Null screenOut", "Init: Unexpected order: NULL", "BlockSecondStage: Unexpected call",
          "Can only modify transition in OUT stage!", "Can only cancel transition in IN stage!"})
        EXPECT_EQ(logCapture.Count(std::string("[ScreenTransition] ") + text, LogType::Error), 1) << text;
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(t._pCurrentStage(), Stage::NULL_);
}

}  // namespace
