/*
 * Keeps the HUD's texts in step with the money, area and citizen controllers. OnShowScreen
 * subscribes to their events and fills each text once; from then on an event only says that
 * something changed, and the update methods read the current value from the controllers.
 * OnExitScreen drops these subscriptions, so a hidden HUD stops updating, while the one for the
 * end of the tutorial lasts until OnDestroy. Controllers, labels and panels may be missing, and
 * each use checks for that first.
 */
#include "game/hud/screen_in_game.h"

#include "foundation/core/global_defines.h"
#include "game/areas/station_areas.h"
#include "game/citizens/citizens_controller.h"
#include "game/core/game_controller.h"
#include "game/hud/emoji_burst.h"
#include "game/money/currency_controller.h"
#include "game/tutorial/ftue_controller.h"
#include "game/upgrades/upgrade_panel.h"
#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/text/composite_format.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"

namespace {

// An amount the formatter gives no text for becomes an empty string, which leaves the earnings
// label at just "/s".
std::string MoneyText(double amount) {
    return GameDefines::GlobalDefines::DoubleToFormattedString(amount).value_or("");
}

}  // namespace

void ScreenInGame::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    _moneyAdded = platform::ScopedSubscription(CurrencyController::_OnMoneyAdded(), [this] { UpdateCashText(); });
    _moneyDeducted = platform::ScopedSubscription(CurrencyController::_OnMoneyDeducted(), [this] { UpdateCashText(); });
    // The events report later changes only, so without this call the text would keep its old
    // content until the next payment or purchase.
    UpdateCashText();
    _earningsChanged = platform::ScopedSubscription(CurrencyController::_OnEstimatedEarningsPerSecondChanged(),
                                                    [this] { UpdateEarningsPerSecondText(); });
    UpdateEarningsPerSecondText();
    _citizensChanged = platform::ScopedSubscription(CitizensController::_OnNumActiveCitizensChanged(),
                                                    [this] { UpdateCitizensCount(); });
    // This event belongs to one capacity area, not to a class, so it can only be followed if the
    // controller and that area exist at the time of the show.
    if (const GameController* controller = GameController::_pInstance())
        if (AreaStationCapacity* capacity = controller->_pAreaStationCapacity())
            _capacityChanged =
                platform::ScopedSubscription(capacity->_OnLevelChanged(), [this] { UpdateCitizensCount(); });
    UpdateCitizensCount();
    if (_upgradePanel) _upgradePanel->Hide();
    const FtueController* ftue = FtueController::_pInstance();
    if (ftue && ftue->_pIsFtueActive() && _autoUpgradeButtonsPanel) {
        // Repeated at every show during the tutorial, so the buttons wait 400 units below the
        // height they slide back to when it ends. The flag below limits the subscription to one,
        // however often the HUD is shown.
        _autoUpgradeButtonsPanel->SetAnchoredPosition({0.0f, -400.0f});
        if (!_ftueCompleteAdded) {
            _ftueCompleteAdded = true;
            // The callback holds the panel rather than the screen and tests it when the tutorial
            // ends, as the panel may be gone by then. It can run while the HUD is hidden, since
            // OnExitScreen leaves it in place.
            platform::Ref<platform::RectTransform> panel = _autoUpgradeButtonsPanel;
            _ftueComplete = platform::ScopedSubscription(FtueController::_OnFtueComplete(), [panel] {
                if (!panel) return;
                platform::Tweens::To([panel] { return panel->AnchoredPosition().y; },
                                     [panel](float y) {
                                         panel->SetAnchoredPosition({panel->AnchoredPosition().x, y});
                                     },
                                     0.0f, 0.5f)
                    ->SetEase(platform::Ease::OutQuad)
                    ->SetTarget(panel.Get());
            });
        }
    }
}

void ScreenInGame::OnExitScreen() {
    ScreenBaseProject::OnExitScreen();
    _moneyAdded.Reset();
    _moneyDeducted.Reset();
    _earningsChanged.Reset();
    _citizensChanged.Reset();
    _capacityChanged.Reset();
}

void ScreenInGame::OnDestroy() {
    _ftueComplete.Reset();
    ScreenBaseProject::OnDestroy();
}

void ScreenInGame::ShowUpgradePanel(AreaBase* area) {
    if (_upgradePanel) _upgradePanel->Show(area);
}

void ScreenInGame::PingCitizenCount() {
    if (!_transCitizenCount) return;
    platform::Transform* counter = _transCitizenCount.Get();
    // The parts play one after the other: up to 1.5 in 0.15 s, then back to 1 in the same time.
    // The end scale is a fixed 1, not the scale found at the start, so a ping begun in the middle
    // of another still aims for normal size.
    auto sequence = platform::Tweens::CreateSequence();
    sequence->Append(platform::Tweens::Scale(counter, 1.5f, 0.15f));
    sequence->Append(platform::Tweens::Scale(counter, 1.0f, 0.15f));
}

void ScreenInGame::DoEmojiBurst() {
    if (_emojiBurst) _emojiBurst->DoBurst(1.0f, 15.0f);
}

void ScreenInGame::UpdateCashText() {
    if (!_txtCash) return;
    if (const CurrencyController* currency = CurrencyController::_pInstance())
        _txtCash->SetText(MoneyText(currency->_pMoney()));
}

void ScreenInGame::UpdateEarningsPerSecondText() {
    if (!_txtEarningsPerSecond) return;
    if (const CurrencyController* currency = CurrencyController::_pInstance())
        _txtEarningsPerSecond->SetText(MoneyText(currency->GetEstimatedEarningsPerSecond()) + "/s");
}

void ScreenInGame::UpdateCitizensCount() {
    if (!_txtCitizens) {
        // This runs at every citizen change, so the flag keeps a missing label from filling the
        // log.
        if (!_loggedMissingCitizensLabel)
            platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) + "UpdateCitizensCount: no citizens label");
        _loggedMissingCitizensLabel = true;
        return;
    }
    const CitizensController* citizens = CitizensController::_pInstance();
    const GameController* controller = GameController::_pInstance();
    // A missing controller counts as 0, so without both the text reads "0/0".
    _txtCitizens->SetText(platform::text::Format("{0}/{1}", citizens ? citizens->_pNumActiveCitizens() : 0,
                                                 controller ? controller->_pCurrentStationCapacity() : 0));
}

void ScreenInGame::RegisterType() {
    ScreenBaseProject<ScreenInGame>::RegisterType("ScreenInGame");
    platform::Types::Class<ScreenInGame, ScreenBaseProject<ScreenInGame>>("ScreenInGame")
        .Field("_upgradePanel", &ScreenInGame::_upgradePanel)
        .Field("_txtCash", &ScreenInGame::_txtCash)
        .Field("_txtEarningsPerSecond", &ScreenInGame::_txtEarningsPerSecond)
        .Field("_transCitizenCount", &ScreenInGame::_transCitizenCount)
        .Field("_txtCitizens", &ScreenInGame::_txtCitizens)
        .Field("_headerCashIcon", &ScreenInGame::_headerCashIcon)
        .Field("_autoUpgradeButtonsPanel", &ScreenInGame::_autoUpgradeButtonsPanel)
        .Field("_emojiBurst", &ScreenInGame::_emojiBurst);
}
