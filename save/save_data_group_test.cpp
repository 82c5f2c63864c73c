/*
 * Checks how a save group keeps typed values in a backend under keys prefixed with its id, keeps a
 * text list of key types beside them, and moves the values when its backend changes. Each test
 * builds a SaveWorld first; where a group has a backend it is a FakeBackend, whose value map and
 * load and save counters can be inspected directly. Logged messages are part of the checked
 * behaviour, so a LogCapture is created before the calls whose errors or warnings are counted.
 */
#include "save/save_data_group.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "app/app_test_support.h"
#include "platform/prefs/prefs.h"
#include "platform/text/culture.h"
#include "save/save_data_backend_prefs.h"
#include "save/save_data_facade.h"
#include "save/save_test_support.h"

namespace {

using VexloEngine::SaveDataFacade;
using VexloEngine::SaveDataGroup;
using VexloEngine::testing::FakeBackend;
using VexloEngine::testing::LogCapture;
using VexloEngine::testing::SaveWorld;
using Params = SaveDataGroup::BackendParams;
using platform::LogType;
using platform::text::DateTime;
using Text = SaveDataGroup::Text;

// Stored keys get the id and an underscore in front, so key "D" under the default id is read from
// the backend as "TEC_D".
std::shared_ptr<SaveDataGroup> GroupOn(const std::shared_ptr<FakeBackend>& backend, const char* id = "TEC") {
    return SaveDataGroup::Create(id, Params::NonDefaultBackend(backend, true));
}

TEST(SaveDataBackendPrefs, MapsEachTypeOntoTheStorage) {
    SaveWorld world;
    VexloEngine::SaveDataBackend_Prefs prefs;
    prefs.SetBool("b", true);
    EXPECT_EQ(platform::Prefs::GetInt("b"), 1);
    // Reading a bool does not compare with 1: a stored 5 counts as true as well.
    platform::Prefs::SetInt("five", 5);
    EXPECT_TRUE(prefs.GetBool("five", false));
    prefs.SetLong("l", std::numeric_limits<int64_t>::min());
    EXPECT_EQ(prefs.GetLong("l", 0), std::numeric_limits<int64_t>::min());
    // Partly numeric text is no number here: "12a" gives the caller's default 3, not the leading
    // 12.
    platform::Prefs::SetString("bad", "12a");
    EXPECT_EQ(prefs.GetLong("bad", 3), 3);
    // German writes a decimal comma, so a stored "0.1" shows that the number format ignores the
    // current culture.
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    prefs.SetDouble("d", 0.1);
    EXPECT_EQ(platform::Prefs::GetString("d"), "0.1");
    prefs.SetString("dt", std::nullopt);
    VexloEngine::SaveDataBackendExtensions::SetDateTime(prefs, "dt", DateTime(2024, 3, 7, 18, 5, 9, 750));
    // The text is month first and ends at whole seconds, so the 750 milliseconds are gone when the
    // value is read back.
    EXPECT_EQ(platform::Prefs::GetString("dt"), "03/07/2024 18:05:09");
    EXPECT_EQ(VexloEngine::SaveDataBackendExtensions::GetDateTime(prefs, "dt", DateTime()),
              DateTime(2024, 3, 7, 18, 5, 9));
    // An optional keeps "callback not run" apart from a false result, and the check right after
    // the call shows that Save has answered before returning.
    std::optional<bool> saved;
    prefs.Save([&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, true);
}

TEST(SaveDataGroupKeys, PrefixedGroupStoresItsKeyListBesideTheValue) {
    SaveWorld world;
    auto backend = std::make_shared<FakeBackend>();
    auto group = GroupOn(backend);
    group->SetString("D", std::string("text"));
    EXPECT_EQ(backend->Read<Text>("TEC_D"), "text");
    // The list also names its own entry. Entries stand in the order they were added: the first
    // write adds D and then SDGKLK, so the later "a" comes third.
    EXPECT_EQ(backend->Read<Text>("TEC_SDGKLK"), "D:STRING;SDGKLK:STRING");
    int count = -1;
    // CountKeys leaves out the list's own entry, giving 1 although two entries are stored;
    // starting from -1 shows that the count was really written.
    group->CountKeys(count);
    EXPECT_EQ(count, 1);

    group->SetInt("a", 1);
    EXPECT_EQ(backend->Read<Text>("TEC_SDGKLK"), "D:STRING;SDGKLK:STRING;a:INT");
    group->DeleteAll();
    EXPECT_TRUE(backend->values.empty()) << "the stored list is an entry too, and no new list is written";
}

TEST(SaveDataGroupKeys, LoadValidatesTheStoredListAndReadsUnlistedKeys) {
    SaveWorld world;
    LogCapture logs;
    auto backend = std::make_shared<FakeBackend>();
    // Of these five entries "gone" has no stored value and "x" names no known type, so both are
    // dropped. "u" stays, because UNKNOWN is a valid type and its value exists.
    backend->values["TEC_SDGKLK"] = Text("a:INT;gone:BOOL;x:FOO;u:UNKNOWN;SDGKLK:STRING");
    backend->values["TEC_a"] = int32_t{4};
    backend->values["TEC_u"] = int32_t{8};
    backend->values["TEC_old"] = int32_t{6};
    auto group = GroupOn(backend);
    EXPECT_TRUE(group->_pHasLoaded());
    // Loading writes the cleaned list back to the backend, not just to memory.
    EXPECT_EQ(backend->Read<Text>("TEC_SDGKLK"), "a:INT;u:UNKNOWN;SDGKLK:STRING");
    EXPECT_EQ(logs.Count("[SaveDataGroup(TEC)] DeserializeKeyList: Failed to find value type data for deserialized "
                         "value type: FOO",
                         LogType::Error),
              1);
    EXPECT_EQ(group->GetInt("old", 0), 6) << "found through the backend";
    // The four entries are a, u, SDGKLK and the "old" found one line earlier; unlike CountKeys,
    // this count includes the list itself.
    EXPECT_EQ(group->_pKeyList().Count(), 4);
    EXPECT_FALSE(group->GetBool("missing", false));
    EXPECT_EQ(group->_pKeyList().Count(), 4) << "a missing key adds no entry";
}

TEST(SaveDataGroupKeys, TypeChangeReplacesTheEntryAndInvalidKeysAreRefused) {
    SaveWorld world;
    LogCapture logs;
    auto backend = std::make_shared<FakeBackend>();
    auto group = GroupOn(backend);
    group->SetInt("k", 1);
    // A type change is logged as an error, yet the write goes through. The INT entry is removed
    // and a FLOAT one appended, which is why k now stands behind SDGKLK.
    group->SetFloat("k", 2.5f);
    EXPECT_EQ(logs.Count("[SaveDataGroup(TEC)] EnsureKeyData: Value type mismatch for key: k(INT != FLOAT)",
                         LogType::Error),
              1);
    EXPECT_EQ(backend->Read<float>("TEC_k"), 2.5f);
    EXPECT_EQ(backend->Read<Text>("TEC_SDGKLK"), "SDGKLK:STRING;k:FLOAT");

    // Colon and semicolon separate the fields and entries of the stored key list, so a key
    // containing either could not be read back from it.
    for (const char* key : {"a:b", "a;b"}) {
        group->SetInt(key, 3);
        EXPECT_EQ(group->GetInt(key, 9), 9);
        // The count is 2 because the write and the read each refuse the key and log it.
        EXPECT_EQ(logs.Count(std::string("[SaveDataGroup(TEC)] Invalid save data key: ") + key, LogType::Error), 2);
    }
    EXPECT_EQ(backend->Read<Text>("TEC_SDGKLK"), "SDGKLK:STRING;k:FLOAT");
}

TEST(SaveDataGroupKeys, GroupWithoutBackendHasAnEmptyListAndRefusesWrites) {
    SaveWorld world;
    LogCapture logs;
    auto group = SaveDataGroup::Create("none", Params::NO_BACKEND);
    group->SetString("D", std::string("x"));
    EXPECT_EQ(logs.Count("[SaveDataGroup(none)] SetString( D ): No backend", LogType::Error), 1);
    EXPECT_FALSE(group->HasKey("D"));
    group->DeleteKey("D");
    group->DeleteAll();
    int count = -1;
    group->CountKeys(count);
    EXPECT_EQ(count, 0);
    int saveEvents = 0;
    // Without a backend Save answers false and raises no _OnSave, while Load still answers true.
    std::optional<bool> saveResult, loadResult;
    group->_OnSave.Add([&] { ++saveEvents; });
    group->Save([&](bool ok) { saveResult = ok; });
    group->Load([&](bool ok) { loadResult = ok; });
    EXPECT_EQ(saveResult, false);
    EXPECT_EQ(saveEvents, 0);
    EXPECT_EQ(loadResult, true);
}

TEST(SaveDataGroupSwitching, QueuedSwitchesRunInOrderAndEqualRequestsAreDropped) {
    SaveWorld world;
    auto a = std::make_shared<FakeBackend>("A");
    auto b = std::make_shared<FakeBackend>("B");
    // The backend holds back its answer until Flush, which keeps the group in its loading state
    // while the next switches are requested.
    a->answerLater = true;
    auto group = GroupOn(a);
    EXPECT_FALSE(group->_pHasLoaded());
    int loadedEvents = 0;
    group->_OnLoaded.Add([&] { ++loadedEvents; });
    group->SetBackend(Params::NonDefaultBackend(b, true));
    // This request equals the one already waiting, so b is loaded once and not twice after the
    // flush.
    group->SetBackend(Params::NonDefaultBackend(b, true));
    EXPECT_EQ(b->loads, 0) << "queued while the first backend loads";
    a->Flush();
    EXPECT_EQ(b->loads, 1);
    EXPECT_TRUE(group->_pHasLoaded());
    // Two backends were loaded in a row, but listeners hear of it once.
    EXPECT_EQ(loadedEvents, 1);
    group->SetBackend(Params::NonDefaultBackend(b, true));
    EXPECT_EQ(b->loads, 1) << "the current backend again does nothing";
}

TEST(SaveDataGroupSwitching, MigrationMovesEveryValueExactly) {
    SaveWorld world;
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    auto a = std::make_shared<FakeBackend>("A");
    auto b = std::make_shared<FakeBackend>("B");
    auto group = GroupOn(a);
    // These values would show a lossy copy: the 64-bit limits, fractions that need all their
    // digits, and a string holding the bar and newline that the text dump uses as separators.
    group->SetLong("min", std::numeric_limits<int64_t>::min());
    group->SetULong("max", std::numeric_limits<uint64_t>::max());
    group->SetDouble("third", 1.0 / 3.0);
    group->SetFloat("f", 1.3000001f);
    group->SetBool("flag", true);
    group->SetString("lines", std::string("one\ntwo|three\r\n"));
    group->SetString("none", std::nullopt);
    group->SetDateTime("when", DateTime(2024, 3, 7, 18, 5, 9));
    // Placed in the store directly, this value enters the group's key list only when GetInt finds
    // it, and that read does not settle its type.
    a->values["TEC_stray"] = int32_t{1};
    group->GetInt("stray", 0);  // an entry of unknown type

    LogCapture logs;
    group->SetBackend(Params::NonDefaultBackend(b, true));
    EXPECT_TRUE(group->_pHasLoaded());
    EXPECT_EQ(group->GetLong("min", 0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(group->GetULong("max", 0), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(group->GetDouble("third", 0), 1.0 / 3.0);
    EXPECT_EQ(group->GetFloat("f", 0), 1.3000001f);
    EXPECT_TRUE(group->GetBool("flag", false));
    EXPECT_EQ(group->GetString("lines", std::nullopt), "one\ntwo|three\r\n");
    // A stored null string differs from a missing key, which would have returned "default".
    EXPECT_EQ(group->GetString("none", std::string("default")), std::nullopt);
    EXPECT_EQ(group->GetDateTime("when", DateTime()), DateTime(2024, 3, 7, 18, 5, 9));
    // Each side is saved once: b with the copied values, a with the moved ones removed.
    EXPECT_EQ(b->saves, 1);
    EXPECT_EQ(a->saves, 1);
    EXPECT_FALSE(a->HasKey("TEC_min"));
    EXPECT_TRUE(a->HasKey("TEC_stray")) << "a value that could not move stays where it was";
    EXPECT_EQ(logs.Count("[SaveDataGroup(TEC)] Copy: Value of unknown type not copied: stray", LogType::Warning), 1);
}

TEST(SaveDataGroupSwitching, HistoryMigratesIntoTheCurrentBackendOnceItIsAccessible) {
    SaveWorld world;
    auto a = std::make_shared<FakeBackend>("A");
    auto b = std::make_shared<FakeBackend>("B");
    // The temporary group only seeds the old backend with a value and its key list before access
    // is taken away.
    GroupOn(a)->SetInt("v", 42);
    a->SetAccessible(false);
    const std::vector<Params> history{Params::NonDefaultBackend(a, true)};
    auto group = SaveDataGroup::Create("TEC", Params::NonDefaultBackend(b, true), &history);
    EXPECT_FALSE(group->_pHasLoaded()) << "the migration waits for the old backend";
    // Regaining access resumes the waiting migration within this call, so the group is loaded on
    // the next line.
    a->SetAccessible(true);
    EXPECT_TRUE(group->_pHasLoaded());
    EXPECT_EQ(b->Read<int32_t>("TEC_v"), 42);
    EXPECT_TRUE(a->values.empty());
}

TEST(SaveDataGroupSwitching, NoMigrationWhenTheNewBackendHoldsKeysOrTheSaveFails) {
    SaveWorld world;
    auto a = std::make_shared<FakeBackend>("A");
    auto b = std::make_shared<FakeBackend>("B");
    // Another group with the same id puts a key into b, so the switch below finds b occupied and
    // leaves v in a.
    GroupOn(b)->SetInt("there", 1);
    auto group = GroupOn(a);
    group->SetInt("v", 2);
    group->SetBackend(Params::NonDefaultBackend(b, true));
    EXPECT_EQ(a->Read<int32_t>("TEC_v"), 2);
    EXPECT_FALSE(b->HasKey("TEC_v"));

    auto c = std::make_shared<FakeBackend>("C");
    c->failSave = true;
    LogCapture logs;
    // Going back to a finds v still there. The following switch to the empty c does attempt a
    // migration, which ends at c's failing save.
    group->SetBackend(Params::NonDefaultBackend(a, true));
    group->SetBackend(Params::NonDefaultBackend(c, true));
    EXPECT_EQ(a->Read<int32_t>("TEC_v"), 2) << "nothing is deleted after a failed save";
    EXPECT_EQ(logs.Count("[SaveDataGroup(TEC)] SetBackend.OnMigrateResult: False", LogType::Error), 1);
}

TEST(SaveDataGroupDump, LinesReadBackAndBadLinesAreNamed) {
    SaveWorld world;
    auto backend = std::make_shared<FakeBackend>();
    auto group = GroupOn(backend);
    group->SetInt("a", 5);
    group->SetString("s", std::string("x|y"));
    // A line splits at its first two bars only, so the value "x|y" keeps its own bar and needs no
    // escaping.
    EXPECT_EQ(group->Serialize(), "a|INT|5\nSDGKLK|STRING|a:INT;SDGKLK:STRING;s:STRING\ns|STRING|x|y\n");
    auto other = GroupOn(std::make_shared<FakeBackend>(), "O");
    other->Deserialize("a|INT|5\ns|STRING|x|y\n");
    EXPECT_EQ(other->GetInt("a", 0), 5);
    EXPECT_EQ(other->GetString("s", std::nullopt), "x|y");

    LogCapture logs;
    // Each line fails at a different step: no key, no second bar, empty type, unknown type,
    // unparsable number. A bad line does not stop the ones after it, and the last is read without
    // a closing newline.
    other->Deserialize("|INT|5\na|INT\na||5\na|FOO|1\na|INT|z");
    for (const char* text : {"[SaveDataGroup] DeserializeEntry: Failed to find key string in entry: |INT|5",
                             "[SaveDataGroup] DeserializeEntry: Failed to find value type string in entry: a|INT",
                             "[SaveDataGroup] DeserializeEntry: Failed to find value type string in entry: a||5",
                             "[SaveDataGroup] DeserializeEntry: Failed to find value type: 'FOO' for entry 'a|FOO|1'",
                             "[SaveDataGroup(O)] SetValue: Failed to parse value as int: z"})
        EXPECT_EQ(logs.Count(text, LogType::Error), 1) << text;
    // The failed parse of "z" leaves the earlier 5 untouched.
    EXPECT_EQ(other->GetInt("a", 0), 5);
}

}  // namespace
