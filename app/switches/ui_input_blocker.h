#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/switches/boolean_state_requests.h"
#include "platform/core/object.h"
#include "platform/ui/event_system.h"

namespace VexloEngine {

// Blocks UI input by switching the current event system off while any party asks for it.
class UIInputBlocker {
public:
    static constexpr std::string_view LOG_TAG = "[UIInputBlocker] ";

    // Places (true) or withdraws (false) the requester's vote for blocked input.
    static void RequestInputBlocked(bool wantBlocked, const BooleanStateRequests::Source& requester,
                                    std::int32_t priority);
    // An event system this class switched off is remembered and still exists.
    static bool _pIsInputBlocked() { return static_cast<bool>(_blockedEventSystem); }
    // The switch's setter.
    static void SetInputBlocked(bool wantBlocked);

    static void ResetStatics();

private:
    // Made on first use.
    static BooleanStateRequests& BlockRequests();

    inline static std::unique_ptr<BooleanStateRequests> _blockRequests;
    inline static platform::Ref<platform::EventSystem> _blockedEventSystem;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
