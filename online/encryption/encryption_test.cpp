/*
 * Checks that scrambled texts and form fields come back unchanged, and that the work spread over
 * frames finishes. Filler digits are random, so the tests compare unscrambled results or general
 * properties of the output, not fixed scrambled strings. The immediate calls return their result
 * directly; the spread-out ones need world.Tick() to move through the frames, so those tests tick
 * in a loop with an upper limit and then check what the callbacks recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/downloads/download_request.h"
#include "online/encryption/basic_encryption.h"
#include "online/encryption/form_data_encryption.h"
#include "online/online_types.h"
#include "platform/testing/world.h"

using namespace VexloEngine;

namespace {

class EncryptionTest : public ::testing::Test {
protected:
    // The world is a member, so it is already built when this body registers the types.
    EncryptionTest() { RegisterOnlineTypes(); }
    platform::testing::World world;
};

TEST_F(EncryptionTest, TextsComeBackAfterScrambling) {
    // The train lies outside the 16-bit range and takes two UTF-16 units, so it tests that both
    // halves of a pair survive. The explicit length 13 counts the two control codes and the 11
    // characters after them.
    const std::vector<std::string> texts = {
        "", "a", "hello world", std::string("\x01\x02 tiny codes", 13), "Grüße, Zürich! €5 – 日本語 🚂",
        std::string(2000, 'x')};
    const std::string key = *BasicEncryption::keyDefault();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        const std::string scrambled = BasicEncryption::EncryptImmediateFast(text);
        EXPECT_EQ(BasicEncryption::DecryptImmediateFast(scrambled), text);
        EXPECT_EQ(scrambled.find_first_not_of(key), std::string::npos);
        // Searching for an empty string finds it at 0, so the empty text would fail this check.
        if (!text.empty()) {
            EXPECT_NE(scrambled.find(text), 0u);
        }
    }
    EXPECT_EQ(BasicEncryption::EncryptImmediateFast(""), "");
    // Fillers are random: the same text scrambles differently (with overwhelming likelihood).
    EXPECT_NE(BasicEncryption::EncryptImmediateFast(std::string(64, 'q')),
              BasicEncryption::EncryptImmediateFast(std::string(64, 'q')));
}

TEST_F(EncryptionTest, AKeyOverrideIsNeededToUnscramble) {
    const std::string other = "abcdefghijklmnop";
    const std::string scrambled = BasicEncryption::EncryptImmediateFast("secret form", other);
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(scrambled, other), "secret form");
    EXPECT_NE(BasicEncryption::DecryptImmediateFast(scrambled), "secret form");
    // Not scrambled text, or an invalid key: nothing comes back.
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast("not scrambled!"), "");
    // Three letters cannot be a key of 16, and the failure shows as an empty result, not as an
    // exception.
    EXPECT_EQ(BasicEncryption::EncryptImmediateFast("x", std::string("abc")), "");
}

TEST_F(EncryptionTest, KeyValidity) {
    struct Case {
        const char* key;
        bool valid;
    };
    // One valid key, then one broken rule at a time: a repeated letter, a capital, a digit, 15
    // letters and 17 letters.
    for (const Case& c : std::vector<Case>{{"abcdefghijklmnop", true},
                                           {"abcdefghijklmnoa", false},
                                           {"Abcdefghijklmnop", false},
                                           {"abcdefghijklmno1", false},
                                           {"abcdefghijklmno", false},
                                           {"abcdefghijklmnopq", false}}) {
        EXPECT_EQ(BasicEncryption::IsEncryptionKeyValid(c.key), c.valid) << c.key;
    }
}

TEST_F(EncryptionTest, SpreadOutScramblingTakesFramesAndWaitsItsTurn) {
    const std::string longText(1000, 'z');
    std::vector<std::string> results;
    BasicEncryption* scrambler = BasicEncryption::Instance();
    scrambler->encrypt(longText, [&](const std::string& r) { results.push_back(r); });
    // Queued while the long text is still in work, so its result must arrive second; the checks on
    // results[0] and results[1] rely on that order.
    scrambler->encrypt("short ü", [&](const std::string& r) { results.push_back(r); });
    EXPECT_TRUE(scrambler->_pIsBusy());
    int frames = 0;
    // The limit of 500 frames turns a scrambler that never finishes into a failed test instead of
    // a hang.
    while (results.size() < 2 && frames < 500) {
        world.Tick();
        ++frames;
    }
    ASSERT_EQ(results.size(), 2u);
    // 1000 units give 4000 digits before fillers. With a threshold of 100, for example, that alone
    // would be 40 frames; the fillers and the second text push the count above it.
    EXPECT_GT(frames, 1000 * 4 / BasicEncryption::CHARACTER_THRESHOLD());
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(results[0]), longText);
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(results[1]), "short ü");

    std::optional<std::string> back;
    scrambler->decrypt(results[1], [&](const std::string& r) { back = r; });
    for (int i = 0; i < 50 && !back; ++i) world.Tick();
    // An optional that is still empty compares unequal to the text, so a callback that never came
    // fails here.
    EXPECT_EQ(back, "short ü");
    EXPECT_FALSE(scrambler->_pIsBusy());
}

TEST_F(EncryptionTest, FormsFoldIntoOneFieldAndBack) {
    // The value of "amount" contains both separators, '=' and '&', so it only comes back whole if
    // it is escaped before folding.
    std::vector<FormDataEntry> form = {
        {"event", "level up", true}, {"plain", "stays", false}, {"amount", "a=1&b=2 %", true}, {"user", "ü", true}};
    FormDataEncryption::EncryptImmediate(form, std::nullopt, std::string("x"));
    ASSERT_EQ(form.size(), 2u);
    EXPECT_EQ(form[0].key, "plain");
    EXPECT_EQ(form[1].key, "x");
    EXPECT_TRUE(form[1].doEncrypt);

    FormDataEncryption::DecryptImmediate(form, std::nullopt, std::string("x"));
    ASSERT_EQ(form.size(), 4u);
    // The order differs from the original form: folding keeps "plain" in place and removes the
    // marked fields, and unfolding appends them after it in their old order.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"plain", "stays"}, {"event", "level up"}, {"amount", "a=1&b=2 %"}, {"user", "ü"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(form[i].key, expected[i].first);
        EXPECT_EQ(form[i].value, expected[i].second);
    }

    // Nothing marked: nothing folded, no field added.
    std::vector<FormDataEntry> unmarked = {{"a", "1", false}};
    FormDataEncryption::EncryptImmediate(unmarked, std::nullopt, std::string("x"));
    ASSERT_EQ(unmarked.size(), 1u);
    EXPECT_EQ(unmarked[0].value, "1");

    // Field by field.
    std::vector<FormDataEntry> fields = {{"k", "v", true}, {"p", "q", false}};
    FormDataEncryption::EncryptImmediate(fields, std::nullopt, std::nullopt);
    EXPECT_NE(fields[0].key, "k");
    EXPECT_EQ(fields[1].key, "p");
    FormDataEncryption::DecryptImmediate(fields, std::nullopt, std::nullopt);
    EXPECT_EQ(fields[0].key, "k");
    EXPECT_EQ(fields[0].value, "v");
}

TEST_F(EncryptionTest, TheStepwiseFormAlwaysCompletes) {
    auto request = std::make_shared<DownloadRequest_RemoteOnly>();
    // Each entry takes another path through the walk: an empty key is skipped but its value is
    // scrambled, a long value may need several frames, an unmarked field is passed over, and a
    // field without a value has only its key scrambled.
    request->formData = {{"", "empty key", true},
                         {"long", std::string(600, 'L'), true},
                         {"plain", "p", false},
                         {"none", std::nullopt, true}};
    int completed = 0;
    // The work starts inside this constructor, so the counter must exist before it and outlive the
    // ticks below.
    FormDataEncryption stepwise(request, [&](DownloadRequest&) { ++completed; });
    for (int i = 0; i < 100 && completed == 0; ++i) world.Tick();
    ASSERT_EQ(completed, 1);
    const std::vector<FormDataEntry>& form = request->formData;
    EXPECT_EQ(form[0].key, "");
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(*form[0].value), "empty key");
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(*form[1].value), std::string(600, 'L'));
    EXPECT_EQ(form[2].key, "plain");
    EXPECT_EQ(BasicEncryption::DecryptImmediateFast(form[3].key), "none");
    EXPECT_FALSE(form[3].value.has_value());
}

}  // namespace
