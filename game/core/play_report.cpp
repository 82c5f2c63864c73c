/*
 * Measures a run of the station and also plays it. PlayReport waits for the start-up to end, takes
 * the money of that moment as its baseline and is then fed by event callbacks; Lines joins those
 * totals with the StationStats counters and a live look at the game. AutoPlayer cuts game time
 * into slots and acts by raising click events on the station's own buttons. Neither class refers
 * to the other; both reach the game through its singletons.
 */
#include "game/core/play_report.h"

#include <cstdint>

#include "game/areas/station_areas.h"
#include "game/core/station_stats.h"
#include "game/hud/screen_in_game.h"
#include "game/offline/offline_earnings.h"
#include "game/tutorial/ftue_controller.h"
#include "game/tutorial/ftue_modules.h"
#include "game/upgrades/area_upgrade_button.h"
#include "game/upgrades/auto_upgrade_button.h"
#include "game/upgrades/upgrade_panel.h"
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
// "finished", else "step N" (from 1) of the running or stopped tutorial.
std::string TutorialState() {
    const FtueController* ftue = FtueController::_pInstance();
    if (!ftue) return "none";
    if (ftue->_pIsComplete()) return "finished";
    return "step " + Count(ftue->_pCurrentFtueIndex() + 1);
}

// Raises the click directly, so these tests decide whether a press counts: a missing,
// non-interactable or inactive button is passed over, and the caller isn't told.
void Press(platform::Button* button) {
    if (button && button->IsInteractable() && button->GetSceneObject()->ActiveInHierarchy()) button->OnClick().Raise();
}

void PressAreaButton(const AreaUpgradeButton* button) {
    if (button) Press(button->_button.Get());
}

}  // namespace

void PlayReport::Update() {
    if (_recording) return;
    // The offer can come in the frame the start-up ends.
    if (!_offeredSubscription.Active()) {
        // Comes ahead of the readiness tests below, and is skipped while a subscription is active.
        // The callbacks capture this, so the report must keep its address while they are live.
        _offeredSubscription = platform::ScopedSubscription(OfflineEarningsController::_OnOffered(),
                                                            [this](double amount) { _offlineOffered += amount; });
        _paidSubscription = platform::ScopedSubscription(OfflineEarningsController::_OnPaid(),
                                                         [this](double amount) { _offlinePaid += amount; });
    }
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!controller || !controller->_pIsInitialised() || !currency) return;
    // The tutorial's start-up may set the start money.
    if (const auto* ftue = platform::Runtime::FindObjectOfType<FtueController>();
        ftue && ftue->_pInitialisationState() != VexloEngine::InitialisationState::FINISHED)
        return;
    _recording = true;

    _moneyAtStart = _lastMoney = currency->_pMoney();
    _moneyAdded = platform::ScopedSubscription(CurrencyController::_OnMoneyAdded(), [this] { OnMoneyChanged(); });
    _moneyDeducted = platform::ScopedSubscription(CurrencyController::_OnMoneyDeducted(), [this] { OnMoneyChanged(); });
    _levelChanged = platform::ScopedSubscription(AreaBase::_OnLevelChangedForAnyArea(), [this] { ++_upgradesBought; });
}

// Serves both money events by comparing the balance with the last one seen; the sign picks the
// total. From 50, a rise to 55 adds 5 to _earned and a fall to 45 adds 10 to _spent, and 50 + 5 -
// 10 gives 45 again.
void PlayReport::OnMoneyChanged() {
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!currency) return;
    const double delta = currency->_pMoney() - _lastMoney;
    if (delta >= 0.0)
        _earned += delta;
    else
        _spent -= delta;
    // Moved on each time, or the next event would count this change again.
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
    // The StationStats counters don't wait for _recording, so they can include what happened
    // before the baseline was taken. Without a controller or currency the list still comes out,
    // with 0 or the last balance seen in their places.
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
        {"tutorial", TutorialState()},
        {"offline earnings offered", Money(_offlineOffered)},
        {"offline earnings paid", Money(_offlinePaid)},
    };
}

void AutoPlayer::Update() {
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!controller || !controller->_pIsInitialised() || !currency) return;
    if (_taps.empty())
        for (TapBase* tap : platform::Runtime::FindObjectsOfType<TapBase>()) _taps.emplace_back(tap);
    const float time = platform::Time::GameTime();
    // Slots of a third of a second: 1.2 s gives 3 and 1.4 s gives 4, so frames within one slot tap
    // once. Slots skipped by a long frame are not made up.
    const int tap = static_cast<int>(time * TAPS_PER_SECOND);
    if (tap != _lastTap && !(FtueController::_pExists() && FtueController::_pInstance()->_pIsFtueActive())) {
        _lastTap = tap;
        Tap(controller->_pAreaEntrance());
        AreaBase* busiest = nullptr;
        // Starts from 0 with a strict comparison, so empty areas are passed over and the first
        // wins a tie: 2, 5, 5 picks the second. If none qualifies, Tap gets null and does nothing.
        for (AreaBase* area : controller->BuyableAreas())
            if (area->_pIsLimitTaps() && area->_pCitizensInArea() > (busiest ? busiest->_pCitizensInArea() : 0))
                busiest = area;
        Tap(busiest);
    }
    const int half = static_cast<int>(time * 2.0f);
    if (half == _lastHalfSecond) return;
    _lastHalfSecond = half;
    // The popup goes before the tutorial, and either one uses up the half-second turn, which holds
    // back all buying below.
    if (ClaimOfflineEarnings() || PlayTutorial(*controller)) return;
    // Even slots only: 3.0 s is slot 6 and buys, 3.5 s is slot 7 and doesn't.
    if (half % 2 != 0) return;
    if (!UpgradeThroughPanel() && !PressAutoUpgradeButton()) BuyCheapestArea(*controller, *currency);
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
        // Returning after the first click keeps it to one button per call.
        button->OnClick().Raise();
        return;
    }
}

void AutoPlayer::BuyCheapestArea(GameController& controller, CurrencyController& currency) {
    AreaBase* cheapest = nullptr;
    for (AreaBase* area : controller.BuyableAreas()) {
        // A negative cost rules an area out, as does one above the current money. With 50 to
        // spend, costs of 100, 25 and 10 lead to the last.
        const bool buyable = area->_pIsUnlocked() || area->_pIsAvailable();
        if (!buyable || area->_pCost() < 0.0 || area->_pCost() > currency._pMoney()) continue;
        if (!cheapest || area->_pCost() < cheapest->_pCost()) cheapest = area;
    }
    // A locked area is bought with its button; an open one that zooms opens the panel, which
    // the next turn uses.
    if (cheapest) PressAreaButton(cheapest->_pAreaUpgradeButton());
}

// True means the popup holds the turn, even if its button could not be pressed yet; the next half
// second tries again. Once claimed, play goes on.
bool AutoPlayer::ClaimOfflineEarnings() const {
    ScreenOverlayOfflineEarnings* popup = ScreenOverlayOfflineEarnings::_pInstance();
    if (!popup || !popup->_pIsShowing() || popup->_pIsClaimed()) return false;
    Press(popup->_claimBtn.Get());
    return true;
}

bool AutoPlayer::UpgradeThroughPanel() const {
    const ScreenInGame* hud = ScreenInGame::_pInstance();
    UpgradePanel* panel = hud ? hud->_pUpgradePanel() : nullptr;
    if (!panel || !panel->_pIsShowing()) return false;
    platform::Button* upgrade = panel->_pUpgradeButton();
    // Closing when no upgrade can be pressed matters: an open panel takes each buying turn, so it
    // would otherwise keep the other areas from being bought.
    if (upgrade && upgrade->IsInteractable())
        Press(upgrade);
    else
        Press(panel->_pCloseButton());
    return true;
}

bool AutoPlayer::PressAutoUpgradeButton() {
    if (_autoUpgradeButtons.empty())
        for (AutoUpgradeButton* button : platform::Runtime::FindObjectsOfType<AutoUpgradeButton>())
            _autoUpgradeButtons.emplace_back(button);
    AutoUpgradeButton* cheapest = nullptr;
    for (const auto& button : _autoUpgradeButtons) {
        // A camera move under way counts as this turn's action, so Update doesn't go on to buy an
        // area during it.
        if (!button || button->_pIsMovingCamera()) return button && button->_pIsMovingCamera();
        const AreaBase* target = button->GetNextCheapestAreaToUpgrade();
        if (!target || !button->_button || !button->_button->IsInteractable()) continue;
        // Ranked by the area each button would upgrade next. Only a button that just returned a
        // target gets stored, which the second lookup relies on.
        if (!cheapest || target->_pCost() < cheapest->GetNextCheapestAreaToUpgrade()->_pCost()) cheapest = button.Get();
    }
    if (!cheapest) return false;
    Press(cheapest->_button.Get());
    return true;
}

// True means a tutorial step has the turn, even when nothing is pressed, as with a finished step
// waiting to be replaced or a step type that has no branch below. This keeps the buying in Update
// away until no step is active.
bool AutoPlayer::PlayTutorial(GameController& controller) {
    const FtueController* ftue = FtueController::_pInstance();
    FtueModuleBase* step = ftue ? ftue->_pActiveFtueModule() : nullptr;
    if (!step) return false;
    if (step->_pIsFinished()) return true;
    const ScreenInGame* hud = ScreenInGame::_pInstance();
    UpgradePanel* panel = hud ? hud->_pUpgradePanel() : nullptr;
    // Handled before the general closing below, since this step needs the panel: it presses
    // upgrade while closing is disabled and close once it is allowed.
    if (dynamic_cast<FtueModuleBuyUpgrade*>(step)) {
        if (!panel) return true;
        Press(step->_pIsUpgradePanelCloseDisabled() ? panel->_pUpgradeButton() : panel->_pCloseButton());
        return true;
    }
    // The panel left open over the station is in the way of the other steps.
    if (panel && panel->_pIsShowing()) {
        Press(panel->_pCloseButton());
        return true;
    }
    if (dynamic_cast<FtueModulePurchaseGate*>(step))
        PressAreaButton(controller.GetFtueGateButtonUpgradeTapArea());
    else if (dynamic_cast<FtueModulePurchaseWindow*>(step))
        PressAreaButton(controller.GetFtueWindowButtonUpgradeTapArea());
    else if (dynamic_cast<FtueModuleTapEntrance*>(step))
        Tap(controller._pAreaEntrance());
    else if (dynamic_cast<FtueModuleTapWindow*>(step) && !controller._pAreaTicketWindows().empty())
        Tap(controller._pAreaTicketWindows()[0].Get());
    return true;
}
