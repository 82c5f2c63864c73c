/*
 * Runs timed events through a simulated restart: one save world starts an event and saves it, then
 * a second world on the same folder loads it and lets its time run out. A second test checks how
 * remaining time is shortened to text. The controller is reached through static calls, so in both
 * worlds the save types are registered and the server clock is ready before an event is touched.
 */
#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/text/culture.h"
#include "platform/text/time_span.h"
#include "save/save_test_support.h"
#include "save/save_types.h"
#include "save/timers/timed_event_controller.h"

namespace {

using VexloEngine::SaveDataFacade;
using VexloEngine::TimedEventController;
using platform::text::TimeSpan;

struct Bonus : VexloEngine::ITimedEvent {
    std::string _pTimedEventId() const override { return "bonus"; }
};

TEST(TimedEvents, CompleteOnlyOnceRegisteredAndSurviveARestartToTheSecond) {
    VexloEngine::testing::RestartFolder folder;
    Bonus bonus;
    // Receives the event id at index 0, copied out so that it can still be checked once the first
    // world is gone.
    std::string expiry;
    {
        VexloEngine::testing::SaveWorld world(folder.Path());
        VexloEngine::RegisterSaveTypes();
        VexloEngine::testing::ServerClock clock(world);
        ASSERT_TRUE(clock.ready);
        TimedEventController::StartEvent(bonus, 10.0);
        TimedEventController::StartEvent(bonus, 99.0);  // already active: unchanged
        EXPECT_EQ(TimedEventController::GetRemainingTimeFormatted(bonus), "10s");
        SaveDataFacade::Save();
        expiry = *TimedEventController::EditorGetEventIdByIndex(0);
    }
    EXPECT_EQ(expiry, "bonus");
    VexloEngine::testing::SaveWorld world(folder.Path());
    VexloEngine::RegisterSaveTypes();
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));  // stored text is invariant
    VexloEngine::testing::ServerClock clock(world);  // the same served date: the expiry is still ahead
    ASSERT_TRUE(clock.ready);
    TimedEventController::EnsureInstance();
    EXPECT_TRUE(TimedEventController::IsEventActive(bonus));
    EXPECT_NE(TimedEventController::GetRemainingTimeFormatted(bonus), "0s");
    int completions = 0;
    // The run of 30 outlasts the 10-second event, yet the event has to stay active until a
    // completion is registered; the next tick then delivers it once.
    world.Run(30.0, 1.0);
    EXPECT_TRUE(TimedEventController::IsEventActive(bonus)) << "no completion registered yet";
    TimedEventController::RegisterTimedEvent(bonus, [&] { ++completions; });
    world.Tick();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TimedEventController::EditorGetStats()._expired, 1);
}

TEST(TimedEvents, ShortTextsOfRemainingTimes) {
    struct Case {
        TimeSpan span;
        const char* text;
    };
    // With days present the seconds are dropped, so 1 day 2:30:15 gives "1d 2h 30m", while 3
    // minutes 7 seconds keeps them. A zero span still gives "0s" and not an empty text.
    for (const Case& c : {Case{TimeSpan(1, 2, 30, 15), "1d 2h 30m"}, Case{TimeSpan(0, 0, 0, 45), "45s"},
                          Case{TimeSpan(), "0s"}, Case{TimeSpan(0, 0, 3, 7), "3m 7s"}})
        EXPECT_EQ(TimedEventController::TimeSpanFormattedString(c.span), c.text);
}

}  // namespace
