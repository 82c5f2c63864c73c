#pragma once
#include <string_view>

namespace VexloEngine {

// Counts frames and turns the count into frames per second once per measure period of real
// time. The rate is the count over the nominal period, not over the time that passed.
class FrameRateTracker {
public:
    static constexpr std::string_view LOG_TAG = "[FrameRateTracker] ";
    static constexpr float MEASURE_PERIOD_DEFAULT = 0.5f;

    FrameRateTracker() = default;
    // A period of 0 or less (or not a number) becomes the default.
    explicit FrameRateTracker(float measurePeriod);

    // Starts a fresh period from now.
    void Reset();
    // Once per frame.
    void Update();
    float _pCurrentFps() const { return _currentFps; }

private:
    float _measurePeriod = MEASURE_PERIOD_DEFAULT;
    int _frameCounter = 0;
    float _nextMeasureTime = 0.0f;
    float _currentFps = 0.0f;
};

}  // namespace VexloEngine
