/*
 * Measures text for immediate-mode controls and builds the default look of each kind of control.
 * CalcSize and CalcHeight both go through Measure, which lays the text out and reads its extent
 * off the result; they then add the padding, or let a fixed size win. The GUISkin constructor
 * fills its styles mostly through Styled and adjusts single fields afterwards. RegisterType ties
 * the fields of these types to names in the type registry.
 */
#include "platform/gui/gui_style.h"

#include <algorithm>
#include <limits>

#include "platform/core/types.h"
#include "platform/render/text_layout.h"

namespace platform {
namespace {

// Lines and the widest line of a text laid out at a width.
Vector2 Measure(const GUIStyle& style, const std::string& text, float width, bool wrap) {
    // Colour and alignment play no part in the result; the layout call merely needs them.
    const float size = static_cast<float>(style.EffectiveFontSize());
    const TextLayout layout = TextLayout::Build(text, style.richText, size, Color::White(),
                                                Rect(0.0f, 0.0f, width, 0.0f), TextAlignment::TopLeft, wrap);
    // The layout box starts at x 0 and is aligned left, so the furthest right glyph edge is the
    // width of the widest line. Text without glyphs measures 0 wide.
    float widest = 0.0f;
    for (const Glyph& g : layout.glyphs) widest = std::max(widest, g.box.XMax());
    // Height comes from the line count and not from glyph boxes, so each line takes the full line
    // height whatever it holds.
    return {widest, static_cast<float>(layout.lineCount) * style.LineHeight()};
}

// Hovering looks the same as the normal state here, and pressing shows as a background scaled by
// 0.8. The padding is the same on all four sides.
GUIStyle Styled(const char* name, int padding, TextAnchor alignment, Color text, Color background) {
    GUIStyle style(name);
    style.padding = {padding, padding, padding, padding};
    style.margin = {4, 4, 4, 4};
    style.alignment = alignment;
    style.normal = {text, background};
    style.hover = {text, background};
    style.active = {text, background * 0.8f};
    // Copied, so it has to follow the assignment of normal above.
    style.onNormal = style.normal;
    return style;
}

}  // namespace

float GUIStyle::LineHeight() const { return TextLayout::LineHeight(static_cast<float>(EffectiveFontSize())); }

Vector2 GUIStyle::CalcSize(const std::string& text) const {
    // With no width limit and wrapping off, only line breaks in the text start a new line, even
    // when wordWrap is set.
    const Vector2 content = Measure(*this, text, std::numeric_limits<float>::max(), false);
    // Each axis decides for itself, and a fixed size is the whole outer size: padding is not added
    // to it.
    return {fixedWidth > 0.0f ? fixedWidth : content.x + static_cast<float>(padding.Horizontal()),
            fixedHeight > 0.0f ? fixedHeight : content.y + static_cast<float>(padding.Vertical())};
}

float GUIStyle::CalcHeight(const std::string& text, float width) const {
    if (fixedHeight > 0.0f) return fixedHeight;
    // Padding is taken off before wrapping and put back on the height below. The clamp keeps a
    // width smaller than the padding from becoming a negative layout width.
    const float inner = std::max(0.0f, width - static_cast<float>(padding.Horizontal()));
    return Measure(*this, text, inner, wordWrap).y + static_cast<float>(padding.Vertical());
}

GUISkin::GUISkin() {
    const Color light(0.9f, 0.9f, 0.9f, 1.0f);
    const Color panel(0.2f, 0.2f, 0.2f, 0.8f);
    box = Styled("box", 4, TextAnchor::UpperCenter, light, panel);
    button = Styled("button", 4, TextAnchor::MiddleCenter, light, Color(0.3f, 0.3f, 0.3f, 1.0f));
    toggle = Styled("toggle", 2, TextAnchor::MiddleLeft, light, Color::Clear());
    label = Styled("label", 2, TextAnchor::UpperLeft, light, Color::Clear());
    label.wordWrap = true;
    textField = Styled("textfield", 3, TextAnchor::UpperLeft, light, Color(0.1f, 0.1f, 0.1f, 1.0f));
    // A full copy of textField, so it must come after that style is complete; just the name and
    // the wrapping differ.
    textArea = textField;
    textArea.name = "textarea";
    textArea.wordWrap = true;
    window = Styled("window", 8, TextAnchor::UpperCenter, light, panel);
    scrollView = GUIStyle("scrollview");
    // Vertical bars fix their width and must not stretch, or a layout could widen them to the
    // group.
    for (GUIStyle* bar : {&verticalScrollbar, &verticalScrollbarThumb, &verticalSlider, &verticalSliderThumb}) {
        bar->fixedWidth = 15.0f;
        bar->stretchWidth = false;
    }
    // Horizontal bars fix their height and keep the default stretchWidth, so they can still run
    // along the group's width.
    for (GUIStyle* bar : {&horizontalScrollbar, &horizontalScrollbarThumb, &horizontalSlider, &horizontalSliderThumb})
        bar->fixedHeight = 15.0f;
    verticalScrollbar.name = "verticalscrollbar";
    verticalScrollbarThumb.name = "verticalscrollbarthumb";
    verticalSlider.name = "verticalslider";
    verticalSliderThumb.name = "verticalsliderthumb";
    horizontalScrollbar.name = "horizontalscrollbar";
    horizontalScrollbarThumb.name = "horizontalscrollbarthumb";
    horizontalSlider.name = "horizontalslider";
    horizontalSliderThumb.name = "horizontalsliderthumb";
}

// C++ offers no member names at run time, so each field is paired with its name by hand. A member
// added to one of these types has to be listed here too before the registry knows it.
void GUISkin::RegisterType() {
    Types::Enum<TextAnchor>("platform.TextAnchor");
    Types::Record<RectOffset>("platform.RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    Types::Record<GUIStyleState>("platform.GUIStyleState")
        .Field("textColor", &GUIStyleState::textColor)
        .Field("background", &GUIStyleState::background);
    Types::Record<GUIStyle>("platform.GUIStyle")
        .Field("name", &GUIStyle::name)
        .Field("font", &GUIStyle::font)
        .Field("fontSize", &GUIStyle::fontSize)
        .Field("normal", &GUIStyle::normal)
        .Field("hover", &GUIStyle::hover)
        .Field("active", &GUIStyle::active)
        .Field("focused", &GUIStyle::focused)
        .Field("onNormal", &GUIStyle::onNormal)
        .Field("onHover", &GUIStyle::onHover)
        .Field("onActive", &GUIStyle::onActive)
        .Field("alignment", &GUIStyle::alignment)
        .Field("wordWrap", &GUIStyle::wordWrap)
        .Field("richText", &GUIStyle::richText)
        .Field("padding", &GUIStyle::padding)
        .Field("margin", &GUIStyle::margin)
        .Field("border", &GUIStyle::border)
        .Field("overflow", &GUIStyle::overflow)
        .Field("fixedWidth", &GUIStyle::fixedWidth)
        .Field("fixedHeight", &GUIStyle::fixedHeight)
        .Field("stretchWidth", &GUIStyle::stretchWidth)
        .Field("stretchHeight", &GUIStyle::stretchHeight);
    Types::Class<GUISkin, Asset>("platform.GUISkin")
        .Field("font", &GUISkin::font)
        .Field("box", &GUISkin::box)
        .Field("button", &GUISkin::button)
        .Field("toggle", &GUISkin::toggle)
        .Field("label", &GUISkin::label)
        .Field("textField", &GUISkin::textField)
        .Field("textArea", &GUISkin::textArea)
        .Field("window", &GUISkin::window)
        .Field("scrollView", &GUISkin::scrollView)
        .Field("horizontalSlider", &GUISkin::horizontalSlider)
        .Field("horizontalSliderThumb", &GUISkin::horizontalSliderThumb)
        .Field("verticalSlider", &GUISkin::verticalSlider)
        .Field("verticalSliderThumb", &GUISkin::verticalSliderThumb)
        .Field("horizontalScrollbar", &GUISkin::horizontalScrollbar)
        .Field("horizontalScrollbarThumb", &GUISkin::horizontalScrollbarThumb)
        .Field("verticalScrollbar", &GUISkin::verticalScrollbar)
        .Field("verticalScrollbarThumb", &GUISkin::verticalScrollbarThumb);
}

}  // namespace platform
