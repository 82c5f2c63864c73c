#pragma once
#include <string_view>

#include "app/switches/boolean_state_requests.h"

namespace VexloEngine {

class ScreenBase;

// A request switch whose decided state shows an overlay screen as a popup (true) or ends its
// flow (false). Like every switch it applies its default (false) when it is made.
class ScreenOverlayRequests : public BooleanStateRequests {
public:
    static constexpr std::string_view LOG_TAG = "[ScreenOverlayRequests] ";

    ScreenOverlayRequests(ScreenBase* overlay, ERequestField requestIdFields);
    ScreenOverlayRequests(DSetState setState, DGetState getState, bool defaultState, ERequestField requestIdFields)
        : BooleanStateRequests(std::move(setState), std::move(getState), defaultState, requestIdFields) {}

    static void SetOverlayState(ScreenBase* overlay, bool wantShowing);
    static bool GetOverlayState(const ScreenBase* overlay);
};

}  // namespace VexloEngine
