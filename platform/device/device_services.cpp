/*
 * Device features are reached through one shared set of replaceable services, which starts out
 * with recording and fixed implementations that need no hardware. The Device accessors hand out
 * references into that set, the setters swap a single service, and Reset replaces all three. The
 * recording classes note each request together with their verdict on it, so a caller can be
 * checked without a device. InstallDeviceServices ties the reset to the runtime's own.
 */
#include "platform/device/device_services.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/device/quality_settings.h"
#include "platform/device/system_info.h"

namespace platform {
namespace {

// Each pointer starts with a working default and the setters replace null, so the accessors can
// dereference without a check.
struct Services {
    std::shared_ptr<IVibrator> vibrator = std::make_shared<RecordingVibrator>();
    std::shared_ptr<IPermissions> permissions = std::make_shared<RecordingPermissions>();
    std::shared_ptr<INetwork> network = std::make_shared<FixedNetwork>();
};

Services& Installed() {
    // Created on first use, so it does not depend on the order in which other static objects are
    // initialised.
    static Services services;
    return services;
}

bool AmplitudeOk(int amplitude, bool allowOff) {
    // -1 is accepted whatever allowOff says. Otherwise the lowest value is 0 or 1 depending on
    // allowOff: with false, 0 is refused and 1 to 255 pass.
    return amplitude == -1 || (amplitude >= (allowOff ? 0 : 1) && amplitude <= 255);
}

}  // namespace

void RecordingVibrator::Vibrate() { _calls.Add({.method = "Vibrate"}); }

void RecordingVibrator::Vibrate(std::int64_t milliseconds) {
    _calls.Add({.method = "Vibrate", .milliseconds = milliseconds});
}

void RecordingVibrator::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    _calls.Add({.method = "VibratePattern", .timings = pattern, .repeat = repeat});
}

bool RecordingVibrator::VibrateOneShot(std::int64_t milliseconds, int amplitude) {
    const bool ok = _apiLevel >= 26 && milliseconds > 0 && AmplitudeOk(amplitude, false);
    // A refused call is recorded too, with accepted set to false, so the list shows attempts as
    // well as successes.
    _calls.Add(
        {.method = "VibrateOneShot", .milliseconds = milliseconds, .amplitude = amplitude, .accepted = ok});
    return ok;
}

bool RecordingVibrator::VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                                        int repeat) {
    // repeat is -1 or an index into timings: with three timings 2 is accepted and 3 is not. The
    // cast keeps the comparison signed, since -1 compared with an unsigned size would become a
    // huge number and fail.
    const bool shapeOk = !timings.empty() && (amplitudes.empty() || amplitudes.size() == timings.size()) &&
                         repeat >= -1 && repeat < static_cast<int>(timings.size());
    // all_of is true for an empty range, so leaving out the amplitudes passes. Unlike in
    // VibrateOneShot, an amplitude of 0 is accepted here and -1 is refused.
    const bool valuesOk = std::all_of(timings.begin(), timings.end(), [](std::int64_t t) { return t >= 0; }) &&
                          std::all_of(amplitudes.begin(), amplitudes.end(), [](int a) { return a >= 0 && a <= 255; });
    const bool ok = _apiLevel >= 26 && shapeOk && valuesOk;
    _calls.Add(
        {.method = "VibrateWaveform", .timings = timings, .amplitudes = amplitudes, .repeat = repeat, .accepted = ok});
    return ok;
}

void RecordingVibrator::Cancel() { _calls.Add({.method = "Cancel"}); }

bool RecordingPermissions::HasUserAuthorizedPermission(const std::string& permission) const {
    return _granted.contains(permission);
}

// Answers before it returns, calling back once per permission in the order given. A denial does
// not withdraw a permission granted earlier.
void RecordingPermissions::RequestUserPermissions(const std::vector<std::string>& permissions,
                                                  const PermissionCallbacks& callbacks) {
    _requests.Add(permissions);
    for (const std::string& permission : permissions) {
        // The grant is stored before the callback runs, so a callback that asks
        // HasUserAuthorizedPermission already gets true.
        if (_answer == Answer::Grant) _granted.insert(permission);
        const auto& callback = _answer == Answer::Grant  ? callbacks.granted
                               : _answer == Answer::Deny ? callbacks.denied
                                                         : callbacks.deniedAndDontAskAgain;
        if (callback) callback(permission);
    }
}

// The set owns the service, so the reference must not be kept across SetVibrator or Reset unless
// the caller shares ownership.
IVibrator& Device::Vibrator() { return *Installed().vibrator; }
void Device::SetVibrator(std::shared_ptr<IVibrator> vibrator) {
    // Passing null brings back a fresh recorder with no earlier calls in it.
    Installed().vibrator = vibrator ? std::move(vibrator) : std::make_shared<RecordingVibrator>();
}
IPermissions& Device::Permissions() { return *Installed().permissions; }
void Device::SetPermissions(std::shared_ptr<IPermissions> permissions) {
    Installed().permissions = permissions ? std::move(permissions) : std::make_shared<RecordingPermissions>();
}
INetwork& Device::Network() { return *Installed().network; }
void Device::SetNetwork(std::shared_ptr<INetwork> network) {
    Installed().network = network ? std::move(network) : std::make_shared<FixedNetwork>();
}
void Device::Reset() { Installed() = Services{}; }

void InstallDeviceServices() {
    // Without this flag a repeated call would add the same hook again.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddResetHook([] {
        Device::Reset();
        SystemInfo::Reset();
        QualitySettings::Reset();
    });
}

}  // namespace platform
