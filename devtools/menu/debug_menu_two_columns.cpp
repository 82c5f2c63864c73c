/*
 * Splits a page's info area into two halves, each with its own text, content size and scroll
 * position. OnPreShow fixes the halves from the host's layout, RefreshText fetches both texts and
 * measures them against the left half's width, and DrawInfoText draws from those stored results.
 * The halves therefore have to be set before the text is measured. The main page is built on this
 * layout.
 */
#include "devtools/menu/debug_menu_two_columns.h"

#include "platform/gui/gui.h"

namespace VexloEngine {

VexloDebugMenu_TwoInfoColumns::VexloDebugMenu_TwoInfoColumns(std::string menuName)
    : VexloDebugMenu(std::move(menuName), false) {}

void VexloDebugMenu_TwoInfoColumns::AddInfoTextFunction(std::function<std::string()> textAreaFunction,
                                                        std::function<std::string()> secondTextAreaFunction,
                                                        bool addTextRefreshButton) {
    // Stored before the base call, so the second function is already in place for a refresh made
    // from there on.
    _secondColoumTextFunction = std::move(secondTextAreaFunction);
    VexloDebugMenu::AddInfoTextFunction(std::move(textAreaFunction), addTextRefreshButton);
}

void VexloDebugMenu_TwoInfoColumns::OnPreShow() {
    IMenuHost* host = _pHost();
    if (!host) return;
    const platform::Rect area = host->_pInfoTextDisplayArea();
    // An info area at x = 5 and 1014 wide gives two halves of 507, the right one starting at x =
    // 512.
    _leftSide = {area.x, area.y, area.width * 0.5f, area.height};
    _rightSide = {area.x + area.width * 0.5f, area.y, area.width * 0.5f, area.height};
}

void VexloDebugMenu_TwoInfoColumns::RefreshText() {
    if (_secondColoumTextFunction) {
        _secondColumnDebugInfo = _secondColoumTextFunction();
        // Set once a second text has been fetched and not cleared here. An empty result still
        // counts, so the right column is drawn all the same.
        _hasDefinedSecondColoumn = true;
    }
    VexloDebugMenu::RefreshText();
    IMenuHost* host = _pHost();
    if (!host) return;
    const platform::GUIStyle& style = host->_pInfoTextStyle();
    // Leaves room for the vertical scroll bar and a 5 px gap. A half of 507 with a 20 px bar
    // leaves 482 for the text, and the heights below depend on wrapping at that same width.
    const float width = _leftSide.width - (host->_pScrollBarWidth() + 5.0f);
    // Positions inside a scroll view are local, so both columns lay out from the left side.
    _leftTextContentRect = {_leftSide.x, _leftSide.y, width, style.CalcHeight(_pDebugText(), width)};
    _rightTextContentRect = {_leftSide.x, _leftSide.y, width, style.CalcHeight(_secondColumnDebugInfo, width)};
}

void VexloDebugMenu_TwoInfoColumns::DrawInfoText() {
    IMenuHost* host = _pHost();
    if (!host || !_pHasTextDefined()) return;
    const platform::GUIStyle& style = host->_pInfoTextStyle();
    // The returned position is kept for the next frame; without that the view would not stay where
    // the user scrolled it.
    _leftScrollPosition = platform::GUI::BeginScrollView(_leftSide, _leftScrollPosition, _leftTextContentRect);
    platform::GUI::Label(_leftTextContentRect, _pDebugText(), style);
    platform::GUI::EndScrollView();
    // Leaves only after the left view has been ended, so begin and end calls stay paired on this
    // path too.
    if (!_hasDefinedSecondColoumn) return;
    _rightScrollPosition = platform::GUI::BeginScrollView(_rightSide, _rightScrollPosition, _rightTextContentRect);
    platform::GUI::Label(_rightTextContentRect, _secondColumnDebugInfo, style);
    platform::GUI::EndScrollView();
}

VexloDebugMenu_MainMenu::VexloDebugMenu_MainMenu(std::string menuName)
    : VexloDebugMenu_TwoInfoColumns(std::move(menuName)) {
    // The last argument turns down the text refresh button, so the main page's buttons start with
    // the back button and the profiler toggle.
    AddInfoTextFunction([] { return std::string(); }, [] { return std::string(); }, false);
}

}  // namespace VexloEngine
