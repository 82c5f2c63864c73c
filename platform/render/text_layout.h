#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"

namespace platform {

PLATFORM_ENUM(TextAlignment, TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight);

// One character placed by the layout, in the layout area's coordinates (y up).
struct Glyph {
    std::size_t offset = 0;  // its UTF-8 bytes in TextLayout::visibleText
    std::size_t length = 0;
    Rect box;
    Color color;
    float size = 0.0f;
    int link = -1;  // index into TextLayout::linkIds, -1 outside links
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
};

// Text laid out with a fixed-advance metric, the same everywhere (there is no font
// rasteriser in headless runs, and hit tests must agree with drawing): every character is
// 0.6 x its size wide, every line 1.2 x the base font size high. Lines break at '\n' and <br>,
// and, with wrapping, at the last blank before the text passes the area's width (a word wider
// than the area breaks where it overflows); the blank a line breaks at is dropped.
//
// Rich text tags, when on: <b>, <i>, <u>, <s>, <color=#RRGGBB[AA]> or a colour name (black,
// blue, green, orange, purple, red, white, yellow), <size=N> or <size=N%>, <link="id"> (also
// unquoted or in single quotes) and their closing tags, and <br>. Anything else in angle
// brackets is shown as it stands.
struct TextLayout {
    // Written as fractions so that whole sizes give exact widths.
    static float Advance(float size) { return size * 3.0f / 5.0f; }
    static float LineHeight(float fontSize) { return fontSize * 6.0f / 5.0f; }

    std::string visibleText;  // the text without tags
    std::vector<Glyph> glyphs;
    std::vector<std::string> linkIds;  // in order of appearance
    int lineCount = 0;

    static TextLayout Build(std::string_view text, bool richText, float fontSize, Color color, Rect area,
                            TextAlignment alignment, bool wrap);

    // The link under a point of the area's coordinates, or -1.
    int LinkAt(Vector2 point) const;
};

}  // namespace platform
