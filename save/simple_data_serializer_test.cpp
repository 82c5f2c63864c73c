/*
 * Pins the exact text that SimpleDataSerializer writes and what it reads back. The tests go up
 * through the layers: pairs, records, then objects with property lists. Malformed input is covered
 * as well, by counting the messages caught in a LogCapture and checking that the rest of the text
 * is still read.
 */
#include "save/simple_data_serializer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "platform/testing/world.h"

using VexloEngine::SimpleDataSerializer;
using Text = SimpleDataSerializer::Text;

namespace {

// Feeds a vector to the index callbacks; a none first or second stands for a missing key or value.
std::string WritePairs(SimpleDataSerializer& serializer, const std::vector<std::pair<Text, Text>>& pairs) {
    return serializer.SerializePairs(
        static_cast<int>(pairs.size()), [&](int i) { return pairs[i].first; }, [&](int i) { return pairs[i].second; });
}

TEST(SimpleDataSerializer, WritesPairsSkippingNoneKeysAndNoneValuesWithoutNullText) {
    SimpleDataSerializer withNull(std::string("null"));
    SimpleDataSerializer withoutNull;
    EXPECT_EQ(WritePairs(withNull, {{"a", "1"}, {"b", std::nullopt}}), "a=1;b=null");
    EXPECT_EQ(WritePairs(withoutNull, {{"a", "1"}, {"b", std::nullopt}}), "a=1");
    // The skipped middle pair leaves no doubled separator behind.
    EXPECT_EQ(WritePairs(withoutNull, {{"a", "1"}, {std::nullopt, "2"}, {"c", "3"}}), "a=1;c=3");
    EXPECT_EQ(WritePairs(withoutNull, {}), "");
}

// One input with the part count it reports, the pairs expected by part index, and the number of
// split errors.
struct ReadCase {
    const char* data;
    int count;
    std::map<int, std::pair<std::string, Text>> pairs;
    int errors;
};

TEST(SimpleDataSerializer, ReadsPairsAtTheirPartIndex) {
    // The first case keeps index 2 for "b", although the empty part 1 gives no pair and no error.
    // In the third, "null" is the serializer's null text and reads back as none.
    const std::vector<ReadCase> cases = {
        {"a=1;;b=2", 3, {{0, {"a", "1"}}, {2, {"b", "2"}}}, 0},
        {"a=1=2", 1, {}, 1},
        {"a=null", 1, {{0, {"a", std::nullopt}}}, 0},
        {"=x", 1, {{0, {"", "x"}}}, 0},
        {"", 0, {}, 0},
    };
    platform::testing::World world;
    for (const ReadCase& c : cases) {
        VexloEngine::testing::LogCapture logs;
        SimpleDataSerializer serializer(std::string("null"));
        // Starts at -1 so that a count of 0 that was reported differs from no report at all.
        int count = -1;
        std::map<int, std::pair<std::string, Text>> pairs;
        serializer.DeserializePairs(
            std::string(c.data), [&](int n) { count = n; },
            [&](int i, const std::string& key, const Text& value) { pairs[i] = {key, value}; });
        EXPECT_EQ(count, c.count) << c.data;
        EXPECT_EQ(pairs, c.pairs) << c.data;
        EXPECT_EQ(logs.CountStartingWith("[SimpleDataSerializer] DeserializeKeyValue: Failed to split key-value: ",
                                         platform::LogType::Error),
                  c.errors)
            << c.data;
    }
}

TEST(SimpleDataSerializer, SplitErrorNamesThePartAndTheSeparator) {
    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
    // Both callbacks may be null: the text is still split and the error still logged.
    SimpleDataSerializer().DeserializePairs(std::string("a=1=2"), nullptr, nullptr);
    // The double sign at the end is the label "sep=" followed by the separator itself.
    EXPECT_EQ(logs.Count("[SimpleDataSerializer] DeserializeKeyValue: Failed to split key-value: a=1=2, sep==",
                         platform::LogType::Error),
              1);
}

TEST(SimpleDataSerializer, RecordsKeepTheSeparatorOfAnEmptyRecordAndReadBack) {
    SimpleDataSerializer serializer;
    const std::vector<std::vector<std::pair<std::string, std::string>>> records = {
        {{"a", "1"}, {"b", "2"}}, {}, {{"c", "3"}}};
    const std::string text = serializer.SerializeRecords(
        3, [&](int r) { return static_cast<int>(records[r].size()); },
        [&](int r, int i) -> Text { return records[r][i].first; },
        [&](int r, int i) -> Text { return records[r][i].second; });
    EXPECT_EQ(text, "a=1;b=2##c=3");

    std::vector<std::vector<std::pair<std::string, std::string>>> read;
    // The count callback must size the outer vector before the pair callback indexes it. Record 1
    // gets no pairs and stays empty, which matches the source.
    serializer.DeserializeRecords(
        text, [&](int n) { read.resize(n); }, nullptr,
        [&](int r, int, const std::string& key, const Text& value) { read[r].push_back({key, *value}); });
    EXPECT_EQ(read, records);
}

// The functions capture this, so each list of properties belongs to the item that made it.
// std::stoi throws on text that is not a number, which gives the last test its failing reader.
struct Item : SimpleDataSerializer::ISerializable {
    int number = 0;
    std::string name;
    std::vector<SimpleDataSerializer::SerializableProperty> GetKeySerializableProperties() override {
        return {{"n", [this]() -> Text { return std::to_string(number); },
                 [this](const Text& v) { number = std::stoi(v.value_or("")); }},
                {"name", [this]() -> Text { return name; }, [this](const Text& v) { name = v.value_or(""); }}};
    }
};

TEST(SimpleDataSerializer, PropertiesMatchByPositionAndAFailingReaderIsLoggedNotFatal) {
    platform::testing::World world;
    std::vector<Item> items(2);
    items[0].number = 4;
    items[0].name = "four";
    items[1].number = 9;
    items[1].name = "nine";
    const std::string text = SimpleDataSerializer::SerializeList(items);
    EXPECT_EQ(text, "n=4;name=four\u00ACn=9;name=nine");
    const std::vector<Item> read = SimpleDataSerializer::DeserializeList<Item>(text);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].number, 9);
    EXPECT_EQ(read[1].name, "nine");

    VexloEngine::testing::LogCapture logs;
    // Covers three outcomes in one text: "n=x" makes the reader throw, "name=kept" after it is
    // still applied, and the third pair has no property.
    const Item bad = SimpleDataSerializer::Deserialize<Item>(std::string("n=x;name=kept;extra=1"));
    EXPECT_EQ(bad.name, "kept");
    // Two spaces follow the tag because LOG_TAG ends with one and this message starts with
    // another.
    EXPECT_EQ(logs.CountStartingWith("[SimpleDataSerializer]  An exception was thrown in "
                                     "SerializableProperty._deserialize(): key = \"n\", serialized value = \"x\"",
                                     platform::LogType::Error),
              1);
    // Pair numbers in messages count from 0, so the third pair is number 2.
    EXPECT_EQ(logs.CountStartingWith("[SimpleDataSerializer] DeserializeProperties: No property for pair 2",
                                     platform::LogType::Warning),
              1);
}

}  // namespace
