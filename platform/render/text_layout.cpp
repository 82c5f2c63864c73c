/*
 * Turns a string into placed glyphs and answers which link lies under a point. Build runs a Parser
 * over the text, which fills visibleText and linkIds and keeps a Char with its own copy of the
 * style for each shown character. BreakLines then cuts that sequence into index ranges with their
 * widths, and Build walks the ranges from the top to give each character its box. The wrapping and
 * the placing both measure with TextLayout::Advance, so they have to keep using the same metric.
 * LinkAt works on the finished glyphs alone.
 */
#include "platform/render/text_layout.h"

#include <array>

#include "platform/text/culture.h"
#include "platform/text/number_parse.h"

namespace platform {
namespace {

// The four counters grow with nesting (two open b tags give bold 2); Build tests them for being
// above zero.
struct Style {
    Color color;
    float size = 0.0f;
    int link = -1;
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikethrough = 0;
};

// offset and length count bytes of visibleText, not characters. Newlines get a Char too, so that
// indices into the sequence stay continuous, but no Line covers them and they never become glyphs.
struct Char {
    std::size_t offset = 0;
    std::size_t length = 0;
    Style style;
    bool newline = false;
    bool blank = false;
};

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array kColorNames = {
    NamedColor{"black", Color::Black()},
    NamedColor{"blue", Color::Blue()},
    NamedColor{"green", Color::Green()},
    NamedColor{"orange", Color(1.0f, 128.0f / 255.0f, 0.0f)},
    NamedColor{"purple", Color(160.0f / 255.0f, 32.0f / 255.0f, 240.0f / 255.0f)},
    NamedColor{"red", Color::Red()},
    NamedColor{"white", Color::White()},
    NamedColor{"yellow", Color::Yellow()},
};

std::string_view Unquote(std::string_view value) {
    // The size test keeps a lone quote from serving as both ends. Quotes that differ, as in "a',
    // stay part of the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool ParseColor(std::string_view value, Color& color) {
    if (!value.empty() && value.front() == '#') return Color::FromHtml(value, color);
    for (const NamedColor& named : kColorNames) {
        if (named.name != value) continue;
        color = named.color;
        return true;
    }
    return false;
}

bool ParseSize(std::string_view value, float base, float& size) {
    const bool percent = !value.empty() && value.back() == '%';
    // The percentage is taken of the base size, not of the enclosing size tag: with base 10, 50%
    // gives 5 even inside size=20. The negated comparison also turns NaN away, and size is
    // untouched on failure.
    if (percent) value.remove_suffix(1);
    float number = 0.0f;
    if (!text::TryParseFloat(value, number, text::NumberStyles::Float, text::Culture::Invariant()) || !(number >= 0.0f))
        return false;
    size = percent ? base * number / 100.0f : number;
    return true;
}

// Splits text into characters with their styles; tags change the style and show nothing.
class Parser {
public:
    Parser(bool richText, float fontSize, Color color) : _richText(richText), _fontSize(fontSize) {
        // The base style has no tag, so _styles stays one longer than _tags and back() is valid
        // however many closing tags arrive.
        _styles.push_back(Style{color, fontSize});
    }

    void Run(std::string_view text, TextLayout& layout) {
        std::size_t i = 0;
        while (i < text.size()) {
            if (_richText && text[i] == '<') {
                const std::size_t close = text.find('>', i + 1);
                // A refused tag shows just its '<', and scanning goes on at the next character. In
                // "<x<b>" the tag text "x<b" is unknown, so "<x" is shown and the b tag after it
                // still applies.
                if (close != std::string_view::npos && ApplyTag(text.substr(i + 1, close - i - 1), layout)) {
                    i = close + 1;
                    continue;
                }
            }
            // UTF-8 continuation bytes have the form 10xxxxxx and join the byte before them.
            // Starting at 1 keeps the loop moving even on a stray continuation byte.
            std::size_t length = 1;
            while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
            Char c;
            c.offset = layout.visibleText.size();
            c.length = length;
            c.style = _styles.back();
            c.newline = text[i] == '\n';
            c.blank = text[i] == ' ';
            layout.visibleText.append(text.substr(i, length));
            _chars.push_back(c);
            i += length;
        }
    }

    const std::vector<Char>& Chars() const { return _chars; }

private:
    // Returns false when the tag is to be shown as text. Changes go into a copy of the current
    // style that is pushed at the end, so a tag refused halfway leaves no trace in the stacks.
    bool ApplyTag(std::string_view tag, TextLayout& layout) {
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing) tag.remove_prefix(1);
        const std::size_t equals = tag.find('=');
        const std::string_view name = tag.substr(0, equals);
        const bool hasValue = equals != std::string_view::npos;
        const std::string_view value = hasValue ? Unquote(tag.substr(equals + 1)) : std::string_view{};
        if (closing) return !hasValue && Close(name);
        Style next = _styles.back();
        // A line break opens nothing, so it leaves the stacks alone. Its closing form is refused
        // by Close and shown.
        if (name == "br" && !hasValue) {
            Char c;
            c.offset = layout.visibleText.size();
            c.length = 1;
            c.style = next;
            c.newline = true;
            layout.visibleText.push_back('\n');
            _chars.push_back(c);
            return true;
        }
        if (name == "b" && !hasValue)
            ++next.bold;
        else if (name == "i" && !hasValue)
            ++next.italic;
        else if (name == "u" && !hasValue)
            ++next.underline;
        else if (name == "s" && !hasValue)
            ++next.strikethrough;
        else if (name == "color" && hasValue) {
            if (!ParseColor(value, next.color)) return false;
        } else if (name == "size" && hasValue) {
            if (!ParseSize(value, _fontSize, next.size)) return false;
        } else if (name == "link" && hasValue) {
            // Taken before the id is appended, so it is the index the id is about to get. A
            // repeated id gets an entry of its own.
            next.link = static_cast<int>(layout.linkIds.size());
            layout.linkIds.emplace_back(value);
        } else {
            return false;
        }
        _styles.push_back(next);
        _tags.emplace_back(name);
        return true;
    }

    // Ends the innermost open tag of that name (and what was opened inside it).
    bool Close(std::string_view name) {
        // An unknown name is shown as text, while a known one with no open tag is swallowed
        // without effect.
        if (name != "b" && name != "i" && name != "u" && name != "s" && name != "color" && name != "size" &&
            name != "link")
            return false;
        for (std::size_t i = _tags.size(); i-- > 0;) {
            if (_tags[i] != name) continue;
            _tags.resize(i);
            // Keeps the style in force before tag i was opened. With b and i open, closing b finds
            // i = 0 and leaves no tags and the base style; a later closing i then matches nothing.
            _styles.resize(i + 1);
            break;
        }
        return true;
    }

    bool _richText;
    float _fontSize;
    std::vector<Style> _styles;      // the base style, then one per open tag
    std::vector<std::string> _tags;  // names of the open tags
    std::vector<Char> _chars;
};

// A half-open range of Char indices. The width leaves out the newline or blank the line ended at.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
};

// Breaks greedily in one pass. For "one two three" at size 10 in width 60, ten characters fill 60
// and the eleventh overflows; the last blank is 7, so the line becomes 0 to 7, 42 wide, and the
// next starts at 8 with the two characters already passed, 12 wide.
std::vector<Line> BreakLines(const std::vector<Char>& chars, float maxWidth, bool wrap) {
    std::vector<Line> lines;
    Line line;
    std::size_t lastBlank = std::string::npos;
    auto widthOf = [&](std::size_t begin, std::size_t end) {
        float w = 0.0f;
        for (std::size_t k = begin; k < end; ++k) w += TextLayout::Advance(chars[k].style.size);
        return w;
    };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.newline) {
            line.end = i;
            lines.push_back(line);
            line = Line{i + 1, i + 1, 0.0f};
            lastBlank = std::string::npos;
            continue;
        }
        const float advance = TextLayout::Advance(c.style.size);
        // An exact fit stays on the line. The test against line.begin leaves at least one
        // character on a line, however narrow the area.
        if (wrap && line.width + advance > maxWidth && i > line.begin) {
            if (c.blank) {
                line.end = i;
                lines.push_back(line);
                line = Line{i + 1, i + 1, 0.0f};
                lastBlank = std::string::npos;
                continue;
            }
            if (lastBlank != std::string::npos) {
                lines.push_back(Line{line.begin, lastBlank, widthOf(line.begin, lastBlank)});
                line = Line{lastBlank + 1, i, widthOf(lastBlank + 1, i)};
            } else {
                line.end = i;
                lines.push_back(line);
                line = Line{i, i, 0.0f};
            }
            // The remembered blank lies before the new line's start and must not be used again.
            lastBlank = std::string::npos;
        }
        if (c.blank) lastBlank = i;
        line.width += advance;
    }
    // Pushed even when empty, so empty text has one line and text ending in a newline has an empty
    // last line.
    line.end = chars.size();
    lines.push_back(line);
    return lines;
}

}  // namespace

TextLayout TextLayout::Build(std::string_view text, bool richText, float fontSize, Color color, Rect area,
                             TextAlignment alignment, bool wrap) {
    TextLayout layout;
    Parser parser(richText, fontSize, color);
    parser.Run(text, layout);
    const std::vector<Char>& chars = parser.Chars();
    const std::vector<Line> lines = BreakLines(chars, area.width, wrap);
    layout.lineCount = static_cast<int>(lines.size());

    // Relies on the enumerators running row by row from 0: Center is 4, which gives column 1 and
    // row 1.
    const int column = static_cast<int>(alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(alignment) / 3;     // top, middle, bottom
    const float lineHeight = LineHeight(fontSize);
    // Line height follows the base size, so size tags widen characters without changing the line
    // pitch.
    const float total = lineHeight * static_cast<float>(lines.size());
    // top is the upper edge of the current line. One line of 12 in an area 100 high starts at 100,
    // 56 or 12 for the three rows. Text taller than the area runs out below, on both sides, or
    // above.
    float top = area.YMax();
    if (row == 1) top = area.y + area.height / 2.0f + total / 2.0f;
    if (row == 2) top = area.YMin() + total;

    for (const Line& line : lines) {
        float x = area.XMin();
        if (column == 1) x = area.x + area.width / 2.0f - line.width / 2.0f;
        if (column == 2) x = area.XMax() - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars[i];
            const float advance = Advance(c.style.size);
            Glyph glyph;
            glyph.offset = c.offset;
            glyph.length = c.length;
            // y points up, so the box starts one line height below top.
            glyph.box = Rect(x, top - lineHeight, advance, lineHeight);
            glyph.color = c.style.color;
            glyph.size = c.style.size;
            glyph.link = c.style.link;
            glyph.bold = c.style.bold > 0;
            glyph.italic = c.style.italic > 0;
            glyph.underline = c.style.underline > 0;
            glyph.strikethrough = c.style.strikethrough > 0;
            layout.glyphs.push_back(glyph);
            x += advance;
        }
        top -= lineHeight;
    }
    return layout;
}

int TextLayout::LinkAt(Vector2 point) const {
    for (const Glyph& glyph : glyphs)
        if (glyph.link >= 0 && glyph.box.Contains(point)) return glyph.link;
    return -1;
}

}  // namespace platform
