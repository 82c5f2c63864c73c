#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/event.h"

namespace VexloEngine {

// Handlers that run at the next raise only. A raise takes the handlers and clears the list before
// calling them, so a handler that subscribes again while it runs is kept for the following raise.
template <typename... Args>
class OneShotEvent {
public:
    using Handler = std::function<void(Args...)>;

    platform::Subscription Add(Handler handler) {
        if (!handler) return {};
        platform::Subscription token{++_nextId};
        _handlers.push_back({token, std::move(handler)});
        return token;
    }
    void Remove(platform::Subscription token) {
        std::erase_if(_handlers, [&](const Entry& e) { return e.token == token; });
    }
    bool HasSubscribers() const { return !_handlers.empty(); }
    void Clear() { _handlers.clear(); }

    void RaiseAndClear(Args... args) {
        std::vector<Entry> taken;
        taken.swap(_handlers);
        for (const Entry& entry : taken) entry.handler(args...);
    }

private:
    struct Entry {
        platform::Subscription token;
        Handler handler;
    };
    std::vector<Entry> _handlers;
    std::uint64_t _nextId = 0;
};

// An event object with persistent subscribers and one-shot subscribers; takes any number of
// arguments (the forms of zero to four arguments are this one template).
template <typename... Args>
class AutoEvent {
public:
    platform::Event<Args...>& _pOnEvent() { return _onEvent; }
    OneShotEvent<Args...>& _pOnNextEvent() { return _onNextEvent; }

    // Persistent handlers first, then the one-shot ones.
    void OnEvent(Args... args) {
        if (_onEvent.HasSubscribers()) _onEvent.Raise(args...);
        if (_onNextEvent.HasSubscribers()) _onNextEvent.RaiseAndClear(args...);
    }

private:
    platform::Event<Args...> _onEvent;
    OneShotEvent<Args...> _onNextEvent;
};

}  // namespace VexloEngine
