#include "game/core/play_report.h"

#include <cstdint>

#include "game/areas/station_areas.h"
#include "game/core/station_stats.h"
#include "game/taps/tap_areas.h"
#include "game/train/train.h"
#include "platform/core/runtime.h"
#include "platform/ui/selectable.h"
#include "game/core/game_controller.h"
#include "game/money/currency_controller.h"
#include "platform/core/time.h"
#include "platform/text/number_format.h"

namespace {
std::string Money(double value) { return platform::text::ToString(value, "0.##"); }
std::string Count(int value) { return platform::text::ToString(static_cast<std::int64_t>(value)); }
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
        {"upgrades bought", Count(_upgradesBought)},
        {"areas open", Count(open)},
        {"citizens spawned", Count(StationStats::citizensSpawned)},
        {"tickets sold", Count(StationStats::ticketsSold)},
        {"gates passed", Count(StationStats::gatesPassed)},
        {"citizens boarded", Count(StationStats::citizensBoarded)},
        {"angry leavers", Count(StationStats::angryLeavers)},
        {"trains departed", Count(StationStats::trainsDeparted)},
        {"train level", Count(controller ? controller->_pTrainLevel() : 0)},
        {"taps used", Count(StationStats::tapsUsed)},
    };
}

void AutoPlayer::Update() {
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!controller || !controller->_pIsInitialised() || !currency) return;
    if (_taps.empty())
        for (TapBase* tap : platform::Runtime::FindObjectsOfType<TapBase>()) _taps.emplace_back(tap);
    const float time = platform::Time::GameTime();
    const int tap = static_cast<int>(time * TAPS_PER_SECOND);
    if (tap != _lastTap) {
        _lastTap = tap;
        Tap(controller->_pAreaEntrance());
        AreaBase* busiest = nullptr;
        for (AreaBase* area : controller->BuyableAreas())
            if (area->_pIsLimitTaps() && area->_pCitizensInArea() > (busiest ? busiest->_pCitizensInArea() : 0))
                busiest = area;
        Tap(busiest);
    }
    const int second = static_cast<int>(time);
    if (second == _lastSecond) return;
    _lastSecond = second;
    BuyCheapestArea(*controller, *currency);
    BuyTrainLevel();
}

void AutoPlayer::Tap(AreaBase* area) const {
    if (!area) return;
    for (const auto& tap : _taps)
        if (tap && tap->_pArea() == area && tap->_btnTap && tap->_btnTap->IsInteractable()) tap->_btnTap->OnClick().Raise();
}

void AutoPlayer::BuyTrainLevel() const {
    GameController* controller = GameController::_pInstance();
    Train* train = controller ? controller->_pTrain() : nullptr;
    if (!train || !train->_pIsInStation()) return;
    for (const auto& object : train->_upgradeButtons) {
        auto* button = object && object->ActiveInHierarchy() ? object->GetComponent<platform::Button>() : nullptr;
        if (!button) continue;
        button->OnClick().Raise();
        return;
    }
}

void AutoPlayer::BuyCheapestArea(GameController& controller, CurrencyController& currency) {
    AreaBase* cheapest = nullptr;
    for (AreaBase* area : controller.BuyableAreas()) {
        const bool buyable = area->_pIsUnlocked() || area->_pIsAvailable();
        if (!buyable || area->_pCost() < 0.0 || area->_pCost() > currency._pMoney()) continue;
        if (!cheapest || area->_pCost() < cheapest->_pCost()) cheapest = area;
    }
    if (!cheapest) return;
    if (cheapest->_pIsUnlocked())
        cheapest->Upgrade();
    else
        cheapest->OnAreaButtonPressed();
}
