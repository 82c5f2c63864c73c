#pragma once
#include <functional>
#include <string>

#include "devtools/debug_menu.h"

namespace VexloEngine {

// A page whose info area shows two texts side by side, each in its own scroll view.
class VexloDebugMenu_TwoInfoColumns : public VexloDebugMenu {
public:
    explicit VexloDebugMenu_TwoInfoColumns(std::string menuName);

    using VexloDebugMenu::AddInfoTextFunction;
    void AddInfoTextFunction(std::function<std::string()> textAreaFunction,
                             std::function<std::string()> secondTextAreaFunction, bool addTextRefreshButton = true);

    const std::string& _pSecondColumnDebugInfo() const { return _secondColumnDebugInfo; }
    const platform::Rect& _pLeftSide() const { return _leftSide; }
    const platform::Rect& _pRightSide() const { return _rightSide; }
    const platform::Rect& _pLeftTextContentRect() const { return _leftTextContentRect; }
    const platform::Rect& _pRightTextContentRect() const { return _rightTextContentRect; }

    void OnPreShow() override;
    void RefreshText() override;
    void DrawInfoText() override;

private:
    std::function<std::string()> _secondColoumTextFunction;
    std::string _secondColumnDebugInfo;
    bool _hasDefinedSecondColoumn = false;
    platform::Rect _leftSide, _rightSide;
    platform::Vector2 _leftScrollPosition, _rightScrollPosition;
    platform::Rect _leftTextContentRect, _rightTextContentRect;
};

// The page the menu opens on; the manager fills its buttons at every opening.
class VexloDebugMenu_MainMenu : public VexloDebugMenu_TwoInfoColumns {
public:
    explicit VexloDebugMenu_MainMenu(std::string menuName);
};

}  // namespace VexloEngine
