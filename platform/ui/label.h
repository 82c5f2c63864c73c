#pragma once
#include <string>

#include "platform/render/text_layout.h"
#include "platform/ui/graphic.h"

namespace platform {

class Camera;

// Text over the rectangle, laid out as TextLayout describes (a fixed-advance metric, with
// rich-text tags and <link="id"> markup when rich text is on).
class Label : public Graphic {
public:
    static void RegisterType();
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = Mathf::Max(size, 0.0f); }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }
    bool RichText() const { return _richText; }
    void SetRichText(bool rich) { _richText = rich; }
    bool WordWrap() const { return _wordWrap; }
    void SetWordWrap(bool wrap) { _wordWrap = wrap; }

    // The layout in the rect transform's local coordinates.
    TextLayout Layout() const;
    // The text as shown, without tags.
    std::string ParsedText() const { return Layout().visibleText; }
    int LinkCount() const { return static_cast<int>(Layout().linkIds.size()); }
    // The id of a link tag; empty (logged) for an index out of range.
    std::string LinkId(int index) const;
    // The link under a screen point seen through a camera (null for an overlay canvas), or -1.
    int FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const;

    void AppendDrawItems(DrawList& list, const CanvasElement& element, int view) const override;

private:
    std::string _text;
    float _fontSize = 36.0f;
    TextAlignment _alignment = TextAlignment::TopLeft;
    bool _richText = true;
    bool _wordWrap = true;
};

}  // namespace platform
