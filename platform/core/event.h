/*
 * Keeps a list of handlers and calls them in the order they were added. A published list is not
 * changed: Add and Remove build a new one and swap the pointer, so a running Raise keeps the list
 * it began with. The event owns its state through a shared pointer, while ScopedSubscription holds
 * a weak one, which lets either go away first. Nothing here locks, so use from several threads
 * needs outside synchronisation.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Identifies one handler added to an event; 0 is "no subscription".
struct Subscription {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Subscription&) const = default;
};

namespace detail {
// Hides the argument types, so one ScopedSubscription class serves every Event<Args...>.
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Remove(Subscription token) = 0;
};
}  // namespace detail

// A multicast event. Raising walks a snapshot of the handler list, so handlers may add or
// remove handlers while it runs; the same handler added twice runs twice.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Add(Handler handler) {
        // Calling an empty std::function throws, so an empty handler is turned away with the zero
        // token.
        if (!handler) return {};
        auto next = std::make_shared<List>(*_state->handlers);
        // The first id is 1, as 0 means none. Clear leaves the counter alone, so an old token
        // cannot match a later handler.
        Subscription token{++_state->nextId};
        next->push_back({token, std::move(handler)});
        _state->handlers = std::move(next);
        return token;
    }

    void Remove(Subscription token) { _state->Remove(token); }
    void Clear() { _state->handlers = std::make_shared<List>(); }
    bool HasSubscribers() const { return !_state->handlers->empty(); }
    std::size_t Count() const { return _state->handlers->size(); }

    // A handler removed during the call still runs this time; one added waits for the next Raise.
    // Arguments are passed on without being moved, so an earlier handler cannot empty them for a
    // later one.
    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = _state->handlers;
        for (const auto& entry : *snapshot) entry.handler(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

    std::weak_ptr<detail::EventStateBase> Control() const { return _state; }

private:
    struct Entry {
        Subscription token;
        Handler handler;
    };
    using List = std::vector<Entry>;
    struct State final : detail::EventStateBase {
        // Not null at any time; the other methods dereference it unchecked.
        std::shared_ptr<const List> handlers = std::make_shared<List>();
        std::uint64_t nextId = 0;
        void Remove(Subscription token) override {
            if (!token) return;
            auto it = std::find_if(handlers->begin(), handlers->end(),
                                   [&](const Entry& e) { return e.token == token; });
            if (it == handlers->end()) return;
            auto next = std::make_shared<List>(*handlers);
            // The iterator belongs to the old list, so its index is used to find the same entry in
            // the new one.
            next->erase(next->begin() + (it - handlers->begin()));
            handlers = std::move(next);
        }
    };
    std::shared_ptr<State> _state;
};

// Removes its subscription when it goes away; safe if the event went away first.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <typename... Args>
    ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : _event(event.Control()), _token(event.Add(std::move(handler))) {}
    ScopedSubscription(ScopedSubscription&& other) noexcept { *this = std::move(other); }
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            // Without this the handler held so far would stay on its event with no owner to remove
            // it.
            Reset();
            _event = std::move(other._event);
            _token = std::exchange(other._token, {});
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { Reset(); }

    void Reset() {
        // Remove ignores a zero token, so a second Reset does nothing.
        if (auto state = _event.lock()) state->Remove(_token);
        _event.reset();
        _token = {};
    }
    bool Active() const { return _token && !_event.expired(); }

private:
    std::weak_ptr<detail::EventStateBase> _event;
    Subscription _token;
};

}  // namespace platform
