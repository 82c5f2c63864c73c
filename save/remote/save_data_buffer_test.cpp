/*
 * Checks the buffer's text form from both sides: a round trip of each value type, and the handling
 * of texts that are wrong in whole or in part. Both tests switch the current culture to de-DE,
 * where the decimal separator is a comma, to tell invariant numbers from culture-dependent ones.
 */
#include "save/remote/save_data_buffer.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/testing/world.h"
#include "platform/text/culture.h"

namespace {

using VexloEngine::SaveData::SaveDataBuffer;
using VexloEngine::testing::LogCapture;
using platform::LogType;

TEST(SaveDataBuffer, TextReadsBackEveryTypeWithEscapedKeysAndTexts) {
    platform::testing::World world;
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    SaveDataBuffer buffer("b", nullptr);
    EXPECT_EQ(buffer.Serialize(), "SaveDataBuffer:SIMPLE:");
    buffer.SetInt("coins", 250);
    buffer.SetString("name", std::string("a b"));
    EXPECT_EQ(buffer.Serialize(), "SaveDataBuffer:SIMPLE:coins=INT~250&name=STRING~a+b");

    // The key and the text contain the format's own separators, so they survive only if escaping
    // works.
    buffer.SetString("k=&", std::string("x&=~ é"));
    buffer.SetString("null", std::string("null"));
    buffer.SetString("empty", std::string());
    buffer.SetString("none", std::nullopt);
    buffer.SetDouble("third", 1.0 / 3.0);
    buffer.SetFloat("f", 1.3000001f);
    buffer.SetLong("l", INT64_MIN);
    buffer.SetULong("u", UINT64_MAX);
    buffer.SetBool("flag", true);
    const std::string text = buffer.Serialize();
    // Writing ran under de-DE and reading runs after the reset, so the text must not depend on the
    // writer's culture.
    platform::text::Culture::ResetCurrent();

    SaveDataBuffer read("r", nullptr);
    ASSERT_TRUE(read.Deserialize(text)) << text;
    EXPECT_EQ(read.Count(), buffer.Count());
    EXPECT_EQ(read.GetString("k=&", std::nullopt), "x&=~ é");
    EXPECT_EQ(read.GetString("null", std::nullopt), "null");
    EXPECT_EQ(read.GetString("empty", std::nullopt), "");
    // A none text reads back as the caller's default, while the empty text above stays an empty
    // text.
    EXPECT_EQ(read.GetString("none", std::string("d")), "d");
    EXPECT_EQ(read.GetDouble("third", 0), 1.0 / 3.0);
    EXPECT_EQ(read.GetFloat("f", 0), 1.3000001f);
    EXPECT_EQ(read.GetLong("l", 0), INT64_MIN);
    EXPECT_EQ(read.GetULong("u", 0), UINT64_MAX);
    EXPECT_TRUE(read.GetBool("flag", false));
    EXPECT_EQ(read.GetInt("l", 7), 7) << "no conversion between types";
}

TEST(SaveDataBuffer, BadTextsAreLoggedAndKeepTheContents) {
    platform::testing::World world;
    LogCapture logs;
    SaveDataBuffer buffer("b", nullptr);
    buffer.SetInt("kept", 1);
    // Both texts fail at the header, so the value set before must survive.
    EXPECT_FALSE(buffer.Deserialize("SaveDataBuffer:JSON:a=INT~1"));
    EXPECT_FALSE(buffer.Deserialize("Other:SIMPLE:a=INT~1"));
    EXPECT_EQ(buffer.GetInt("kept", 0), 1);
    EXPECT_EQ(logs.Count("[SaveDataBuffer] Deserialize: Unexpected serialized type: JSON", LogType::Error), 1);
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    // Here the header is good, so the contents are replaced: a has an unreadable number, b an
    // unknown type and c no value, which leaves d and e. The count of 2 also shows that "kept" is
    // gone.
    EXPECT_TRUE(buffer.Deserialize("SaveDataBuffer:SIMPLE:a=INT~x&b=FOO~1&c=INT&d=INT~4&e=DOUBLE~1,5"));
    EXPECT_EQ(buffer.Count(), 2) << "bad pairs are skipped";
    EXPECT_EQ(buffer.GetDouble("e", 0), 1.5) << "an older writer's current-culture number";
    for (const char* text : {"[SaveDataBuffer] DeserializeTypeAndValue: Failed to parse int value string: x",
                             "[SaveDataBuffer] DeserializeTypeAndValue: Failed to parse type string: FOO",
                             "[SaveDataBuffer] DeserializeTypeAndValue: Unexpected no value string for type: INT"})
        EXPECT_EQ(logs.Count(text, LogType::Error), 1) << text;

    // Starts empty, so the check below fails too if the callback never runs or has not run by the
    // time Save returns.
    std::optional<bool> result;
    buffer.Save([&](bool ok) { result = ok; });
    EXPECT_EQ(result, false) << "without a handler the answer is a failure";
}

}  // namespace
