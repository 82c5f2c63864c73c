/*
 * Runs an on-screen debug menu as a stack of pages over a static registry of root menus. Awake
 * claims the single instance, Start builds the pages and base sizes, and Update waits for a held
 * key or touch before OnShow rebuilds the main menu and pushes it. While the stack is not empty,
 * OnGUI draws its top page and game input stays blocked. Navigation pushes and pops pages, and
 * popping the last one releases the input. Sizes are derived from the screen and worked out again
 * when it changes.
 */
#include "devtools/menu/debug_menu_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/statics_reset.h"
#include "app/switches/ui_input_blocker.h"
#include "devtools/menu/debug_menu_tool_pages.h"
#include "devtools/pages/build_info_page.h"
#include "devtools/pages/scene_hierarchy_page.h"
#include "devtools/pages/system_info_page.h"
#include "devtools/profiler/debug_profiler_base.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/input/input.h"
#include "platform/ui/screen.h"

namespace VexloEngine {

// The other registry functions come through here and do not touch _rootMenus directly, so the
// reset hook is in place before the first menu is added.
std::vector<std::shared_ptr<VexloDebugMenu>>& VexloDebugMenuManager::RootMenus() {
    // The registry outlives scenes and managers; only a runtime reset empties it.
    InstallResetHookOnce(_resetHookInstalled, [] { _rootMenus.clear(); });
    return _rootMenus;
}

// Null is ignored, and duplicates are judged by pointer, not by name. The main menu's buttons are
// made in OnShow, so a menu added or removed while it is open appears or goes at the next opening.
void VexloDebugMenuManager::RegisterRootDebugMenu(const std::shared_ptr<VexloDebugMenu>& newRootMenu) {
    if (!newRootMenu) return;
    auto& menus = RootMenus();
    if (std::find(menus.begin(), menus.end(), newRootMenu) == menus.end()) menus.push_back(newRootMenu);
}

// Removes only the first menu with this name; an unknown name changes nothing.
void VexloDebugMenuManager::UnregisterRootDebugMenu(std::string_view menuName) {
    auto& menus = RootMenus();
    const auto it = std::find_if(menus.begin(), menus.end(),
                                 [&](const auto& menu) { return menu->_pDebugMenuName() == menuName; });
    if (it != menus.end()) menus.erase(it);
}

void VexloDebugMenuManager::UnregisterRootDebugMenu(const std::shared_ptr<VexloDebugMenu>& rootMenu) {
    auto& menus = RootMenus();
    const auto it = std::find(menus.begin(), menus.end(), rootMenu);
    if (it != menus.end()) menus.erase(it);
}

bool VexloDebugMenuManager::HasRootDebugMenu(std::string_view menuName) {
    const auto& menus = RootMenus();
    return std::any_of(menus.begin(), menus.end(),
                       [&](const auto& menu) { return menu->_pDebugMenuName() == menuName; });
}

void VexloDebugMenuManager::NavigateBack() {
    if (VexloDebugMenuManager* manager = _pInstance()) manager->NavigateToPrevious();
}

void VexloDebugMenuManager::NavigateTo(const std::shared_ptr<VexloDebugMenu>& menu) {
    if (!menu) return;
    // The push comes first because ShowMenu looks up the page's depth in the stack. The page below
    // gets no Hide call; it simply stops being the one drawn.
    _navigationStack.push_back(menu);
    ShowMenu(menu, false);
}

void VexloDebugMenuManager::NavigateToPrevious() {
    if (_navigationStack.empty()) return;
    // This copy keeps the page alive through its Hide call and the pop. From main and info, the
    // first call hides info and shows main again at depth 0; the second empties the stack and
    // releases the input.
    const std::shared_ptr<VexloDebugMenu> top = _navigationStack.back();
    HideMenu(top, true);
    _navigationStack.pop_back();
    if (_navigationStack.empty())
        UIInputBlocker::RequestInputBlocked(false, this, 0);
    else
        ShowMenu(_navigationStack.back(), true);
}

// Goes back one page at a time so that each gets its Hide call. Pages underneath are therefore
// shown again for a moment: with A above main, A is hidden, main is shown, and then main is hidden
// too.
void VexloDebugMenuManager::ExitAllMenus() {
    while (!_navigationStack.empty()) NavigateToPrevious();
}

void VexloDebugMenuManager::ShowMenu(const std::shared_ptr<VexloDebugMenu>& menu, bool /*isNavigateBack*/) {
    // The depth is the first place the page occurs in the stack, so the main menu gets 0.
    const auto it = std::find(_navigationStack.begin(), _navigationStack.end(), menu);
    menu->Show(static_cast<int>(it - _navigationStack.begin()));
}

void VexloDebugMenuManager::HideMenu(const std::shared_ptr<VexloDebugMenu>& menu, bool isNavigateBack) {
    if (isNavigateBack) menu->Hide();
}

void VexloDebugMenuManager::OnShow() {
    if (!_mainMenu) return;
    // The buttons are built anew at each opening; without this they would pile up.
    _mainMenu->RemoveAllButtons();
    // Made once, so every opening shows the same toggle.
    static const auto profilerCaption = [] {
        // Looked up on every call, so the caption follows the profiler's present state. With no
        // profiler it reads as off and the toggle does nothing.
        const MainProfiler* profiler = MainProfiler::_pInstance();
        return std::string(profiler && profiler->_pIsEnabled() ? "PROFILER [X]" : "PROFILER [ ]");
    };
    static const auto toggleProfiler = [] {
        if (MainProfiler* profiler = MainProfiler::_pInstance()) profiler->_pIsEnabled(!profiler->_pIsEnabled());
    };
    _mainMenu->AddButton(std::make_shared<VexloDebugMenuButton>(*_mainMenu, profilerCaption, toggleProfiler));
    for (const auto& rootMenu : RootMenus())
        _mainMenu->AddButton(std::make_shared<VexloDebugMenuButton>(*_mainMenu, rootMenu));
    NavigateTo(_mainMenu);
    // Paired with the release in NavigateToPrevious or OnDestroy, which must pass the same owner
    // and number.
    UIInputBlocker::RequestInputBlocked(true, this, 0);
}

float VexloDebugMenuManager::GetButtonWidth(const VexloDebugMenu* menu) const {
    const int columns = menu ? menu->_pColumnCount() : _buttonColoumns;
    // There is a gap on both sides of every column, so one more gap than columns. An area 1000
    // wide with spacing 10 and 3 columns gives (1000 - 40) / 3 = 320. A null menu uses the
    // manager's own column count.
    return (_menuButtonArea.width - _buttonSpacing * static_cast<float>(columns + 1)) / static_cast<float>(columns);
}

float VexloDebugMenuManager::GetButtonHeight(const VexloDebugMenu* menu) const {
    const int rows = menu ? menu->_pRowCount() : _buttonRows;
    return (_menuButtonArea.height - _buttonSpacing * static_cast<float>(rows + 1)) / static_cast<float>(rows);
}

platform::Rect VexloDebugMenuManager::GetButtonPosition(int index, const VexloDebugMenu& menu) const {
    return GetButtonPosition(index, &menu);
}

// Fills rows from left to right, relative to the corner of the button area and not the screen.
// With 3 columns, width 320 and spacing 10, index 4 is column 1 of row 1, at x = 10 + 330 = 340.
// Indices past the last row land below the area's bottom edge. The column count must not be 0, as
// it divides an integer here.
platform::Rect VexloDebugMenuManager::GetButtonPosition(int index, const VexloDebugMenu* menu) const {
    const int columns = menu ? menu->_pColumnCount() : _buttonColoumns;
    const float width = GetButtonWidth(menu);
    const float height = GetButtonHeight(menu);
    const int column = index % columns;
    const int row = index / columns;
    return {_buttonSpacing + (width + _buttonSpacing) * static_cast<float>(column),
            _buttonSpacing + (height + _buttonSpacing) * static_cast<float>(row), width, height};
}

platform::Rect VexloDebugMenuManager::DecimaltoScreenRect(const platform::Rect& fractions) {
    const auto width = static_cast<float>(platform::Screen::Width());
    const auto height = static_cast<float>(platform::Screen::Height());
    // Fractions of the screen become pixels: on a 1920 by 1080 screen, x = 0.5 gives 960 and y =
    // 0.1 gives 108.
    return {fractions.x * width, fractions.y * height, fractions.width * width, fractions.height * height};
}

float VexloDebugMenuManager::_pVirtualSizeScale() const {
    // With a virtual height of 720, a 1080-pixel screen gives 1.5, so fonts and scroll bars grow
    // by half.
    return static_cast<float>(platform::Screen::Height()) / _virtualScreenHeight;
}

float VexloDebugMenuManager::_pScrollBarWidth() const { return std::floor(_pVirtualSizeScale() * _scrollBarWidth); }

void VexloDebugMenuManager::RecalculateMenuSizes() {
    _menuTitleArea = DecimaltoScreenRect(_titleArea);
    _menuInfoDisplayArea = DecimaltoScreenRect(_infoDisplayArea);
    _menuButtonArea = DecimaltoScreenRect(_buttonArea);
    // The padding is taken off on each side, so the origin moves by one padding and the size
    // shrinks by two.
    _infoTextDisplayArea = {_menuInfoDisplayArea.x + TEXT_AREA_PADDING, _menuInfoDisplayArea.y + TEXT_AREA_PADDING,
                            _menuInfoDisplayArea.width - 2.0f * TEXT_AREA_PADDING,
                            _menuInfoDisplayArea.height - 2.0f * TEXT_AREA_PADDING};
    const float scale = _pVirtualSizeScale();
    // Scales from the base heights saved in Initialise, never from the current fontSize; otherwise
    // each screen change would multiply the earlier scale again.
    _titleTextStyle.fontSize = static_cast<int>(std::floor(scale * _titleTextFontHeight));
    _infoTextStyle.fontSize = static_cast<int>(std::floor(scale * _infoTextFontHeight));
    _buttonTextStyle.fontSize = static_cast<int>(std::floor(scale * _buttonTextFont));
    if (platform::GUISkin* skin = _debugMenuSkin.Get()) {
        const float bar = std::floor(_pScrollBarWidth());
        skin->verticalScrollbar.fixedWidth = bar;
        skin->verticalScrollbarThumb.fixedWidth = bar;
        skin->verticalSlider.fixedWidth = bar;
        skin->verticalSliderThumb.fixedWidth = bar;
        skin->horizontalScrollbar.fixedHeight = bar;
        skin->horizontalScrollbarThumb.fixedHeight = bar;
        skin->horizontalSlider.fixedHeight = bar;
        skin->horizontalSliderThumb.fixedHeight = bar;
    }
    // A page's recalculation may navigate; walk a copy.
    const auto stack = _navigationStack;
    // Pages come after the areas, fonts and skin, so they can work from the new values.
    for (const auto& page : stack) page->RecalculateSizes();
    _lastScreenWidth = static_cast<float>(platform::Screen::Width());
    _lastScreenHeight = static_cast<float>(platform::Screen::Height());
}

// The files only show whether the font is installed; what is returned is a font name, not a path.
// The error_code form does not throw, and a failed lookup counts as not found.
std::string VexloDebugMenuManager::MonoSpaceFontName() {
    for (const char* file : {"/usr/share/fonts/truetype/droid/DroidSansMono.ttf",
                             "/usr/share/fonts/truetype/droid/DroidSansMono-Regular.ttf"}) {
        std::error_code error;
        if (std::filesystem::exists(file, error)) return std::string(MONOSPACE_FONT_NAME);
    }
    return std::string(MONOSPACE_FONT_FALLBACK);
}

void VexloDebugMenuManager::Initialise() {
    _infoTextStyle.font = MonoSpaceFontName();
    _mainMenu = std::make_shared<VexloDebugMenu_MainMenu>("MAIN DEBUG MENU");
    RegisterRootDebugMenu(std::make_shared<VexloDebugMenu_SystemInfo>("SYSTEM INFO"));
    RegisterRootDebugMenu(std::make_shared<VexloDebugMenu_BuildInfo>("BUILD INFO"));
    RegisterRootDebugMenu(std::make_shared<VexloDebugMenu_SceneHierarchy>("SCENE HIERARCHY"));
    RegisterRootDebugMenu(std::make_shared<VexloDebugMenu_SceneLoader>("SCENE LOADER"));
    RegisterRootDebugMenu(std::make_shared<VexloDebugMenu_AssetReport>("ASSET REPORT"));
    // A skin already set in the field is kept.
    if (!_debugMenuSkin) _debugMenuSkin = platform::Asset::Create<platform::GUISkin>("Debug menu skin");
    _backgroundStyle.normal.background = {0.0f, 0.0f, 0.0f, BACKGROUND_ALPHA};
    // The base heights must be read before RecalculateMenuSizes below overwrites the font sizes
    // with scaled ones.
    _titleTextFontHeight = static_cast<float>(_titleTextStyle.EffectiveFontSize());
    _infoTextFontHeight = static_cast<float>(_infoTextStyle.EffectiveFontSize());
    _buttonTextFont = static_cast<float>(_buttonTextStyle.EffectiveFontSize());
    _isInitialised = true;
    RecalculateMenuSizes();
}

bool VexloDebugMenuManager::IsMenuLaunchInputHeld_Keyboard() const { return platform::Input::GetKey(platform::KeyCode::F12); }

// Exactly three touches count, so a fourth finger breaks the hold and Update starts the timing
// over.
bool VexloDebugMenuManager::IsMenuLaunchInputHeld_TouchScreen() const { return platform::Input::TouchCount() == 3; }

bool VexloDebugMenuManager::IsMenuLaunchInputHeld_AppleTV() const {
    const platform::Gyroscope& gyro = platform::Input::Gyro();
    return gyro.Enabled() && gyro.Gravity().z > 0.866f;
}

void VexloDebugMenuManager::Awake() {
    // A duplicate destroys itself without becoming the pages' host, and OnDestroy then leaves the
    // first manager's state alone.
    if (_instance && _instance.Get() != this) {
        platform::Log::Error(std::string(LOG_TAG) + "Singleton instance already exists");
        platform::Object::Destroy(this);
        return;
    }
    _instance = this;
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
    VexloDebugMenu::_pHost(this);
}

void VexloDebugMenuManager::Start() {
    // Keeps a duplicate from registering a second set of pages.
    if (_instance.Get() == this) Initialise();
}

void VexloDebugMenuManager::Update() {
    if (!_isInitialised || _pIsShowing()) return;
    // Letting go for a single frame restarts the hold; -1 means none is running. Changing from key
    // to touch without a gap carries on the same hold.
    if (!IsMenuLaunchInputHeld_Keyboard() && !IsMenuLaunchInputHeld_TouchScreen()) {
        _menuTimerStart = -1.0;
        _menuTimer = 0.0f;
        return;
    }
    // Real time, so a paused or slowed game still opens the menu after the same hold.
    const double now = platform::Time::RealtimeSinceStartupAsDouble();
    if (_menuTimerStart < 0.0) _menuTimerStart = now;
    // The difference is taken in double and only then narrowed, so short holds stay precise after
    // a long run. With a hold time of 2, a press at 10.0 still waits at 11.9 and opens at 12.0.
    _menuTimer = static_cast<float>(now - _menuTimerStart);
    if (_menuTimer < _holdTimeToShowMenu) return;
    // Cleared before opening, so a menu closed with the key still down needs a full new hold.
    _menuTimerStart = -1.0;
    _menuTimer = 0.0f;
    OnShow();
}

void VexloDebugMenuManager::OnGUI() {
    if (!_isInitialised || !_pIsShowing()) return;
    // A resize or rotation is noticed here, before drawing, so the boxes and the page use sizes
    // that match the screen.
    if (static_cast<float>(platform::Screen::Width()) != _lastScreenWidth ||
        static_cast<float>(platform::Screen::Height()) != _lastScreenHeight)
        RecalculateMenuSizes();
    platform::GUISkin& previousSkin = platform::GUI::Skin();
    platform::GUI::SetSkin(_debugMenuSkin.Get());
    for (const platform::Rect& area : {_menuTitleArea, _menuInfoDisplayArea, _menuButtonArea})
        platform::GUI::Box(area, "", _backgroundStyle);
    // The page may close the menu (and so drop itself from the stack) while it draws.
    const std::shared_ptr<VexloDebugMenu> top = _navigationStack.back();
    top->OnGUI();
    // Puts the earlier skin back so that other GUI code does not draw with the menu's; an early
    // return added above would have to do the same.
    platform::GUI::SetSkin(&previousSkin);
}

void VexloDebugMenuManager::OnDestroy() {
    if (_instance.Get() != this) return;
    _instance = nullptr;
    // The host is cleared only if it is still this manager, so one set since then is kept.
    if (VexloDebugMenu::_pHost() == this) VexloDebugMenu::_pHost(nullptr);
    // An open menu still holds the input block, which would otherwise outlast its owner. The
    // registered root menus stay in place.
    if (!_navigationStack.empty()) UIInputBlocker::RequestInputBlocked(false, this, 0);
}

void VexloDebugMenuManager::RegisterType() {
    platform::Types::Class<VexloDebugMenuManager, platform::Behaviour>("VexloEngine.VexloDebugMenuManager")
        .Field("_virtualScreenHeight", &VexloDebugMenuManager::_virtualScreenHeight)
        .Field("_titleArea", &VexloDebugMenuManager::_titleArea)
        .Field("_infoDisplayArea", &VexloDebugMenuManager::_infoDisplayArea)
        .Field("_buttonArea", &VexloDebugMenuManager::_buttonArea)
        .Field("_buttonColoumns", &VexloDebugMenuManager::_buttonColoumns)
        .Field("_buttonRows", &VexloDebugMenuManager::_buttonRows)
        .Field("_holdTimeToShowMenu", &VexloDebugMenuManager::_holdTimeToShowMenu)
        .Field("_buttonSpacing", &VexloDebugMenuManager::_buttonSpacing)
        .Field("_scrollBarWidth", &VexloDebugMenuManager::_scrollBarWidth)
        .Field("_titleTextStyle", &VexloDebugMenuManager::_titleTextStyle)
        .Field("_infoTextStyle", &VexloDebugMenuManager::_infoTextStyle)
        .Field("_buttonTextStyle", &VexloDebugMenuManager::_buttonTextStyle)
        .Field("_debugMenuSkin", &VexloDebugMenuManager::_debugMenuSkin);
}

}  // namespace VexloEngine
