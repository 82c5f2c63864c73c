/*
 * Works out what the player earned while away and pays it through a claim popup. The controller
 * stores a UTC time on pause and on quit, and turns the time since then into an amount at start-up
 * and on resume. A flag then holds the offer until Update finds the HUD showing, and the popup is
 * filled or topped up. The claim goes back through a callback to the controller, which adds the
 * money. Saving must come before calculating, since the stored time is the one link between the
 * two.
 */
#include "game/offline/offline_earnings.h"

#include <algorithm>
#include <cmath>

#include "app/statics_reset.h"
#include "foundation/core/global_defines.h"
#include "game/core/game_controller.h"
#include "game/hud/screen_in_game.h"
#include "game/money/currency_controller.h"
#include "game/services/game_sounds.h"
#include "game/services/save_manager.h"
#include "online/internet_time.h"
#include "platform/anim/tween.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/math/random.h"
#include "platform/text/composite_format.h"
#include "platform/text/culture.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

using GameDefines::GlobalDefines;
using platform::text::DateTime;

namespace {

// The panel starts 795 units to the right of its resting place at (0, 0), and SetUp slides it back
// there.
const platform::Vector2 PANEL_START{795.0f, 0.0f};

}  // namespace

// The popup.

void ScreenOverlayOfflineEarnings::Awake() {
    ScreenBaseProject::Awake();
    // The first coin's layout stands for the whole set: OnShowScreen puts every coin back to it.
    // It has to be read here, before a claim moves and resizes the coins.
    if (!_coins.empty() && _coins[0]) {
        _coinSizeDelta = platform::Vector3(_coins[0]->SizeDelta());
        _coinPosition = platform::Vector3(_coins[0]->AnchoredPosition());
    }
    if (_claimBtn) _claimClick = platform::ScopedSubscription(_claimBtn->OnClick(), [this] { BtnClaim(); });
}

// Replaces the amount and the callback, while AddToAmount adds to what is there. It leaves the
// claimed flag alone; OnShowScreen clears that, so the controller calls this first and shows the
// popup after.
void ScreenOverlayOfflineEarnings::SetUp(double amount, ClaimAction onClaimed) {
    _OnClaimed = std::move(onClaimed);
    _amount = amount;
    ShowAmount();
    // The amount and the callback are already stored, so a popup without a panel can still be
    // claimed.
    if (!_panel) return;
    _panel->GetSceneObject()->SetActive(true);
    _panel->SetAnchoredPosition(PANEL_START);
    _sequence = platform::Tweens::CreateSequence();
    // Half a second of rest and one second of slide: the panel settles 1.5 seconds after SetUp.
    _sequence->AppendInterval(0.5f);
    _sequence->Append(
        platform::Tweens::AnchorPos(_panel.Get(), {0.0f, 0.0f}, 1.0f)->SetEase(platform::Ease::OutBounce));
}

void ScreenOverlayOfflineEarnings::AddToAmount(double amount) {
    _amount += amount;
    ShowAmount();
}

void ScreenOverlayOfflineEarnings::ShowAmount() {
    // An amount the formatter gives no text for shows as an empty label; the amount to be paid is
    // unaffected.
    if (_txtAmount) _txtAmount->SetText(GlobalDefines::DoubleToFormattedString(_amount).value_or(""));
}

// Undoes what the last claim left behind, so the same popup object can be shown again: coins out
// of place, the claimed flag set, the button disabled and the panel shrunk.
void ScreenOverlayOfflineEarnings::OnShowScreen() {
    ScreenBaseProject::OnShowScreen();
    for (const auto& coin : _coins) {
        if (!coin) continue;
        coin->GetSceneObject()->SetActive(false);
        coin->SetSizeDelta(platform::Vector2(_coinSizeDelta));
        coin->SetAnchoredPosition(platform::Vector2(_coinPosition));
    }
    _isClaimed = false;
    if (_claimBtn) _claimBtn->SetInteractable(true);
    // Close scales the panel to zero; without this a reopened popup would stay invisible.
    if (_panel) _panel->SetLocalScale({1.0f, 1.0f, 1.0f});
    PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_POPUP);
}

void ScreenOverlayOfflineEarnings::Close() {
    if (!_panel) {
        EndFlow();
        return;
    }
    // The flow ends a quarter of a second later, when the popup may be gone, so the callback tests
    // its reference before using it.
    platform::Ref<ScreenOverlayOfflineEarnings> self = this;
    platform::Tweens::Scale(_panel.Get(), 0.0f, 0.25f)->OnComplete([self] {
        if (self) self->EndFlow();
    });
}

// Pays first and animates afterwards. The coins are decoration: the money does not depend on their
// arrival, they just decide when the popup closes.
void ScreenOverlayOfflineEarnings::BtnClaim() {
    using platform::Random;
    if (_isClaimed) return;
    // Set before the callback runs, so a second press, or a call made from inside the callback,
    // pays nothing more.
    _isClaimed = true;
    if (_OnClaimed) _OnClaimed(_amount);
    if (_claimBtn) _claimBtn->SetInteractable(false);
    const ScreenInGame* hud = ScreenInGame::_pInstance();
    const platform::RectTransform* icon = hud ? hud->_pHeaderCashIcon() : nullptr;
    // All coins are counted before the first one starts, so an early finisher cannot bring the
    // count to zero while others have yet to set off.
    _coinsFlying = 0;
    for (const auto& coin : _coins)
        if (coin) ++_coinsFlying;
    if (_coinsFlying == 0) {
        // Nothing to wait for.
        Close();
    } else {
        platform::Ref<ScreenOverlayOfflineEarnings> self = this;
        // Without a HUD icon there is no target, and the coins drift back to where they started at
        // their own size.
        const platform::Vector3 target = icon ? icon->Position() : platform::Vector3();
        const platform::Vector2 targetSize = icon ? icon->SizeDelta() : platform::Vector2();
        for (const auto& coin : _coins) {
            if (!coin) continue;
            coin->GetSceneObject()->SetActive(true);
            const platform::Vector3 start = coin->Position();
            const platform::Vector3 scatter{Random::Range(-0.2f, 0.2f), Random::Range(-0.2f, 0.2f), 0.0f};
            // One coin takes 0.2 to 0.5 seconds to scatter, waits 0.1 to 0.5 and flies for 0.75 to
            // 1, so it lands between 1.05 and 2 seconds after the claim. The random times keep the
            // coins from moving as one block.
            auto sequence = platform::Tweens::CreateSequence();
            sequence->Append(platform::Tweens::Move(coin.Get(), start + scatter, Random::Range(0.2f, 0.5f)));
            sequence->AppendInterval(Random::Range(0.1f, 0.5f));
            sequence->Append(platform::Tweens::Move(coin.Get(), icon ? target : start, Random::Range(0.75f, 1.0f)));
            if (icon) sequence->Join(platform::Tweens::SizeDelta(coin.Get(), targetSize, Random::Range(0.75f, 1.0f)));
            sequence->OnComplete([self] {
                // With eight coins the count runs from 8 down to 0, and the last to land closes
                // the popup.
                if (self && --self->_coinsFlying == 0) self->Close();
            });
        }
    }
    PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_BUTTON_PRESS);
    PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_CASH);
}

void ScreenOverlayOfflineEarnings::RegisterType() {
    ScreenBaseProject<ScreenOverlayOfflineEarnings>::RegisterType("ScreenOverlayOfflineEarnings");
    platform::Types::Class<ScreenOverlayOfflineEarnings, ScreenBaseProject<ScreenOverlayOfflineEarnings>>(
        "ScreenOverlayOfflineEarnings")
        .Field("_txtAmount", &ScreenOverlayOfflineEarnings::_txtAmount)
        .Field("_panel", &ScreenOverlayOfflineEarnings::_panel)
        .Field("_coins", &ScreenOverlayOfflineEarnings::_coins)
        .Field("_claimBtn", &ScreenOverlayOfflineEarnings::_claimBtn);
}

// The controller.

double OfflineEarningsController::EarningsFor(double secondsAway, double capSeconds, double earningsPerSecond,
                                              double multiplier) {
    // There is no lower bound: with the clock set back, -50 seconds at 2 per second gives -100.
    // CalculateOfflineEarnings refuses to offer such a result. In the default rounding mode 2.5
    // becomes 2 and 3.5 becomes 4.
    return std::nearbyint(std::min(secondsAway, capSeconds) * earningsPerSecond * multiplier);
}

std::string OfflineEarningsController::SessionEndText(DateTime utc) {
    // The format does not depend on the device's language, so a time saved under one culture still
    // reads under another.
    return utc.ToString("o", platform::text::Culture::Invariant());
}

std::optional<DateTime> OfflineEarningsController::ParseSessionEnd(std::string_view text) {
    using platform::text::DateTimeStyles;
    DateTime result;
    // The exact form is tried first because it means the same in every culture. RoundtripKind
    // keeps the zone written in the text, so the conversion to UTC starts from the right kind.
    if (DateTime::TryParseExact(text, "o", platform::text::Culture::Invariant(), DateTimeStyles::RoundtripKind, result))
        return DateTime::SpecifyKind(result.ToUniversalTime(), platform::text::DateTimeKind::Utc);
    // Older stores: the current culture's general form, of a UTC time.
    if (DateTime::TryParse(text, result, platform::text::Culture::Current(),
                           DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal))
        return DateTime::SpecifyKind(result, platform::text::DateTimeKind::Utc);
    return std::nullopt;
}

void OfflineEarningsController::OnStartInitialising() {
    _initState = VexloEngine::InitialisationState::INITIALISING;
    Initialise();
    _initState = VexloEngine::InitialisationState::FINISHED;
}

void OfflineEarningsController::Initialise() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    // The first controller stays the instance; a later one does not replace it.
    if (!_instance) _instance = this;
    CalculateOfflineEarnings();
}

void OfflineEarningsController::SaveSessionEndTime() {
    // The server's clock when one is set: a device clock moved on earns nothing.
    const std::string text = SessionEndText(VexloEngine::InternetTime::_pFallbackNowUtc());
    SaveManager::SaveField(GlobalDefines::SK_SESSION_END_TIME, text, true);
    platform::Log::Info(std::string(DEBUG_LOG_PREFIX) + "Saving Session datetime: " + text);
}

// Reads the stored time without removing it. When there is no game data, stored time or readable
// text, it returns early and leaves the last amount and any waiting offer as they were.
void OfflineEarningsController::CalculateOfflineEarnings() {
    const GameController* controller = GameController::_pInstance();
    const GameData* data = controller ? controller->_pGameData() : nullptr;
    if (!data || !SaveManager::HasKey(GlobalDefines::SK_SESSION_END_TIME)) return;
    const std::string text = SaveManager::LoadField<std::string>(GlobalDefines::SK_SESSION_END_TIME);
    if (text.empty()) return;
    const std::optional<DateTime> end = ParseSessionEnd(text);
    if (!end) {
        platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) +
                               "CalculateOfflineEarnings: unreadable session end: " + text);
        return;
    }
    // Uses the same clock as SaveSessionEndTime, so that the difference does not mix server time
    // with device time.
    const double seconds = (VexloEngine::InternetTime::_pFallbackNowUtc() - *end).TotalSeconds();
    const CurrencyController* currency = CurrencyController::_pInstance();
    const double perSecond = currency ? currency->GetEstimatedEarningsPerSecond() : 0.0;
    const double earnings =
        EarningsFor(seconds, data->_pOfflineEarningsCapSeconds(), perSecond, data->_pOfflineEarningsMultipiler());
    _offlineEarnings = earnings;
    // The minimum is compared with the real time away, not the capped one. With a minimum of 60,
    // an absence of 30 seconds still sets the amount but is not offered.
    _showOfflineEarningsWhenPossible = seconds >= data->_pOfflineEarningsMinOfflineSeconds() && earnings > 0.0;
    platform::Log::Info(platform::text::Format("{0}Offline seconds: {1}, Total offline earnings: {2}", DEBUG_LOG_PREFIX,
                                               seconds, earnings));
}

// Polls each frame, because the amount can be ready long before the HUD is. The flag stays set
// while waiting and is cleared at the end, so one calculation is not offered twice.
void OfflineEarningsController::Update() {
    if (!_showOfflineEarningsWhenPossible) return;
    ScreenInGame* hud = ScreenInGame::_pInstance();
    if (!hud || !hud->_pIsShowing()) return;
    ScreenOverlayOfflineEarnings* popup = ScreenOverlayOfflineEarnings::_pInstance();
    if (popup && popup->_pIsShowing()) {
        // Still open: an unclaimed popup takes the new amount; a claimed one is closing, so wait.
        if (popup->_pIsClaimed()) return;
        popup->AddToAmount(_offlineEarnings);
        _onOffered.Raise(_offlineEarnings);
    } else if (popup) {
        // The controller is looked up when the claim happens rather than captured, since it may
        // have been destroyed while the popup was open.
        popup->SetUp(_offlineEarnings, [](double amount) {
            if (OfflineEarningsController* controller = _pInstance()) controller->OnClaimed(amount);
        });
        if (hud->ShowPopupOverlay(popup, nullptr, nullptr)) _onOffered.Raise(_offlineEarnings);
    }
    _showOfflineEarningsWhenPossible = false;
}

void OfflineEarningsController::OnClaimed(double amount) {
    CurrencyController* currency = CurrencyController::_pInstance();
    if (!currency) return;
    // The money is added before the event is raised, so listeners already see the new balance.
    // Without a currency controller neither happens.
    currency->AddMoney(amount);
    _onPaid.Raise(amount);
}

void OfflineEarningsController::OnApplicationPause(bool paused) {
    if (paused)
        SaveSessionEndTime();
    else
        CalculateOfflineEarnings();
}

void OfflineEarningsController::OnApplicationQuit() { SaveSessionEndTime(); }

void OfflineEarningsController::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the controller in use.
    if (_instance.Get() == this) _instance.Reset();
}

void OfflineEarningsController::ResetStatics() {
    // The events are static and outlive any one controller, so their listeners have to be dropped
    // explicitly.
    _onOffered.Clear();
    _onPaid.Clear();
}

void OfflineEarningsController::RegisterType() {
    platform::Types::Class<OfflineEarningsController, platform::Behaviour>("OfflineEarningsController");
}
