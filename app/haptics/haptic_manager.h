#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_names.h"

namespace VexloEngine {

PLATFORM_ENUM(eHapticType, SELECTION, SUCCESS, WARNING, FAILURE, LIGHT_IMPACT, MEDIUM_IMPACT, HEAVY_IMPACT);

// Short vibration patterns on the device vibrator, switched by the stored setting "vibrate".
// From system API level 26 the vibrator plays amplitudes; older systems get durations and
// on/off patterns at the device's fixed strength.
class HapticManager {
public:
    static constexpr std::string_view LOG_TAG = "[HapticManager] ";
    static constexpr bool IS_DEFAULT_ON = true;

    static constexpr std::int64_t _lightDuration = 20;
    static constexpr std::int64_t _mediumDuration = 40;
    static constexpr std::int64_t _heavyDuration = 80;
    static constexpr std::int32_t _lightAmplitude = 40;
    static constexpr std::int32_t _mediumAmplitude = 120;
    static constexpr std::int32_t _heavyAmplitude = 255;

    // Every waveform starts with a silent segment; an amplitude of 0 is off.
    inline static const std::vector<std::int64_t> _successPattern{0, _lightDuration, _lightDuration, _heavyDuration};
    inline static const std::vector<std::int32_t> _successPatternAmplitude{0, _lightAmplitude, 0, _heavyAmplitude};
    inline static const std::vector<std::int64_t> _warningPattern{0, _heavyDuration, _lightDuration, _mediumDuration};
    inline static const std::vector<std::int32_t> _warningPatternAmplitude{0, _heavyAmplitude, 0, _mediumAmplitude};
    inline static const std::vector<std::int64_t> _failurePattern{
        0, _mediumDuration, _lightDuration, _mediumDuration, _lightDuration, _heavyDuration, _lightDuration,
        _lightDuration};
    inline static const std::vector<std::int32_t> _failurePatternAmplitude{
        0, _mediumAmplitude, 0, _mediumAmplitude, 0, _heavyAmplitude, 0, _lightAmplitude};

    // Plays the kind's vibration while vibration is on; never fails visibly.
    static void DoHaptic(eHapticType type);
    static bool IsActive();
    static void SetIsActive(bool isActive);
    static void ToggleVibrate();
    // The device's standard vibration, when on.
    static void DoVibrate();

    // The calls below report failure (the system refused, or its API level is unreadable) as false.
    static bool AndroidVibrate(std::int64_t milliseconds);
    static bool AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude);
    static bool AndroidVibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat);
    static bool AndroidVibrate(const std::vector<std::int64_t>& pattern, const std::vector<std::int32_t>& amplitudes,
                               std::int32_t repeat);
    static void AndroidCancelVibrations();
    // The system API level, read once; -1 (and read again next time) while it is unreadable.
    static std::int32_t AndroidSDKVersion();

    static bool IsAndroid() { return true; }
    static bool IsiOS() { return false; }
    static bool IsHapticsSupported() { return false; }
    static std::optional<std::string> iOSSDKVersion() { return std::nullopt; }
    // The other phone platform's haptics: nothing on this one.
    static void InstantiateFeedbackGenerators() {}
    static void ReleaseFeedbackGenerators() {}
    static void SelectionHaptic() {}
    static void SuccessHaptic() {}
    static void WarningHaptic() {}
    static void FailureHaptic() {}
    static void LightImpactHaptic() {}
    static void MediumImpactHaptic() {}
    static void HeavyImpactHaptic() {}
    static void iOSInitializeHaptics() {}
    static void iOSReleaseHaptics() {}
    static void iOSTriggerHaptics(eHapticType /*type*/) {}

    static void ResetStatics() { _sdkVersion = -1; }

private:
    inline static std::int32_t _sdkVersion = -1;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
