/*
 * Turns a haptic kind into a call on the device vibrator. DoHaptic checks the stored setting and
 * picks a duration or pattern; the AndroidVibrate overloads then choose between amplitude effects
 * and plain vibration by the system API level, which AndroidSDKVersion caches in a static. The
 * AndroidVibrate overloads do not look at the setting, so direct callers vibrate even when it is
 * off.
 */
#include "app/haptics/haptic_manager.h"

#include <string>

#include "app/statics_reset.h"
#include "platform/core/log.h"
#include "platform/device/device_services.h"
#include "platform/prefs/prefs.h"

namespace VexloEngine {

namespace {

// The getter and the setter share this key; changing it would orphan the choice already stored on
// devices.
constexpr std::string_view VIBRATE_KEY = "vibrate";
// Amplitude effects exist from this system API level on.
constexpr std::int32_t EFFECTS_API_LEVEL = 26;

}  // namespace

void HapticManager::DoHaptic(eHapticType type) {
    if (!IsActive()) return;
    // Every failure of the device call is ignored: haptics are a nicety.
    switch (type) {
        case eHapticType::SELECTION:
        case eHapticType::LIGHT_IMPACT:
            AndroidVibrate(_lightDuration, _lightAmplitude);
            break;
        case eHapticType::MEDIUM_IMPACT:
            AndroidVibrate(_mediumDuration, _mediumAmplitude);
            break;
        case eHapticType::HEAVY_IMPACT:
            AndroidVibrate(_heavyDuration, _heavyAmplitude);
            break;
        case eHapticType::SUCCESS:
            // A repeat of -1 plays the waveform once; an index from 0 up would loop from that
            // segment until cancelled.
            AndroidVibrate(_successPattern, _successPatternAmplitude, -1);
            break;
        case eHapticType::WARNING:
            AndroidVibrate(_warningPattern, _warningPatternAmplitude, -1);
            break;
        case eHapticType::FAILURE:
            AndroidVibrate(_failurePattern, _failurePatternAmplitude, -1);
            break;
    }
}

// Only 1 means on. A stored 2 reads as off, so ToggleVibrate would turn it into 1.
bool HapticManager::IsActive() { return platform::Prefs::GetInt(VIBRATE_KEY, IS_DEFAULT_ON ? 1 : 0) == 1; }

void HapticManager::SetIsActive(bool isActive) { platform::Prefs::SetInt(VIBRATE_KEY, isActive ? 1 : 0); }

void HapticManager::ToggleVibrate() { SetIsActive(!IsActive()); }

void HapticManager::DoVibrate() {
    if (!IsActive()) {
        platform::Log::Info(std::string(LOG_TAG) + "Vibrate DISABLED");
        return;
    }
    platform::Log::Info(std::string(LOG_TAG) + "Standard Vibrate");
    platform::Device::Vibrator().Vibrate();
}

// Needs no API level, so it vibrates even while the level is unreadable.
bool HapticManager::AndroidVibrate(std::int64_t milliseconds) {
    platform::Device::Vibrator().Vibrate(milliseconds);
    return true;
}

bool HapticManager::AndroidVibrate(std::int64_t milliseconds, std::int32_t amplitude) {
    const std::int32_t level = AndroidSDKVersion();
    // The level is -1 here when it cannot be read; nothing is played, since the right call is
    // unknown.
    if (level < 0) return false;
    if (level >= EFFECTS_API_LEVEL) return platform::Device::Vibrator().VibrateOneShot(milliseconds, amplitude);
    platform::Device::Vibrator().Vibrate(milliseconds);
    return true;
}

bool HapticManager::AndroidVibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    const std::int32_t level = AndroidSDKVersion();
    if (level < 0) return false;
    if (level >= EFFECTS_API_LEVEL) return platform::Device::Vibrator().VibrateWaveform(pattern, {}, repeat);
    platform::Device::Vibrator().Vibrate(pattern, repeat);
    return true;
}

bool HapticManager::AndroidVibrate(const std::vector<std::int64_t>& pattern,
                                   const std::vector<std::int32_t>& amplitudes, std::int32_t repeat) {
    const std::int32_t level = AndroidSDKVersion();
    if (level < 0) return false;
    if (level >= EFFECTS_API_LEVEL) return platform::Device::Vibrator().VibrateWaveform(pattern, amplitudes, repeat);
    // Older systems take the durations as an off/on pattern and drop the amplitudes.
    platform::Device::Vibrator().Vibrate(pattern, repeat);
    return true;
}

void HapticManager::AndroidCancelVibrations() { platform::Device::Vibrator().Cancel(); }

std::int32_t HapticManager::AndroidSDKVersion() {
    // Comes before the early return so that the hook is in place before a level is cached.
    InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    if (_sdkVersion != -1) return _sdkVersion;
    const int level = platform::Device::Vibrator().SystemApiLevel();
    // A level of 0 or less is returned as -1 but not stored, so the next call asks the device
    // again.
    if (level < 1) return -1;
    _sdkVersion = level;
    return _sdkVersion;
}

}  // namespace VexloEngine
