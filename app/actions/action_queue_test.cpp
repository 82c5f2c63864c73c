/*
 * Checks the queue by recording its events and the actions' own calls as text in one list, then
 * comparing that list in order. Asynchronous actions only note that they ran and stay active until
 * a test completes or cancels them, which lets the tests watch counts between steps. Expected
 * texts with fixed numbers, such as "started 2", rely on ids beginning at 0 in each test.
 */
#include "app/actions/action_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"

using VexloEngine::ActionQueue;
using VexloEngine::testing::LogCapture;
using EActionStart = ActionQueue::EActionStart;
using EActionRemovePolicy = ActionQueue::EActionRemovePolicy;

namespace {

class ActionQueueTest : public ::testing::Test {
protected:
    ActionQueueTest() {
        queue._pOnActionStarted().Add([this](int id) { Note("started " + Text(id)); });
        queue._pOnActionEnded().Add([this](int id) { Note("ended " + Text(id)); });
        queue._pOnAllActionsEnded().Add([this] { Note("all ended"); });
    }
    static std::string Text(int id) { return platform::text::ToString(id); }
    void Note(const std::string& event) { events.push_back(event); }
    // A synchronous action that notes its call.
    std::function<void()> Sync(const std::string& label) {
        // The label is captured by value because the action runs later, when the caller's string
        // may be gone.
        return [this, label] { Note("run " + label); };
    }
    int AddAsync(const std::string& label, EActionStart start = EActionStart::LAST, ActionQueue::GroupKey group = {}) {
        return queue.AddAction(Sync(label), nullptr, true, label, group, start);
    }

    platform::testing::World world;
    ActionQueue queue{"q"};
    std::vector<std::string> events;
    LogCapture log;
};

TEST_F(ActionQueueTest, IdsCountFromZeroAcrossQueuesAndResets) {
    ActionQueue other;
    EXPECT_EQ(other._pLogTag(), "[ActionQueue:unnamed queue] ");
    EXPECT_EQ(AddAsync("a"), 0);
    // Takes 1 from the same generator as the other queue, which is why the action added after the
    // reset gets 2.
    EXPECT_EQ(other.AddAction([] {}, nullptr, true), 1);
    queue.Reset();
    EXPECT_EQ(AddAsync("b"), 2);
    EXPECT_EQ(queue.AddAction(nullptr), -1);
    // Only "b" is held: the reset dropped "a", and the call without an action added nothing.
    EXPECT_EQ(queue._pTotalCount(), 1);
}

TEST_F(ActionQueueTest, SynchronousLastActionEndsAndTheQueueEmptiesItself) {
    const int id = queue.AddAction(Sync("a"));
    EXPECT_TRUE(queue._pIsNextAction());
    queue.DoActions(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"started " + Text(id), "run a", "ended " + Text(id), "all ended"}));
    // The default policy resets the queue once the last action has ended, so the ended node is
    // gone too.
    EXPECT_EQ(queue._pTotalCount(), 0);
    EXPECT_TRUE(queue._pIsAllActionsEnded());
}

TEST_F(ActionQueueTest, NextActionsStartAheadOfWaitingOnesLatestFirst) {
    // Nothing has started, so the mark stays at 0 and each NEXT goes to the front: 0, then 1 0,
    // then 2 1 0.
    AddAsync("last");
    AddAsync("next1", EActionStart::NEXT);
    AddAsync("next2", EActionStart::NEXT);
    queue.DoActions(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"started 2", "run next2", "started 1", "run next1", "started 0",
                                                 "run last"}));
    EXPECT_EQ(queue._pActiveCount(), 3);
}

TEST_F(ActionQueueTest, NowStartsInsideAddActionAfterTheIdIsKnown) {
    AddAsync("first");
    queue.DoActions(nullptr);
    // Drops the start of "first", so that the list shows only what AddAction itself causes.
    events.clear();
    queue.AddAction(Sync("now"), [this](int id) { Note("added " + Text(id)); }, true, "now", {}, EActionStart::NOW);
    EXPECT_EQ(events, (std::vector<std::string>{"added 1", "started 1", "run now"}));
    EXPECT_EQ(queue._pActiveCount(), 2);
}

TEST_F(ActionQueueTest, AsynchronousActionsEndOnCompletionOrCancel) {
    const int a = AddAsync("a");
    const int b = AddAsync("b");
    queue.DoActions(nullptr);
    events.clear();
    // "b" is still active, so this end is not followed by "all ended".
    queue.CancelAction(a);
    queue.OnActionComplete(a);  // the owner may still report a cancelled request
    EXPECT_EQ(events, (std::vector<std::string>{"ended " + Text(a)}));
    EXPECT_TRUE(log.Messages().empty());
    queue.OnActionComplete(b);
    EXPECT_EQ(events, (std::vector<std::string>{"ended " + Text(a), "ended " + Text(b), "all ended"}));
    EXPECT_EQ(queue._pTotalCount(), 0);
}

TEST_F(ActionQueueTest, CancellingTheLastWaitingActionEndsTheQueue) {
    const int a = AddAsync("a");
    const int b = AddAsync("b");
    // The mark still points at the waiting "a", so the cancelled node behind it stays and the
    // total remains 2.
    queue.CancelAction(b);
    EXPECT_EQ(events, (std::vector<std::string>{"ended " + Text(b)}));
    EXPECT_EQ(queue._pTotalCount(), 2);
    EXPECT_FALSE(queue._pIsAllActionsEnded());
    events.clear();
    // Now the mark passes both cancelled nodes and reaches the end with nothing active, so the
    // queue announces its end and resets without a DoActions call.
    queue.CancelAction(a);
    EXPECT_EQ(events, (std::vector<std::string>{"ended " + Text(a), "all ended"}));
    EXPECT_EQ(queue._pTotalCount(), 0);
    EXPECT_TRUE(queue._pIsAllActionsEnded());
    events.clear();
    queue.DoActions(nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(ActionQueueTest, CompletionOfUnknownOrUnstartedActionsIsReported) {
    const int a = AddAsync("a");
    // Still waiting, so it is known but not in a state that can complete: an error. The unknown 99
    // is only a warning.
    queue.OnActionComplete(a);
    queue.OnActionComplete(99);
    EXPECT_EQ(log.Count("[ActionQueue:q] Unexpected action state: WAITING", platform::LogType::Error), 1);
    EXPECT_EQ(log.Count("[ActionQueue:q] Failed to find action 99", platform::LogType::Warning), 1);
    queue.CancelAction(99);
    // Neither the two reports nor the cancellation changed a state, so no event was raised.
    EXPECT_TRUE(events.empty());
}

TEST_F(ActionQueueTest, RemovePolicies) {
    // ON_ONE_ENDED: ended nodes leave at once and the start mark follows.
    queue.SetActionRemovePolicy(EActionRemovePolicy::ON_ONE_ENDED);
    const int a = AddAsync("a", EActionStart::LAST, "group");
    AddAsync("b", EActionStart::LAST, "group");
    AddAsync("c");
    // The limit of 1 starts only "a" and leaves "b" and "c" waiting.
    queue.DoActions(1);
    // "a" leaves from before the mark, which steps back from 1 to 0 and so still points at "b".
    queue.OnActionComplete(a);
    EXPECT_EQ(queue._pTotalCount(), 2);
    EXPECT_FALSE(queue.IsAllActionsEnded("group"));
    // A std::string key finds the group made with a literal, as both are held as text. Cancelling
    // "b" first moves the mark past it, and its removal moves the mark back, so "c" is next.
    queue.CancelActions(std::string("group"));
    EXPECT_TRUE(queue.IsAllActionsEnded("group"));
    EXPECT_EQ(queue._pTotalCount(), 1);
    events.clear();
    queue.DoActions(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"started 2", "run c"}));

    // UNMANAGED: nothing leaves until the owner resets.
    ActionQueue kept("kept");
    kept.SetActionRemovePolicy(EActionRemovePolicy::UNMANAGED);
    kept.AddAction([] {});
    kept.DoActions(nullptr);
    // The action has ended, but its node is still counted.
    EXPECT_EQ(kept._pTotalCount(), 1);
    EXPECT_TRUE(kept._pIsAllActionsEnded());
    kept.Reset();
    EXPECT_EQ(kept._pTotalCount(), 0);
}

TEST_F(ActionQueueTest, GroupsCompareTextsByContentAndObjectsByIdentity) {
    // Equal values on purpose: only the addresses can tell the two groups apart.
    int owner1 = 0, owner2 = 0;
    AddAsync("a", EActionStart::LAST, &owner1);
    AddAsync("b", EActionStart::LAST, &owner2);
    AddAsync("c", EActionStart::LAST, std::string("net"));
    // A group without any recorded action counts as ended.
    EXPECT_TRUE(queue.IsAllActionsEnded("never used"));
    queue.CancelActions(&owner1);
    EXPECT_TRUE(queue.IsAllActionsEnded(&owner1));
    EXPECT_FALSE(queue.IsAllActionsEnded(&owner2));
    queue.CancelActions("net");
    EXPECT_TRUE(queue.IsAllActionsEnded(std::string("net")));
    // "b" is still waiting, so the queue as a whole has not ended.
    EXPECT_FALSE(queue.IsAllActionsEnded());
}

TEST_F(ActionQueueTest, DoActionsWithACountOrATimeBudget) {
    AddAsync("a");
    queue.DoActions(nullptr);
    for (const char* label : {"b", "c", "d"}) AddAsync(label);
    queue.DoActions(2);  // 1 active already: one more
    EXPECT_EQ(queue._pActiveCount(), 2);
    // With 2 active, 2 < 0 fails at the first question.
    queue.DoActions(0);
    EXPECT_EQ(queue._pActiveCount(), 2);

    float now = 10.0f;
    // Each reading moves the time on by one second, so the result depends on how often the clock
    // is asked.
    auto clock = [&now] { return now += 1.0f; };
    // The call begins at 11 and the first question reads 12: 1 < 0 is false, so nothing starts.
    queue.DoActions(0.0f, clock);
    EXPECT_EQ(queue._pActiveCount(), 2);
    // Begins at 13. The question at 14 allows a start since 1 < 1.5, and the one at 15 refuses
    // since 2 is too much.
    queue.DoActions(1.5f, clock);  // each question reads one more second: one start
    EXPECT_EQ(queue._pActiveCount(), 3);
}

// A reset made while a synchronous action runs leaves the fresh queue alone when it returns.
TEST_F(ActionQueueTest, ResetInsideARunningActionDoesNotTouchTheFreshQueue) {
    int fresh = -1;
    queue.AddAction([&] {
        queue.Reset();
        fresh = AddAsync("fresh");
    });
    // The limit matters: the count reaches 1 with the outer action, so the loop stops before it
    // would start "fresh" in the same call.
    queue.DoActions(1);
    // Would be -1 if the returning action were still taken off the new queue's count.
    EXPECT_EQ(queue._pActiveCount(), 0);
    EXPECT_EQ(queue._pTotalCount(), 1);
    // The action was dropped by the reset, so its return raises no "ended".
    EXPECT_EQ(events, (std::vector<std::string>{"started 0"}));
    queue.DoActions(nullptr);
    queue.OnActionComplete(fresh);
    EXPECT_EQ(events.back(), "all ended");
    EXPECT_EQ(queue._pTotalCount(), 0);

    // Through a listener: the running action completes another one whose end resets the queue.
    events.clear();
    const int other = AddAsync("other");
    queue.DoActions(nullptr);
    queue._pOnActionEnded().Add([&](int id) {
        if (id == other) queue.Reset();
    });
    // Runs inside AddAction: completing "other" makes the listener reset the queue, so neither
    // "all ended" nor an end of "sync" follows. The count goes from 2 to 1 and then to 0 by the
    // reset, and stays there.
    queue.AddAction([&] { queue.OnActionComplete(other); }, nullptr, false, "sync", {}, EActionStart::NOW);
    EXPECT_EQ(queue._pActiveCount(), 0);
    EXPECT_EQ(queue._pTotalCount(), 0);
    EXPECT_EQ(events.back(), "ended " + Text(other));
}

}  // namespace
