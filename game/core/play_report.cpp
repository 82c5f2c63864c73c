#include "game/core/play_report.h"

#include <cstdint>

#include "game/areas/station_areas.h"
#include "game/core/game_controller.h"
#include "game/money/currency_controller.h"
#include "platform/core/time.h"
#include "platform/text/number_format.h"

namespace {
std::string Money(double value) { return platform::text::ToString(value, "0.##"); }
}  // namespace

void PlayReport::Update() {
    if (_recording) return;
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!controller || !controller->_pIsInitialised() || !currency) return;
    _recording = true;
    _moneyAtStart = _lastMoney = currency->_pMoney();
    _moneyAdded = platform::ScopedSubscription(CurrencyController::_OnMoneyAdded(), [this] { OnMoneyChanged(); });
    _moneyDeducted = platform::ScopedSubscription(CurrencyController::_OnMoneyDeducted(), [this] { OnMoneyChanged(); });
    _levelChanged = platform::ScopedSubscription(AreaBase::_OnLevelChangedForAnyArea(), [this] { ++_upgradesBought; });
}

void PlayReport::OnMoneyChanged() {
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!currency) return;
    const double delta = currency->_pMoney() - _lastMoney;
    if (delta >= 0.0)
        _earned += delta;
    else
        _spent -= delta;
    _lastMoney = currency->_pMoney();
}

std::vector<std::pair<std::string, std::string>> PlayReport::Lines() const {
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    int open = 0;
    if (controller)
        for (AreaBase* area : controller->BuyableAreas())
            if (area->_pType() != AreaBase::EType::ENTRANCE && area->_pType() != AreaBase::EType::STATION_CAPACITY)
                open += area->_pIsUnlocked() ? 1 : 0;
    return {
        {"money at start", Money(_moneyAtStart)},
        {"money at end", Money(currency ? currency->_pMoney() : _lastMoney)},
        {"earned", Money(_earned)},
        {"spent", Money(_spent)},
        {"upgrades bought", platform::text::ToString(static_cast<std::int64_t>(_upgradesBought))},
        {"areas open", platform::text::ToString(static_cast<std::int64_t>(open))},
    };
}

void AutoPlayer::Update() {
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!controller || !controller->_pIsInitialised() || !currency) return;
    const int second = static_cast<int>(platform::Time::GameTime());
    if (second == _lastSecond) return;
    _lastSecond = second;
    AreaBase* cheapest = nullptr;
    for (AreaBase* area : controller->BuyableAreas()) {
        const bool buyable = area->_pIsUnlocked() || area->_pIsAvailable();
        if (!buyable || area->_pCost() < 0.0 || area->_pCost() > currency->_pMoney()) continue;
        if (!cheapest || area->_pCost() < cheapest->_pCost()) cheapest = area;
    }
    if (!cheapest) return;
    if (cheapest->_pIsUnlocked())
        cheapest->Upgrade();
    else
        cheapest->OnAreaButtonPressed();
}
