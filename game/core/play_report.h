#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/event.h"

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
// area, a locked one through its button, an open one by upgrading it as the panel does.
class AutoPlayer {
public:
    void Update();

private:
    int _lastSecond = -1;
};
