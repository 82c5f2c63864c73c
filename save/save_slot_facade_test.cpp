/*
 * Tests the slot layer over the preferences store: which stored keys belong to a slot, how the
 * list of known slots is kept, and what deleting a slot removes. Each test builds its own world
 * and acts through SaveSlotFacade. Most checks then look at the raw Prefs entries, so the stored
 * key names and the text of the slot list are pinned here too.
 */
#include "save/save_slot_facade.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/prefs/prefs.h"
#include "save/save_test_support.h"

namespace {

using VexloEngine::SaveData::SaveSlotFacade;
using VexloEngine::testing::LogCapture;
using platform::LogType;
using platform::Prefs;

TEST(SaveSlots, OnlyTheCurrentSlotIsReadAndWritten) {
    VexloEngine::testing::SaveWorld world;
    world.Tick();
    EXPECT_EQ(SaveSlotFacade::_pCurrentSlot(), -1);
    // With the current slot at -1 the write is dropped, so the read below gives back its own
    // default, 9, and not 3.
    SaveSlotFacade::SetInt("LEVEL", 3);
    EXPECT_EQ(SaveSlotFacade::GetInt("LEVEL", 9), 9) << "no slot: nothing is stored";

    SaveSlotFacade::SetCurrentSlot(2);
    SaveSlotFacade::SetInt("LEVEL", 3);
    EXPECT_EQ(Prefs::GetInt("SDF_CSI"), 2);
    EXPECT_EQ(Prefs::GetString("SDF_SIL"), "2");
    EXPECT_EQ(Prefs::GetInt("slot2_LEVEL"), 3);

    // Selecting a slot that is not yet listed appends it, turning "2" into "2|5". LEVEL no longer
    // resolves to slot2_LEVEL, so the read falls back to 0.
    SaveSlotFacade::SetCurrentSlot(5);
    EXPECT_EQ(SaveSlotFacade::GetInt("LEVEL", 0), 0);
    SaveSlotFacade::SetInt("LEVEL", 8);
    EXPECT_EQ(Prefs::GetInt("slot2_LEVEL"), 3) << "slot 2 keeps its keys";
    EXPECT_EQ(Prefs::GetString("SDF_SIL"), "2|5");

    SaveSlotFacade::DeleteSlotData(2);
    EXPECT_FALSE(Prefs::HasKey("slot2_LEVEL")) << "a slot that is not current loses its keys too";
    EXPECT_FALSE(Prefs::HasKey("slot2_SDGKLK"));
    EXPECT_EQ(Prefs::GetString("SDF_SIL"), "5");
    SaveSlotFacade::SetCurrentSlot(2);
    EXPECT_EQ(SaveSlotFacade::GetInt("LEVEL", 0), 0) << "the data does not come back with the number";
}

TEST(SaveSlots, ASlotIsNotDeletedWhileTheStoreIsLocked) {
    VexloEngine::testing::SaveWorld world;
    world.Tick();
    SaveSlotFacade::SetCurrentSlot(2);
    SaveSlotFacade::SetInt("LEVEL", 3);
    SaveSlotFacade::SetCurrentSlot(5);
    // The address of holder identifies who has the lock, so request and release must pass the same
    // pointer.
    const int holder = 0;
    ASSERT_TRUE(VexloEngine::SaveDataFacade::RequestExclusiveAccess(&holder));
    LogCapture logs;
    EXPECT_FALSE(SaveSlotFacade::DeleteSlotData(2));
    EXPECT_EQ(logs.Count("[SaveSlotFacade] DeleteSlotData: Save data is locked! Slot 2 is kept", LogType::Error), 1);
    EXPECT_EQ(Prefs::GetString("SDF_SIL"), "2|5") << "the slot is still known";
    EXPECT_EQ(Prefs::GetInt("slot2_LEVEL"), 3);
    ASSERT_TRUE(VexloEngine::SaveDataFacade::ReleaseExclusiveAccess(&holder));
    EXPECT_TRUE(SaveSlotFacade::DeleteSlotData(2));
    EXPECT_FALSE(Prefs::HasKey("slot2_LEVEL"));
    EXPECT_EQ(Prefs::GetString("SDF_SIL"), "5");
}

TEST(SaveSlots, BadEntriesOfTheStoredListAreSkipped) {
    VexloEngine::testing::SaveWorld world;
    // Slot 0 is valid, x is not a number and -3 is negative. Each bad entry costs one error, and
    // the good ones keep their order.
    Prefs::SetString("SDF_SIL", "0|x|-3|2");
    LogCapture logs;
    EXPECT_EQ(SaveSlotFacade::_pSlotIdxList(), (std::vector<int>{0, 2}));
    EXPECT_EQ(logs.Count("[SaveSlotFacade] get__pSlotIdxList: Unexpected idxStr: x", LogType::Error), 1);
    EXPECT_EQ(logs.Count("[SaveSlotFacade] get__pSlotIdxList: Unexpected idx: -3", LogType::Error), 1);
}

}  // namespace
