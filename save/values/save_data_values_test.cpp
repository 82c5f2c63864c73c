/*
 * Checks the saved value, list and dictionary against a simulated store, looking both at what the
 * objects return and at what reaches the preferences. The list and dictionary tests open the same
 * folder in a second world, which has only the data saved by the first to start from. A tick opens
 * the store, so the list test can use its list before the first load by adding an item ahead of
 * that tick.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/app_test_support.h"
#include "platform/prefs/prefs.h"
#include "platform/text/number_parse.h"
#include "save/save_test_support.h"
#include "save/values/save_data_dictionary.h"
#include "save/values/save_data_list.h"
#include "save/values/save_data_value.h"

namespace {

using VexloEngine::SaveDataFacade;
using VexloEngine::SaveData::MakeFacadeValue;
using VexloEngine::SaveData::SaveDataDictionary;
using VexloEngine::SaveData::SaveDataList;
using VexloEngine::testing::LogCapture;
using VexloEngine::testing::SaveWorld;
using platform::LogType;

bool ParseInt(std::string_view text, int& value) { return platform::text::TryParseInt32(text, value); }

TEST(SaveDataValue, CachesTheDefaultWritesOnlyChangesAndRetriesARefusedWrite) {
    SaveWorld world;
    world.Tick();
    // Group and key meet in the preferences as "G_COUNT", the name checked below.
    auto value = MakeFacadeValue<int32_t>("COUNT", 5, "G");
    EXPECT_EQ(value._pValue(), 5);
    EXPECT_FALSE(platform::Prefs::HasKey("G_COUNT"));
    value._pValue(5);
    EXPECT_FALSE(platform::Prefs::HasKey("G_COUNT")) << "the cached value again writes nothing";

    // Its address is the token for the exclusive access, so the release has to pass the same
    // object as the request.
    const int holder = 0;
    SaveDataFacade::RequestExclusiveAccess(&holder);
    value._pValue(7);
    EXPECT_EQ(value._pValue(), 5) << "a refused write is not cached";
    SaveDataFacade::ReleaseExclusiveAccess(&holder);
    // The cache still holds 5, so 7 counts as a change and is written this time.
    value._pValue(7);
    EXPECT_EQ(platform::Prefs::GetInt("G_COUNT"), 7);
    value.Delete();
    EXPECT_EQ(value._pValue(), 5);
    EXPECT_FALSE(platform::Prefs::HasKey("G_COUNT"));
}

TEST(SaveDataList, ReadsPiecesByPositionAndWritesOnlyOnceItHasRead) {
    VexloEngine::testing::RestartFolder folder;
    {
        SaveWorld world(folder.Path());
        SaveDataFacade::SetString("L", std::string("a;;b;"));
        SaveDataFacade::Save();
    }
    SaveWorld world(folder.Path());
    SaveDataList<std::string> list("L", [](std::string_view text, std::string& item) {
        if (text == "b") return false;
        item = std::string(text);
        return true;
    });
    // The world has not ticked, so this only subscribes the list and keeps the item in memory.
    list.Add("early");
    SaveDataFacade::Save();
    EXPECT_EQ(platform::Prefs::GetString("L"), "a;;b;") << "a list that never read leaves the stored text";

    LogCapture logs;
    world.Tick();  // the first open loads the store
    EXPECT_EQ(logs.Count("[SaveDataList] LoadList: Failed to parse item 2: b", LogType::Error), 1);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "", "early"}))
        << "early items follow the stored ones; an unreadable one is the default";
    list.Add("c");
    SaveDataFacade::Save();
    // The unreadable "b" was kept as an empty item and is written as nothing between two
    // separators.
    EXPECT_EQ(platform::Prefs::GetString("L"), "a;;early;c;");
    SaveDataFacade::Load();
    world.Tick();
    // The reload skips that empty piece, so the default item is gone for good.
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "early", "c"})) << "a reload only refills";
}

TEST(SaveDataDictionary, LoadsSkipsUnreadableItemsAndKeepsTheLastOfARepeatedKey) {
    VexloEngine::testing::RestartFolder folder;
    {
        SaveWorld world(folder.Path());
        // "3:1:2" fails because "1:2" is left as its value, "x" has no separator, and 7:9 replaces
        // 7:1. What remains is 3:1, 5:2 and 7:9, hence the count of 3.
        SaveDataFacade::SetString("LeLo", std::string("3:1;5:2;3:1:2;x;7:1;7:9;"), SaveDataFacade::CreateSaveDataGroup("AnSyRuSu"));
        world.Tick();
        SaveDataDictionary<int, int> losses("LeLo", "AnSyRuSu", ParseInt, ParseInt);
        EXPECT_EQ(losses.Count(), 3);
        EXPECT_EQ(losses.Get(7), 9);
        losses.Set(3, 4);
        losses.RemoveKey(5);
        EXPECT_FALSE(losses.RemoveKey(5));
        EXPECT_THROW(losses.Add(3, 1), std::invalid_argument);
        SaveDataFacade::Save();
        // Set moved key 3 behind key 7 and key 5 was removed, so the text starts with 7.
        EXPECT_EQ(platform::Prefs::GetString("AnSyRuSu_LeLo"), "7:9;3:4;");
    }
    SaveWorld world(folder.Path());
    world.Tick();
    SaveDataDictionary<int, int> losses("LeLo", "AnSyRuSu", ParseInt, ParseInt);
    int value = 0;
    EXPECT_TRUE(losses.TryGetValue(3, value));
    EXPECT_EQ(value, 4);
}

}  // namespace
