#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

class AreaBase;
class CurrencyController;
class GameController;
class TapBase;

// What happened in a run of the station, from the end of the controller's start-up on: money,
// earnings and spending, upgrades and open areas. Call Update once per frame.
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
};

// Plays the station at a player's pace: each simulated second it buys the cheapest affordable
// area, a locked one through its button, an open one by upgrading it as the panel does, and the
// next train level while the train stands; three times a second it taps the entrance and the
// busiest queue. Taps and train purchases go through the buttons' click handlers.
class AutoPlayer {
public:
    static constexpr float TAPS_PER_SECOND = 3.0f;

    void Update();

private:
    void BuyCheapestArea(GameController& controller, CurrencyController& currency);
    void BuyTrainLevel() const;
    void Tap(AreaBase* area) const;

    int _lastSecond = -1;
    int _lastTap = -1;
    std::vector<platform::Ref<TapBase>> _taps;
};
