#pragma once
#include <utility>

#include "platform/core/event.h"

namespace VexloEngine {

// The subscription side of a static event whose raiser is made on demand: subscribing first
// makes sure the raiser exists; removing only removes.
template <typename... Args>
class EnsuredEvent {
public:
    using Handler = typename platform::Event<Args...>::Handler;

    EnsuredEvent(platform::Event<Args...>& event, void (*ensure)()) : _event(event), _ensure(ensure) {}

    platform::Subscription Add(Handler handler) {
        _ensure();
        return _event.Add(std::move(handler));
    }
    // Removed when the returned subscription goes away.
    platform::ScopedSubscription AddScoped(Handler handler) {
        _ensure();
        return platform::ScopedSubscription(_event, std::move(handler));
    }
    void Remove(platform::Subscription token) { _event.Remove(token); }

private:
    platform::Event<Args...>& _event;
    void (*_ensure)();
};

}  // namespace VexloEngine
