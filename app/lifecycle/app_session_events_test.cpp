/*
 * Drives the session tracker through simulated opens, closes and absences, and checks the events
 * it raises and the lengths it stores. Subscribing makes the tracker, frames of the simulated
 * world let it handle opens, and pause notifications with a clock advance stand for time away.
 * Handlers write into shared lists, so the order of events can be compared as a whole. The last
 * two tests build their own world to look at how the single tracker is made.
 */
#include "app/lifecycle/app_session_events.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "app/lifecycle/app_open_close_events.h"
#include "online/online_types.h"
#include "platform/core/runtime.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::Prefs;
using platform::Runtime;

namespace {

class SessionTest : public ::testing::Test {
protected:
    // The comma expression registers the types before the clock is built; world is declared ahead
    // of clock, so it already exists when passed here. A fatal assertion cannot be used in a
    // constructor, so the tests of this fixture check clock.ready themselves.
    SessionTest() : clock((RegisterAppTypes(), RegisterOnlineTypes(), world)) {}

    void Subscribe() {
        AppSessionEvents::_pOnBeginSession().Add([this] { events.push_back("begin"); });
        AppSessionEvents::_pOnEndSession().Add([this] {
            // The length is read inside the handler because the new session sets it back to zero
            // right after the end event.
            events.push_back("end");
            endLengths.push_back(AppSessionEvents::_pEndSessionLength());
        });
        AppSessionEvents::_pOnResumeSession().Add([this] { events.push_back("resume"); });
    }
    // Closes, stays away for the given seconds of the application's clock, and comes back.
    void AwayFor(double seconds) {
        Runtime::NotifyPause(true);
        world.Tick();
        world.Clock().Advance(seconds);
        Runtime::NotifyPause(false);
        // A frame of zero length handles the return without adding open time to the lengths the
        // tests compare.
        world.Tick(0.0);
    }

    platform::testing::World world;
    VexloEngine::testing::ServerClock clock;
    std::vector<std::string> events;
    std::vector<float> endLengths;
};

TEST_F(SessionTest, FirstOpenOnANewDeviceBeginsASession) {
    ASSERT_TRUE(clock.ready);
    Subscribe();
    world.Tick();
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
    EXPECT_EQ(Prefs::GetInt("SSFC_INS"), 1);
    EXPECT_EQ(Prefs::GetFloat("SSFC_PSLN"), 0.0f);
    EXPECT_TRUE(AppSessionEvents::_pHasAlreadyBegunNewSession());
    EXPECT_FALSE(AppSessionEvents::_pHasAlreadyResumedOldSession());
}

// The two absences sit on either side of the default limit of 600 seconds: 599 resumes, 601 ends
// the session. The ending session lasts 10 + 5 = 15 seconds, with the time away left out, and
// those 15 move from the current length to the total.
TEST_F(SessionTest, ShortAbsenceResumesAndALongOneEndsAndBeginsANewSession) {
    ASSERT_TRUE(clock.ready);
    Subscribe();
    world.Tick();
    world.Run(10.0, 0.5);
    AwayFor(599.0);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "resume"}));
    EXPECT_EQ(Prefs::GetInt("SSFC_INS"), 0);
    EXPECT_TRUE(AppSessionEvents::_pHasAlreadyResumedOldSession());

    world.Run(5.0, 0.5);
    AwayFor(601.0);
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "resume", "end", "begin"}));
    ASSERT_EQ(endLengths.size(), 1u);
    EXPECT_FLOAT_EQ(endLengths[0], 15.0f) << "the ending session's length while its end event runs";
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SSFC_PSLN"), 15.0f);
    EXPECT_EQ(Prefs::GetFloat("SSFC_CSLN"), 0.0f);
}

TEST_F(SessionTest, AStoredSessionTotalThatIsNotFiniteStartsAgainFromZero) {
    ASSERT_TRUE(clock.ready);
    // Stored before subscribing, since subscribing makes the tracker. The infinite total counts as
    // zero, so 10 seconds of open time give 10.
    Prefs::SetFloat("SSFC_PSLN", std::numeric_limits<float>::infinity());
    VexloEngine::testing::LogCapture logs;
    Subscribe();
    world.Tick();
    world.Run(10.0, 0.5);
    EXPECT_FLOAT_EQ(AppSessionEvents::_pAllSessionsLength(), 10.0f);
    EXPECT_EQ(logs.CountStartingWith("[PrefsUtils] GetStoredTotal: the total stored under 'SSFC_PSLN'",
                                     platform::LogType::Warning),
              1);
}

// Each close banks the time open since the open before it, not the whole open time of the
// device, so the stored length is the session's own.
TEST_F(SessionTest, EachCloseBanksOnlyTheTimeSinceItsOpen) {
    ASSERT_TRUE(clock.ready);
    Subscribe();
    world.Tick();
    world.Run(10.0, 0.5);
    AwayFor(5.0);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SSFC_CSLN"), 10.0f);
    world.Run(20.0, 0.5);
    // 10 seconds banked at the first close plus 20 open since the return.
    EXPECT_FLOAT_EQ(AppSessionEvents::_pSessionLength(), 30.0f);
    Runtime::NotifyPause(true);
    world.Tick();
    // Banking the whole open time again would give 10 + 30 = 40 here.
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SSFC_CSLN"), 30.0f);
    EXPECT_FLOAT_EQ(AppSessionEvents::_pAllSessionsLength(), 30.0f);
}

// The open is over before the tracker exists, so it cannot hear the event and has to catch up on
// its first frame. The second frame shows that it does so once.
TEST_F(SessionTest, TrackerMadeAfterTheOpenHandlesItOnceOnItsFirstFrame) {
    ASSERT_TRUE(clock.ready);
    AppOpenCloseEvents::EnsureInstance();
    world.Tick();
    ASSERT_TRUE(AppOpenCloseEvents::_pHasHandledAppOpen());
    Subscribe();
    world.Tick();
    world.Tick();
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
}

// Here the tracker can both hear the open and find it on its first frame; a single "begin" shows
// that one route rules out the other.
TEST_F(SessionTest, TrackerMadeBeforeTheDetectorsFirstFrameHandlesTheOpenOnce) {
    ASSERT_TRUE(clock.ready);
    AppOpenCloseEvents::EnsureInstance();  // the detector comes first and opens in the next frame
    Subscribe();
    world.Tick();
    world.Tick();
    EXPECT_EQ(events, (std::vector<std::string>{"begin"}));
}

TEST(SessionTracker, SecondTrackerLogsAndRemovesItself) {
    platform::testing::World world;
    RegisterAppTypes();
    VexloEngine::testing::MakeInternetTime();
    VexloEngine::testing::LogCapture logs;
    AppSessionEvents::EnsureInstance();
    ASSERT_NE(AppSessionEvents::_pInstance(), nullptr);
    EXPECT_EQ(AppSessionEvents::_pInstance()->GetSceneObject()->Name(), "AppSessionEvents");
    platform::SceneObject::Create("Other")->AddComponent<AppSessionEvents>();
    EXPECT_EQ(logs.Count("[AppSessionEvents] Singleton instance already exists", platform::LogType::Error), 1);
    // With a tracker in place this call makes nothing and logs nothing, so the error from the
    // second tracker stays the only message.
    AppSessionEvents::EnsureInstance();
    EXPECT_EQ(logs.Messages().size(), 1u);
}

// The template's object is inactive and has another name, so the checks show that the made object
// is renamed and switched on while the template's limit of 30 replaces the default 600.
TEST(SessionTracker, TrackerComesFromItsTemplateWithItsSettings) {
    platform::testing::World world;
    RegisterAppTypes();
    VexloEngine::testing::MakeInternetTime();
    VexloEngine::testing::ContentFolder content;
    content.Write("templates/AppSessionEvents.json",
                  R"({"objects": [{"name": "Tracker", "active": false, "components": [
                      {"type": "VexloEngine.AppSessionEvents", "fields": {"_appClosedLengthMaxSecs": 30}}]}]})");
    AppSessionEvents::EnsureInstance();
    AppSessionEvents* tracker = AppSessionEvents::_pInstance();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->_appClosedLengthMaxSecs, 30.0f);
    EXPECT_EQ(tracker->GetSceneObject()->Name(), "AppSessionEvents");
    EXPECT_TRUE(tracker->GetSceneObject()->ActiveSelf());
}

}  // namespace
