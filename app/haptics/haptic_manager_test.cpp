/*
 * Swaps the device vibrator for a recording one and compares the recorded calls with expected
 * ones. Small helpers build the expected calls, and Play runs one haptic kind at a chosen API
 * level from a clean start. The other tests drive the stored setting, the cached level, refused
 * effects and the log directly.
 */
#include "app/haptics/haptic_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/device/device_services.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using Call = platform::RecordingVibrator::Call;

namespace {

// Fields not named in these helpers keep the defaults of Call, so a comparison also notices
// arguments that were not expected.
Call Duration(std::int64_t ms) { return {.method = "Vibrate", .milliseconds = ms}; }
Call Pattern(std::vector<std::int64_t> timings) {
    return {.method = "VibratePattern", .timings = std::move(timings), .repeat = -1};
}
Call OneShot(std::int64_t ms, int amplitude) {
    return {.method = "VibrateOneShot", .milliseconds = ms, .amplitude = amplitude};
}
Call Waveform(std::vector<std::int64_t> timings, std::vector<int> amplitudes) {
    return {.method = "VibrateWaveform", .timings = std::move(timings), .amplitudes = std::move(amplitudes)};
}

class HapticManagerTest : public ::testing::Test {
protected:
    // Plays one kind as if on a fresh system. ResetStatics is essential: the level is cached after
    // the first read, so without it a play at 26 following one at 25 would still take the old
    // path.
    std::vector<Call> Play(int apiLevel, eHapticType type) {
        vibrator->SetSystemApiLevel(apiLevel);
        HapticManager::ResetStatics();
        vibrator->ClearCalls();
        HapticManager::DoHaptic(type);
        return vibrator->Calls();
    }

    platform::testing::World world;
    // Declared after world, so it is installed once the world exists. The fixture keeps its own
    // pointer to read the calls back.
    std::shared_ptr<platform::RecordingVibrator> vibrator = [] {
        auto v = std::make_shared<platform::RecordingVibrator>();
        platform::Device::SetVibrator(v);
        return v;
    }();
};

TEST_F(HapticManagerTest, EachKindPlaysItsPatternBelowAndFromLevel26) {
    struct Case {
        eHapticType type;
        std::vector<Call> level25, level26;
    };
    // Levels 25 and 26 lie on either side of the threshold. For SUCCESS the timings mean 0 ms
    // silent, 20 on, 20 off, 80 on; the amplitudes 0, 40, 0, 255 line up with them one to one, and
    // level 25 gets the timings alone.
    const Case cases[] = {
        {eHapticType::SELECTION, {Duration(20)}, {OneShot(20, 40)}},
        {eHapticType::LIGHT_IMPACT, {Duration(20)}, {OneShot(20, 40)}},
        {eHapticType::MEDIUM_IMPACT, {Duration(40)}, {OneShot(40, 120)}},
        {eHapticType::HEAVY_IMPACT, {Duration(80)}, {OneShot(80, 255)}},
        {eHapticType::SUCCESS, {Pattern({0, 20, 20, 80})}, {Waveform({0, 20, 20, 80}, {0, 40, 0, 255})}},
        {eHapticType::WARNING, {Pattern({0, 80, 20, 40})}, {Waveform({0, 80, 20, 40}, {0, 255, 0, 120})}},
        {eHapticType::FAILURE,
         {Pattern({0, 40, 20, 40, 20, 80, 20, 20})},
         {Waveform({0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40})}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Play(25, c.type), c.level25) << platform::ToString(c.type);
        EXPECT_EQ(Play(26, c.type), c.level26) << platform::ToString(c.type);
    }
    // The value 7 matches no case of the switch in DoHaptic, so no call is made.
    EXPECT_TRUE(Play(26, static_cast<eHapticType>(7)).empty());
}

TEST_F(HapticManagerTest, OnlyAStoredOneOrNoSettingMeansOn) {
    EXPECT_TRUE(HapticManager::IsActive());
    EXPECT_EQ(Play(26, eHapticType::SUCCESS).size(), 1u);
    for (int stored : {0, 2}) {
        platform::Prefs::SetInt("vibrate", stored);
        EXPECT_FALSE(HapticManager::IsActive());
        EXPECT_TRUE(Play(26, eHapticType::SUCCESS).empty()) << stored;
    }
    // The loop left 2 in the setting. That reads as off, so the toggle stores 1.
    HapticManager::ToggleVibrate();
    EXPECT_EQ(platform::Prefs::GetInt("vibrate"), 1);
    HapticManager::SetIsActive(false);
    EXPECT_EQ(platform::Prefs::GetInt("vibrate"), 0);
}

TEST_F(HapticManagerTest, AnUnreadableApiLevelPlaysNothingSilentlyAndIsReadAgain) {
    std::vector<std::string> log;
    // The handler holds log by reference, so log is declared first and outlives the subscription.
    platform::ScopedSubscription capture(platform::Log::MessageReceived(),
                                         [&](const std::string& m, const std::string&, platform::LogType) {
                                             log.push_back(m);
                                         });
    EXPECT_TRUE(Play(0, eHapticType::HEAVY_IMPACT).empty());
    EXPECT_TRUE(log.empty());
    vibrator->SetSystemApiLevel(30);
    // Calls DoHaptic directly, because Play would reset the cache and hide whether the failed read
    // had been kept.
    HapticManager::DoHaptic(eHapticType::HEAVY_IMPACT);
    EXPECT_EQ(vibrator->Calls(), std::vector<Call>{OneShot(80, 255)});
    EXPECT_EQ(HapticManager::AndroidSDKVersion(), 30);
    // A lower level on the device changes nothing now, as 30 is already cached.
    vibrator->SetSystemApiLevel(21);
    EXPECT_EQ(HapticManager::AndroidSDKVersion(), 30) << "kept once read";
}

TEST_F(HapticManagerTest, RefusedEffectsAreSwallowedByDoHapticAndReportedByTheDirectCalls) {
    vibrator->SetSystemApiLevel(26);
    // The recorder notes a refused call too, with accepted set to false. Here a one-shot of 0 ms
    // is refused, and that result comes back through AndroidVibrate.
    Call refused = OneShot(0, 40);
    refused.accepted = false;
    EXPECT_FALSE(HapticManager::AndroidVibrate(0, 40));
    EXPECT_EQ(vibrator->Calls().back(), refused);
    // This picks the overload without amplitudes, so the recorded call has an empty amplitude
    // list. The repeat of 1 is passed on unchanged.
    EXPECT_TRUE(HapticManager::AndroidVibrate({0, 10, 10}, 1));
    EXPECT_EQ(vibrator->Calls().back(), (Call{.method = "VibrateWaveform", .timings = {0, 10, 10}, .repeat = 1}));
    HapticManager::AndroidCancelVibrations();
    EXPECT_EQ(vibrator->Calls().back().method, "Cancel");
}

TEST_F(HapticManagerTest, DoVibrateLogsAndUsesTheStandardVibration) {
    std::vector<std::string> log;
    platform::ScopedSubscription capture(platform::Log::MessageReceived(),
                                         [&](const std::string& m, const std::string&, platform::LogType) {
                                             log.push_back(m);
                                         });
    HapticManager::DoVibrate();
    HapticManager::SetIsActive(false);
    HapticManager::DoVibrate();
    EXPECT_EQ(log, (std::vector<std::string>{"[HapticManager] Standard Vibrate", "[HapticManager] Vibrate DISABLED"}));
    // The second DoVibrate only logged, so a single call is recorded, and it carries no duration.
    EXPECT_EQ(vibrator->Calls(), std::vector<Call>{Call{.method = "Vibrate"}});
}

}  // namespace
