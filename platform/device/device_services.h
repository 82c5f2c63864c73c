#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/recent_record.h"

namespace platform {

// The phone's vibrator. Effects (one-shot with an amplitude, waveforms) exist from system API
// level 26; older systems only take durations and on/off patterns.
class IVibrator {
public:
    virtual ~IVibrator() = default;
    virtual bool HasVibrator() const = 0;
    virtual bool HasAmplitudeControl() const = 0;
    virtual int SystemApiLevel() const = 0;
    // The device's standard vibration.
    virtual void Vibrate() = 0;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
    // An off/on pattern (starting with an off segment), repeated from `repeat` (-1: once).
    virtual void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    // Level 26 and later; amplitude 1..255, or -1 for the device's default. False when the
    // system or the arguments refuse it.
    virtual bool VibrateOneShot(std::int64_t milliseconds, int amplitude) = 0;
    // Level 26 and later; amplitudes 0..255, one per timing, or none (timings alternate off/on).
    virtual bool VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                                 int repeat) = 0;
    virtual void Cancel() = 0;
};

struct PermissionCallbacks {
    std::function<void(const std::string&)> granted;
    std::function<void(const std::string&)> denied;
    std::function<void(const std::string&)> deniedAndDontAskAgain;
};

// Runtime permissions and the notification setting.
class IPermissions {
public:
    virtual ~IPermissions() = default;
    virtual bool HasUserAuthorizedPermission(const std::string& permission) const = 0;
    // Each permission's answer goes to its callback.
    virtual void RequestUserPermissions(const std::vector<std::string>& permissions,
                                        const PermissionCallbacks& callbacks) = 0;
    virtual bool AreNotificationsEnabled() const = 0;
};

PLATFORM_ENUM(NetworkReachability, NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork);

class INetwork {
public:
    virtual ~INetwork() = default;
    virtual NetworkReachability InternetReachability() const = 0;
};

// The vibrator stand-in: vibrates nothing, counts every call and keeps the last ones. Tests read
// them; the program runs with it too.
class RecordingVibrator final : public IVibrator {
public:
    struct Call {
        std::string method{};  // "Vibrate", "VibratePattern", "VibrateOneShot", "VibrateWaveform", "Cancel"
        std::int64_t milliseconds = 0;
        int amplitude = 0;
        std::vector<std::int64_t> timings{};
        std::vector<int> amplitudes{};
        int repeat = -1;
        bool accepted = true;
        bool operator==(const Call&) const = default;
    };

    bool HasVibrator() const override { return _hasVibrator; }
    bool HasAmplitudeControl() const override { return _hasAmplitudeControl && _apiLevel >= 26; }
    int SystemApiLevel() const override { return _apiLevel; }
    void Vibrate() override;
    void Vibrate(std::int64_t milliseconds) override;
    void Vibrate(const std::vector<std::int64_t>& pattern, int repeat) override;
    bool VibrateOneShot(std::int64_t milliseconds, int amplitude) override;
    bool VibrateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                         int repeat) override;
    void Cancel() override;

    void SetHasVibrator(bool has) { _hasVibrator = has; }
    void SetHasAmplitudeControl(bool has) { _hasAmplitudeControl = has; }
    void SetSystemApiLevel(int level) { _apiLevel = level; }
    const std::vector<Call>& Calls() const { return _calls.Last(); }
    std::int64_t CallCount() const { return _calls.Count(); }
    void ClearCalls() { _calls.Clear(); }

private:
    bool _hasVibrator = true;
    bool _hasAmplitudeControl = true;
    int _apiLevel = 26;
    RecentRecord<Call> _calls;
};

// Permissions stand-in: grants what it is told to, answers requests at once by its policy and
// keeps the last ones.
class RecordingPermissions final : public IPermissions {
public:
    enum class Answer { Grant, Deny, DenyAndDontAskAgain };

    bool HasUserAuthorizedPermission(const std::string& permission) const override;
    void RequestUserPermissions(const std::vector<std::string>& permissions,
                                const PermissionCallbacks& callbacks) override;
    bool AreNotificationsEnabled() const override { return _notifications; }

    void SetAnswer(Answer answer) { _answer = answer; }
    void Grant(const std::string& permission) { _granted.insert(permission); }
    void Revoke(const std::string& permission) { _granted.erase(permission); }
    void SetNotificationsEnabled(bool enabled) { _notifications = enabled; }
    const std::vector<std::vector<std::string>>& Requests() const { return _requests.Last(); }

private:
    Answer _answer = Answer::Grant;
    std::set<std::string> _granted;
    bool _notifications = true;
    RecentRecord<std::vector<std::string>> _requests;
};

class FixedNetwork final : public INetwork {
public:
    NetworkReachability InternetReachability() const override { return _reachability; }
    void SetReachability(NetworkReachability r) { _reachability = r; }

private:
    NetworkReachability _reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

// The installed phone services; each starts as (and Reset puts back) a fresh stand-in above.
class Device {
public:
    static IVibrator& Vibrator();
    static void SetVibrator(std::shared_ptr<IVibrator> vibrator);
    static IPermissions& Permissions();
    static void SetPermissions(std::shared_ptr<IPermissions> permissions);
    static INetwork& Network();
    static void SetNetwork(std::shared_ptr<INetwork> network);
    static NetworkReachability InternetReachability() { return Network().InternetReachability(); }
    static void Reset();
};

// Installs the reset of the device services, system information and quality settings.
// Safe to call more than once.
void InstallDeviceServices();

}  // namespace platform
