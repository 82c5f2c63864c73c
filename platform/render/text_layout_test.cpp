/*
 * Checks the layout by its results: line texts, box positions, styles, link hits and byte lengths.
 * The Build helper fixes the base size at 10 with rich text on, so expected numbers are multiples
 * of 6 across and 12 down from a top edge of 100.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/text_layout.h"

using namespace platform;

namespace {

// The lines of a layout as text, read from the glyph boxes.
std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> lines;
    float top = 0;
    for (const Glyph& g : layout.glyphs) {
        // Glyphs of one line share the very same top value, so exact comparison is enough. A line
        // without glyphs does not show up here, and dropped blanks are missing from the strings.
        if (lines.empty() || g.box.YMax() != top) {
            lines.emplace_back();
            top = g.box.YMax();
        }
        lines.back() += layout.visibleText.substr(g.offset, g.length);
    }
    return lines;
}

// Size 10: characters 6 wide, lines 12 high.
TextLayout Build(std::string_view text, float width, TextAlignment alignment = TextAlignment::TopLeft,
                 bool wrap = true) {
    return TextLayout::Build(text, true, 10, Color::White(), Rect(0, 0, width, 100), alignment, wrap);
}

TEST(TextLayoutTest, LinesBreakAtBlanksNewlinesAndOverlongWords) {
    struct Case {
        const char* text;
        float width;
        bool wrap;
        std::vector<std::string> lines;
    };
    // At width 30 five characters fit exactly, so "abcdefghij" splits after e, while "one two"
    // overflows at its w and goes back to the blank.
    const Case cases[] = {
        {"one two three", 60, true, {"one two", "three"}},  // "one two" is exactly 42 wide
        {"one two three", 30, true, {"one", "two", "three"}}, {"abcdefghij", 30, true, {"abcde", "fghij"}},
        {"ab\ncd<br>ef", 600, true, {"ab", "cd", "ef"}},      {"one two three", 30, false, {"one two three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextLayout layout = Build(c.text, c.width, TextAlignment::TopLeft, c.wrap);
        EXPECT_EQ(Lines(layout), c.lines);
        EXPECT_EQ(layout.lineCount, static_cast<int>(c.lines.size()));
    }
}

TEST(TextLayoutTest, AlignmentPlacesTheBlockInTheArea) {
    struct Case {
        TextAlignment alignment;
        // The lower left corner of the first box: 100 - 12 = 88 at the top, 50 + 6 - 12 = 44 in
        // the middle. Across, centring gives 30 - 12 = 18 and right alignment 60 - 24 = 36.
        Vector2 firstGlyphMin;
    };
    // "abcd" is 24 wide and one line of 12 in a 60 x 100 area.
    const Case cases[] = {
        {TextAlignment::TopLeft, {0, 88}}, {TextAlignment::Top, {18, 88}},        {TextAlignment::TopRight, {36, 88}},
        {TextAlignment::Center, {18, 44}}, {TextAlignment::BottomRight, {36, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        EXPECT_EQ(Build("abcd", 60, c.alignment).glyphs.front().box.Min(), c.firstGlyphMin);
    }
}

TEST(TextLayoutTest, RichTextTagsStyleCharactersAndShowNothing) {
    // Sizes 20 and 50% of 10 give widths 12 and 3, so d starts after 6 + 6 + 12.
    const TextLayout layout = Build("a<b><color=#FF0000>b</color></b><size=20>c</size><size=50%>d</size>", 600);
    EXPECT_EQ(layout.visibleText, "abcd");
    ASSERT_EQ(layout.glyphs.size(), 4u);
    EXPECT_TRUE(layout.glyphs[1].bold);
    EXPECT_EQ(layout.glyphs[1].color, Color::Red());
    EXPECT_FALSE(layout.glyphs[2].bold);
    EXPECT_EQ(layout.glyphs[2].box.width, 12.0f);
    EXPECT_EQ(layout.glyphs[3].box.width, 3.0f);
    EXPECT_EQ(layout.glyphs[3].box.x, 6 + 6 + 12.0f);
}

TEST(TextLayoutTest, UnknownOrBrokenTagsAreShownAsTheyStand) {
    // The tag text after "a" runs to the first '>', giving the name "b c <color", which is
    // unknown. The color tag is then tried by itself and refused for its value.
    EXPECT_EQ(Build("<blink>x</blink> a<b c <color=nope>d", 600).visibleText, "<blink>x</blink> a<b c <color=nope>d");
    EXPECT_EQ(
        TextLayout::Build("<b>x</b>", false, 10, Color::White(), Rect(), TextAlignment::TopLeft, false).visibleText,
        "<b>x</b>")
        << "rich text off";
}

TEST(TextLayoutTest, LinksAreNumberedInOrderAndHitByTheirCharacters) {
    // The shown text is "ab cd", so the blank covers x from 12 to 18 and d from 24 to 30. The b
    // tag copies the style around it, which keeps d in the second link.
    const TextLayout layout = Build("<link=\"first\">ab</link> <link=second>c<b>d</b></link>", 600);
    EXPECT_EQ(layout.linkIds, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(layout.LinkAt({1, 95}), 0);
    EXPECT_EQ(layout.LinkAt({13, 95}), -1);  // the blank between them
    EXPECT_EQ(layout.LinkAt({6 * 4 + 1, 95}), 1);
    EXPECT_EQ(layout.LinkAt({1, 50}), -1);
}

TEST(TextLayoutTest, MultiByteCharactersAreOneGlyphEach) {
    // The euro sign takes three bytes but one advance, so x starts at 12.
    const TextLayout layout = Build("é€x", 600);
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_EQ(layout.glyphs[1].length, 3u);
    EXPECT_EQ(layout.glyphs[2].box.x, 12.0f);
}

}  // namespace
