#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

class AreaBase;
class AutoUpgradeButton;
class CurrencyController;
class GameController;
class TapBase;

// What happened in a run of the station, from the end of the controller's and the tutorial's
// start-up on: money, earnings and spending, upgrades and open areas, the tutorial's step and the
// earnings for time away. Call Update once per frame.
class PlayReport {
public:
    void Update();
    // "name: value" pairs, in the order they are printed.
    std::vector<std::pair<std::string, std::string>> Lines() const;
    bool _pIsRecording() const { return _recording; }

private:
    void OnMoneyChanged();

    bool _recording = false;
    double _moneyAtStart = 0.0;
    double _lastMoney = 0.0;
    double _earned = 0.0;
    double _spent = 0.0;
    int _upgradesBought = 0;
    platform::ScopedSubscription _moneyAdded;
    platform::ScopedSubscription _moneyDeducted;
    platform::ScopedSubscription _levelChanged;
    platform::ScopedSubscription _offeredSubscription;
    platform::ScopedSubscription _paidSubscription;
    double _offlineOffered = 0.0;
    double _offlinePaid = 0.0;
};

// Plays the station at a player's pace, through the controls a player would press: first the
// tutorial (the control its hand points at, closing the panel when it is in the way); then each
// simulated second an auto-upgrade button, the upgrade panel or a locked area's button, and the
// next train level while the train stands; three times a second it taps the entrance and the
// busiest queue. It claims the earnings for time away when the popup offers them.
class AutoPlayer {
public:
    static constexpr float TAPS_PER_SECOND = 3.0f;

    void Update();

private:
    void BuyCheapestArea(GameController& controller, CurrencyController& currency);
    void BuyTrainLevel() const;
    void Tap(AreaBase* area) const;
    // One action for the running tutorial step; false when no step runs.
    bool PlayTutorial(GameController& controller);
    bool ClaimOfflineEarnings() const;
    bool UpgradeThroughPanel() const;
    bool PressAutoUpgradeButton();

    int _lastHalfSecond = -1;
    int _lastTap = -1;
    std::vector<platform::Ref<TapBase>> _taps;
    std::vector<platform::Ref<AutoUpgradeButton>> _autoUpgradeButtons;
};
