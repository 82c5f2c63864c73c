#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/gui/gui_style.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/rect.h"

namespace platform {

PLATFORM_ENUM(GUIEventType, MouseDown, MouseUp, MouseMove, MouseDrag, KeyDown, KeyUp, ScrollWheel, Repaint, Layout,
              Used = 12);

// The event a GUI pass handles. Positions are in GUI coordinates: pixels, y down from the top.
struct GUIEvent {
    GUIEventType type = GUIEventType::Layout;
    Vector2 mousePosition{};
    int button = 0;
    Vector2 delta{};          // scroll wheel and drag
    std::string character{};  // KeyDown: the typed character, UTF-8 ("\b" deletes one)

    // The event of the pass that runs now.
    static GUIEvent& Current();
    // Marks the event as handled: later controls see it as Used.
    void Use() { type = GUIEventType::Used; }
};

// Implemented by components (or anything else) that draw with the immediate-mode GUI; every
// live one gets OnGUI in the render slot, once per pass (a layout pass before every event).
// Behaviours are called only while active and enabled.
class IOnGUI {
public:
    IOnGUI();
    IOnGUI(const IOnGUI&);
    IOnGUI& operator=(const IOnGUI&) = default;
    virtual ~IOnGUI();
    virtual void OnGUI() = 0;
};

PLATFORM_ENUM(GUIItemKind, Label, Box, Button, RepeatButton, Toggle, TextField, ScrollView, VerticalScrollbar,
              HorizontalScrollbar);

// One thing the repaint pass drew, in screen pixels (GUI::Matrix, groups and scroll views
// applied). The window backend draws these; tests look at them.
struct GUIItem {
    GUIItemKind kind = GUIItemKind::Label;
    Rect rect;
    Rect clip;  // the visible part of the screen for this item
    std::string text;
    std::string style;  // the style's name
    int fontSize = GUIStyle::DefaultFontSize;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color = Color::White();            // GUI::Color() × the style's text colour
    Color backgroundColor = Color::White();  // GUI::BackgroundColor() × the style's background
    bool enabled = true;
    bool on = false;  // toggles: the value; buttons: held down
};

// A size or stretch choice for one layout control (made by GUILayout::Width and friends).
struct GUILayoutOption {
    enum class Kind { Width, Height, ExpandWidth, ExpandHeight };
    Kind kind;
    float value;
};

// Controls at rectangles. A control that is not enabled (GUI::Enabled() false) is drawn but
// takes no input.
class GUI {
public:
    static bool Enabled();
    static void SetEnabled(bool enabled);
    static Color GetColor();
    static void SetColor(Color color);
    static Color BackgroundColor();
    static void SetBackgroundColor(Color color);
    static const Matrix4x4& Matrix();
    static void SetMatrix(const Matrix4x4& matrix);
    // The skin the default styles come from (a built-in one unless set).
    static GUISkin& Skin();
    static void SetSkin(GUISkin* skin);
    // Whether a control changed its value in this pass.
    static bool Changed();

    static void Label(Rect position, const std::string& text);
    static void Label(Rect position, const std::string& text, const GUIStyle& style);
    static void Box(Rect position, const std::string& text);
    static void Box(Rect position, const std::string& text, const GUIStyle& style);
    // True when a press and a release both land on the button.
    static bool Button(Rect position, const std::string& text);
    static bool Button(Rect position, const std::string& text, const GUIStyle& style);
    // True while the button is held (on the press and in every repaint until the release).
    static bool RepeatButton(Rect position, const std::string& text);
    static bool RepeatButton(Rect position, const std::string& text, const GUIStyle& style);
    static bool Toggle(Rect position, bool value, const std::string& text);
    static bool Toggle(Rect position, bool value, const std::string& text, const GUIStyle& style);
    static std::string TextField(Rect position, const std::string& text);
    static std::string TextField(Rect position, const std::string& text, const GUIStyle& style);

    // A view of `viewRect` (content coordinates) through `position`; returns the scroll
    // position, kept within the content (the wheel scrolls it).
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect,
                                   bool alwaysShowHorizontal = false, bool alwaysShowVertical = false);
    static void EndScrollView();
    // Later positions are relative to the group, and clipped to it.
    static void BeginGroup(Rect position);
    static void EndGroup();
};

// Controls placed one after the other in areas, vertical and horizontal groups and scroll
// views. Sizes come from the layout pass that runs before every other pass.
class GUILayout {
public:
    static GUILayoutOption Width(float width);
    static GUILayoutOption Height(float height);
    static GUILayoutOption ExpandWidth(bool expand);
    static GUILayoutOption ExpandHeight(bool expand);

    using Options = std::initializer_list<GUILayoutOption>;
    static void BeginArea(Rect screenRect);
    static void EndArea();
    static void BeginVertical(Options options = {});
    static void EndVertical();
    static void BeginHorizontal(Options options = {});
    static void EndHorizontal();
    static Vector2 BeginScrollView(Vector2 scrollPosition, Options options = {});
    static void EndScrollView();

    static void Label(const std::string& text, Options options = {});
    static void Label(const std::string& text, const GUIStyle& style, Options options = {});
    static void Box(const std::string& text, Options options = {});
    static void Box(const std::string& text, const GUIStyle& style, Options options = {});
    static bool Button(const std::string& text, Options options = {});
    static bool Button(const std::string& text, const GUIStyle& style, Options options = {});
    static bool Toggle(bool value, const std::string& text, Options options = {});
    static std::string TextField(const std::string& text, Options options = {});
    static void Space(float pixels);
    static void FlexibleSpace();
};

// Runs the GUI passes and keeps what they drew.
class Gui {
public:
    // Input for the next passes (the window backend feeds it; tests inject clicks).
    static void QueueEvent(const GUIEvent& event);
    // A press and a release at a point.
    static void Click(Vector2 position);
    // What the last repaint drew, in drawing order.
    static const std::vector<GUIItem>& Drawn();
    // The first drawn item of a kind with that text, or null.
    static const GUIItem* Find(GUIItemKind kind, const std::string& text);
    // One frame of passes: for each queued event a layout pass and the event's pass, then a
    // layout pass and the repaint (the render slot runs it).
    static void RunFrame();
    static void Reset();
};

// Installs the GUI passes in the render slot and their reset. Safe to call more than once.
void InstallGuiSystems();
// Registers the skin and style types (after the core types).
void RegisterGuiTypes();

}  // namespace platform
