/*
 * Publishes a frame rate each time platform real time passes the deadline. Without a Reset that
 * deadline is 0, so the first Update after time 0 publishes one frame over 0.5 s, or 2.
 */
#include "devtools/draw/frame_rate_tracker.h"

#include "platform/core/time.h"

namespace VexloEngine {

FrameRateTracker::FrameRateTracker(float measurePeriod)
    : _measurePeriod(measurePeriod > 0.0f ? measurePeriod : MEASURE_PERIOD_DEFAULT) {}

void FrameRateTracker::Reset() {
    _frameCounter = 0;
    _currentFps = 0.0f;
    _nextMeasureTime = platform::Time::RealtimeSinceStartup() + _measurePeriod;
}

void FrameRateTracker::Update() {
    ++_frameCounter;
    const float now = platform::Time::RealtimeSinceStartup();
    if (now <= _nextMeasureTime) return;
    _currentFps = static_cast<float>(_frameCounter) / _measurePeriod;
    _frameCounter = 0;
    _nextMeasureTime = now + _measurePeriod;
}

}  // namespace VexloEngine
