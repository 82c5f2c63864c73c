/*
 * Ties a boolean request switch to one overlay screen. The switch gets two callbacks, one to apply
 * the decided state and one to read the current state from the screen itself.
 */
#include "presentation/screens/screen_overlay_requests.h"

#include "app/singletons/facades.h"
#include "platform/core/object.h"
#include "presentation/screens/screen_base.h"
#include "presentation/screens/screen_facade.h"

namespace VexloEngine {

// Each callback holds its own reference; once that reads as null, setting does nothing and getting
// returns false.
ScreenOverlayRequests::ScreenOverlayRequests(ScreenBase* overlay, ERequestField requestIdFields)
    : ScreenOverlayRequests([ref = platform::Ref<ScreenBase>(overlay)](bool state) { SetOverlayState(ref, state); },
                            [ref = platform::Ref<ScreenBase>(overlay)] { return GetOverlayState(ref); }, false,
                            requestIdFields) {}

// Acts only on a difference, so asking twice for a showing overlay does not open a second popup.
void ScreenOverlayRequests::SetOverlayState(ScreenBase* overlay, bool wantShowing) {
    if (!overlay) return;
    const bool showing = overlay->_pIsShowing();
    if (!showing && wantShowing) {
        if (ScreenFacade* facade = Facades<ScreenFacade>::Instance())
            facade->ShowPopupOverlay(overlay, nullptr, nullptr);
    } else if (showing && !wantShowing) {
        overlay->EndFlow();
    }
}

bool ScreenOverlayRequests::GetOverlayState(const ScreenBase* overlay) { return overlay && overlay->_pIsShowing(); }

}  // namespace VexloEngine
