/*
 * Keeps one focused element among the elements of the shown screens and moves it on direction
 * presses. Screen reports update the lists of active screens and elements; RefreshBlockingDepth
 * reduces the screens to one blocking level, and EnsureValidFocusElement then keeps, replaces or
 * clears the focus. ChangeFocus instead compares the active elements by angle and gap from the
 * focused one. Both paths share the targetable test and change the focus through
 * SetFocusElementInt.
 */
#include "app/input/dpad_ui.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/ui/screen.h"

namespace VexloEngine {

using platform::Rect;
using platform::Vector2;

DpadUI::DpadUI(std::string instanceId) : _instanceId(std::move(instanceId)) {}

void DpadUI::SetFocusElementInt(IElement* element) {
    if (element == _focusElem) return;
    IElement* old = _focusElem;
    // Stored before the callbacks run, so a callback that asks for the focused element already
    // gets the new one.
    _focusElem = element;
    if (old) {
        old->OnLostFocus();
        if (IScreen* screen = old->_pScreen()) screen->OnElementLostFocus(old);
    }
    if (element) {
        element->OnGainedFocus();
        if (IScreen* screen = element->_pScreen()) screen->OnElementGainedFocus(element);
    }
    _onFocusElementChanged.Raise(old, element);
}

void DpadUI::ActivateElement(IElement* element) {
    if (!element) return;
    if (!IsActive(element)) _activeElements.push_back(element);
    element->RefreshRect();
}

void DpadUI::RemoveScreenElements(const IScreen* screen) {
    // Each active element is asked for its screen, so elements must still be alive when their
    // screen is reported as exiting.
    std::erase_if(_activeElements, [screen](const IElement* e) { return e->_pScreen() == screen; });
}

bool DpadUI::IsActive(const IElement* element) const {
    return std::find(_activeElements.begin(), _activeElements.end(), element) != _activeElements.end();
}

void DpadUI::OnShowScreen(IScreen* screen) {
    if (std::find(_activeScreens.begin(), _activeScreens.end(), screen) == _activeScreens.end())
        _activeScreens.push_back(screen);
    // The screen blocks from here on, while its elements join in OnShowScreenComplete. A blocking
    // popup can therefore leave nothing focused while it opens.
    RefreshBlockingDepth();
    EnsureValidFocusElement();
}

void DpadUI::OnShowScreenComplete(IScreen* screen) {
    if (!screen) return;
    for (int i = 0; i < screen->_pElementCount(); ++i) ActivateElement(screen->GetElement(i));
    EnsureValidFocusElement(screen->_pInitialFocusElement());
}

void DpadUI::OnExitScreen(IScreen* screen) {
    // The elements go now, but the screen stays in _activeScreens and keeps blocking until
    // OnExitScreenComplete.
    if (screen) RemoveScreenElements(screen);
    EnsureValidFocusElement();
}

void DpadUI::OnExitScreenComplete(IScreen* screen) {
    std::erase(_activeScreens, screen);
    RefreshBlockingDepth();
    EnsureValidFocusElement();
}

void DpadUI::OnScreenLayoutChanged(IScreen* screen, bool hasContentChanged,
                                   const std::vector<IElement*>* newElements) {
    if (!screen) return;
    if (hasContentChanged) {
        // A given list only adds elements. Without one, the screen's elements are dropped and
        // taken again, which also deactivates those it no longer returns.
        if (newElements) {
            for (IElement* element : *newElements) ActivateElement(element);
        } else {
            RemoveScreenElements(screen);
            for (int i = 0; i < screen->_pElementCount(); ++i) ActivateElement(screen->GetElement(i));
        }
    }
    for (int i = 0; i < screen->_pElementCount(); ++i)
        if (IElement* element = screen->GetElement(i)) element->RefreshRect();
    RefreshBlockingDepth();
    EnsureValidFocusElement();
}

// Finds the highest blocking level, whatever the order of the screens. At equal depth an element
// limit is kept over a screen that blocks as a whole. Example: a blocking screen at depth 0 and a
// screen at depth 5 whose blocking element has depth 2 give 5 and 2.
void DpadUI::RefreshBlockingDepth() {
    _blockingScreenDepth.reset();
    _blockingElementDepth.reset();
    for (const IScreen* screen : _activeScreens) {
        if (!screen) {
            platform::Log::Error(_pLogTag() + "Expected screen to have IScreen");
            continue;
        }
        const int depth = screen->_pDepth();
        if (screen->_pIsBlocking()) {
            if (!_blockingScreenDepth || depth > *_blockingScreenDepth) {
                _blockingScreenDepth = depth;
                // Any element limit found so far belongs to a lower screen and must not carry
                // over.
                _blockingElementDepth.reset();
            }
            continue;
        }
        if (_blockingScreenDepth && depth < *_blockingScreenDepth) continue;
        std::int32_t elementDepth = 0;
        if (!screen->GetBlockingElementDepth(elementDepth)) continue;
        if (!_blockingScreenDepth || depth > *_blockingScreenDepth ||
            (depth == *_blockingScreenDepth && (!_blockingElementDepth || elementDepth > *_blockingElementDepth))) {
            _blockingScreenDepth = depth;
            _blockingElementDepth = elementDepth;
        }
    }
}

bool DpadUI::IsElementTargetable(const IElement* element, const Rect& rect) const {
    if (!element || !element->_pIsVisible()) return false;
    // Every later step asks the screen, and an element without one belongs to no shown screen.
    const IScreen* screen = element->_pScreen();
    if (!screen) return false;
    if (_blockingScreenDepth) {
        const int screenDepth = screen->_pDepth();
        if (screenDepth < *_blockingScreenDepth) return false;
        // The element limit holds for screens at exactly the blocking depth; higher screens are
        // not bound by it.
        if (_blockingElementDepth && screenDepth == *_blockingScreenDepth &&
            element->_pDepth() < *_blockingElementDepth)
            return false;
    }
    const float width = static_cast<float>(platform::Screen::Width());
    const float height = static_cast<float>(platform::Screen::Height());
    // Touching an edge counts as on screen: at width 1000, XMin 1000 passes and 1001 does not.
    // Horizontal scrolling excuses a miss on this axis alone, so the vertical test still follows.
    if ((rect.XMax() < 0.0f || rect.XMin() > width) && !screen->_pIsScrollingHorizontal()) return false;
    if (rect.YMax() >= 0.0f && rect.YMin() <= height) return true;
    return screen->_pIsScrollingVertical();
}

void DpadUI::EnsureValidFocusElement(IElement* preferred) {
    // A focus that is still valid wins over preferred, so a new screen's initial element does not
    // steal it. When the focus does move, SetFocusElementInt still calls the old element, which
    // must be alive.
    if (_focusElem && IsActive(_focusElem) && IsElementTargetable(_focusElem, _focusElem->_pRect())) return;
    if (preferred && IsActive(preferred) && IsElementTargetable(preferred, preferred->_pRect())) {
        SetFocusElementInt(preferred);
        return;
    }
    // The fallback goes by order of activation, not by position on the screen.
    for (IElement* element : _activeElements) {
        if (IsElementTargetable(element, element->_pRect())) {
            SetFocusElementInt(element);
            return;
        }
    }
    SetFocusElementInt(nullptr);
}

// Measures the signed gap between facing edges; an axis on which the rectangles overlap
// contributes 0. From x 0..100 to x 150..250 at the same height the gap is (50, 0), so the
// distance is 50 and the direction (1, 0).
DpadUI::LinkVector DpadUI::GetLinkVector(const Rect& from, const Rect& to) {
    Vector2 gap;
    if (to.XMin() > from.XMax())
        gap.x = to.XMin() - from.XMax();
    else if (to.XMax() < from.XMin())
        gap.x = to.XMax() - from.XMin();
    if (to.YMin() > from.YMax())
        gap.y = to.YMin() - from.YMax();
    else if (to.YMax() < from.YMin())
        gap.y = to.YMax() - from.YMin();
    LinkVector link;
    link.distance = gap.Magnitude();
    // Overlapping or touching rectangles: the way from centre to centre, unscaled.
    link.direction = link.distance != 0.0f ? gap.Normalized() : to.Center() - from.Center();
    return link;
}

// Needs a focused element and a direction of unit length, because the angle limits are compared as
// cosines. Elements within closeAngle beat wider ones at any distance; within the same group the
// smaller gap wins, and a tie goes to the one activated earlier.
DpadUI::IElement* DpadUI::GetBestLinkedElement(Vector2 direction, float closeAngle, float allowAngle) const {
    const float closeCos = platform::Mathf::Cos(closeAngle);
    const float allowCos = platform::Mathf::Cos(allowAngle);
    const Rect focusRect = _focusElem->_pRect();
    IElement* best = nullptr;
    bool bestIsClose = false;
    float bestDistance = 0.0f;
    for (IElement* element : _activeElements) {
        if (element == _focusElem) continue;
        const Rect rect = element->_pRect();
        if (!IsElementTargetable(element, rect)) continue;
        const LinkVector link = GetLinkVector(focusRect, rect);
        const float p = Vector2::Dot(link.direction, direction);
        // A larger angle has a smaller cosine. With limits of 10 and 60 degrees, about 0.985 and
        // 0.5, an element 30 degrees off scores 0.866: allowed, but not close.
        if (p < allowCos) continue;
        const bool isClose = p >= closeCos;
        if (!isClose && best && bestIsClose) continue;
        if (!best || (isClose && !bestIsClose) || link.distance < bestDistance) {
            best = element;
            bestIsClose = isClose;
            bestDistance = link.distance;
        }
    }
    return best;
}

void DpadUI::ChangeFocus(Vector2 direction) {
    if (!_focusElem) {
        platform::Log::Warning(_pLogTag() + "Cannot change focus because no current focus");
        return;
    }
    IElement* best = GetBestLinkedElement(direction.Normalized(),
                                          CLOSE_ANGLE_MAX_DEFAULT * platform::Mathf::Deg2Rad,
                                          ALLOW_ANGLE_MAX_DEFAULT * platform::Mathf::Deg2Rad);
    // With no candidate the focus stays where it is and no callback runs.
    if (best) SetFocusElementInt(best);
}

}  // namespace VexloEngine
