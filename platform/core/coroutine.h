#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

class Behaviour;

// Identifies a running coroutine; 0 is none.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

namespace detail {
enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until, Child };
struct Wait {
    WaitKind kind = WaitKind::None;
    int frame = 0;        // frame the wait began in
    double until = 0.0;   // NextFrame: unused; seconds: clock value to reach
    std::function<bool()> predicate;
    std::uint64_t child = 0;
};
}  // namespace detail

// A routine that runs over several frames: a C++ coroutine started on a behaviour with
// StartCoroutine. It runs at once up to its first co_await.
class Coroutine {
public:
    struct promise_type {
        detail::Wait wait;
        Behaviour* owner = nullptr;
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle handle) : _handle(handle) {}
    Coroutine(Coroutine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(_handle); }

    // Awaiting a routine runs it on the same behaviour and waits until it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle _handle;
};

struct Coroutine::ChildAwaiter {
    Coroutine child;
    std::uint64_t id = 0;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};
inline Coroutine::ChildAwaiter Coroutine::operator co_await() && { return ChildAwaiter{std::move(*this), 0}; }

namespace detail {
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle);
    void await_resume() const noexcept {}
};
}  // namespace detail

// yield until the next frame.
detail::WaitAwaiter NextFrame();
// Waits scaled seconds.
detail::WaitAwaiter WaitForSeconds(float seconds);
// Waits real seconds, whatever the time scale.
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
// Waits until the frame has been rendered.
detail::WaitAwaiter WaitForEndOfFrame();
// Waits until the predicate holds (tested once a frame).
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);
detail::WaitAwaiter WaitWhile(std::function<bool()> predicate);

}  // namespace platform
