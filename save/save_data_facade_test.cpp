/*
 * Drives the static save store through its events, lock, lifecycle, combined results, groups and
 * backend switches. The store's state is shared by the whole process, so each test opens a world
 * before its first call to the store. Fake backends count loads and saves, fail on request or hold
 * answers until Flush, which makes late and failing groups repeatable. Two worlds opened in turn
 * on one folder act as a restart, and show what reached storage.
 */
#include "save/save_data_facade.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/app_test_support.h"
#include "app/lifecycle/app_open_close_events.h"
#include "platform/prefs/prefs.h"
#include "platform/core/runtime.h"
#include "platform/testing/world.h"
#include "save/save_test_support.h"

using VexloEngine::SaveDataFacade;

namespace {

TEST(SaveDataFacadeSave, SaveEventRunsFirstSoItsValuesAreSavedToo) {
    VexloEngine::testing::RestartFolder folder;
    // Starts empty, so a callback that did not run differs from one that reported false.
    std::optional<bool> result;
    {
        platform::testing::World first(folder.Path());
        // The handler is the sole writer of FOLDED, so the 7 read by the second world must come
        // from the event.
        SaveDataFacade::_pOnSave().Add([] { platform::Prefs::SetInt("FOLDED", 7); });
        SaveDataFacade::Save([&](bool success) { result = success; });
        EXPECT_EQ(result, true) << "answered before Save returns";
    }
    // The inner scope has ended the first world by now, so the value is read from the folder and
    // not from live state.
    platform::testing::World second(folder.Path());
    EXPECT_EQ(platform::Prefs::GetInt("FOLDED"), 7);
}

TEST(SaveDataFacadeSave, LockedStoreRefusesTheSaveWithoutTheEvent) {
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    int raised = 0;
    SaveDataFacade::_pOnSave().Add([&] { ++raised; });
    // The lock goes by address, so these two count as different accessors although both hold 0.
    const int holder = 0, other = 0;
    EXPECT_TRUE(SaveDataFacade::RequestExclusiveAccess(&holder));
    // Asking again as the holder succeeds but is not counted: two requests here are undone by the
    // one release below, after which Save raises the event.
    EXPECT_TRUE(SaveDataFacade::RequestExclusiveAccess(&holder));
    EXPECT_FALSE(SaveDataFacade::RequestExclusiveAccess(&other));
    std::vector<bool> results;
    SaveDataFacade::Save([&](bool success) { results.push_back(success); });
    SaveDataFacade::Save();
    // A vector rather than a flag also catches a double answer. The second Save passes no
    // callback, so there is one result but two log lines.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(logs.Count("[SaveDataFacade] Save: Save data is locked!", platform::LogType::Error), 2);

    EXPECT_FALSE(SaveDataFacade::ReleaseExclusiveAccess(&other));
    EXPECT_TRUE(SaveDataFacade::ReleaseExclusiveAccess(&holder));
    EXPECT_TRUE(SaveDataFacade::ReleaseExclusiveAccess(&other)) << "nobody holds it";
    EXPECT_FALSE(SaveDataFacade::RequestExclusiveAccess(nullptr));
    EXPECT_EQ(logs.Count("[SaveDataFacade] RequestExclusiveAccess: Null accessor", platform::LogType::Error), 1);
    SaveDataFacade::Save();
    EXPECT_EQ(raised, 1);
}

using VexloEngine::testing::FakeBackend;
using VexloEngine::testing::LogCapture;
using VexloEngine::testing::SaveWorld;
using Params = VexloEngine::SaveDataGroup::BackendParams;
using platform::LogType;
using platform::Runtime;

TEST(SaveDataFacadeLifecycle, LoadsOnceAtTheFirstOpenAndSavesAtEveryClose) {
    VexloEngine::testing::RestartFolder folder;
    {
        SaveWorld world(folder.Path());
        auto backend = std::make_shared<FakeBackend>();
        SaveDataFacade::CreateSaveDataGroup("g", Params::NonDefaultBackend(backend, true), nullptr);
        // Binding the group may already load its backend, so the lifecycle load is measured from
        // this baseline.
        const int loadsAtCreation = backend->loads;
        int loadedEvents = 0;
        SaveDataFacade::_pOnLoaded().Add([&] { ++loadedEvents; });
        world.Tick();
        EXPECT_TRUE(SaveDataFacade::_pHasLoaded());
        EXPECT_EQ(backend->loads, loadsAtCreation + 1);
        EXPECT_EQ(loadedEvents, 1);
        SaveDataFacade::SetInt("COINS", 12);
        // The pause is followed by a tick before the save is checked. The resume and second pause
        // then bring saves from 1 to 2 while loads stay put.
        Runtime::NotifyPause(true);
        world.Tick();
        EXPECT_EQ(backend->saves, 1);
        Runtime::NotifyPause(false);
        world.Tick();
        EXPECT_EQ(backend->loads, loadsAtCreation + 1) << "a resume does not load again";
        Runtime::NotifyPause(true);
        world.Tick();
        EXPECT_EQ(backend->saves, 2);
    }
    SaveWorld restarted(folder.Path());
    EXPECT_EQ(SaveDataFacade::GetInt("COINS", 0), 12);
    // A start of -1 exposes an output left unwritten. The key list's own entry must not show up in
    // the count, so COINS alone gives 1.
    int count = -1;
    SaveDataFacade::CountKeys(count);
    EXPECT_EQ(count, 1);
}

TEST(SaveDataFacadeLifecycle, OpenHandledBeforeTheHookLoadsAtOnce) {
    platform::testing::World world;
    // The open event is handled in the tick before RuntimeInitOnLoad hooks in, so waiting for the
    // first open would leave the store unloaded.
    VexloEngine::AppOpenCloseEvents::_pOnAppOpen().Add([] {});
    world.Tick();
    LogCapture logs;
    SaveDataFacade::RuntimeInitOnLoad();
    EXPECT_EQ(logs.Count("[SaveDataFacade] RuntimeInitOnLoad: Unexpected already handled app open", LogType::Error), 1);
    EXPECT_TRUE(SaveDataFacade::_pHasLoaded());
}

TEST(SaveDataFacadePasses, CombinedResultsOverLateFailingAndBackendlessGroups) {
    SaveWorld world;
    auto late = std::make_shared<FakeBackend>("late");
    auto failing = std::make_shared<FakeBackend>("failing");
    SaveDataFacade::CreateSaveDataGroup("late", Params::NonDefaultBackend(late, true), nullptr);
    SaveDataFacade::CreateSaveDataGroup("failing", Params::NonDefaultBackend(failing, true), nullptr);
    // Without a backend, this group's own Load answers true but its Save answers false.
    SaveDataFacade::CreateSaveDataGroup("idle", Params::NO_BACKEND, nullptr);
    late->answerLater = true;
    failing->failLoad = true;

    std::vector<bool> loads;
    int loadedEvents = 0;
    SaveDataFacade::_pOnLoaded().Add([&] { ++loadedEvents; });
    SaveDataFacade::Load([&](bool ok) { loads.push_back(ok); });
    EXPECT_TRUE(loads.empty()) << "waits for the late backend";
    late->Flush();
    // One failing group makes the combined result false, yet the answer still waits for the late
    // one.
    EXPECT_EQ(loads, std::vector<bool>{false});
    EXPECT_FALSE(SaveDataFacade::_pHasLoaded());
    EXPECT_EQ(loadedEvents, 0);
    // A failure is not remembered: the next full pass can succeed and raise the loaded event.
    failing->failLoad = false;
    SaveDataFacade::Load([&](bool ok) { loads.push_back(ok); });
    late->Flush();
    EXPECT_EQ(loads, (std::vector<bool>{false, true}));
    EXPECT_EQ(loadedEvents, 1);

    std::vector<bool> saves;
    SaveDataFacade::Save([&](bool ok) { saves.push_back(ok); });
    late->Flush();
    EXPECT_EQ(saves, std::vector<bool>{true}) << "a group bound to no backend on purpose does not fail the save";
    failing->failSave = true;
    SaveDataFacade::Save([&](bool ok) { saves.push_back(ok); });
    late->Flush();
    EXPECT_EQ(saves, (std::vector<bool>{true, false}));
}

TEST(SaveDataFacadeGroups, CreateFindDeleteAndTheLock) {
    SaveWorld world;
    LogCapture logs;
    auto first = SaveDataFacade::CreateSaveDataGroup("TEC");
    EXPECT_EQ(SaveDataFacade::CreateSaveDataGroup("TEC"), first);
    EXPECT_EQ(logs.Count("[SaveDataFacade] CreateSaveDataGroup: Group already exists:TEC", LogType::Error), 1);
    SaveDataFacade::SetString("D", std::string("x"), first);
    EXPECT_EQ(platform::Prefs::GetString("TEC_D"), "x");
    SaveDataFacade::DeleteSaveDataGroup("TEC");
    EXPECT_EQ(SaveDataFacade::FindSaveDataGroup("TEC"), nullptr);
    EXPECT_FALSE(platform::Prefs::HasKey("TEC_D"));
    // The local pointer keeps the deleted group alive, so the new group cannot reuse its address
    // and the comparison means something.
    EXPECT_NE(SaveDataFacade::CreateSaveDataGroup("TEC"), first);

    SaveDataFacade::SetInt("A", 1);
    const int holder = 0;
    SaveDataFacade::RequestExclusiveAccess(&holder);
    EXPECT_FALSE(SaveDataFacade::SetInt("A", 2));
    EXPECT_EQ(SaveDataFacade::GetInt("A", 0), 1);
    EXPECT_EQ(logs.Count("[SaveDataFacade] SetInt: Save data is locked!", LogType::Error), 1);
    EXPECT_EQ(SaveDataFacade::CreateSaveDataGroup("other"), nullptr);
    // Adding would give 101, storing gives 1.
    int count = 100;
    SaveDataFacade::CountKeys(count);
    EXPECT_EQ(count, 1) << "stored, not added";
    // A null group means every group, and passing the holder lets the delete through the lock.
    SaveDataFacade::DeleteAll(&holder, nullptr);
    EXPECT_FALSE(SaveDataFacade::HasKey("A"));
}

TEST(SaveDataFacadeGroups, ANewDefaultBackendTakesTheDefaultGroupsWithTheirKeys) {
    SaveWorld world;
    SaveDataFacade::SetInt("A", 7);
    auto group = SaveDataFacade::CreateSaveDataGroup("TEC");
    SaveDataFacade::SetDouble("d", 0.1, group);
    auto fresh = std::make_shared<FakeBackend>();
    SaveDataFacade::SetDefaultBackend(fresh);
    // Global keys arrive bare and the named group's keys arrive as "TEC_d", both with their types
    // intact.
    EXPECT_EQ(fresh->Read<int32_t>("A"), 7);
    EXPECT_EQ(fresh->Read<double>("TEC_d"), 0.1);
    EXPECT_FALSE(platform::Prefs::HasKey("A"));
    EXPECT_EQ(SaveDataFacade::GetInt("A", 0), 7);
}

}  // namespace
