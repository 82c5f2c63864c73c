/*
 * Runs a debug page and its buttons: layout, showing, drawing and pressing. Show refreshes text,
 * rectangles and captions, OnGUI then draws them, and a press runs an action or asks the host to
 * navigate. The host is a single static pointer shared by all pages, and without it layout and
 * drawing do nothing. Buttons and their callbacks hold a weak handle to the page, so they can
 * outlive it.
 */
#include "devtools/debug_menu.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "app/statics_reset.h"
#include "foundation/scene/extensions_scene.h"
#include "platform/gui/gui.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

namespace {

// The unqualified name of the object's dynamic type.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The returned buffer comes from malloc and has to be released with free, which also accepts
    // the null of a failed call.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // "VexloEngine::VexloDebugMenuButton" has its last "::" at 11, so the name starts at 13.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

// The host is not owned, so whoever installs one must clear or replace it before destroying it.
void VexloDebugMenu::_pHost(IMenuHost* host) {
    InstallResetHookOnce(_resetHookInstalled, [] { _host = nullptr; });
    _host = host;
}

// The handle and the id generator have their default initializers run before this body, so the
// back button can already use both.
VexloDebugMenu::VexloDebugMenu(std::string menuName, bool continuouslyRefreshInfoText)
    : _debugMenuName(std::move(menuName)), _continuouslyRefreshInfoText(continuouslyRefreshInfoText) {
    AddButton(MakeBackButton());
}

std::shared_ptr<VexloDebugMenuButton> VexloDebugMenu::MakeBackButton() {
    // A captured this would dangle once the page is gone, while the weak handle simply fails to
    // lock. The caption is looked up at each refresh, so a changed override text appears without a
    // new button.
    std::weak_ptr<VexloDebugMenu*> self = _handle;
    return std::make_shared<VexloDebugMenuButton>(
        *this,
        [self] {
            const auto page = self.lock();
            return page ? (*page)->_pBackButtonText() : std::string();
        },
        [] {
            if (_host) _host->NavigateToPrevious();
        });
}

// Null and repeated buttons are ignored, so a button has one index and one grid cell.
void VexloDebugMenu::AddButton(const std::shared_ptr<VexloDebugMenuButton>& newButton) {
    if (!newButton) return;
    if (std::find(_debugMenuButtons.begin(), _debugMenuButtons.end(), newButton) != _debugMenuButtons.end()) return;
    _debugMenuButtons.push_back(newButton);
    RefreshButtonRect();
    // Show loops over a copy of the list, so a button added during that loop gets its OnShow from
    // here.
    if (_isShowing) newButton->OnShow();
}

void VexloDebugMenu::RemoveButton(const std::shared_ptr<VexloDebugMenuButton>& button) {
    auto it = std::find(_debugMenuButtons.begin(), _debugMenuButtons.end(), button);
    if (it == _debugMenuButtons.end()) return;
    _debugMenuButtons.erase(it);
    RefreshButtonRect();
}

void VexloDebugMenu::RemoveAllButtons() {
    while (!_debugMenuButtons.empty()) RemoveButton(_debugMenuButtons.back());
    // The list is empty by now, so the new back button lands at index 0, as on a new page.
    AddButton(MakeBackButton());
}

// A null argument matches the first button that opens no page, which can be the back button.
std::shared_ptr<VexloDebugMenuButton> VexloDebugMenu::FindButtonByNavigateTo(
    const VexloDebugMenu* navigateToMenu) const {
    for (const auto& button : _debugMenuButtons)
        if (button->_pNavigateToOnPress().get() == navigateToMenu) return button;
    return nullptr;
}

void VexloDebugMenu::AddInfoTextFunction(std::function<std::string()> textAreaFunction, bool addTextRefreshButton) {
    // A page keeps one text function, so a second call replaces the first. Nothing runs yet; the
    // text is produced by the next RefreshText.
    _refreshTextAreaFunction = std::move(textAreaFunction);
    if (!addTextRefreshButton) return;
    std::weak_ptr<VexloDebugMenu*> self = _handle;
    AddButton(std::make_shared<VexloDebugMenuButton>(*this, "Refresh Info", [self] {
        if (const auto page = self.lock()) (*page)->RefreshText();
    }));
}

// The order matters to the hooks: OnPreShow runs while the page still counts as hidden, and button
// captions are read before the new depth is set. OnShown and the event see the finished state.
void VexloDebugMenu::Show(int menuDepth) {
    OnPreShow();
    _isShowing = true;
    RecalculateSizes();
    // A button's OnShow may change the list (a caption function that adds buttons).
    const auto buttons = _debugMenuButtons;
    for (const auto& button : buttons) button->OnShow();
    _menuDepth = menuDepth;
    OnShown();
    _onShown.Raise(this);
}

// State changes before the hooks, so listeners find the page already hidden. Text and buttons
// stay, and the scroll positions are reset by the next Show.
void VexloDebugMenu::Hide() {
    _isShowing = false;
    _menuDepth = -1;
    OnHidden();
    _onHidden.Raise(this);
}

std::string VexloDebugMenu::GenerateButtonId() {
    // The number comes from the page's own generator, so only the page name keeps ids of different
    // pages apart.
    return _debugMenuName + "_Button_" + platform::text::ToString(_buttonIdGenerator._pNew());
}

int VexloDebugMenu::_pColumnCount() const {
    // Comes before the host check, so a single-column page reports 1 even without a host.
    if (_isSingleColumn) return 1;
    return _host ? _host->_pButtonColumnCountDefault() : 0;
}

int VexloDebugMenu::_pRowCount() const { return _host ? _host->_pButtonRowCountDefault() : 0; }

std::string VexloDebugMenu::_pBackButtonText() const {
    return _overrideBackButtonText.empty() ? std::string("...") : _overrideBackButtonText;
}

std::optional<std::string> VexloDebugMenu::_pInfoText() const {
    if (!_refreshTextAreaFunction) return std::nullopt;
    // Runs the function on every call and leaves the displayed text as it is.
    return _refreshTextAreaFunction();
}

void VexloDebugMenu::_pInfoText(std::string text) {
    // The function is swapped for one that returns the fixed text, so RefreshText stores and
    // measures it in the usual way. Putting the old one back lets the next refresh replace the
    // text; with none to put back, the text stays.
    std::function<std::string()> previous = std::move(_refreshTextAreaFunction);
    _refreshTextAreaFunction = [text = std::move(text)] { return text; };
    RefreshText();
    _refreshTextAreaFunction = std::move(previous);
}

void VexloDebugMenu::RecalculateSizes() {
    _infoScrollPosition = platform::Vector2::Zero();
    _buttonScrollPosition = platform::Vector2::Zero();
    RefreshText();
    RefreshButtonRect();
}

// Text is produced even without a host, and only the measuring needs one. Once set,
// _hasTextDefined stays true.
void VexloDebugMenu::RefreshText() {
    if (_refreshTextAreaFunction) {
        _debugText = _refreshTextAreaFunction();
        _hasTextDefined = true;
    }
    if (!_host) return;
    _textContentRect = _host->_pInfoTextDisplayArea();
    // This reduced width survives only on a page without text, where the custom drawer receives
    // it. Otherwise the measured size replaces it: text of 180 by 40 gives 181 by 40.
    _textContentRect.width -= _host->_pScrollBarWidth() + 5.0f;
    if (_hasTextDefined) {
        const platform::Vector2 size = _host->_pInfoTextStyle().CalcSize(_debugText);
        _textContentRect.width = size.x + 1.0f;
        _textContentRect.height = size.y;
    }
}

void VexloDebugMenu::OnGUI() {
    if (!_host) return;
    platform::GUI::Label(_host->_pMenuTitleArea(), _debugMenuName, _host->_pTitleTextStyle());
    DrawButtons();
    DrawInfoText();
    // Comes last, so this pass draws the old text and the new one appears in the next pass
    // together with its measured size.
    if (_continuouslyRefreshInfoText) RefreshText();
}

void VexloDebugMenu::DrawButtons() {
    if (!_host) return;
    _buttonScrollPosition = platform::GUI::BeginScrollView(_host->_pMenuButtonArea(), _buttonScrollPosition, _buttonRect);
    platform::GUI::SetEnabled(true);
    // A press may change the list.
    const auto buttons = _debugMenuButtons;
    // The index is the grid position. Buttons removed by a press are still in the copy and keep
    // their cells until the next pass.
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->OnGUI(static_cast<int>(i));
    // Dimmed empty cells fill the first screenful of the grid.
    platform::GUI::SetEnabled(false);
    const platform::Color color = platform::GUI::GetColor();
    platform::GUI::SetColor({color.r, color.g, color.b, 0.5f});
    // With 4 columns, 6 rows and 10 buttons, cells 10 to 23 are filled; with 24 or more buttons
    // the loop does not run.
    const int cells = _pColumnCount() * _pRowCount();
    for (int i = static_cast<int>(buttons.size()); i < cells; ++i)
        platform::GUI::Button(_host->GetButtonPosition(i, *this), "");
    // Colour and enabled state apply to whatever is drawn next, so both are put back before
    // leaving.
    platform::GUI::SetColor(color);
    platform::GUI::SetEnabled(true);
    platform::GUI::EndScrollView();
}

void VexloDebugMenu::DrawInfoText() {
    if (!_host) return;
    const platform::GUIStyle& style = _host->_pInfoTextStyle();
    platform::GUILayout::BeginArea(_host->_pInfoTextDisplayArea());
    _infoScrollPosition = platform::GUILayout::BeginScrollView(_infoScrollPosition);
    // Text takes precedence, so a custom drawer is used only on a page that has never had any.
    if (_hasTextDefined)
        platform::GUILayout::Label(_debugText, style,
                                   {platform::GUILayout::Width(_textContentRect.width),
                                    platform::GUILayout::Height(_textContentRect.height)});
    else if (_drawInfoAreaGUI)
        _drawInfoAreaGUI(_textContentRect, style);
    // Closed in the reverse order of opening, since the scroll view lies inside the area.
    platform::GUILayout::EndScrollView();
    platform::GUILayout::EndArea();
}

void VexloDebugMenu::RefreshButtonRect() {
    if (!_host) return;
    // Position 0 even without buttons, so the rectangle is never empty.
    platform::Rect rect = _host->GetButtonPosition(0, *this);
    // Starts at 1 because cell 0 is already the starting rectangle.
    for (int i = 1; i < static_cast<int>(_debugMenuButtons.size()); ++i)
        rect = Extensions::Combine(rect, _host->GetButtonPosition(i, *this));
    // Leaves room for the scroll bar: a grid 400 wide with a bar of 15 becomes 380.
    rect.width -= _host->_pScrollBarWidth() + 5.0f;
    _buttonRect = rect;
}

// The other constructors delegate to this one, so each button draws exactly one id, even if it is
// never added to the page.
VexloDebugMenuButton::VexloDebugMenuButton(VexloDebugMenu& parentMenu)
    : _parentMenu(parentMenu._handle), _buttonId(parentMenu.GenerateButtonId()) {}

VexloDebugMenuButton::VexloDebugMenuButton(VexloDebugMenu& parentMenu, std::string buttonText,
                                           std::function<void()> onPress)
    : VexloDebugMenuButton(parentMenu) {
    _buttonText = std::move(buttonText);
    _onPress = std::move(onPress);
}

VexloDebugMenuButton::VexloDebugMenuButton(VexloDebugMenu& parentMenu, std::function<std::string()> getButtonText,
                                           std::function<void()> onPress)
    : VexloDebugMenuButton(parentMenu) {
    _getButtonText = std::move(getButtonText);
    _onPress = std::move(onPress);
}

VexloDebugMenuButton::VexloDebugMenuButton(VexloDebugMenu& parentMenu,
                                           std::shared_ptr<VexloDebugMenu> navigateToOnPress)
    : VexloDebugMenuButton(parentMenu) {
    // Has to come before the move below, which leaves the parameter null. Without a target the
    // caption stays empty and a press does nothing.
    if (navigateToOnPress) _buttonText = navigateToOnPress->_pDebugMenuName();
    _navigateToOnPress = std::move(navigateToOnPress);
}

// typeid on the object itself gives the dynamic type, so a derived button shows its own name, as
// in "Audio_Button_3 [VexloDebugMenuButton]".
std::string VexloDebugMenuButton::ToString() const { return _buttonId + " [" + ShortTypeName(typeid(*this)) + "]"; }

VexloDebugMenu* VexloDebugMenuButton::_pMenu() const {
    // Locking keeps the handle alive but not the page, so the result must not be stored beyond the
    // page's life.
    const auto page = _parentMenu.lock();
    return page ? *page : nullptr;
}

void VexloDebugMenuButton::OnShow() { RefreshButtonText(); }

void VexloDebugMenuButton::OnGUI(int buttonIndex) {
    VexloDebugMenu::IMenuHost* host = VexloDebugMenu::_pHost();
    const VexloDebugMenu* page = _pMenu();
    if (!host || !page) return;
    const platform::Rect rect = host->GetButtonPosition(buttonIndex, *page);
    // The share held inside Press ends when it returns, yet the label below still reads this
    // button's caption. For a button not owned by a shared_ptr the lock gives null, where
    // shared_from_this would throw.
    const auto keepAlive = weak_from_this().lock();
    // Drawn without text; the caption follows as a label, so it already shows what the press
    // changed.
    if (platform::GUI::Button(rect, "")) Press();
    platform::GUI::Label(rect, _buttonText, host->_pButtonTextStyle());
}

void VexloDebugMenuButton::Press() {
    // The action may take the button off its page, which may have held the last share of it.
    const auto keepAlive = weak_from_this().lock();
    // An action takes precedence over navigation, and without a host a navigating button does
    // nothing.
    if (_onPress)
        _onPress();
    else if (_navigateToOnPress && VexloDebugMenu::_pHost())
        VexloDebugMenu::_pHost()->NavigateTo(_navigateToOnPress);
    // Read after the action, so a caption that reports a setting shows its new value.
    RefreshButtonText();
}

void VexloDebugMenuButton::RefreshButtonText() {
    // Fixed captions have no function and stay as they were.
    if (_getButtonText) _buttonText = _getButtonText();
}

// The parent's id is copied, so it remains after the parent is gone: "Audio_Button_3" and "Minus"
// give "Audio_Button_3_Minus", and a null parent gives "_Minus".
VexloDebugMenuButton::DpadUINestedButton::DpadUINestedButton(const std::shared_ptr<VexloDebugMenuButton>& parentButton,
                                                             const std::string& nestedButtonId)
    : _parentButton(parentButton), _buttonId((parentButton ? parentButton->_buttonId : std::string()) + "_" +
                                             nestedButtonId) {}

VexloDebugMenu* VexloDebugMenuButton::DpadUINestedButton::_pMenu() const {
    // Two weak steps, first to the button and then to its page; null results if either has gone.
    const auto parent = _parentButton.lock();
    return parent ? parent->_pMenu() : nullptr;
}

}  // namespace VexloEngine
