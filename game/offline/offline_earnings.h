#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"
#include "platform/text/date_time.h"
#include "presentation/screens/screen_base_project.h"

namespace platform {
class Button;
class Label;
class RectTransform;
class Sequence;
}  // namespace platform

// The claim popup of the earnings made while away. The amount shown is the amount paid.
class ScreenOverlayOfflineEarnings : public VexloEngine::ScreenBaseProject<ScreenOverlayOfflineEarnings> {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[ScreenOverlayOfflineEarnings] ";
    using ClaimAction = std::function<void(double)>;

    // Settings.
    platform::Ref<platform::Label> _txtAmount;
    platform::Ref<platform::RectTransform> _panel;
    std::vector<platform::Ref<platform::RectTransform>> _coins;
    platform::Ref<platform::Button> _claimBtn;

    // Keeps the amount; the claim pays it.
    void SetUp(double amount, ClaimAction onClaimed);
    // An offer made while the popup is open and unclaimed joins the amount shown.
    void AddToAmount(double amount);
    void BtnClaim();
    double _pAmount() const { return _amount; }
    bool _pIsClaimed() const { return _isClaimed; }

    static void RegisterType();

protected:
    void Awake() override;
    void OnShowScreen() override;

private:
    void ShowAmount();
    void Close();

    std::shared_ptr<platform::Sequence> _sequence;
    bool _isClaimed = false;
    double _amount = 0.0;
    platform::Vector3 _coinSizeDelta;
    platform::Vector3 _coinPosition;
    ClaimAction _OnClaimed;
    int _coinsFlying = 0;
    platform::ScopedSubscription _claimClick;
};

// Stores the moment play stopped (each pause and the quit), works out the earnings for the time
// away at start-up and on each resume, and offers them through the claim popup once the HUD
// shows.
class OfflineEarningsController : public platform::Behaviour, public VexloEngine::InitialisationProxy::StateTarget {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[OfflineEarningsController] ";

    static OfflineEarningsController* _pInstance() { return _instance.Get(); }
    // Raised with the amount when the popup offers it and when a claim pays it.
    static platform::Event<double>& _OnOffered() { return _onOffered; }
    static platform::Event<double>& _OnPaid() { return _onPaid; }

    double _pOfflineEarnings() const { return _offlineEarnings; }
    bool _pShowOfflineEarningsWhenPossible() const { return _showOfflineEarningsWhenPossible; }

    // min(seconds away, cap) × income per second × multiplier, whole, halves to even.
    static double EarningsFor(double secondsAway, double capSeconds, double earningsPerSecond, double multiplier);
    // Invariant ISO 8601 UTC.
    static std::string SessionEndText(platform::text::DateTime utc);
    // That form, then the current culture's general form; none for text that reads as neither.
    static std::optional<platform::text::DateTime> ParseSessionEnd(std::string_view text);

    void CalculateOfflineEarnings();
    void SaveSessionEndTime();
    void OnClaimed(double amount);
    void Initialise();

    void OnStartInitialising() override;

    static void RegisterType();

protected:
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static void ResetStatics();

    inline static platform::Ref<OfflineEarningsController> _instance;
    inline static platform::Event<double> _onOffered;
    inline static platform::Event<double> _onPaid;
    inline static bool _resetHookInstalled = false;

    double _offlineEarnings = 0.0;
    bool _showOfflineEarningsWhenPossible = false;
};
