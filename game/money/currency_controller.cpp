/*
 * Keeps the player's balance in memory, saves it on each payment or purchase, and estimates
 * income. A change runs in a fixed order: check the amount, alter the balance, store it, then
 * raise the event, so listeners read a balance that has already been handed to the save. An area's
 * level change is passed on as an earnings event, since the estimate may have moved. Instance and
 * events are static and outlive the component, so a reset hook clears them.
 */
#include "game/money/currency_controller.h"

#include <algorithm>
#include <cmath>

#include "app/statics_reset.h"
#include "foundation/core/global_defines.h"
#include "game/areas/area_base.h"
#include "game/citizens/citizens_controller.h"
#include "game/core/game_controller.h"
#include "game/services/game_sounds.h"
#include "game/services/save_manager.h"
#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/text/culture.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

using GameDefines::GlobalDefines;

// Guards the balance before it changes: one NaN or infinity would spoil every later sum. The sign
// is not checked.
bool CurrencyController::IsUsableAmount(double amount, std::string_view operation) const {
    if (std::isfinite(amount)) return true;
    platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + std::string(operation) +
                         ": ignored an amount that is not a finite number: " + platform::text::ToString(amount));
    return false;
}

void CurrencyController::AddMoney(double amount, AreaBase* area) {
    if (!IsUsableAmount(amount, "AddMoney")) return;
    _money += amount;
    if (area) {
        area->ShowPfxEarn();
        PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_EARN);
    }
    StoreMoney();
    _onMoneyAdded.Raise();
}

void CurrencyController::DeductMoney(double amount) {
    if (!IsUsableAmount(amount, "DeductMoney")) return;
    _money -= amount;
    StoreMoney();
    _onMoneyDeducted.Raise();
}

void CurrencyController::SetStartMoneyForFtue() {
    GameController* controller = GameController::_pInstance();
    // Without a controller or its game data the balance stays as it is.
    if (controller && controller->_pGameData()) _money = controller->_pGameData()->_pStartMoney();
}

double CurrencyController::GetEstimatedEarningsPerSecond() const {
    GameController* controller = GameController::_pInstance();
    CitizensController* citizens = CitizensController::_pInstance();
    if (!controller || !citizens) return 0.0;
    const float spawnsPerSecond = 1.0f / citizens->_pSpawnInterval();
    const float ticketsPerSecond = std::min(spawnsPerSecond, controller->GetMaxTicketsThatCanBeSoldPerSecond());
    // Each stage passes on no more than the one before. With 0.5 arrivals a second, windows able
    // to sell 1.5 and barriers able to pass 0.25, tickets run at 0.5 and gates at 0.25; average
    // prices of 10 and 4 then give 10 × 0.5 + 4 × 0.25 = 6 a second.
    const float gatesPerSecond =
        std::min(ticketsPerSecond, controller->GetMaxCustomersThatCanGoThroughBarriersPerSecond());
    return controller->GetAverageTicketPrice() * ticketsPerSecond +
           controller->GetAverageBarrierPrice() * gatesPerSecond;
}

std::string CurrencyController::MoneyToStoredText(double money) {
    return platform::text::RoundTripText(money);
}

std::optional<double> CurrencyController::MoneyFromStoredText(std::string_view text) {
    using namespace platform::text;
    // General number text carries no group separators; allowing them would read "1234,5" as 12345.
    const NumberStyles styles = NumberStyles::Float;
    double value = 0.0;
    // Invariant comes first because amounts are written that way. In German culture "1234,5" fails
    // there and is then read as 1234.5. Text such as "Infinity" may parse, so the result must also
    // be finite.
    if ((TryParseDouble(text, value, styles, Culture::Invariant()) ||
         TryParseDouble(text, value, styles, Culture::Current())) &&
        std::isfinite(value))
        return value;
    return std::nullopt;
}

void CurrencyController::StoreMoney() const {
    SaveManager::SaveField(GlobalDefines::SK_MONEY, MoneyToStoredText(_money), false);
}

void CurrencyController::Awake() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    // The first one awake stays the instance; later ones do not replace it.
    if (!_instance) _instance = this;
    _anyAreaLevelChanged = platform::ScopedSubscription(AreaBase::_OnLevelChangedForAnyArea(),
                                                        [] { _onEstimatedEarningsPerSecondChanged.Raise(); });
}

void CurrencyController::OnDestroy() {
    // Only the current instance clears the reference, so destroying a spare one leaves it alone.
    if (_instance.Get() == this) _instance.Reset();
}

void CurrencyController::ResetStatics() {
    _instance.Reset();
    _onMoneyAdded.Clear();
    _onMoneyDeducted.Clear();
    _onEstimatedEarningsPerSecondChanged.Clear();
}

void CurrencyController::RegisterType() {
    platform::Types::Class<CurrencyController, platform::Behaviour>("CurrencyController");
}
