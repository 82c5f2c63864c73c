/*
 * Exercises composite formatting from item syntax through alignment, argument conversion and
 * culture to the error path. Many cases pass the invariant culture so that the expected text
 * cannot depend on the current one. The culture test changes the process-wide current culture and
 * has to reset it before it ends, or later tests in the same process would see it. Malformed input
 * is observed from two sides, the text that comes back and the log.
 */
#include "platform/text/composite_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/log.h"

namespace platform::text {
namespace {

// Stands in for DateTime and the like: echoes the item format and the culture it was given.
struct Stamp {
    int id;
    std::string ToString(std::string_view format, const Culture& culture) const {
        return "stamp" + std::to_string(id) + "[" + std::string(format) + "|" + culture.name + "]";
    }
};

TEST(CompositeFormatTest, ItemsAlignmentAndFormats) {
    const Culture& inv = Culture::Invariant();
    EXPECT_EQ(Format(inv, "{0} of {1,-8}|", 3, "abc"), "3 of abc     |");
    EXPECT_EQ(Format(inv, "{0,14}", "Object"), "        Object");
    // A width is a minimum, so text longer than it is neither cut nor padded.
    EXPECT_EQ(Format(inv, "{0,3}", "longer than three"), "longer than three");
    EXPECT_EQ(Format(inv, "{0:F1}", 3.14159), "3.1");
    // The item format runs before the alignment: 3.14 has four characters, so width 8 adds four
    // blanks in front, and -8 puts five after 3.1.
    EXPECT_EQ(Format(inv, "[{0,8:F2}][{0,-8:0.#}]", 3.14159), "[    3.14][3.1     ]");
    EXPECT_EQ(Format(inv, "{0 , 5 :D3}", 7), "  007");
    EXPECT_EQ(Format(inv, "{1}{0}{1}", "a", "b"), "bab");
    // Doubled braces become single ones, also right next to an item: the first pair is literal,
    // then {0} is read, then the last pair is literal.
    EXPECT_EQ(Format(inv, "{{{0}}} {{0}} }}{{", 5), "{5} {0} }{");
    EXPECT_EQ(Format(inv, "no items"), "no items");
    EXPECT_EQ(FormatComposite(inv, "{0}-{1}", {1, "a"}), "1-a");
}

TEST(CompositeFormatTest, ArgumentKinds) {
    const Culture& inv = Culture::Invariant();
    const std::string text = "str";
    const char* none = nullptr;
    EXPECT_EQ(Format(inv, "{0}|{1}|{2}|{3}|{4}|{5}", true, 'x', text, std::string_view("view"), none, false),
              "True|x|str|view||False");
    // X works on the argument's own width, so an int16_t of -1 gives four digits and not eight or
    // sixteen.
    EXPECT_EQ(Format(inv, "{0}|{1}|{2}|{3:X}", uint8_t{200}, INT64_MIN, UINT64_MAX, int16_t{-1}),
              "200|-9223372036854775808|18446744073709551615|FFFF");
    EXPECT_EQ(Format(inv, "{0}|{1}|{2:0.#}|{3:R}", 1.3000001f, 0.1 + 0.2, 0.15, 0.1 + 0.2),
              "1.3|0.3|0.2|0.30000000000000004");
    // Item formats reach a self-formatting value untouched, with the culture.
    const Culture de = Culture::Named("de-DE");
    EXPECT_EQ(Format(de, "{0:dd-MM-yy_HH.mm.ss} {1}", Stamp{1}, Stamp{2}), "stamp1[dd-MM-yy_HH.mm.ss|de-DE] stamp2[|de-DE]");
}

TEST(CompositeFormatTest, UsesTheCulture) {
    const Culture de = Culture::Named("de-DE");
    EXPECT_EQ(Format(de, "{0:0.0} {1:N0}", 1.25, 1234567), "1,3 1.234.567");
    Culture::SetCurrent(de);
    EXPECT_EQ(Format("{0}", 2.5), "2,5");
    EXPECT_EQ(FormatComposite("{0:F2}", {0.5}), "0,50");
    Culture::ResetCurrent();
    EXPECT_EQ(Format("{0}", 2.5), "2.5");
}

// Alignment counts UTF-16 units, as .NET does: one per character, two beyond the BMP.
TEST(CompositeFormatTest, AlignmentCountsCharacters) {
    const Culture& inv = Culture::Invariant();
    EXPECT_EQ(Format(inv, "{0,4}|", "\u00E9t\u00E9"), " \u00E9t\u00E9|");
    EXPECT_EQ(Format(inv, "{0,-4}|", "\u20AC"), "\u20AC   |");
    // This character takes four bytes in UTF-8 but two UTF-16 units, so width 3 leaves room for
    // one blank.
    EXPECT_EQ(Format(inv, "{0,3}|", "\U0001F686"), " \U0001F686|");
}

TEST(CompositeFormatTest, AppendKeepsWhatIsThere) {
    std::string out = "total: ";
    const FormatArg args[] = {12.5, "km"};
    AppendComposite(out, Culture::Invariant(), "{0:F1} {1}", args);
    EXPECT_EQ(out, "total: 12.5 km");
}

// Collects the errors logged while it lives.
struct LoggedErrors {
    std::vector<std::string> messages;
    // Declared after messages and so destroyed before it. The handler captures this, so the object
    // must stay where it was built.
    ScopedSubscription subscription{Log::MessageReceived(),
                                    [this](const std::string& message, const std::string&, LogType type) {
                                        if (type == LogType::Error) messages.push_back(message);
                                    }};
};

// Where .NET throws a FormatException, the format text comes back unchanged and an error is logged.
TEST(CompositeFormatTest, MalformedFormatsGiveTheTextBack) {
    const char* formats[] = {
        "{0",   "{0}}",  "}",     "{",       "{a}",   "{ 0}",      "{-1}",        "{0,}",   "{0,-}",
        "{0,x}", "{0:a{b}", "{1}", "{0} {2}", "{0:F2", "{1000000}", "{0,1000000}", "x{0}y}",
    };
    for (const char* format : formats) {
        // A fresh collector for each format makes the count of one below cover this format alone.
        LoggedErrors errors;
        EXPECT_EQ(Format(Culture::Invariant(), format, 5), format);
        ASSERT_EQ(errors.messages.size(), 1u) << format;
        EXPECT_TRUE(errors.messages[0].starts_with("[Format] FormatComposite: ")) << errors.messages[0];
    }
    LoggedErrors errors;
    std::string out = "kept ";
    const FormatArg args[] = {1};
    // Item 0 could be filled, but item 1 has no argument. The part already formatted is given up,
    // while the text that was in out beforehand stays.
    AppendComposite(out, Culture::Invariant(), "{0} {1}", args);
    EXPECT_EQ(out, "kept {0} {1}");
    EXPECT_EQ(errors.messages[0], "[Format] FormatComposite: item index beyond the arguments in \"{0} {1}\"");
}

}  // namespace
}  // namespace platform::text
