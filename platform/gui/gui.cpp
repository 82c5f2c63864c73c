/*
 * Runs an immediate-mode GUI: controls are function calls made again in every pass, and what lasts
 * between passes sits in one static State. RunFrame gives each queued event a layout pass, which
 * measures groups, and then a pass of its own; a last layout pass and a repaint follow, and the
 * repaint produces the list of drawn items. RunPass calls the registered receivers, whose control
 * calls take ids in call order, handle presses through HandlePress and report through Record.
 * GUILayout works out rects and hands them to the GUI calls. Controls need a pass, because they
 * read the top frame that RunPass sets up.
 */
#include "platform/gui/gui.h"

#include <algorithm>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/types.h"
#include "platform/ui/screen.h"

namespace platform {
namespace {

// Where controls land: the offset of the current group's origin in GUI coordinates, and the
// part of the screen they may show in.
struct Frame {
    Vector2 offset;
    // Already in screen pixels, unlike the offset, so it is compared with the mouse without going
    // through the matrix.
    Rect clip;
};

// A stack of these tracks nested layout. The cursor says where the next child goes, while used and
// cross add up what the children need and become the group's measurement when it closes.
struct LayoutGroup {
    Rect rect;  // in the coordinates of the frame the group lives in
    bool vertical = true;
    bool bounded = true;  // the main size is known (not a scroll view's content)
    int index = 0;        // order of opening in the pass, for the layout measurements
    float cursor = 0.0f;  // along the main axis
    float used = 0.0f;    // main-axis size of everything but flexible spaces
    float cross = 0.0f;   // widest child across
    int flexible = 0;
    int frames = 0;  // GUI frames the group pushed (areas and scroll views)
};

struct Measure {
    Vector2 content;
    int flexible = 0;
};

struct State {
    bool enabled = true;
    Color color = Color::White();
    Color background = Color::White();
    Matrix4x4 matrix = Matrix4x4::Identity();
    Ref<GUISkin> skin;
    Ref<GUISkin> builtInSkin;
    bool changed = false;

    std::vector<GUIEvent> queue;
    GUIEvent current;
    // Restarts at 0 in each pass, so an id is just the position in the call order. hotControl and
    // keyboardControl carry ids from one pass to the next, which works as long as the same
    // controls are called in the same order.
    int nextId = 0;
    int hotControl = 0;
    int keyboardControl = 0;

    std::vector<Frame> frames;
    // The repaint fills drawing and RunFrame then swaps it with drawn, so readers of drawn see the
    // last finished frame.
    std::vector<GUIItem> drawing;
    std::vector<GUIItem> drawn;

    std::vector<LayoutGroup> groups;
    int groupCount = 0;
    std::vector<Measure> measured;  // by group index, from the last layout pass

    // Not owned: an IOnGUI adds itself on construction and removes itself on destruction.
    std::vector<IOnGUI*> receivers;
};

State& S() {
    static State state;
    return state;
}

bool IsLayout() { return S().current.type == GUIEventType::Layout; }
bool IsRepaint() { return S().current.type == GUIEventType::Repaint; }

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    // Rects that do not meet give an empty rect instead of a negative size: 0..10 and 20..30 give
    // a left edge of 20 and a right edge raised from 10 to 20.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

const Frame& Top() { return S().frames.back(); }

// A rect of the current frame in screen pixels.
Rect ToScreen(const Rect& r) {
    // The group's offset is added before the matrix is applied, so the matrix scales offsets too.
    // Sorting the two corners keeps the size from going negative under a mirroring matrix.
    const Vector2 o = Top().offset;
    const Vector3 a = S().matrix.MultiplyPoint3x4({r.x + o.x, r.y + o.y, 0.0f});
    const Vector3 b = S().matrix.MultiplyPoint3x4({r.XMax() + o.x, r.YMax() + o.y, 0.0f});
    return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

bool MouseOver(const Rect& r) {
    const Rect screen = ToScreen(r);
    const Vector2 m = S().current.mousePosition;
    // The clip is tested as well, so the part of a control that is scrolled or cut out of view
    // does not react to the mouse.
    return screen.Contains(m) && Top().clip.Contains(m);
}

void Record(GUIItemKind kind, const Rect& r, const std::string& text, const GUIStyle& style, bool on) {
    // Controls call this in whatever pass they run; outside the repaint nothing is stored.
    if (!IsRepaint()) return;
    GUIItem item;
    item.kind = kind;
    item.rect = ToScreen(r);
    item.clip = Top().clip;
    item.text = text;
    item.style = style.name;
    item.fontSize = style.EffectiveFontSize();
    item.alignment = style.alignment;
    // Only the text colour depends on the on state; the background comes from the normal style
    // either way.
    item.color = S().color * (on ? style.onNormal.textColor : style.normal.textColor);
    item.backgroundColor = S().background * style.normal.background;
    item.enabled = S().enabled;
    item.on = on;
    S().drawing.push_back(std::move(item));
}

enum class Press { None, Down, Clicked };

// The press handling every clickable control shares.
Press HandlePress(int id, const Rect& r) {
    GUIEvent& e = S().current;
    // Callers take their id before this check, so disabling a control does not shift the ids of
    // those after it.
    if (!S().enabled) return Press::None;
    if (e.type == GUIEventType::MouseDown && MouseOver(r)) {
        S().hotControl = id;
        e.Use();
        return Press::Down;
    }
    // The release goes to the control that took the press, wherever the mouse is now. It counts as
    // a click only over that control, so dragging off before letting go cancels it.
    if (e.type == GUIEventType::MouseUp && S().hotControl == id) {
        S().hotControl = 0;
        const bool over = MouseOver(r);
        e.Use();
        return over ? Press::Clicked : Press::None;
    }
    return Press::None;
}

void Unbalanced(const char* operation) { Log::Error(std::string("[GUI] ") + operation + ": no matching Begin call"); }

// --- layout ---

float OptionOr(GUILayout::Options options, GUILayoutOption::Kind kind, float fallback) {
    // If an option is given twice, the first one wins.
    for (const GUILayoutOption& o : options)
        if (o.kind == kind) return o.value;
    return fallback;
}

LayoutGroup& Parent() {
    if (S().groups.empty()) {
        // Layout calls outside an area use the whole screen.
        LayoutGroup root;
        root.rect = Rect(0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
        root.index = S().groupCount++;
        S().groups.push_back(root);
    }
    return S().groups.back();
}

// Places a block of `width` x `height` (width < 0: the group's width; height < 0: the
// group's height) in the current group, with the style's margins, and returns its rect.
Rect Place(float width, float height, const RectOffset& margin) {
    // The reference points into the group stack, so it must not be used after a group is opened or
    // closed.
    LayoutGroup& g = Parent();
    Rect r;
    if (g.vertical) {
        const float w = width < 0.0f ? g.rect.width - static_cast<float>(margin.Horizontal()) : width;
        const float h = height < 0.0f ? g.rect.height - g.cursor - static_cast<float>(margin.Vertical()) : height;
        r = Rect(g.rect.x + static_cast<float>(margin.left), g.rect.y + g.cursor + static_cast<float>(margin.top), w,
                 h);
        // Margins of neighbours add up and do not overlap. With 4 above and below, a 20 high block
        // at cursor 0 starts at 4 and moves the cursor to 28, so the next such block starts at 32.
        g.cursor += h + static_cast<float>(margin.Vertical());
        g.used += h + static_cast<float>(margin.Vertical());
        g.cross = std::max(g.cross, w + static_cast<float>(margin.Horizontal()));
    } else {
        const float h = height < 0.0f ? g.rect.height - static_cast<float>(margin.Vertical()) : height;
        const float w = width < 0.0f ? g.rect.width - g.cursor - static_cast<float>(margin.Horizontal()) : width;
        r = Rect(g.rect.x + g.cursor + static_cast<float>(margin.left), g.rect.y + static_cast<float>(margin.top), w,
                 h);
        g.cursor += w + static_cast<float>(margin.Horizontal());
        g.used += w + static_cast<float>(margin.Horizontal());
        g.cross = std::max(g.cross, h + static_cast<float>(margin.Vertical()));
    }
    return r;
}

// The rect of a control showing `text` in `style`.
Rect ControlRect(const std::string& text, const GUIStyle& style, GUILayout::Options options) {
    using K = GUILayoutOption::Kind;
    const LayoutGroup& g = Parent();
    const Vector2 natural = style.CalcSize(text);
    // The width comes from the Width option, then the style's fixed width, then the group's width
    // less margins if the control expands, then the text. Expanding counts only in a vertical
    // group: 200 wide with margins of 4 on both sides gives 192.
    const bool expandWidth = OptionOr(options, K::ExpandWidth, style.stretchWidth ? 1.0f : 0.0f) != 0.0f;
    float width = OptionOr(options, K::Width, -1.0f);
    if (width < 0.0f && style.fixedWidth > 0.0f) width = style.fixedWidth;
    if (width < 0.0f)
        width = g.vertical && expandWidth ? g.rect.width - static_cast<float>(style.margin.Horizontal()) : natural.x;
    float height = OptionOr(options, K::Height, -1.0f);
    // Worked out after the width, because the style computes the text's height for a given width.
    if (height < 0.0f) height = style.CalcHeight(text, width);
    return Place(width, height, style.margin);
}

LayoutGroup& OpenGroup(bool vertical, Rect rect, bool bounded) {
    LayoutGroup g;
    g.rect = rect;
    g.vertical = vertical;
    g.bounded = bounded;
    g.index = S().groupCount++;
    S().groups.push_back(g);
    return S().groups.back();
}

const Measure& Measured(int index) {
    // A group that no layout pass has measured yet counts as empty, with no flexible spaces.
    static const Measure none;
    return index < static_cast<int>(S().measured.size()) ? S().measured[index] : none;
}

// The size a group opened next will take, from the last layout pass.
Vector2 NextGroupContent() {
    const Measure& m = Measured(S().groupCount);
    return m.content;
}

void CloseGroup(const char* operation) {
    if (S().groups.empty()) {
        Unbalanced(operation);
        return;
    }
    // Copied, because pop_back destroys the element and the values are still needed below.
    const LayoutGroup g = S().groups.back();
    S().groups.pop_back();
    if (IsLayout()) {
        // Inner groups close first, so the larger index can arrive before the smaller: with an
        // outer group 0 and an inner 1, the inner one grows the list to two entries and the outer
        // one fills entry 0 later.
        if (static_cast<int>(S().measured.size()) <= g.index) S().measured.resize(g.index + 1);
        const Vector2 content = g.vertical ? Vector2(g.cross, g.used) : Vector2(g.used, g.cross);
        S().measured[g.index] = {content, g.flexible};
    }
    // Areas and scroll views pushed a GUI frame when they opened; it leaves together with the
    // group, so later controls return to the outer coordinates and clip.
    for (int i = 0; i < g.frames && !S().frames.empty(); ++i) S().frames.pop_back();
}

Rect BeginLayoutGroup(GUILayout::Options options) {
    using K = GUILayoutOption::Kind;
    // In a layout pass this is still the previous measurement, since the group has yet to run. A
    // nested group's new size therefore reaches its parent one layout pass later.
    const Vector2 content = NextGroupContent();
    const LayoutGroup& parent = Parent();
    float width = OptionOr(options, K::Width, -1.0f);
    // A negative size tells Place to fill. A group fills its parent across the parent's direction
    // unless told not to expand, and takes its measured content along it.
    if (width < 0.0f) width = parent.vertical && OptionOr(options, K::ExpandWidth, 1.0f) != 0.0f ? -1.0f : content.x;
    float height = OptionOr(options, K::Height, -1.0f);
    if (height < 0.0f)
        height = !parent.vertical && OptionOr(options, K::ExpandHeight, 1.0f) != 0.0f ? -1.0f : content.y;
    return Place(width, height, RectOffset{});
}

}  // namespace

// --- GUIEvent, IOnGUI ---

GUIEvent& GUIEvent::Current() { return S().current; }

IOnGUI::IOnGUI() { S().receivers.push_back(this); }
// A copy is a receiver of its own and must be registered too, or its OnGUI would not be called.
IOnGUI::IOnGUI(const IOnGUI&) { S().receivers.push_back(this); }
IOnGUI::~IOnGUI() { std::erase(S().receivers, this); }

// --- GUI ---

bool GUI::Enabled() { return S().enabled; }
// This, the colours and the matrix hold for the rest of the current receiver's OnGUI; RunPass puts
// them back before the next one.
void GUI::SetEnabled(bool enabled) { S().enabled = enabled; }
Color GUI::GetColor() { return S().color; }
void GUI::SetColor(Color color) { S().color = color; }
Color GUI::BackgroundColor() { return S().background; }
void GUI::SetBackgroundColor(Color color) { S().background = color; }
const Matrix4x4& GUI::Matrix() { return S().matrix; }
void GUI::SetMatrix(const Matrix4x4& matrix) { S().matrix = matrix; }
bool GUI::Changed() { return S().changed; }

// The built-in skin is created at first use. RunPass does not restore the skin between receivers,
// so one that is set stays until it is replaced or the GUI is reset.
GUISkin& GUI::Skin() {
    if (S().skin) return *S().skin;
    if (!S().builtInSkin) S().builtInSkin = Asset::Create<GUISkin>("Built-in GUI skin");
    return *S().builtInSkin;
}

void GUI::SetSkin(GUISkin* skin) { S().skin = skin; }

void GUI::Label(Rect position, const std::string& text) { Label(position, text, Skin().label); }
void GUI::Label(Rect position, const std::string& text, const GUIStyle& style) {
    Record(GUIItemKind::Label, position, text, style, false);
}

void GUI::Box(Rect position, const std::string& text) { Box(position, text, Skin().box); }
void GUI::Box(Rect position, const std::string& text, const GUIStyle& style) {
    Record(GUIItemKind::Box, position, text, style, false);
}

bool GUI::Button(Rect position, const std::string& text) { return Button(position, text, Skin().button); }
bool GUI::Button(Rect position, const std::string& text, const GUIStyle& style) {
    const int id = ++S().nextId;
    const Press press = HandlePress(id, position);
    Record(GUIItemKind::Button, position, text, style, S().hotControl == id);
    return press == Press::Clicked;
}

bool GUI::RepeatButton(Rect position, const std::string& text) { return RepeatButton(position, text, Skin().button); }
bool GUI::RepeatButton(Rect position, const std::string& text, const GUIStyle& style) {
    const int id = ++S().nextId;
    const Press press = HandlePress(id, position);
    const bool held = S().hotControl == id;
    Record(GUIItemKind::RepeatButton, position, text, style, held);
    // True for the press itself and then once per frame, in the repaint, while the button is held.
    // Counting other passes as well would make the rate depend on the number of queued events.
    return press == Press::Down || (held && IsRepaint());
}

bool GUI::Toggle(Rect position, bool value, const std::string& text) {
    return Toggle(position, value, text, Skin().toggle);
}
bool GUI::Toggle(Rect position, bool value, const std::string& text, const GUIStyle& style) {
    const int id = ++S().nextId;
    // The new value exists only in the return value; the caller has to store it and pass it in
    // next time, or the toggle falls back.
    if (HandlePress(id, position) == Press::Clicked) {
        value = !value;
        S().changed = true;
    }
    Record(GUIItemKind::Toggle, position, text, style, value);
    return value;
}

std::string GUI::TextField(Rect position, const std::string& text) {
    return TextField(position, text, Skin().textField);
}
std::string GUI::TextField(Rect position, const std::string& text, const GUIStyle& style) {
    const int id = ++S().nextId;
    std::string value = text;
    GUIEvent& e = S().current;
    // Focus stays with the field after the mouse is released, until another field is pressed.
    if (HandlePress(id, position) != Press::None) S().keyboardControl = id;
    if (S().enabled && e.type == GUIEventType::KeyDown && S().keyboardControl == id && !e.character.empty()) {
        if (e.character == "\b") {
            // Drop the last character with its continuation bytes.
            while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80) value.pop_back();
            // This removes the lead byte: for a final "é", stored as C3 A9, the loop above takes
            // A9 and this takes C3. Empty text stays empty.
            if (!value.empty()) value.pop_back();
        } else {
            value += e.character;
        }
        S().changed = true;
        e.Use();
    }
    Record(GUIItemKind::TextField, position, value, style, S().keyboardControl == id);
    return value;
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scroll, Rect viewRect, bool alwaysShowHorizontal,
                             bool alwaysShowVertical) {
    const GUISkin& skin = Skin();
    // Both bars are decided from the full rect, so the room one bar takes does not make the other
    // appear.
    const bool vertical = alwaysShowVertical || viewRect.height > position.height;
    const bool horizontal = alwaysShowHorizontal || viewRect.width > position.width;
    const float barWidth = vertical ? skin.verticalScrollbar.fixedWidth : 0.0f;
    const float barHeight = horizontal ? skin.horizontalScrollbar.fixedHeight : 0.0f;
    const Rect visible(position.x, position.y, std::max(0.0f, position.width - barWidth),
                       std::max(0.0f, position.height - barHeight));
    GUIEvent& e = S().current;
    if (e.type == GUIEventType::ScrollWheel && S().enabled && MouseOver(position)) {
        scroll += e.delta;
        e.Use();
    }
    // The layout pass does not know the content of layout scroll views yet: no clamping there.
    if (!IsLayout()) {
        // The limit is the content that does not fit: 500 of content in 200 visible allows 0 to
        // 300, and content that fits allows only 0.
        scroll.x = Mathf::Clamp(scroll.x, 0.0f, std::max(0.0f, viewRect.width - visible.width));
        scroll.y = Mathf::Clamp(scroll.y, 0.0f, std::max(0.0f, viewRect.height - visible.height));
    }
    // The view and its bars are recorded before the inner frame is pushed, so they neither scroll
    // nor get clipped with the content.
    Record(GUIItemKind::ScrollView, position, std::string(), skin.scrollView, false);
    if (vertical)
        Record(GUIItemKind::VerticalScrollbar, Rect(visible.XMax(), position.y, barWidth, visible.height),
               std::string(), skin.verticalScrollbar, false);
    if (horizontal)
        Record(GUIItemKind::HorizontalScrollbar, Rect(position.x, visible.YMax(), visible.width, barHeight),
               std::string(), skin.horizontalScrollbar, false);
    // Puts the scrolled-to point at the top left of the visible part. With the view at y 20, a
    // scroll of 30 and content from 0, the offset is -10, so content at 30 lands on 20.
    const Frame inner{Top().offset + visible.Position() - scroll - viewRect.Position(),
                      Intersect(Top().clip, ToScreen(visible))};
    S().frames.push_back(inner);
    return scroll;
}

void GUI::EndScrollView() {
    // The bottom frame is the whole screen, set by RunPass; it has to stay, because the controls
    // read the top of this stack.
    if (S().frames.size() <= 1) return Unbalanced("EndScrollView");
    S().frames.pop_back();
}

void GUI::BeginGroup(Rect position) {
    S().frames.push_back({Top().offset + position.Position(), Intersect(Top().clip, ToScreen(position))});
}

void GUI::EndGroup() {
    if (S().frames.size() <= 1) return Unbalanced("EndGroup");
    S().frames.pop_back();
}

// --- GUILayout ---

GUILayoutOption GUILayout::Width(float width) { return {GUILayoutOption::Kind::Width, std::max(0.0f, width)}; }
// Raised to 0 because a negative size means "not given" to the code that reads the options.
GUILayoutOption GUILayout::Height(float height) { return {GUILayoutOption::Kind::Height, std::max(0.0f, height)}; }
GUILayoutOption GUILayout::ExpandWidth(bool expand) {
    return {GUILayoutOption::Kind::ExpandWidth, expand ? 1.0f : 0.0f};
}
GUILayoutOption GUILayout::ExpandHeight(bool expand) {
    return {GUILayoutOption::Kind::ExpandHeight, expand ? 1.0f : 0.0f};
}

void GUILayout::BeginArea(Rect screenRect) {
    GUI::BeginGroup(screenRect);
    // The group starts at 0, 0 because the frame pushed above already moves the origin to the
    // area.
    LayoutGroup& g = OpenGroup(true, Rect(0.0f, 0.0f, screenRect.width, screenRect.height), true);
    g.frames = 1;
}

// The End calls share CloseGroup, which closes the innermost group whatever its kind; the name
// passed serves the error message only.
void GUILayout::EndArea() { CloseGroup("EndArea"); }

// The rect is placed in the parent before the new group is pushed; the other way round, the group
// would be placed inside itself.
void GUILayout::BeginVertical(Options options) { OpenGroup(true, BeginLayoutGroup(options), true); }
void GUILayout::EndVertical() { CloseGroup("EndVertical"); }
void GUILayout::BeginHorizontal(Options options) { OpenGroup(false, BeginLayoutGroup(options), true); }
void GUILayout::EndHorizontal() { CloseGroup("EndHorizontal"); }

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, Options options) {
    using K = GUILayoutOption::Kind;
    const Vector2 content = NextGroupContent();
    const Rect position = Place(OptionOr(options, K::Width, -1.0f), OptionOr(options, K::Height, -1.0f), RectOffset{});
    const Vector2 scroll = GUI::BeginScrollView(position, scrollPosition, Rect(0.0f, 0.0f, content.x, content.y));
    const float bar = content.y > position.height ? GUI::Skin().verticalScrollbar.fixedWidth : 0.0f;
    // Unbounded with height 0, since the content may grow past the view; flexible spaces in it add
    // nothing. The width leaves room for the vertical bar.
    LayoutGroup& g = OpenGroup(true, Rect(0.0f, 0.0f, std::max(0.0f, position.width - bar), 0.0f), false);
    g.frames = 1;
    return scroll;
}

void GUILayout::EndScrollView() { CloseGroup("EndScrollView"); }

void GUILayout::Label(const std::string& text, Options options) { Label(text, GUI::Skin().label, options); }
void GUILayout::Label(const std::string& text, const GUIStyle& style, Options options) {
    // The rect is claimed in the layout pass too, since that is how the group gets measured;
    // drawing waits for the other passes.
    const Rect r = ControlRect(text, style, options);
    if (!IsLayout()) GUI::Label(r, text, style);
}

void GUILayout::Box(const std::string& text, Options options) { Box(text, GUI::Skin().box, options); }
void GUILayout::Box(const std::string& text, const GUIStyle& style, Options options) {
    const Rect r = ControlRect(text, style, options);
    if (!IsLayout()) GUI::Box(r, text, style);
}

bool GUILayout::Button(const std::string& text, Options options) { return Button(text, GUI::Skin().button, options); }
bool GUILayout::Button(const std::string& text, const GUIStyle& style, Options options) {
    const Rect r = ControlRect(text, style, options);
    return !IsLayout() && GUI::Button(r, text, style);
}

bool GUILayout::Toggle(bool value, const std::string& text, Options options) {
    const Rect r = ControlRect(text, GUI::Skin().toggle, options);
    // In a layout pass the value goes back unchanged, so a caller may store the result in every
    // pass.
    return IsLayout() ? value : GUI::Toggle(r, value, text);
}

std::string GUILayout::TextField(const std::string& text, Options options) {
    const Rect r = ControlRect(text, GUI::Skin().textField, options);
    return IsLayout() ? text : GUI::TextField(r, text);
}

void GUILayout::Space(float pixels) {
    LayoutGroup& g = Parent();
    g.cursor += pixels;
    g.used += pixels;
}

void GUILayout::FlexibleSpace() {
    LayoutGroup& g = Parent();
    // Counted in layout passes as well, because the measured count is what the free room is
    // divided by.
    ++g.flexible;
    if (IsLayout() || !g.bounded) return;
    const Measure& m = Measured(g.index);
    const float size = g.vertical ? g.rect.height : g.rect.width;
    const float used = g.vertical ? m.content.y : m.content.x;
    // In a group 300 high whose children use 100, two flexible spaces move the cursor by 100 each.
    // Content that is too large gives 0, and the count check avoids dividing by zero for an
    // unmeasured group.
    if (m.flexible > 0) g.cursor += std::max(0.0f, (size - used) / static_cast<float>(m.flexible));
}

// --- passes ---

namespace {

void RunPass(const GUIEvent& event) {
    State& s = S();
    s.current = event;
    s.nextId = 0;
    s.changed = false;
    s.groupCount = 0;
    s.groups.clear();
    const Rect screen(0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    s.frames.assign(1, Frame{Vector2::Zero(), screen});
    // OnGUI may create or destroy receivers, which would upset a loop over the live list. One
    // created during the pass is first called in the next pass.
    const std::vector<IOnGUI*> snapshot = s.receivers;
    for (IOnGUI* receiver : snapshot) {
        // A receiver may be destroyed by an earlier one.
        if (std::find(s.receivers.begin(), s.receivers.end(), receiver) == s.receivers.end()) continue;
        // Receivers that are not Behaviours have no active state to check and are called as they
        // are.
        if (auto* behaviour = dynamic_cast<Behaviour*>(receiver);
            behaviour && (!behaviour->IsActiveAndEnabled() || behaviour->IsDestroyRequested()))
            continue;
        receiver->OnGUI();
        // Each receiver starts with the settings a pass starts with.
        if (s.frames.size() != 1 || !s.groups.empty()) {
            Log::Error("[GUI] OnGUI: a Begin call was not matched by its End call");
            // Leaves just the whole-screen frame, so the next receiver is not shifted or clipped
            // by what this one left open.
            s.frames.resize(1);
            s.groups.clear();
        }
        s.enabled = true;
        s.color = Color::White();
        s.background = Color::White();
        s.matrix = Matrix4x4::Identity();
    }
}

}  // namespace

void Gui::QueueEvent(const GUIEvent& event) { S().queue.push_back(event); }

// Both events run in the next frame, in passes of their own; the release finds the hot control
// that the press set.
void Gui::Click(Vector2 position) {
    QueueEvent({GUIEventType::MouseDown, position});
    QueueEvent({GUIEventType::MouseUp, position});
}

const std::vector<GUIItem>& Gui::Drawn() { return S().drawn; }

// Gives the first match in drawing order from the last finished frame. Use the pointer before the
// next RunFrame or Reset, since the list it points into is then replaced.
const GUIItem* Gui::Find(GUIItemKind kind, const std::string& text) {
    for (const GUIItem& item : S().drawn)
        if (item.kind == kind && item.text == text) return &item;
    return nullptr;
}

void Gui::RunFrame() {
    State& s = S();
    std::vector<GUIEvent> events;
    // Taken out before the passes run, so an event queued from inside OnGUI waits for the next
    // frame.
    events.swap(s.queue);
    for (const GUIEvent& event : events) {
        // An event may have changed what the receivers show, so the groups are measured again
        // before each one is handled.
        RunPass({GUIEventType::Layout, event.mousePosition});
        RunPass(event);
    }
    // Without events the mouse stays where the last pass had it.
    const Vector2 mouse = events.empty() ? s.current.mousePosition : events.back().mousePosition;
    RunPass({GUIEventType::Layout, mouse});
    s.drawing.clear();
    RunPass({GUIEventType::Repaint, mouse});
    s.drawn.swap(s.drawing);
}

void Gui::Reset() {
    // Receivers register only in their constructors, so losing the list here would silence living
    // objects for good.
    std::vector<IOnGUI*> receivers = std::move(S().receivers);
    S() = State{};
    S().receivers = std::move(receivers);  // receivers leave when they are destroyed
}

void RegisterGuiTypes() {
    Types::Enum<GUIEventType>("platform.GUIEventType");
    GUISkin::RegisterType();
}

void InstallGuiSystems() {
    // A second set of hooks would run the GUI twice per frame, so repeated calls do nothing.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddFrameHook(FramePhase::Render, [] { Gui::RunFrame(); });
    Runtime::AddResetHook([] { Gui::Reset(); });
}

}  // namespace platform
