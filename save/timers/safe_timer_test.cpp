/*
 * Runs timers in a test save world, ticking frames by hand and reading the stored preferences
 * directly. One test follows counting, pausing, saving and a restart; the other holds the store
 * locked to see that unsaved seconds stay in memory.
 */
#include "save/timers/safe_timer.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/core/runtime.h"
#include "platform/prefs/prefs.h"
#include "save/save_test_support.h"
#include "save/save_types.h"

namespace {

using VexloEngine::SafeTimer;
using VexloEngine::SaveDataFacade;

// The SaveWorld base is built first, then StaticInit subscribes, so timers must be created after
// the world.
class TimerWorld : public VexloEngine::testing::SaveWorld {
public:
    explicit TimerWorld(const std::string& path) : SaveWorld(path) {
        VexloEngine::RegisterSaveTypes();
        SafeTimer::StaticInit();
    }
};

TEST(SafeTimer, CountsRunningFramesSkipsTheFrameAfterAnOpenAndSurvivesARestart) {
    VexloEngine::testing::RestartFolder folder;
    {
        TimerWorld world(folder.Path());
        SafeTimer timer("daily bonus", false, false);
        SafeTimer paused("paused", true, false);
        world.Tick(1.0);  // the open: no time
        EXPECT_EQ(timer._pTimeSecs(), 0.0);
        // 600 steps of 1/60 s make 10 s; the tolerance covers rounding in the sum.
        for (int i = 0; i < 600; ++i) world.Tick(1.0 / 60.0);
        EXPECT_NEAR(timer._pTimeSecs(), 10.0, 1e-5);
        EXPECT_EQ(paused._pTimeSecs(), 0.0);
        paused.AddTime(2.0);
        timer.Pause();
        world.Tick(5.0);
        EXPECT_NEAR(timer._pTimeSecs(), 10.0, 1e-5) << "pausing does not fold, and a paused timer gains nothing";
        // The save folds the seconds into the key made of group and id, with the blank turned into
        // "_".
        SaveDataFacade::Save();
        EXPECT_EQ(timer._pTimeSinceSave(), 0.0);
        EXPECT_FLOAT_EQ(platform::Prefs::GetFloat("SAFETIMER_daily_bonus"), 10.0f);
        EXPECT_EQ(platform::Prefs::GetInt("SAFETIMER_daily_bonus_PAUSED"), 1);
    }
    // A second world on the same folder plays the restart.
    TimerWorld world(folder.Path());
    world.Tick();
    SafeTimer again("daily_bonus", false, false);  // a blank and "_" share their stored values
    EXPECT_FLOAT_EQ(static_cast<float>(again._pTimeSecs()), 10.0f);
    EXPECT_TRUE(again._pIsPaused());
}

TEST(SafeTimer, ARefusedFoldKeepsItsUnsavedSeconds) {
    VexloEngine::testing::RestartFolder folder;
    TimerWorld world(folder.Path());
    SafeTimer timer("t", false, false);
    timer.AddTime(3.0);
    // Only the address matters: it names who holds the access.
    const int holder = 0;
    SaveDataFacade::RequestExclusiveAccess(&holder);
    SafeTimer::SaveTimers();
    EXPECT_EQ(timer._pTimeSinceSave(), 3.0);
    SaveDataFacade::ReleaseExclusiveAccess(&holder);
    SafeTimer::SaveTimers();
    EXPECT_EQ(timer._pTimeSinceSave(), 0.0);
    EXPECT_EQ(timer._pSavedTime(), 3.0f);
}

}  // namespace
