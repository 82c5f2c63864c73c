#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace VexloEngine {

// Moves a keyboard-style focus between the elements of stacked screens for direction presses.
// Its owner reports each screen's life (show, show complete, exit, exit complete, layout) and
// passes presses to ChangeFocus. Screens and elements are owned by the caller and must be
// reported as exited before they go away.
class DpadUI {
public:
    static constexpr float CLOSE_ANGLE_MAX_DEFAULT = 10.0f;
    static constexpr float ALLOW_ANGLE_MAX_DEFAULT = 60.0f;

    class IElement;

    class IScreen {
    public:
        virtual ~IScreen() = default;
        virtual int _pElementCount() const = 0;
        virtual IElement* GetElement(int index) const = 0;
        virtual IElement* _pInitialFocusElement() const = 0;
        // Higher is nearer the viewer.
        virtual int _pDepth() const = 0;
        // Screens below a blocking one are blocked.
        virtual bool _pIsBlocking() const = 0;
        virtual bool _pIsScrollingHorizontal() const = 0;
        virtual bool _pIsScrollingVertical() const = 0;
        // True (with the depth) when one of its elements blocks the elements below it.
        virtual bool GetBlockingElementDepth(std::int32_t& depth) const = 0;
        virtual void OnElementGainedFocus(IElement* element) = 0;
        virtual void OnElementLostFocus(IElement* element) = 0;
    };

    class IElement {
    public:
        virtual ~IElement() = default;
        virtual IScreen* _pScreen() const = 0;
        // In screen pixels, x from 0 to the screen width, y from 0 to the screen height.
        virtual platform::Rect _pRect() const = 0;
        virtual int _pDepth() const = 0;
        virtual bool _pIsVisible() const = 0;
        virtual void RefreshRect() = 0;
        virtual void OnGainedFocus() = 0;
        virtual void OnLostFocus() = 0;
    };

    // oldFocusElement, newFocusElement (either may be none)
    using DOnFocusElementChanged = platform::Event<IElement*, IElement*>;

    explicit DpadUI(std::string instanceId);

    std::string _pLogTag() const { return "[DpadUI:" + _instanceId + "] "; }
    IElement* _pFocusElement() const { return _focusElem; }
    // Any element, active or not.
    void _pFocusElement(IElement* element) { SetFocusElementInt(element); }
    int _pActiveScreenCount() const { return static_cast<int>(_activeScreens.size()); }
    DOnFocusElementChanged& _pOnFocusElementChanged() { return _onFocusElementChanged; }

    // Focuses the best targetable element in the direction (any length; the rectangles' axes).
    void ChangeFocus(platform::Vector2 direction);

    void OnShowScreen(IScreen* screen);
    void OnShowScreenComplete(IScreen* screen);
    void OnExitScreen(IScreen* screen);
    void OnExitScreenComplete(IScreen* screen);
    // newElements may be none: the screen's current elements are taken again.
    void OnScreenLayoutChanged(IScreen* screen, bool hasContentChanged, const std::vector<IElement*>* newElements);

private:
    struct LinkVector {
        platform::Vector2 direction;
        float distance = 0.0f;
    };

    void SetFocusElementInt(IElement* element);
    void ActivateElement(IElement* element);
    void RemoveScreenElements(const IScreen* screen);
    void RefreshBlockingDepth();
    bool IsActive(const IElement* element) const;
    bool IsElementTargetable(const IElement* element, const platform::Rect& rect) const;
    void EnsureValidFocusElement(IElement* preferred = nullptr);
    static LinkVector GetLinkVector(const platform::Rect& from, const platform::Rect& to);
    IElement* GetBestLinkedElement(platform::Vector2 direction, float closeAngle, float allowAngle) const;

    std::string _instanceId;
    std::vector<IScreen*> _activeScreens;
    std::vector<IElement*> _activeElements;
    IElement* _focusElem = nullptr;
    std::optional<std::int32_t> _blockingScreenDepth;
    std::optional<std::int32_t> _blockingElementDepth;
    DOnFocusElementChanged _onFocusElementChanged;
};

}  // namespace VexloEngine
