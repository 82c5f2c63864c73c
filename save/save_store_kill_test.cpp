// A process killed at any moment never leaves a store that fails to load: its last completed
// save reads back (or the one after, committed before its report went out).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/app_test_support.h"
#include "platform/text/number_parse.h"
#include "save/save_test_support.h"
#include "save/save_types.h"
#include "save/timers/safe_timer.h"
#include "save/timers/timed_event_controller.h"
#include "save/values/save_data_dictionary.h"
#include "save/values/save_data_list.h"

namespace {

using VexloEngine::SafeTimer;
using VexloEngine::SaveDataFacade;
using VexloEngine::TimedEventController;
using VexloEngine::SaveData::SaveDataDictionary;
using VexloEngine::SaveData::SaveDataList;

bool ParseInt(std::string_view text, int& value) { return platform::text::TryParseInt32(text, value); }

// The fixed id lets the parent's Store find the event that the child saved.
struct Event : VexloEngine::ITimedEvent {
    std::string _pTimedEventId() const override { return "event"; }
};

// Opens the store at a path with one value holder of each kind. The child and the parent build the
// same Store, so both use the same keys. The world is declared first because members are built in
// declaration order and destroyed in reverse: the holders exist only while it does.
struct Store {
    explicit Store(const std::string& path) : world(path) {
        VexloEngine::RegisterSaveTypes();
        SafeTimer::StaticInit();
        world.Tick();
        TimedEventController::EnsureInstance();
    }
    VexloEngine::testing::SaveWorld world;
    SaveDataList<int> list{"L", "G", ParseInt};
    SaveDataDictionary<int, int> dictionary{"D", "G", ParseInt, ParseInt};
    SafeTimer timer{"timer", false, false};
    Event event;
};

// Writes the same number i into every holder, saves, then reports i. A store that mixes two saves
// would therefore show two different numbers. The loop ends only by a failure exit or by the kill.
[[noreturn]] void RunChild(const std::string& path, int reportFd) {
    Store store(path);
    for (int i = 1;; ++i) {
        SaveDataFacade::SetInt("I", i);
        // Clearing first keeps the list at exactly one item, i, while the timer grows by 1 a round
        // and so also stands at i.
        store.list.Clear();
        store.list.Add(i);
        store.dictionary.Set(1, i);
        store.timer.AddTime(1.0);
        TimedEventController::AddToEventTime(store.event, 1.0);
        bool saved = false;
        SaveDataFacade::Save([&](bool ok) { saved = ok; });
        // The callback must have run by the time Save returns. _exit leaves without running the
        // destructors and exit handlers copied from the parent, and the parent then sees an exit
        // instead of a signal.
        if (!saved) _exit(2);
        if (::write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
    }
}

// The target grows by 7 an attempt (3, 10, 17 up to 38) and the delay by 150 microseconds, so the
// kills land at different points of the save loop.
TEST(SaveStoreKill, TheLastReportedSaveOrTheNextReadsBack) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        VexloEngine::testing::RestartFolder folder;
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(report[0]);
            RunChild(folder.Path(), report[1]);
        }
        ::close(report[1]);
        int last = 0;
        const int target = 3 + attempt * 7;
        // The target is tested before reading, so no report is taken and lost. The read ends early
        // with 0 if the child dies, which needs the parent's own write end closed.
        for (int value = 0; last < target && ::read(report[0], &value, sizeof value) == sizeof value;) last = value;
        std::this_thread::sleep_for(std::chrono::microseconds(attempt * 150));
        ::kill(child, SIGKILL);
        // Drains the reports sent between the last read and the kill. If the target was 17 and 19
        // was the final report, the store must hold 19 or 20.
        for (int value = 0; ::read(report[0], &value, sizeof value) == sizeof value;) last = value;
        ::close(report[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << status;

        Store store(folder.Path());
        ASSERT_TRUE(SaveDataFacade::_pHasLoaded());
        const int found = SaveDataFacade::GetInt("I", 0);
        EXPECT_TRUE(found == last || found == last + 1) << "attempt " << attempt << ": " << found << " after " << last;
        EXPECT_EQ(store.list.Items(), std::vector<int>{found});
        EXPECT_EQ(store.dictionary.Get(1), found);
        EXPECT_EQ(store.timer._pSavedTime(), static_cast<float>(found));
        EXPECT_TRUE(TimedEventController::IsEventActive(store.event));
    }
}

}  // namespace
