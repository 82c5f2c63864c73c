#pragma once
#include <string>

#include "platform/core/enum_names.h"
#include "platform/core/resources.h"
#include "platform/math/color.h"
#include "platform/math/vector2.h"

namespace platform {

PLATFORM_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
              LowerCenter, LowerRight);

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

// How a control looks in one of its states.
struct GUIStyleState {
    Color textColor = Color::Black();
    Color background = Color::Clear();
};

// The look of an immediate-mode control. Text is measured with the fixed-advance metric every
// text layout uses, so sizes are the same in every backend.
struct GUIStyle {
    static constexpr int DefaultFontSize = 13;

    std::string name;
    std::string font;  // a font name; empty for the skin's
    int fontSize = 0;  // 0: DefaultFontSize
    GUIStyleState normal, hover, active, focused, onNormal, onHover, onActive;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    RectOffset padding, margin, border, overflow;
    float fixedWidth = 0.0f;  // 0: sized by the content
    float fixedHeight = 0.0f;
    bool stretchWidth = true;  // layout: takes the group's width
    bool stretchHeight = false;

    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}

    int EffectiveFontSize() const { return fontSize > 0 ? fontSize : DefaultFontSize; }
    float LineHeight() const;
    // The size the text takes on one line per line break, padding included (fixed sizes win).
    Vector2 CalcSize(const std::string& text) const;
    // The height the text takes at a width, wrapped when wordWrap is on, padding included.
    float CalcHeight(const std::string& text, float width) const;
};

// The styles of every kind of control; an asset so scene data can name one.
class GUISkin final : public Asset {
public:
    GUISkin();

    std::string font;
    GUIStyle box, button, toggle, label, textField, textArea, window, scrollView;
    GUIStyle horizontalSlider, horizontalSliderThumb, verticalSlider, verticalSliderThumb;
    GUIStyle horizontalScrollbar, horizontalScrollbarThumb, verticalScrollbar, verticalScrollbarThumb;

    static void RegisterType();
};

}  // namespace platform
