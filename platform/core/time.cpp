/*
 * Advances the shared frame clocks and guards the settings that shape them. BeginFrame reads the
 * clock, and the frame getters report what it stored until the next call. SetClock and Reset both
 * restart the measurement from the clock's present reading.
 */
#include "platform/core/time.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

void Time::SetFixedDeltaTime(float seconds) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0.0f)) {
        Log::Warning("[Time] SetFixedDeltaTime: the fixed step must be above zero");
        return;
    }
    State().fixedDelta = seconds;
}

// Never stored below the fixed step: with a step of 0.02, asking for 0.01 gives 0.02.
void Time::SetMaximumDeltaTime(float seconds) { State().maximumDelta = std::max(seconds, State().fixedDelta); }

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.0f)) {
        Log::Warning("[Time] SetTimeScale: the time scale cannot be negative");
        return;
    }
    State().timeScale = scale;
}

float Time::GameTime() { return static_cast<float>(GameTimeAsDouble()); }
double Time::GameTimeAsDouble() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedTime : s.gameTime;
}

double Time::RealtimeSinceStartupAsDouble() { return State().clock->Seconds(); }

double Time::MonotonicWallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
float Time::TimeSinceLevelLoad() { return static_cast<float>(State().gameTime - State().levelLoadTime); }

void Time::SetClock(std::shared_ptr<Clock> clock) {
    TimeState& s = State();
    s.clock = clock ? std::move(clock) : std::make_shared<RealClock>();
    // The first frame then measures from now, not from the clock's start.
    s.lastFrameReal = s.clock->Seconds();
}

Clock& Time::GetClock() { return *State().clock; }

void Time::BeginFrame() {
    TimeState& s = State();
    const double now = s.clock->Seconds();
    // A clock set backwards counts as no time passed.
    s.unscaledDelta = std::max(0.0, now - s.lastFrameReal);
    s.lastFrameReal = now;
    // The cap comes before the scale: a gap of 1 s with a cap of 0.25 and scale 2 gives 0.5.
    s.delta = std::min(s.unscaledDelta, static_cast<double>(s.maximumDelta)) * s.timeScale;
    // Later frames move a fifth of the way: from 0.02 towards 0.03 gives 0.022.
    s.smoothDelta = s.frameCount == 0 ? s.delta : s.smoothDelta + (s.delta - s.smoothDelta) * 0.2;
    s.gameTime += s.delta;
    s.unscaledTime += s.unscaledDelta;
    ++s.frameCount;
}

void Time::Reset() {
    TimeState& s = State();
    std::shared_ptr<Clock> clock = s.clock;
    s = TimeState{std::move(clock)};
    s.lastFrameReal = s.clock->Seconds();
}

}  // namespace platform
