/*
 * Runs the open and close detector and the first-launch check through simulated frames, pauses,
 * quits and restarts. OpenCloseTest subscribes in its constructor, which creates the detector; its
 * tests then drive it with Runtime notifications and ticks and look at the event counts, the time
 * totals and the stored keys. A restart is played by two worlds built one after the other on the
 * same folder, so that stored keys can pass from the first to the second.
 */
#include "app/lifecycle/app_open_close_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "app/lifecycle/first_launch_checker.h"
#include "app/startup/initialisation_object.h"
#include "online/online_types.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"
#include "platform/text/date_time.h"
#include "save/save_data_facade.h"

using namespace VexloEngine;
using platform::LogType;
using platform::Prefs;
using platform::Runtime;
using platform::SceneObject;
using platform::text::DateTime;

namespace {

// Counts the open and close events.
struct Counts {
    int opens = 0;
    int closes = 0;
    void Subscribe() {
        // Subscribing through these accessors also creates the detector when there is none. The
        // lambdas hold this, so a Counts must stay in place once subscribed.
        AppOpenCloseEvents::_pOnAppOpen().Add([this] { ++opens; });
        AppOpenCloseEvents::_pOnAppClose().Add([this] { ++closes; });
    }
};

void RegisterAll() {
    RegisterAppTypes();
    RegisterOnlineTypes();
}

class OpenCloseTest : public ::testing::Test {
protected:
    OpenCloseTest() {
        // Types are registered before counts.Subscribe, which adds the detector component. The
        // members are built before this body runs, so the world exists and the log is already
        // captured by then.
        RegisterAll();
        VexloEngine::testing::MakeInternetTime();
        counts.Subscribe();
    }

    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    Counts counts;
};

int ObjectsNamed(const std::string& name) {
    int count = 0;
    for (SceneObject* root : platform::Scenes::DontDestroyOnLoadScene()->RootObjects())
        count += root->Name() == name ? 1 : 0;
    return count;
}

TEST_F(OpenCloseTest, SubscribingMakesOneDetectorBeforeAnyScene) {
    EXPECT_EQ(ObjectsNamed("AppOpenCloseEvents"), 1);
    ASSERT_NE(AppOpenCloseEvents::_pInstance(), nullptr);
    // Awake has made it the instance; the open waits for Start, in the first frame.
    EXPECT_FALSE(AppOpenCloseEvents::_pHasHandledAppOpen());
}

TEST_F(OpenCloseTest, FirstFrameOpensOnceAndAResumeWhileOpenIsIgnored) {
    world.Tick();
    EXPECT_EQ(counts.opens, 1);
    EXPECT_TRUE(AppOpenCloseEvents::_pHasHandledAppOpen());
    Runtime::NotifyPause(false);
    world.Tick();
    EXPECT_EQ(counts.opens, 1);
}

TEST_F(OpenCloseTest, PauseThenQuitClosesOnceAndStoresTheCloseTime) {
    world.Tick();
    // Opening does not write the close time; the pause below is the first to do so.
    EXPECT_FALSE(AppOpenCloseEvents::_pHasAppClosedTime()) << "a fresh install has no close time";
    Runtime::NotifyPause(true);
    world.Tick();
    EXPECT_EQ(counts.closes, 1);
    EXPECT_TRUE(AppOpenCloseEvents::_pHasAppClosedTime());
    const std::string stored = Prefs::GetString("AOCE_ACT");
    DateTime parsed;
    EXPECT_TRUE(DateTime::TryParseExact(stored, "MM/dd/yyyy HH:mm:ss", platform::text::Culture::Invariant(),
                                        platform::text::DateTimeStyles::None, parsed))
        << stored;
    // The pause already set the close flag, so the quit's OnAppClosed returns before the event.
    Runtime::NotifyQuit();
    world.Tick();
    EXPECT_EQ(counts.closes, 1);
}

TEST_F(OpenCloseTest, PauseResumePauseAlternatesAndEachCloseStoresItsTime) {
    VexloEngine::testing::ServerClock clock(world);
    ASSERT_TRUE(clock.ready);
    world.Tick();
    Runtime::NotifyPause(true);
    world.Tick();
    const std::string first = Prefs::GetString("AOCE_ACT");
    // The clock moves while the application is closed, so now minus the stored time is about 30 s.
    // The stored text has whole seconds, and a time read back from it can be off by a fraction,
    // which the 1 s tolerance covers. The 30 s also make the two stored texts differ.
    world.Clock().Advance(30.0);
    Runtime::NotifyPause(false);
    world.Tick();
    EXPECT_LT(std::abs(AppOpenCloseEvents::_pAppClosedTimeSpan().TotalSeconds() - 30.0), 1.0);
    Runtime::NotifyPause(true);
    world.Tick();
    EXPECT_EQ(counts.opens, 2);
    EXPECT_EQ(counts.closes, 2);
    EXPECT_NE(Prefs::GetString("AOCE_ACT"), first);
}

TEST_F(OpenCloseTest, OpenTimeSkipsTheFirstFrameOfEveryOpenAndIsFoldedInAtSave) {
    world.Tick(0.5);  // first frame: not counted
    world.Tick(0.25);
    world.Tick(0.25);
    EXPECT_FLOAT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 0.5f);
    EXPECT_FLOAT_EQ(AppOpenCloseEvents::_pAppOpenLengthSinceOpen(), 0.5f);
    Runtime::NotifyPause(true);
    world.Tick(5.0);
    world.Tick(5.0);  // closed: not open time
    Runtime::NotifyPause(false);
    world.Tick(1.0);  // first frame after the resume: not counted
    world.Tick(0.25);
    // The two 5 s frames fell in the pause and the 1 s frame was the first after the resume. That
    // leaves 0.5 + 0.25 = 0.75 in all, and 0.25 since the open because the resume set that counter
    // back to 0.
    EXPECT_FLOAT_EQ(AppOpenCloseEvents::_pAppOpenLength(), 0.75f);
    EXPECT_FLOAT_EQ(AppOpenCloseEvents::_pAppOpenLengthSinceOpen(), 0.25f);

    world.Run(10.0, 0.25);
    // 40 frames of 0.25 s bring the total to 10.75. The save moves it from the counter into the
    // stored part, so the sum stays put.
    const float before = AppOpenCloseEvents::_pAppOpenLength();
    SaveDataFacade::Save();
    EXPECT_FLOAT_EQ(AppOpenCloseEvents::_pAppOpenLength(), before);
    EXPECT_FLOAT_EQ(AppOpenCloseEvents::_pSavedAppOpenLength(), before);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("AOCE_SAOL"), before);
}

// Summed in float, a frame of 1/60 s is lost once the total passes 2^19 s.
TEST_F(OpenCloseTest, OpenTimeStillGrowsByEveryFrameAfterDaysOpen) {
    world.Tick();  // first frame: not counted
    // 8192 frames of 64 s add up without rounding, so the sum can be compared exactly with 2^19.
    // There a float's neighbouring values lie 0.0625 apart, and adding 1/60 (about 0.0167), less
    // than half that step, would change nothing.
    world.Run(524288.0, 64.0);
    const double before = AppOpenCloseEvents::_pAppOpenLength();
    EXPECT_DOUBLE_EQ(before, 524288.0);
    world.Run(1.0);
    EXPECT_NEAR(AppOpenCloseEvents::_pAppOpenLength() - before, 1.0, 1e-4);
    EXPECT_NEAR(AppOpenCloseEvents::_pAppOpenLengthSinceOpen(), 524289.0, 1e-4);
}

TEST_F(OpenCloseTest, AStoredOpenTimeThatIsNotFiniteIsLoggedAndStartsAgainFromZero) {
    Prefs::SetFloat("AOCE_SAOL", std::numeric_limits<float>::quiet_NaN());
    world.Tick();
    // Taken as it stands, a NaN would stay NaN through any addition, and the total could never
    // recover.
    EXPECT_EQ(AppOpenCloseEvents::_pSavedAppOpenLength(), 0.0f);
    EXPECT_EQ(logs.Count("[PrefsUtils] GetStoredTotal: the total stored under 'AOCE_SAOL' is not a finite number; "
                         "it starts again from 0",
                         LogType::Warning),
              1);
    world.Run(2.0, 0.5);
    SaveDataFacade::Save();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("AOCE_SAOL"), 2.0f);
}

TEST_F(OpenCloseTest, SecondDetectorLogsAndRemovesOnlyItself) {
    auto* object = SceneObject::Create("Extra");
    // Its Awake runs here and logs at once; the removal it asks for is checked after the tick.
    object->AddComponent<AppOpenCloseEvents>();
    EXPECT_EQ(logs.Count("[AppOpenCloseEvents] Singleton instance already exists", LogType::Error), 1);
    world.Tick();
    EXPECT_EQ(object->GetComponent<AppOpenCloseEvents>(), nullptr);
    EXPECT_TRUE(object->IsAlive());
    EXPECT_EQ(counts.opens, 1);
}

TEST_F(OpenCloseTest, DestroyingTheDetectorClosesAndALaterSubscriptionMakesANewOne) {
    world.Tick();
    platform::Object::Destroy(AppOpenCloseEvents::_pInstance()->GetSceneObject());
    world.Tick();
    EXPECT_EQ(counts.closes, 1);
    EXPECT_EQ(AppOpenCloseEvents::_pInstance(), nullptr);
    AppOpenCloseEvents::_pOnAppClose().Add([] {});
    EXPECT_NE(AppOpenCloseEvents::_pInstance(), nullptr);
    world.Tick();
    // The event lists are static and survive the detector. The close cleared the open flag, so the
    // new detector's first frame counts as a second open.
    EXPECT_EQ(counts.opens, 2) << "the old subscribers stay";
}

class FirstLaunchTest : public ::testing::Test {
protected:
    FirstLaunchTest() { RegisterAll(); }

    static FirstLaunchChecker* MakeChecker(const std::string& altKey = {}) {
        auto* object = SceneObject::Create("FirstLaunch");
        // Kept inactive until the second key is assigned, so the checker is activated with the key
        // in place.
        object->SetActive(false);
        auto* checker = object->AddComponent<FirstLaunchChecker>();
        checker->_altCheckPrefsKey = altKey;
        object->SetActive(true);
        return checker;
    }
};

TEST_F(FirstLaunchTest, FirstLaunchHoldsForTheRunAndNotForTheNext) {
    VexloEngine::testing::RestartFolder folder;
    {
        platform::testing::World first(folder.Path());
        MakeChecker();
        EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
        EXPECT_EQ(Prefs::GetInt("FLC_HDFL"), 1);
        EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch()) << "decided once per run";
        // Written out before the first world ends, for the second world on the same folder to
        // read.
        Prefs::Save();
    }
    platform::testing::World second(folder.Path());
    MakeChecker();
    EXPECT_FALSE(FirstLaunchChecker::_pIsFirstLaunch());
}

TEST_F(FirstLaunchTest, SecondKeyCountsAsADoneFirstLaunchAndWritesNothing) {
    platform::testing::World world;
    Prefs::SetInt("LEGACY_SEEN", 1);
    MakeChecker("LEGACY_SEEN");
    EXPECT_FALSE(FirstLaunchChecker::_pIsFirstLaunch());
    EXPECT_FALSE(Prefs::HasKey("FLC_HDFL"));
}

TEST_F(FirstLaunchTest, WithoutACheckerTheStoredKeyAloneDecidesWithAnError) {
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
    EXPECT_EQ(logs.Count("[FirstLaunchChecker] Missing singleton instance.  Please ensure placement in Main scene.",
                         LogType::Error),
              1);
}

TEST_F(FirstLaunchTest, SecondCheckerLogsAndRemovesItselfAndTheStartupStepFinishes) {
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    FirstLaunchChecker* checker = MakeChecker();
    MakeChecker();
    EXPECT_EQ(logs.Count("[FirstLaunchChecker] Instance already exists", LogType::Error), 1);
    checker->OnStartInitialising();
    EXPECT_EQ(checker->OnUpdateInitialising(), InitialisationState::FINISHED);
}

// The keys of the open and close events and the first-launch check survive a restart when the
// close path saves (the save store subscribes its save to every close).
TEST(OpenCloseRestart, KeysWrittenOnQuitSurviveARestart) {
    VexloEngine::testing::RestartFolder folder;
    std::string closedText;
    {
        platform::testing::World first(folder.Path());
        RegisterAll();
        VexloEngine::testing::MakeInternetTime();
        auto* object = SceneObject::Create("FirstLaunch");
        object->AddComponent<FirstLaunchChecker>();
        // Runs within the quit's close event, after the close time is stored, so one save covers
        // both the close time and the open time.
        AppOpenCloseEvents::_pOnAppClose().Add([] { SaveDataFacade::Save(); });
        first.Run(10.0, 0.25);
        Runtime::NotifyQuit();
        first.Tick();
        closedText = Prefs::GetString("AOCE_ACT");
        EXPECT_TRUE(FirstLaunchChecker::_pIsFirstLaunch());
    }
    platform::testing::World second(folder.Path());
    RegisterAll();
    VexloEngine::testing::MakeInternetTime();
    EXPECT_TRUE(AppOpenCloseEvents::_pHasAppClosedTime());
    EXPECT_EQ(Prefs::GetString("AOCE_ACT"), closedText);
    // Of the 40 frames of 0.25 s the first is dropped: 39 x 0.25 = 9.75.
    EXPECT_NEAR(AppOpenCloseEvents::_pSavedAppOpenLength(), 9.75f, 0.001f);
    SceneObject::Create("FirstLaunch")->AddComponent<FirstLaunchChecker>();
    EXPECT_FALSE(FirstLaunchChecker::_pIsFirstLaunch());
}

}  // namespace
