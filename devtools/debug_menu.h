#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/input/dpad_ui.h"
#include "foundation/core/simple_integer_id_generator.h"
#include "platform/core/event.h"
#include "platform/gui/gui_style.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace VexloEngine {

class VexloDebugMenuButton;

// One page of the debug menu: a title, a grid of buttons (its back button always first) and an
// info area showing the text of a function. Pages are shared (the root registry, the menu's
// navigation, buttons that open them); a page owns its buttons.
class VexloDebugMenu : public DpadUI::IScreen {
public:
    static constexpr std::string_view NEW_LINE = "\n\r";
    static constexpr std::string_view TAB = "\t";
    static constexpr std::string_view DOUBLE_TAB = "\t\t";

    // What a page needs of the menu that shows it: the layout and the navigation. The menu
    // manager installs itself while it lives; without one, pages keep their content but lay
    // nothing out and navigate nowhere.
    class IMenuHost {
    public:
        virtual ~IMenuHost() = default;
        virtual int _pButtonColumnCountDefault() const = 0;
        virtual int _pButtonRowCountDefault() const = 0;
        // The grid rectangle of a button position on the page, relative to the button area.
        virtual platform::Rect GetButtonPosition(int index, const VexloDebugMenu& menu) const = 0;
        virtual float _pScrollBarWidth() const = 0;
        // The three areas in screen pixels (the info area less its padding).
        virtual platform::Rect _pMenuTitleArea() const = 0;
        virtual platform::Rect _pMenuButtonArea() const = 0;
        virtual platform::Rect _pInfoTextDisplayArea() const = 0;
        virtual const platform::GUIStyle& _pTitleTextStyle() const = 0;
        virtual const platform::GUIStyle& _pInfoTextStyle() const = 0;
        virtual const platform::GUIStyle& _pButtonTextStyle() const = 0;
        virtual void NavigateTo(const std::shared_ptr<VexloDebugMenu>& menu) = 0;
        virtual void NavigateToPrevious() = 0;
    };
    static IMenuHost* _pHost() { return _host; }
    static void _pHost(IMenuHost* host);

    class IDpadUIButton : public DpadUI::IElement {
    public:
        virtual VexloDebugMenu* _pMenu() const = 0;
        virtual std::string _pButtonId() const = 0;
        virtual void SetRect(const platform::Rect& rect) = 0;
    };

    // Draws the info area when no text was ever produced.
    using DDrawInfoAreaGUI = std::function<void(const platform::Rect&, const platform::GUIStyle&)>;

    explicit VexloDebugMenu(std::string menuName, bool continuouslyRefreshInfoText = false);
    ~VexloDebugMenu() override = default;
    VexloDebugMenu(const VexloDebugMenu&) = delete;
    VexloDebugMenu& operator=(const VexloDebugMenu&) = delete;

    // Appends the button unless it is already there; a showing page shows it at once.
    void AddButton(const std::shared_ptr<VexloDebugMenuButton>& newButton);
    void RemoveButton(const std::shared_ptr<VexloDebugMenuButton>& button);
    // Leaves a fresh back button (with a new id).
    void RemoveAllButtons();
    std::shared_ptr<VexloDebugMenuButton> FindButtonByNavigateTo(const VexloDebugMenu* navigateToMenu) const;
    // With addTextRefreshButton a button "Refresh Info" re-runs the function.
    void AddInfoTextFunction(std::function<std::string()> textAreaFunction, bool addTextRefreshButton = true);
    void AddInfoAreaFunction(DDrawInfoAreaGUI drawInfoAreaGUI) { _drawInfoAreaGUI = std::move(drawInfoAreaGUI); }
    void Show(int menuDepth);
    void Hide();
    std::string GenerateButtonId();

    const std::string& _pDebugMenuName() const { return _debugMenuName; }
    const std::vector<std::shared_ptr<VexloDebugMenuButton>>& _pButtons() const { return _debugMenuButtons; }
    // 0 while no menu shows pages.
    int _pColumnCount() const;
    int _pRowCount() const;
    bool _pIsShowing() const { return _isShowing; }
    int _pMenuDepth() const { return _menuDepth; }
    bool _pIsSingleColumn() const { return _isSingleColumn; }
    void _pIsSingleColumn(bool value) { _isSingleColumn = value; }
    bool _pContinuouslyRefreshInfoText() const { return _continuouslyRefreshInfoText; }
    void _pContinuouslyRefreshInfoText(bool value) { _continuouslyRefreshInfoText = value; }
    const std::string& _pOverrideBackButtonText() const { return _overrideBackButtonText; }
    void _pOverrideBackButtonText(std::string text) { _overrideBackButtonText = std::move(text); }
    std::string _pBackButtonText() const;
    // The text function's result, or none without one.
    std::optional<std::string> _pInfoText() const;
    // Shown until the next refresh re-runs the text function (kept by a page without one).
    void _pInfoText(std::string text);
    // The last produced info text.
    const std::string& _pDebugText() const { return _debugText; }
    const platform::Rect& _pButtonRect() const { return _buttonRect; }
    const platform::Rect& _pTextContentRect() const { return _textContentRect; }
    // Whether a text function has ever produced text.
    bool _pHasTextDefined() const { return _hasTextDefined; }

    // Raised after showing and after hiding.
    platform::Event<VexloDebugMenu*> _onShown;
    platform::Event<VexloDebugMenu*> _onHidden;

    // A page has no focusable elements of its own and blocks the pages below it.
    int _pElementCount() const override { return 0; }
    DpadUI::IElement* GetElement(int /*index*/) const override { return nullptr; }
    DpadUI::IElement* _pInitialFocusElement() const override { return nullptr; }
    int _pDepth() const override { return _menuDepth; }
    bool _pIsBlocking() const override { return true; }
    bool _pIsScrollingHorizontal() const override { return false; }
    bool _pIsScrollingVertical() const override { return true; }
    bool GetBlockingElementDepth(std::int32_t& depth) const override {
        depth = -1;
        return false;
    }
    void OnElementGainedFocus(DpadUI::IElement* /*element*/) override {}
    void OnElementLostFocus(DpadUI::IElement* /*element*/) override {}

    // One GUI pass of the page: title, buttons, info area. Only while a menu shows it.
    virtual void OnGUI();
    virtual void RecalculateSizes();
    virtual void OnPreShow() {}
    virtual void OnShown() {}
    virtual void OnHidden() {}
    virtual void RefreshText();
    virtual void DrawButtons();
    virtual void DrawInfoText();

protected:
    // What functions handed out by a page hold to see whether it still exists.
    const std::shared_ptr<VexloDebugMenu*>& _pHandle() const { return _handle; }

    std::string _debugMenuName;

private:
    friend class VexloDebugMenuButton;
    std::shared_ptr<VexloDebugMenuButton> MakeBackButton();
    void RefreshButtonRect();

    // Buttons and functions handed out by the page see through this whether it still exists.
    std::shared_ptr<VexloDebugMenu*> _handle = std::make_shared<VexloDebugMenu*>(this);
    std::vector<std::shared_ptr<VexloDebugMenuButton>> _debugMenuButtons;
    SimpleIntegerIdGenerator _buttonIdGenerator;
    std::function<std::string()> _refreshTextAreaFunction;
    DDrawInfoAreaGUI _drawInfoAreaGUI;
    std::string _debugText;
    bool _hasTextDefined = false;
    platform::Vector2 _infoScrollPosition;
    platform::Vector2 _buttonScrollPosition;
    platform::Rect _textContentRect;
    platform::Rect _buttonRect;
    bool _isShowing = false;
    bool _isSingleColumn = false;
    bool _continuouslyRefreshInfoText = false;
    std::string _overrideBackButtonText;
    int _menuDepth = -1;

    inline static IMenuHost* _host = nullptr;
    inline static bool _resetHookInstalled = false;
};

// A button of a debug page: a caption (fixed or from a function) and a press action, or a page
// to open. It takes its id from the page it is made for; adding it is the caller's step.
class VexloDebugMenuButton : public VexloDebugMenu::IDpadUIButton,
                             public std::enable_shared_from_this<VexloDebugMenuButton> {
public:
    VexloDebugMenuButton(VexloDebugMenu& parentMenu, std::string buttonText, std::function<void()> onPress);
    // The caption is read from the function (empty until first refreshed).
    VexloDebugMenuButton(VexloDebugMenu& parentMenu, std::function<std::string()> getButtonText,
                         std::function<void()> onPress);
    // Captioned with the page's name; a press opens the page.
    VexloDebugMenuButton(VexloDebugMenu& parentMenu, std::shared_ptr<VexloDebugMenu> navigateToOnPress);
    explicit VexloDebugMenuButton(VexloDebugMenu& parentMenu);
    ~VexloDebugMenuButton() override = default;

    // A child part of a button that takes the d-pad focus on its own.
    class DpadUINestedButton : public VexloDebugMenu::IDpadUIButton {
    public:
        DpadUINestedButton(const std::shared_ptr<VexloDebugMenuButton>& parentButton,
                           const std::string& nestedButtonId);
        VexloDebugMenu* _pMenu() const override;
        std::string _pButtonId() const override { return _buttonId; }
        void SetRect(const platform::Rect& rect) override { _rect = rect; }
        DpadUI::IScreen* _pScreen() const override { return _pMenu(); }
        platform::Rect _pRect() const override { return _rect; }
        int _pDepth() const override { return 0; }
        bool _pIsVisible() const override { return true; }
        void RefreshRect() override {}
        void OnGainedFocus() override {}
        void OnLostFocus() override {}

    private:
        std::weak_ptr<VexloDebugMenuButton> _parentButton;
        std::string _buttonId;
        platform::Rect _rect;
    };

    // "<id> [<type name>]"
    virtual std::string ToString() const;
    // None once the page it was made for has gone.
    VexloDebugMenu* _pMenu() const override;
    std::string _pButtonId() const override { return _buttonId; }
    void SetRect(const platform::Rect& rect) override { _buttonRect = rect; }
    DpadUI::IScreen* _pScreen() const override { return _pMenu(); }
    platform::Rect _pRect() const override { return _buttonRect; }
    int _pDepth() const override { return 0; }
    bool _pIsVisible() const override { return true; }
    void RefreshRect() override {}
    void OnGainedFocus() override {}
    void OnLostFocus() override {}
    // Re-reads a caption that comes from a function.
    virtual void OnShow();
    // Draws the button at its grid position on its page; a click presses it.
    virtual void OnGUI(int buttonIndex);
    // Runs the press action, else opens the page to navigate to; then re-reads the caption.
    void Press();

    const std::string& _pButtonText() const { return _buttonText; }
    const std::shared_ptr<VexloDebugMenu>& _pNavigateToOnPress() const { return _navigateToOnPress; }

private:
    void RefreshButtonText();

    std::weak_ptr<VexloDebugMenu*> _parentMenu;
    std::string _buttonId;
    std::string _buttonText;
    std::function<std::string()> _getButtonText;
    std::function<void()> _onPress;
    std::shared_ptr<VexloDebugMenu> _navigateToOnPress;
    platform::Rect _buttonRect;
};

}  // namespace VexloEngine
