/*
 * Tests the internal backend end to end: real posts go to an HTTP server on this machine and are
 * unscrambled again to see what arrived. Simulated frames drive the backend while short real
 * pauses give the network time, which RunUntil combines. The restart tests open several save
 * worlds on one folder, one after the other, and must save before a world closes. Whether a world
 * has been ticked before an event is raised matters, because the first tick loads the store.
 */
#include "online/analytics/internal_analytics_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app_test_support.h"
#include "online/identity/user_tracking_facade.h"
#include "online/online_types.h"
#include "platform/core/scene_object.h"
#include "platform/net/loopback_http_server.h"
#include "platform/text/url.h"
#include "save/save_test_support.h"

namespace {

using namespace VexloEngine::Analytics;
using platform::testing::LoopbackHttpServer;
using VexloEngine::FormDataEncryption;
using VexloEngine::FormDataEntry;
using VexloEngine::UserTrackingFacade;

// Runs frames of `step` simulated seconds (with a real pause for the network) until done.
bool RunUntil(platform::testing::World& world, const std::function<bool()>& done, double step = 0.1) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!done()) {
        // The limit is in real time, so a post that never arrives fails the test after 8 s instead
        // of hanging it.
        if (std::chrono::steady_clock::now() > limit) return false;
        // A frame simulates 0.1 s but pauses about 1 ms, so a retry delay of 1 s is over after
        // about ten frames.
        world.Tick(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The fields of one post, unscrambled.
std::vector<FormDataEntry> Unscramble(const LoopbackHttpServer::Request& request) {
    EXPECT_TRUE(request.body.starts_with("x=")) << request.body;
    // The two characters cut off are "x="; the rest is the URL-escaped value that the unscrambling
    // expects in plain form under the same key "x".
    std::vector<FormDataEntry> fields{{"x", platform::text::UnEscapeURL(request.body.substr(2)), false}};
    FormDataEncryption::DecryptImmediate(fields, std::nullopt, std::string("x"));
    return fields;
}

std::string EventOf(const LoopbackHttpServer::Request& request) {
    for (const FormDataEntry& field : Unscramble(request))
        if (field.key == "eventID") return field.value.value_or("");
    return "";
}

AnalyticsSystem_Internal* MakeBackend(const std::string& endpoint) {
    // Has to come before the first event, because building a post already scrambles it.
    VexloEngine::RegisterOnlineTypes();  // the scrambler's settings asset
    auto* backend = platform::SceneObject::Create("Internal")->AddComponent<AnalyticsSystem_Internal>();
    backend->_endpoint = endpoint;
    return backend;
}

constexpr const char* ACTIONS_PATH = "/api/actions.php";

// A backend posting to the server, which answers every post with the status line and body.
AnalyticsSystem_Internal* MakeServedBackend(LoopbackHttpServer& server, const std::string& status,
                                            const std::string& body) {
    server.Route(ACTIONS_PATH, LoopbackHttpServer::Reply(status, {}, body));
    return MakeBackend(server.Url(ACTIONS_PATH));
}

TEST(InternalAnalytics, APostCarriesTheEightFieldsScrambledIntoOne) {
    VexloEngine::testing::SaveWorld world;
    world.Tick();
    LoopbackHttpServer server;
    AnalyticsSystem_Internal* backend = MakeServedBackend(server, "HTTP/1.1 200 OK", "ok");
    AnalyticsEventData data;
    data.Set("Area", std::string("TICKET_WINDOW"));
    data.Set("Index", int64_t{0});
    data.Set("Level", int64_t{1});
    backend->CustomEvent("Upgrade", data);
    backend->CustomEvent("FTUE_1", {});
    // The sent count rises only in the success callback, so this waits for both answers and not
    // just for two requests.
    ASSERT_TRUE(RunUntil(world, [&] { return backend->_pPostsSent() == 2; }));
    const std::vector<LoopbackHttpServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::vector<FormDataEntry> fields = Unscramble(requests[0]);
    std::vector<std::string> keys;
    for (const FormDataEntry& field : fields) keys.push_back(field.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"command", "projectID", "platform", "profile", "deviceID", "userID",
                                              "eventID", "params"}));
    EXPECT_EQ(fields[2].value, "ANDROID");
    // The pairs keep the order in which they were set, and integers are written without quotes.
    EXPECT_EQ(fields[7].value, R"({"Area":"TICKET_WINDOW","Index":0,"Level":1})");
    EXPECT_EQ(EventOf(requests[1]), "FTUE_1");
    EXPECT_EQ(Unscramble(requests[1])[7].value, "{}");
}

std::vector<std::string> EventsAt(const LoopbackHttpServer& server) {
    std::vector<std::string> events;
    for (const auto& request : server.Requests()) events.push_back(EventOf(request));
    return events;
}

std::string DeadUrl() {
    LoopbackHttpServer gone;  // a port nothing listens on any more
    return gone.Url(ACTIONS_PATH);
}

TEST(InternalAnalytics, PostsWaitWhileTheServerIsDownAndGoOutOnceInOrderAtTheNextStart) {
    VexloEngine::testing::RestartFolder folder;
    const std::string deadUrl = DeadUrl();
    {
        VexloEngine::testing::SaveWorld world(folder.Path());
        world.Tick();
        AnalyticsSystem_Internal* backend = MakeBackend(deadUrl);
        backend->CustomEvent("first", {});
        backend->CustomEvent("second", {});
        // The first post fails and is tried again after growing delays. The second stays behind it
        // untouched, so both are still waiting after 3 s.
        world.Run(3.0, 0.1);
        EXPECT_EQ(backend->_pPostsWaiting(), 2);
        VexloEngine::SaveDataFacade::Save();
    }
    {
        // Raised before the store has loaded: kept, after the stored ones.
        VexloEngine::testing::SaveWorld world(folder.Path());
        AnalyticsSystem_Internal* backend = MakeBackend(deadUrl);
        backend->CustomEvent("early", {});
        world.Run(3.0, 0.1);
        // Two posts from the first run plus "early" make three; loading the store must not replace
        // what was added before it.
        EXPECT_EQ(backend->_pPostsWaiting(), 3);
        VexloEngine::SaveDataFacade::Save();
    }
    // No new event is needed for them to go.
    VexloEngine::testing::SaveWorld world(folder.Path());
    world.Tick();
    LoopbackHttpServer server;
    // A stored post holds only its content, not its address, so posts meant for the dead port now
    // go to this server.
    AnalyticsSystem_Internal* backend = MakeServedBackend(server, "HTTP/1.1 200 OK", "ok");
    ASSERT_TRUE(RunUntil(world, [&] { return backend->_pPostsWaiting() == 0; }));
    EXPECT_EQ(EventsAt(server), (std::vector<std::string>{"first", "second", "early"}));
    // The count belongs to this component alone, so it shows that the three stored posts were all
    // sent in this run.
    EXPECT_EQ(backend->_pPostsSent(), 3);
}

TEST(InternalAnalytics, AnAnsweredPostLeavesTheListItselfWhateverTheLoadPutBeforeIt) {
    VexloEngine::testing::RestartFolder folder;
    {
        VexloEngine::testing::SaveWorld world(folder.Path());
        world.Tick();
        MakeBackend(DeadUrl())->CustomEvent("stored", {});
        world.Run(1.0, 0.1);
        VexloEngine::SaveDataFacade::Save();
    }
    // There is no tick here on purpose: the store is still unloaded when "late" is raised.
    VexloEngine::testing::SaveWorld world(folder.Path());
    LoopbackHttpServer server;
    // The answer is held back until the gate opens, which keeps the post out while the store
    // loads.
    server.Route(ACTIONS_PATH, {{{LoopbackHttpServer::Head("HTTP/1.1 200 OK", {}, 2) + "ok", "answer"}}});
    AnalyticsSystem_Internal* backend = MakeBackend(server.Url(ACTIONS_PATH));
    backend->CustomEvent("late", {});  // out before the store loads, answered after
    // Loading puts "stored" in front of "late", so the post that is out is no longer at index 0.
    world.Tick();
    ASSERT_TRUE(RunUntil(world, [&] { return server.Requests().size() == 1; }));
    server.OpenGate("answer");
    ASSERT_TRUE(RunUntil(world, [&] { return backend->_pPostsWaiting() == 0; }));
    // Had the answer removed index 0, "stored" would have been lost and "late" sent twice.
    EXPECT_EQ(EventsAt(server), (std::vector<std::string>{"late", "stored"}));
}

TEST(InternalAnalytics, AnAnswerIsNeverFollowedByTheSamePostAndADenialSendsNothing) {
    VexloEngine::testing::SaveWorld world;
    world.Tick();
    LoopbackHttpServer server;
    // An error status proves that the server was reached, so the post counts as possibly received
    // and leaves the list although the request failed.
    AnalyticsSystem_Internal* backend = MakeServedBackend(server, "HTTP/1.1 500 Internal Server Error", "");
    backend->CustomEvent("once", {});
    ASSERT_TRUE(RunUntil(world, [&] { return backend->_pPostsWaiting() == 0; }));
    // Three simulated seconds are longer than the first retry delay of 1 s, so a wrong second
    // attempt would show up in the request count.
    world.Run(3.0, 0.1);
    EXPECT_EQ(server.Requests().size(), 1u);

    UserTrackingFacade::SetUserConsentDenied();
    backend->CustomEvent("denied", {});
    world.Run(1.0, 0.1);
    EXPECT_EQ(server.Requests().size(), 1u);
    // The denied event was not even queued, so giving consent later cannot send it.
    EXPECT_EQ(backend->_pPostsWaiting(), 0);

    // Plain http only to this machine, judged on the host a request would go to.
    for (const char* endpoint : {"http://127.0.0.1@192.0.2.1:18100/x", "http://localhost:1@192.0.2.1/x",
                                 "http://192.0.2.1/api/actions.php", "ftp://127.0.0.1/x"}) {
        SCOPED_TRACE(endpoint);
        AnalyticsSystem_Internal* outside = MakeBackend(endpoint);
        // The denial from above is still in force. Without this call the empty list would only
        // show the denial, not the refused endpoint.
        UserTrackingFacade::SetUserConsentGiven();
        outside->CustomEvent("a", {});
        EXPECT_EQ(outside->_pPostsWaiting(), 0);
    }

    AnalyticsSystem_Internal* unset = MakeBackend("");
    VexloEngine::testing::LogCapture logs;
    UserTrackingFacade::SetUserConsentGiven();
    unset->CustomEvent("a", {});
    // The second event meets the same missing endpoint but must not log again, so the count below
    // stays at one.
    unset->CustomEvent("b", {});
    EXPECT_EQ(logs.Count("[AnalyticsSystem_Internal] No analytics endpoint is set; nothing is posted",
                         platform::LogType::Log),
              1);
}

}  // namespace
