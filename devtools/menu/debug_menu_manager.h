/*
 * Declares the component that hosts the debug menu: a registry of root pages shared by the whole
 * program, and a per-instance stack of open pages. A page reaches the manager through IMenuHost,
 * from which it takes its button rectangles, text areas and styles and asks to move to another
 * page or back. Layout starts as fractions of the screen and is turned into pixel rectangles by
 * RecalculateMenuSizes, so the getters return values from its last run. Whether the menu is open
 * is read from the stack alone.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/debug_menu.h"
#include "devtools/menu/debug_menu_two_columns.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_style.h"

namespace VexloEngine {

// The debug menu over the game: a stack of pages drawn with the immediate GUI, laid out on a
// button grid scaled from a 768 px high screen, opened on the main page by F12 or three touches
// held for a while. Root pages registered by anyone are listed on the main page.
class VexloDebugMenuManager : public platform::Behaviour, public platform::IOnGUI, public VexloDebugMenu::IMenuHost {
public:
    static constexpr std::string_view LOG_TAG = "[VexloDebugMenuManager] ";
    static constexpr std::string_view DEBUG_MENU_VERSION = "1.0";
    static constexpr float TEXT_AREA_PADDING = 5.0f;
    static constexpr std::string_view DPADUI_BUTTON_NAME_DEFAULT = "Submit";
    static constexpr std::string_view DPADUI_BUTTON_NAME = "Submit";
    static constexpr std::string_view MONOSPACE_FONT_NAME = "Droid Sans Mono";
    // Used where the system has no Droid Sans Mono.
    static constexpr std::string_view MONOSPACE_FONT_FALLBACK = "DejaVu Sans Mono";
    static constexpr float BACKGROUND_ALPHA = 0.8f;

    static VexloDebugMenuManager* _pInstance() { return _instance.Get(); }

    static void RegisterRootDebugMenu(const std::shared_ptr<VexloDebugMenu>& newRootMenu);
    static void UnregisterRootDebugMenu(std::string_view menuName);
    // Removes one given page, whereas the overload taking a name drops just the first page
    // registered under it. Use this one when two pages share a name.
    static void UnregisterRootDebugMenu(const std::shared_ptr<VexloDebugMenu>& rootMenu);
    static bool HasRootDebugMenu(std::string_view menuName);
    static const std::vector<std::shared_ptr<VexloDebugMenu>>& _pRootMenus() { return RootMenus(); }
    static void NavigateBack();

    void NavigateTo(const std::shared_ptr<VexloDebugMenu>& menu) override;
    void NavigateToPrevious() override;
    void ExitAllMenus();
    void ShowMenu(const std::shared_ptr<VexloDebugMenu>& menu, bool isNavigateBack);
    void HideMenu(const std::shared_ptr<VexloDebugMenu>& menu, bool isNavigateBack);
    // Opens the menu on the main page, rebuilt with the profiler toggle and the root pages.
    void OnShow();

    float GetButtonWidth(const VexloDebugMenu* menu = nullptr) const;
    float GetButtonHeight(const VexloDebugMenu* menu = nullptr) const;
    // Indexes run along a row first: with six columns, index 7 is the second cell of the second
    // row. A single-column page instead gets one full-width button per row.
    platform::Rect GetButtonPosition(int index, const VexloDebugMenu& menu) const override;
    platform::Rect GetButtonPosition(int index, const VexloDebugMenu* menu) const;
    // Multiplies fractions by the screen size: on a 1024 by 768 screen, {0, 0, 1, 0.08} becomes a
    // strip 1024 wide and 61.44 high.
    static platform::Rect DecimaltoScreenRect(const platform::Rect& fractions);
    // Rebuilds the pixel areas, font sizes and scroll bar width from the current screen. Code that
    // changes the resolution and reads the layout straight away has to call this first.
    void RecalculateMenuSizes();
    void Initialise();

    bool IsMenuLaunchInputHeld_Keyboard() const;
    bool IsMenuLaunchInputHeld_TouchScreen() const;
    bool IsMenuLaunchInputHeld_AppleTV() const;
    bool IsDpadUIButtonPressed(std::string_view /*button*/) const { return false; }
    void OnRenderDpadUIButton() {}
    void OnDpadUIButtonsChanged() {}

    // Derived from the stack, with no separate flag to keep in step: emptying the stack is what
    // closes the menu.
    bool _pIsShowing() const { return !_navigationStack.empty(); }
    int _pButtonColumnCountDefault() const override { return _buttonColoumns; }
    int _pButtonRowCountDefault() const override { return _buttonRows; }
    float _pVirtualSizeScale() const;
    float _pScrollBarWidth() const override;
    platform::Rect _pMenuTitleArea() const override { return _menuTitleArea; }
    platform::Rect _pMenuButtonArea() const override { return _menuButtonArea; }
    platform::Rect _pMenuInfoDisplayArea() const { return _menuInfoDisplayArea; }
    platform::Rect _pInfoTextDisplayArea() const override { return _infoTextDisplayArea; }
    const platform::GUIStyle& _pTitleTextStyle() const override { return _titleTextStyle; }
    const platform::GUIStyle& _pInfoTextStyle() const override { return _infoTextStyle; }
    const platform::GUIStyle& _pButtonTextStyle() const override { return _buttonTextStyle; }
    const platform::GUISkin* _pDebugMenuSkin() const { return _debugMenuSkin.Get(); }
    const std::vector<std::shared_ptr<VexloDebugMenu>>& _pNavigationStack() const { return _navigationStack; }
    const std::shared_ptr<VexloDebugMenu_MainMenu>& _pMainMenu() const { return _mainMenu; }

    void OnGUI() override;
    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static std::vector<std::shared_ptr<VexloDebugMenu>>& RootMenus();
    static std::string MonoSpaceFontName();

    inline static platform::Ref<VexloDebugMenuManager> _instance;
    // Static, so pages can be registered without a manager at hand. The shared pointers keep a
    // page alive until it is unregistered and nobody else holds it.
    inline static std::vector<std::shared_ptr<VexloDebugMenu>> _rootMenus;
    inline static bool _resetHookInstalled = false;

    // The height at which sizes apply unscaled. A 1536 px screen gives a scale of 2, so the 20 px
    // scroll bar becomes 40 px.
    float _virtualScreenHeight = 768.0f;
    // The three areas tile the screen from top to bottom: 0.08 + 0.5 = 0.58, where the buttons
    // start, and 0.58 + 0.42 = 1. Changing one height means moving or resizing its neighbours.
    platform::Rect _titleArea{0.0f, 0.0f, 1.0f, 0.08f};
    platform::Rect _infoDisplayArea{0.0f, 0.08f, 1.0f, 0.5f};
    platform::Rect _buttonArea{0.0f, 0.58f, 1.0f, 0.42f};
    int _buttonColoumns = 6;
    int _buttonRows = 4;
    float _holdTimeToShowMenu = 1.0f;
    // Gap around and between buttons, in pixels that do not grow with the screen. Six columns have
    // seven gaps, so at 1024 px a button is (1024 - 35) / 6, about 164.8 px wide.
    float _buttonSpacing = 5.0f;
    float _scrollBarWidth = 20.0f;
    platform::GUIStyle _titleTextStyle{"DebugMenuTitle"};
    platform::GUIStyle _infoTextStyle{"DebugMenuInfo"};
    platform::GUIStyle _buttonTextStyle{"DebugMenuButton"};
    // The style name also marks the background boxes among the drawn items, and the tests count
    // them by it.
    platform::GUIStyle _backgroundStyle{"DebugMenuBackground"};
    platform::Ref<platform::GUISkin> _debugMenuSkin;

    platform::Rect _infoTextDisplayArea;
    platform::Rect _menuTitleArea, _menuInfoDisplayArea, _menuButtonArea;
    float _menuTimer = 0.0f;
    double _menuTimerStart = -1.0;
    std::shared_ptr<VexloDebugMenu_MainMenu> _mainMenu;
    // The last entry is the page on show. The same page may be in the stack more than once.
    std::vector<std::shared_ptr<VexloDebugMenu>> _navigationStack;
    float _titleTextFontHeight = -1.0f;
    float _infoTextFontHeight = -1.0f;
    float _buttonTextFont = -1.0f;
    float _lastScreenWidth = -1.0f;
    float _lastScreenHeight = -1.0f;
    bool _isInitialised = false;
};

}  // namespace VexloEngine
