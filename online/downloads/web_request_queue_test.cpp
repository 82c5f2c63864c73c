/*
 * Checks the queue's order, limits, pausing and cancelling with fake requests, and then the
 * singleton that wraps it. Each FakeRequest writes its name to the shared log when sent and ends
 * when End is called, so a test plays both the frame loop, through Update, and the server. The
 * expected ids count from 0 because each test builds its own World.
 */
#include "online/downloads/web_request_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "online/downloads/download_request.h"
#include "online/downloads/global_download_queue.h"
#include "online/online_types.h"
#include "platform/testing/world.h"

using namespace VexloEngine;

namespace {

// A request that ends when the test says so.
class FakeRequest : public IWebRequest {
public:
    explicit FakeRequest(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
    void Send() override {
        ++sends;
        // Logged before a possible End, so the log keeps the order of sending even when the
        // request finishes inside this call.
        _log.push_back(_name);
        if (endInSend) End();
    }
    platform::Subscription AddOnResult(std::function<void()> handler) override { return _onResult.Add(handler); }
    void RemoveOnResult(platform::Subscription token) override { _onResult.Remove(token); }
    std::string ToString() const override { return _name; }
    void End() { _onResult.Raise(); }

    int sends = 0;
    bool endInSend = false;

private:
    std::vector<std::string>& _log;
    std::string _name;
    platform::Event<> _onResult;
};

class WebRequestQueueTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeRequest> Make(const std::string& name) { return std::make_shared<FakeRequest>(sent, name); }

    // Declared before the queue, so the world is set up when the queue is built and is still there
    // when the queue is destroyed.
    platform::testing::World world;
    WebRequestQueue queue{"TestQueue"};
    std::vector<std::string> sent;
};

TEST_F(WebRequestQueueTest, StartsOneAtATimeInOrderAndReportsEachEnd) {
    auto a = Make("a"), b = Make("b"), c = Make("c");
    std::vector<int> started, ended;
    int allEnded = 0;
    queue._pOnRequestSent().Add([&](int id) { started.push_back(id); });
    queue._pOnResponseReceived().Add([&](int id) { ended.push_back(id); });
    queue._pOnAllResponsesReceived().Add([&] { ++allEnded; });
    const int first = queue.SendRequest(a);
    queue.SendRequest(b);
    queue.SendRequest(c);
    EXPECT_EQ(first, 0);  // a fresh program hands out 0 first
    queue.Update();
    // The second call shows the limit of one at work: "a" is still running, so "b" must go on
    // waiting.
    queue.Update();
    EXPECT_EQ(sent, (std::vector<std::string>{"a"}));
    a->End();
    queue.Update();
    b->End();
    queue.Update();
    c->End();
    EXPECT_EQ(sent, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ended, (std::vector<int>{0, 1, 2}));
    // The queue runs dry just once, when "c" ends; after "a" and "b" there were still requests
    // waiting.
    EXPECT_EQ(allEnded, 1);
    // Ids keep rising after the queue ran dry.
    EXPECT_EQ(queue.SendRequest(Make("d")), 3);
}

TEST_F(WebRequestQueueTest, NowStartsAtOnceNextGoesBeforeTheWaitingOnes) {
    auto running = Make("running"), waiting = Make("waiting"), next = Make("next"), now = Make("now");
    queue.SendRequest(running);
    queue.Update();
    queue.SendRequest(waiting);
    // This object stands for the party that pauses; the withdrawal below must name the same one to
    // lift the pause.
    const auto pauser = std::make_shared<int>(1);
    queue.PauseRequests(true, BooleanStateRequests::Source(pauser));
    queue.SendRequestNext(next);
    queue.SendRequestNow(now);  // paused and at the limit, yet sent during the call
    EXPECT_EQ(sent, (std::vector<std::string>{"running", "now"}));
    queue.PauseRequests(false, BooleanStateRequests::Source(pauser));
    // Both running requests end before the next Update, which leaves no active request and so room
    // for one under the limit of one. "next" then goes ahead of "waiting", although it was added
    // later.
    running->End();
    now->End();
    queue.Update();
    next->End();
    queue.Update();
    EXPECT_EQ(sent, (std::vector<std::string>{"running", "now", "next", "waiting"}));
}

TEST_F(WebRequestQueueTest, LimitsZeroAndNegative) {
    for (int i = 0; i < 3; ++i) queue.SendRequest(Make("r"));
    queue.SetMaxConcurrentDownloads(0);
    queue.Update();
    EXPECT_TRUE(sent.empty());
    // Without a limit, a single Update sends the three requests that the limit of 0 held back.
    queue.SetMaxConcurrentDownloads(-1);
    queue.Update();
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(WebRequestQueueTest, ARequestEndingInsideSendFreesItsPlaceInTheSameFrame) {
    auto a = Make("a"), b = Make("b");
    // "a" ends during its own Send, so the active count is back to 0 when the queue asks whether
    // "b" may start, and one Update sends both.
    a->endInSend = true;
    queue.SendRequest(a);
    queue.SendRequest(b);
    queue.Update();
    EXPECT_EQ(sent, (std::vector<std::string>{"a", "b"}));
}

TEST_F(WebRequestQueueTest, CancellingAndClearing) {
    auto a = Make("a"), b = Make("b");
    std::vector<int> ended;
    queue._pOnResponseReceived().Add([&](int id) { ended.push_back(id); });
    const int idA = queue.SendRequest(a, "group");
    queue.SendRequest(b, "group");
    // A group without entries counts as finished, so a caller need not check whether it was ever
    // used.
    EXPECT_TRUE(queue.IsAllResponsesReceived("never used"));
    EXPECT_FALSE(queue.IsAllResponsesReceived("group"));
    queue.CancelRequest(idA);
    // Cancelling a waiting request raises its end event at once, though it was never sent.
    EXPECT_EQ(ended, (std::vector<int>{idA}));
    queue.CancelRequests("group");
    EXPECT_TRUE(queue.IsAllResponsesReceived("group"));
    queue.Update();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(queue.IsAllResponsesReceived());

    // Clearing without a group drops everything silently; a late result is only a warning.
    auto c = Make("c");
    queue.SendRequest(c);
    queue.Update();
    // Emptied so that the checks below would catch an end event raised by the clearing or by the
    // late result.
    ended.clear();
    queue.CancelRequests({});
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(queue.IsAllResponsesReceived());
    // The queue object still exists, so the handler does reach it, but with an id the queue has
    // forgotten; no end event follows.
    c->End();
    EXPECT_TRUE(ended.empty());
}

TEST_F(WebRequestQueueTest, StaysPausedUntilEveryPartyWithdraws) {
    const auto first = std::make_shared<int>(1), second = std::make_shared<int>(2);
    queue.PauseRequests(true, BooleanStateRequests::Source(first));
    queue.PauseRequests(true, BooleanStateRequests::Source(second));
    queue.SendRequest(Make("a"));
    // One of two pause requests is withdrawn, so the Update below must still send nothing.
    queue.PauseRequests(false, BooleanStateRequests::Source(first));
    queue.Update();
    EXPECT_TRUE(sent.empty());
    queue.PauseRequests(false, BooleanStateRequests::Source(second));
    queue.Update();
    EXPECT_EQ(sent.size(), 1u);
}

TEST(GlobalDownloadQueueTest, MadeOnFirstUseAndKeepsTheFirstOfTwo) {
    platform::testing::World world;
    RegisterOnlineTypes();
    GlobalDownloadQueue* queue = GlobalDownloadQueue::_pInstance();
    ASSERT_NE(queue, nullptr);
    ASSERT_NE(queue->_pDownloadQueue(), nullptr);
    EXPECT_TRUE(queue->IsAllDownloadsEnded("never used"));
    // Adding a second component sets off the conflict handling, in which the existing instance
    // destroys the newcomer's scene object.
    auto* second = platform::SceneObject::Create("Second")->AddComponent<GlobalDownloadQueue>();
    (void)second;
    // The objects are counted after a tick, by which time the destroyed newcomer is gone.
    world.Tick();
    EXPECT_EQ(GlobalDownloadQueue::_pInstance(), queue);
    EXPECT_EQ(platform::Runtime::FindObjectsOfType<GlobalDownloadQueue>().size(), 1u);
}

}  // namespace
