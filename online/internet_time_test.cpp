/*
 * Runs the internet clock against a local HTTP server whose routes give good, failing, missing,
 * malformed or implausible dates. The fixture registers the types and the routes first; a test
 * then makes an instance, steps simulated frames through world and looks at what the instance
 * reports. Answers come from a running server, so the tests poll with TickUntil instead of relying
 * on a fixed number of frames. The captured log lines and the server's list of requests show what
 * the instance did.
 */
#include "online/internet_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "app/startup/initialisation_facade.h"
#include "online/online_types.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/net/loopback_http_server.h"
#include "platform/testing/world.h"
#include "platform/text/date_time.h"

using namespace VexloEngine;
using platform::LogType;
using platform::text::DateTime;
using platform::text::DateTimeKind;
using Server = platform::testing::LoopbackHttpServer;
using VexloEngine::testing::MakeInternetTime;
using VexloEngine::testing::TickUntil;

namespace {

// 6 January 2025 is a Monday, so the weekday fits the date. Tests compare against this second
// exactly.
constexpr const char* kDate = "Mon, 06 Jan 2025 12:00:05 GMT";

class InternetTimeTest : public ::testing::Test {
protected:
    // Types and routes are in place before an instance exists, since a fetch may start the moment
    // one is made.
    InternetTimeTest() {
        RegisterAppTypes();
        RegisterOnlineTypes();
        server.Route("/time", Server::Reply("HTTP/1.1 200 OK", {{"Date", kDate}}, ""));
        // The 500 answer carries a good date, so a failure here shows that the status counts and
        // not just the header.
        server.Route("/broken", Server::Reply("HTTP/1.1 500 Internal Server Error", {{"Date", kDate}}, ""));
        server.Route("/nodate", Server::Reply("HTTP/1.1 200 OK", {}, ""));
        // The same day under the wrong weekday: the text has the right shape, but the date
        // contradicts itself.
        server.Route("/baddate", Server::Reply("HTTP/1.1 200 OK", {{"Date", "Tue, 06 Jan 2025 12:00:05 GMT"}}, ""));
        // This date and the one of /past are well formed and have the right weekday, so only their
        // distance from the present can rule them out.
        server.Route("/farfuture", Server::Reply("HTTP/1.1 200 OK", {{"Date", "Fri, 31 Dec 9999 23:59:59 GMT"}}, ""));
        server.Route("/past", Server::Reply("HTTP/1.1 200 OK", {{"Date", "Fri, 31 Dec 1999 23:59:59 GMT"}}, ""));
    }
    // A fetching instance for the path; the first fetch starts as it is made.
    InternetTime* Make(const std::string& path, EInitializeType initType = EInitializeType::AWAKE) {
        // The callback captures path by reference, so it has to run before Make returns.
        return MakeInternetTime([&](InternetTime& t) {
            t._initType = initType;
            t._timeEndpointUrl = server.Url(path);
        });
    }
    // Matches the whole path, so requests that an earlier instance sent to another route do not
    // disturb the count.
    int Requests(const std::string& path) const {
        int count = 0;
        for (const auto& r : server.Requests()) count += r.path == path ? 1 : 0;
        return count;
    }
    // Waits for at least count, as one more request may arrive while frames are stepped. Tests
    // that need an exact number compare Requests themselves.
    bool WaitForRequests(const std::string& path, int count) {
        return TickUntil(world, [&] { return Requests(path) >= count; });
    }
    // Seconds between two device clock readings taken apart (they are real clocks).
    static double Apart(DateTime a, DateTime b) { return std::abs((a - b).TotalSeconds()); }

    // Members are built in this order and destroyed in reverse, so the world is there before the
    // log capture and the server, and outlives both.
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    Server server;
};

TEST_F(InternetTimeTest, WithoutTimeDataTheFallbackIsDeviceTimeAndTheInternetFormsFail) {
    // With MANUAL and no call to Init there is no fetch, so the lack of time data does not depend
    // on how fast the server answers.
    Make("/time", EInitializeType::MANUAL);
    EXPECT_FALSE(InternetTime::_pHasInternetTime());
    EXPECT_LT(Apart(InternetTime::_pFallbackNowLocal(), DateTime::Now()), 2.0);
    EXPECT_EQ(InternetTime::_pFallbackNowLocal().Kind(), DateTimeKind::Local);
    EXPECT_EQ(InternetTime::_pInternetNowUtc(), DateTime::MinValue());
    // Exactly one error: the strict read logs it, while the query and the fallback reads above
    // leave no such line.
    EXPECT_EQ(logs.Count("[InternetTime] GetNowUtc: No valid time data", LogType::Error), 1);
}

TEST_F(InternetTimeTest, DeviceTimeSettingNeedsNoFetch) {
    MakeInternetTime([](InternetTime& t) { t._useDeviceTime = true; });
    EXPECT_TRUE(InternetTime::_pHasInternetTime());
    EXPECT_LT(Apart(InternetTime::_pInternetNowUtc(), DateTime::UtcNow()), 2.0);
    EXPECT_LT(Apart(InternetTime::_pFallbackNowUtc(), DateTime::UtcNow()), 2.0);
    // The empty log also rules out the notice about a missing time server, which the on-demand
    // test below expects.
    EXPECT_TRUE(logs.Messages().empty());
}

TEST_F(InternetTimeTest, ServerTimeIsTakenAtTheMiddleOfTheRoundTripAndRunsOnTheMonotonicClock) {
    // The answer is held back by the gate "answer", so the test decides at which simulated moment
    // it can arrive.
    server.Route("/slow", Server::Response{{{Server::Head("HTTP/1.1 200 OK", {{"Date", kDate}}, 0), "answer"}}});
    Make("/slow");  // sent now, at t0
    ASSERT_TRUE(WaitForRequests("/slow", 1));
    world.Clock().Advance(0.4);  // handled at t0 + 0.4: the mark is t0 + 0.2
    server.OpenGate("answer");
    ASSERT_TRUE(TickUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
    world.Clock().Advance(9.8);  // t0 + 10.2
    // 12:00:05 belongs to t0 + 0.2, and ten seconds later it is 12:00:15. A mark at the sending
    // would give 12:00:15.2 and one at the arrival 12:00:14.8, so the exact comparison tells the
    // three apart.
    EXPECT_EQ(InternetTime::_pInternetNowUtc(), DateTime(2025, 1, 6, 12, 0, 15));
    EXPECT_EQ(InternetTime::_pInternetTodayUtc(), DateTime(2025, 1, 6));
    EXPECT_EQ(InternetTime::_pFallbackNowUtc(), DateTime(2025, 1, 6, 12, 0, 15));
    // The expected value is converted on the same machine, so the check holds in whatever time
    // zone it runs.
    EXPECT_EQ(InternetTime::_pFallbackNowLocal(), DateTime(2025, 1, 6, 12, 0, 15, DateTimeKind::Utc).ToLocalTime());
}

TEST_F(InternetTimeTest, TheFetchReadsTheHeadersAndNeverTheBody) {
    // A body announced at 100 MB that never comes: the time is in the headers.
    server.Route("/bodied", Server::Response{{{Server::Head("HTTP/1.1 200 OK", {{"Date", kDate}}, 100u << 20) + "abc", {}},
                                              {"rest", "never"}}});
    Make("/bodied");
    // The gate "never" stays shut, so a fetch that waited for the whole body would not end and
    // this would fail.
    ASSERT_TRUE(TickUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
    EXPECT_EQ(InternetTime::_pInternetTodayUtc(), DateTime(2025, 1, 6));
}

TEST_F(InternetTimeTest, FailedFetchWarnsAndTheNextOneComesAfterTheSyncPeriod) {
    Make("/broken");
    ASSERT_TRUE(TickUntil(world, [&] { return logs.CountStartingWith("[InternetTime] GetInternetTime: Error: ",
                                                                     LogType::Warning) == 1; }));
    EXPECT_FALSE(InternetTime::_pHasInternetTime());
    // With the default period of 60 seconds, 59 must pass without a new request; the next 1.5
    // bring the total to 60.5 and make one due.
    world.Run(59.0, 0.5);
    EXPECT_EQ(Requests("/broken"), 1);
    world.Run(1.5, 0.5);
    EXPECT_TRUE(WaitForRequests("/broken", 2));
}

TEST_F(InternetTimeTest, MissingMalformedOrImplausibleDateHeaderIsAFailedFetch) {
    for (const char* path : {"/nodate", "/baddate", "/farfuture", "/past"}) {
        // A resync of the path before may still be answered while this one runs.
        logs.Clear();
        bool completed = false;
        // Each round replaces the instance of the path before. MANUAL leaves the start to Init, so
        // completed tells when this path's fetch has ended.
        InternetTime* time = Make(path, EInitializeType::MANUAL);
        time->Init([&] { completed = true; });
        ASSERT_TRUE(TickUntil(world, [&] { return completed; })) << path;
        EXPECT_FALSE(InternetTime::_pHasInternetTime());
        // Comparing the years is enough to expose an accepted 9999 or 1999.
        EXPECT_EQ(InternetTime::_pFallbackNowUtc().Year(), DateTime::UtcNow().Year());
        EXPECT_GE(logs.CountStartingWith("[InternetTime] GetInternetTime: Error: missing or malformed date header",
                                         LogType::Warning),
                  1)
            << path;
        world.Run(61.0, 0.5);  // the countdown restarted: a resync follows
        EXPECT_TRUE(WaitForRequests(path, 2)) << path;
    }
}

TEST_F(InternetTimeTest, PeriodOfZeroStopsResyncsButAResumeAfterAPauseStillFetches) {
    InternetTime* time = MakeInternetTime([&](InternetTime& t) {
        t._initType = EInitializeType::AWAKE;
        // Without a countdown, the requests counted below can come only from the first fetch and
        // from resumes.
        t._serverTimeSyncPeriodSecs = 0.0f;
        t._timeEndpointUrl = server.Url("/time");
    });
    ASSERT_TRUE(TickUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
    world.Run(120.0, 1.0);
    EXPECT_EQ(Requests("/time"), 1);
    platform::Runtime::NotifyPause(false);  // a resume without a pause
    // Two frames give a wrongly requested fetch the chance to start before the count is read.
    world.Tick();
    world.Tick();
    EXPECT_EQ(Requests("/time"), 1);
    platform::Runtime::NotifyPause(true);
    world.Tick();
    platform::Runtime::NotifyPause(false);
    world.Tick();
    EXPECT_TRUE(WaitForRequests("/time", 2));
    world.Run(2.0);
    EXPECT_EQ(Requests("/time"), 2) << "one fetch per resume";
    EXPECT_TRUE(time->IsAlive());
}

TEST_F(InternetTimeTest, StartupStepGivesUpAfterItsTimeoutAndALateAnswerStillCounts) {
    server.Route("/never", Server::Response{{{Server::Head("HTTP/1.1 200 OK", {{"Date", kDate}}, 0), "late"}}});
    auto* facade = platform::SceneObject::Create("Startup")->AddComponent<InitialisationFacade>();
    InternetTime* time = Make("/never", EInitializeType::INIT_FACADE);
    time->_initWaitTimeout = 0.25f;
    auto* object = platform::SceneObject::Create("TimeStep", facade->GetTransform());
    // The object is inactive while the proxy is added, so that _targetScript is set before the
    // proxy starts its work.
    object->SetActive(false);
    object->AddComponent<InitialisationProxy>()->_targetScript = time;
    object->SetActive(true);
    // The wait is on the wall clock: a minute of simulated frames does not end it.
    world.Run(60.0, 0.5);
    EXPECT_FALSE(facade->_pHasFinished());
    // Real time has to pass here: 300 ms is more than the 0.25 second limit, and the tick after it
    // lets the step notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    world.Tick();
    EXPECT_TRUE(facade->_pHasFinished());
    EXPECT_EQ(logs.Count("[InternetTime] Initialization timed out after 0.25 seconds", LogType::Warning), 1);
    // Giving up ends only the wait. The fetch is still open, so its answer can supply the time
    // afterwards.
    server.OpenGate("late");
    EXPECT_TRUE(TickUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
}

TEST_F(InternetTimeTest, SecondInstanceReplacesTheFirst) {
    InternetTime* first = MakeInternetTime();
    // A Ref turns empty when its object is destroyed, so it can still be tested where a raw
    // pointer would dangle.
    platform::Ref<platform::SceneObject> firstObject = first->GetSceneObject();
    InternetTime* second = MakeInternetTime();
    EXPECT_EQ(logs.Count("[InternetTime] Replacing existing singleton", LogType::Warning), 1);
    EXPECT_EQ(InternetTime::_pEnsureInstance(), second);
    world.Tick();
    EXPECT_FALSE(firstObject);
}

TEST_F(InternetTimeTest, OnDemandInstanceWithoutATimeServerUsesTheDeviceClockAndFetchesNothing) {
    InternetTime* made = InternetTime::_pEnsureInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject()->Name(), "InternetTime (on-demand)");
    EXPECT_EQ(made->_timeEndpointUrl, "");  // the shipped content sets none
    EXPECT_TRUE(InternetTime::_pHasInternetTime());
    EXPECT_LT(Apart(InternetTime::_pInternetNowUtc(), DateTime::UtcNow()), 2.0);
    world.Run(130.0, 1.0);
    EXPECT_TRUE(server.Requests().empty());
    // After 130 seconds, more than two default periods, there is still one line in all: neither
    // reading the time nor a passing period repeats the notice.
    EXPECT_EQ(logs.Messages().size(), 1u);
    EXPECT_EQ(logs.Count("[InternetTime] No time server is set; the device's clock gives the time", LogType::Log), 1);
}

TEST_F(InternetTimeTest, ConfiguredTimeServerIsWhereAnOnDemandInstanceFetches) {
    // The order matters: an instance takes the address as it wakes, so one made earlier would not
    // have this server.
    InternetTime::SetTimeServer(server.Url("/time"));
    InternetTime* made = InternetTime::_pEnsureInstance();
    EXPECT_EQ(made->_timeEndpointUrl, server.Url("/time"));
    ASSERT_TRUE(TickUntil(world, [] { return InternetTime::_pHasInternetTime(); }));
    EXPECT_EQ(Requests("/time"), 1);
}

}  // namespace
