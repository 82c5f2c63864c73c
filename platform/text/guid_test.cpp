/*
 * Checks Guid through its public interface: printing, parsing, generation and ordering. One sample
 * value runs through the text forms, parsed first and printed afterwards, so the format checks
 * rely on TryParse. Rejected formats are also observed through the log, and rejected texts through
 * the unchanged target.
 */
#include "platform/text/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace platform::text {
namespace {

TEST(Guid, EmptyIsAllZeros) {
    EXPECT_EQ(Guid::Empty().ToString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(Guid().ToString("N"), "00000000000000000000000000000000");
    EXPECT_EQ(Guid::Empty(), Guid());
}

TEST(Guid, FormsOfTheText) {
    Guid guid;
    // Upper-case input shows both that parsing takes either case and that printing gives lower
    // case.
    ASSERT_TRUE(Guid::TryParse("0F8FAD5B-D9CB-469F-A165-70867728950E", guid));
    EXPECT_EQ(guid.ToString(), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(guid.ToString("D"), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(guid.ToString("d"), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(guid.ToString(""), "0f8fad5b-d9cb-469f-a165-70867728950e");
    EXPECT_EQ(guid.ToString("N"), "0f8fad5bd9cb469fa16570867728950e");
    EXPECT_EQ(guid.ToString("B"), "{0f8fad5b-d9cb-469f-a165-70867728950e}");
    EXPECT_EQ(guid.ToString("p"), "(0f8fad5b-d9cb-469f-a165-70867728950e)");
    // The first and last digit pairs must land in the first and last bytes, which pins the text
    // order of the storage.
    EXPECT_EQ(guid.GetBytes()[0], 0x0F);
    EXPECT_EQ(guid.GetBytes()[15], 0x0E);

    // "X" has the right length but is no known letter; the other two are too long. Both kinds must
    // log exactly one error.
    std::vector<std::string> malformed = {"ZZ", "X", "DD"};
    for (const std::string& format : malformed) {
        int errors = 0;
        ScopedSubscription subscription{Log::MessageReceived(), [&](const std::string&, const std::string&, LogType type) {
                                            if (type == LogType::Error) ++errors;
                                        }};
        EXPECT_EQ(guid.ToString(format), "") << format;
        EXPECT_EQ(errors, 1) << format;
    }
}

TEST(Guid, TryParseAcceptsEveryFormAndRejectsTheRest) {
    const std::string text = "0f8fad5b-d9cb-469f-a165-70867728950e";
    for (const char* accepted : {"0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5BD9CB469FA16570867728950E",
                                 "{0f8fad5b-d9cb-469f-a165-70867728950e}", "(0f8fad5b-d9cb-469f-a165-70867728950E)",
                                 "  0f8fad5b-d9cb-469f-a165-70867728950e\n"}) {
        Guid guid;
        ASSERT_TRUE(Guid::TryParse(accepted, guid)) << accepted;
        EXPECT_EQ(guid.ToString(), text) << accepted;
    }
    // Covers lengths 35 and 37, a misplaced and a missing hyphen, a letter beyond f, mismatched
    // brackets, braces around the 32-digit form, spaces for hyphens, and a sign.
    for (const char* rejected : {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5b-d9cb-469f-a165-70867728950e0",
                                 "0f8fad5bd9cb-469f-a165-70867728950e-", "0f8fad5b-d9cb-469f-a16570867728950e",
                                 "0f8fad5g-d9cb-469f-a165-70867728950e", "{0f8fad5b-d9cb-469f-a165-70867728950e)",
                                 "{0f8fad5bd9cb469fa16570867728950e}", "0f8fad5b d9cb 469f a165 70867728950e",
                                 "+f8fad5b-d9cb-469f-a165-70867728950e"}) {
        // A random starting value makes a stray write to the target show up in the comparison.
        Guid guid = Guid::NewGuid();
        Guid before = guid;
        EXPECT_FALSE(Guid::TryParse(rejected, guid)) << rejected;
        EXPECT_EQ(guid, before) << rejected;
    }
}

TEST(Guid, NewGuidIsRandomVersion4) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        Guid guid = Guid::NewGuid();
        std::string text = guid.ToString();
        ASSERT_EQ(text.size(), 36u);
        // Index 14 is the high digit of byte 6, the version. Index 19 is the high digit of byte 8,
        // whose top bits are 10, hence 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        Guid back;
        ASSERT_TRUE(Guid::TryParse(text, back));
        EXPECT_EQ(back, guid);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(Guid, OrderFollowsTheText) {
    Guid a, b, c;
    // The first two differ in the last byte, 0x02 against 0x10, and the third in the first byte,
    // where 0xff must compare as unsigned.
    ASSERT_TRUE(Guid::TryParse("00000000-0000-0000-0000-000000000002", a));
    ASSERT_TRUE(Guid::TryParse("00000000-0000-0000-0000-000000000010", b));
    ASSERT_TRUE(Guid::TryParse("ffffffff-0000-0000-0000-000000000000", c));
    EXPECT_LT(Guid::Empty(), a);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace platform::text
