#pragma once
#include <chrono>
#include <memory>

namespace platform {

// Where frame time comes from: seconds since the clock started.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Seconds() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock() : _start(std::chrono::steady_clock::now()) {}
    double Seconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start;
};

// A clock tests and headless runs advance by hand; it starts above zero.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1.0 / 60.0) : _now(start) {}
    double Seconds() const override { return _now; }
    void Advance(double seconds) { _now += seconds; }
    void Set(double seconds) { _now = seconds; }

private:
    double _now;
};

namespace detail {
struct TimeState {
    std::shared_ptr<Clock> clock;
    double lastFrameReal = 0.0;
    double unscaledDelta = 0.0;
    double delta = 0.0;
    double smoothDelta = 0.0;
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double levelLoadTime = 0.0;
    float fixedDelta = 0.02f;
    float maximumDelta = 1.0f / 3.0f;
    float timeScale = 1.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace detail

// Frame time: scaled, unscaled, smoothed and real clocks.
class Time {
private:
    using TimeState = detail::TimeState;

public:
    static float DeltaTime() {
        const TimeState& s = State();
        return s.inFixedStep ? s.fixedDelta : static_cast<float>(s.delta);
    }
    static float UnscaledDeltaTime() { return static_cast<float>(State().unscaledDelta); }
    static float SmoothDeltaTime() { return static_cast<float>(State().smoothDelta); }
    static float FixedDeltaTime() { return State().fixedDelta; }
    static void SetFixedDeltaTime(float seconds);
    static float MaximumDeltaTime() { return State().maximumDelta; }
    static void SetMaximumDeltaTime(float seconds);
    static float TimeScale() { return State().timeScale; }
    static void SetTimeScale(float scale);

    // Scaled seconds since start-up (inside a fixed step, the fixed time).
    static float GameTime();
    static double GameTimeAsDouble();
    static float UnscaledTime() { return static_cast<float>(State().unscaledTime); }
    static double UnscaledTimeAsDouble() { return State().unscaledTime; }
    static float FixedTime() { return static_cast<float>(State().fixedTime); }
    static float RealtimeSinceStartup() { return static_cast<float>(RealtimeSinceStartupAsDouble()); }
    static double RealtimeSinceStartupAsDouble();
    // The machine's monotonic clock in seconds, whichever clock drives the frames: network
    // timeouts run on it, so simulated play never hurries them.
    static double MonotonicWallSeconds();
    static int FrameCount() { return State().frameCount; }
    static float TimeSinceLevelLoad();
    static bool InFixedTimeStep() { return State().inFixedStep; }

    static void SetClock(std::shared_ptr<Clock> clock);
    static Clock& GetClock();

    static void Reset();

private:
    friend class Runtime;
    friend class Scenes;
    inline static TimeState _state{std::make_shared<RealClock>()};
    static TimeState& State() { return _state; }
    // Reads the clock and advances the frame clocks (start of a frame).
    static void BeginFrame();
};

}  // namespace platform
