#include "save/save_data_facade.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/app_test_support.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"

using VexloEngine::SaveDataFacade;

namespace {

TEST(SaveDataFacadeSave, SaveEventRunsFirstSoItsValuesAreSavedToo) {
    VexloEngine::testing::RestartFolder folder;
    std::optional<bool> result;
    {
        platform::testing::World first(folder.Path());
        SaveDataFacade::_pOnSave().Add([] { platform::Prefs::SetInt("FOLDED", 7); });
        SaveDataFacade::Save([&](bool success) { result = success; });
        EXPECT_EQ(result, true) << "answered before Save returns";
    }
    platform::testing::World second(folder.Path());
    EXPECT_EQ(platform::Prefs::GetInt("FOLDED"), 7);
}

TEST(SaveDataFacadeSave, LockedStoreRefusesTheSaveWithoutTheEvent) {
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    int raised = 0;
    SaveDataFacade::_pOnSave().Add([&] { ++raised; });
    const int holder = 0, other = 0;
    EXPECT_TRUE(SaveDataFacade::RequestExclusiveAccess(&holder));
    EXPECT_TRUE(SaveDataFacade::RequestExclusiveAccess(&holder));
    EXPECT_FALSE(SaveDataFacade::RequestExclusiveAccess(&other));
    std::vector<bool> results;
    SaveDataFacade::Save([&](bool success) { results.push_back(success); });
    SaveDataFacade::Save();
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

}  // namespace
