/*
 * Answers link and text queries by laying the text out from the current fields, and copies the
 * same fields into a draw item when asked to draw. The layout is built anew on each query and not
 * cached, so the setters have nothing to invalidate.
 */
#include "platform/ui/label.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/render/render_backend.h"
#include "platform/text/number_format.h"
#include "platform/ui/canvas.h"

namespace platform {

void Label::RegisterType() {
    Types::Enum<TextAlignment>("platform.TextAlignment");
    Types::Class<Label, Graphic>("platform.Label")
        .Field("_text", &Label::_text)
        .Field("_fontSize", &Label::_fontSize)
        .Field("_alignment", &Label::_alignment)
        .Field("_richText", &Label::_richText)
        .Field("_wordWrap", &Label::_wordWrap);
}

TextLayout Label::Layout() const {
    const RectTransform* rt = GetRectTransform();
    const Rect area = rt ? rt->Rect() : Rect();
    // A size written through the registered field skips SetFontSize, so a negative one is raised
    // to 0 here too.
    return TextLayout::Build(_text, _richText, Mathf::Max(_fontSize, 0.0f), GetColor(), area, _alignment, _wordWrap);
}

std::string Label::LinkId(int index) const {
    const TextLayout layout = Layout();
    if (index < 0 || index >= static_cast<int>(layout.linkIds.size())) {
        Log::Error("[Label] LinkId: no link " + text::ToString(index), this);
        return {};
    }
    return layout.linkIds[static_cast<std::size_t>(index)];
}

int Label::FindIntersectingLink(Vector2 screenPoint, const Camera* camera) const {
    const RectTransform* rt = GetRectTransform();
    Vector2 local;
    // The local point has the pivot at (0, 0), the same space Layout() works in, so LinkAt takes
    // it unchanged.
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local)) return -1;
    return Layout().LinkAt(local);
}

void Label::AppendDrawItems(DrawList& list, const CanvasElement& element, int view) const {
    if (_text.empty()) return;
    DrawItem item;
    item.kind = DrawItemKind::UIText;
    item.view = view;
    item.sourceId = GetInstanceID();
    item.layer = GetSceneObject()->Layer();
    item.matrix = element.matrix;
    item.color = GetColor();
    // The alphas multiply: a colour alpha of 0.5 in an element of alpha 0.5 draws at 0.25.
    item.color.a *= element.alpha;
    item.corners = element.corners;
    item.text = _text;
    item.fontSize = _fontSize;
    item.alignment = _alignment;
    item.richText = _richText;
    item.wordWrap = _wordWrap;
    list.items.push_back(std::move(item));
}

}  // namespace platform
