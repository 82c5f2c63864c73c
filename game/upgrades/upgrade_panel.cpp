/*
 * Presents the selected area's current and next level side by side and sells the upgrade. Show
 * selects an area, slides the panel in if needed and fills two content blocks, which pick their
 * wording and icon by the kind of area. While the panel is up, Update follows the balance so the
 * buy button matches it. Buying refreshes the panel through Show before telling listeners; closing
 * is subject to the tutorial's gate. The two press events are static, shared by all panels and
 * emptied by the reset hook.
 */
#include "game/upgrades/upgrade_panel.h"

#include "app/statics_reset.h"
#include "foundation/core/global_defines.h"
#include "game/areas/area_base.h"
#include "game/areas/station_areas.h"
#include "game/camera/camera_controller.h"
#include "game/core/game_controller.h"
#include "game/money/currency_controller.h"
#include "game/services/game_sounds.h"
#include "game/tutorial/ftue_controller.h"
#include "platform/anim/tween.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/text/composite_format.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace {

using GameDefines::GlobalDefines;

std::string MoneyText(double amount) { return GlobalDefines::DoubleToFormattedString(amount).value_or(""); }

void SetText(const platform::Ref<platform::Label>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// Switches the whole object that carries the component, not just the component.
template <typename C>
void SetShown(const platform::Ref<C>& component, bool shown) {
    if (component) component->GetSceneObject()->SetActive(shown);
}

double Money() {
    const CurrencyController* currency = CurrencyController::_pInstance();
    return currency ? currency->_pMoney() : 0.0;
}

}  // namespace

// The casts also match derived classes; whatever is neither of the two kinds, null included,
// counts as earnings.
UpgradePanelContent::eMode UpgradePanelContent::ModeOf(const AreaBase* area) {
    if (dynamic_cast<const AreaEntrance*>(area)) return eMode::ENTRANCE;
    if (dynamic_cast<const AreaStationCapacity*>(area)) return eMode::CAPACITY;
    return eMode::EARNINGS;
}

void UpgradePanelContent::Awake() { SetText(_txtUpgradables, ""); }

void UpgradePanelContent::Configure(AreaBase* area, bool isNextLevel) {
    if (!area) return;
    // An area not yet bought has level -1, so its next level is 0 and reads "1"; an area at level
    // 2 reads "3" now and "4" next.
    const int level = area->_pLevel() + (isNextLevel ? 1 : 0);
    SetText(_txtLevel, platform::text::Format("{0}", level + 1));
    const eMode mode = ModeOf(area);
    SetShown(_imgIconTicket, mode == eMode::EARNINGS);
    SetShown(_imgIconPerson, mode != eMode::EARNINGS);
    const GameController* controller = GameController::_pInstance();
    const GameData* data = controller ? controller->_pGameData() : nullptr;
    switch (mode) {
        case eMode::EARNINGS:
            SetText(_txtUpgradables, "+Speed +Price");
            // Earnings are asked for by area and flag, while the other two modes look up the
            // computed level in the game data. Where the controller or its data is absent, the
            // value text keeps what it had.
            if (controller) SetText(_txtValue, "$" + MoneyText(controller->GetJobEarningsForArea(area, isNextLevel)));
            break;
        case eMode::CAPACITY:
            SetText(_txtUpgradables, "+Max Customers");
            if (data) SetText(_txtValue, platform::text::Format("x{0}", data->GetStationCapacity(level)));
            break;
        case eMode::ENTRANCE:
            SetText(_txtUpgradables, "+Customers/Sec");
            // The data holds seconds per customer, so the rate is the reciprocal: an interval of
            // 0.8 s reads 1.25, and 0.5 s reads 2, as the format drops trailing zeros.
            if (data)
                SetText(_txtValue, platform::text::Format("{0:0.##}\n/sec", 1.0f / data->GetSpawnInterval(level)));
            break;
    }
}

void UpgradePanelContent::RegisterType() {
    platform::Types::Class<UpgradePanelContent, platform::Behaviour>("UpgradePanelContent")
        .Field("_txtLevel", &UpgradePanelContent::_txtLevel)
        .Field("_txtValue", &UpgradePanelContent::_txtValue)
        .Field("_txtUpgradables", &UpgradePanelContent::_txtUpgradables)
        .Field("_imgIconTicket", &UpgradePanelContent::_imgIconTicket)
        .Field("_imgIconPerson", &UpgradePanelContent::_imgIconPerson);
}

void UpgradePanel::Awake() {
    // Guarded by a static flag, so further panels do not install the hook again.
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    if (_btnUpgrade) _upgradeClick = platform::ScopedSubscription(_btnUpgrade->OnClick(), [this] { OnBtnUpgrade(); });
    if (_btnClose) _closeClick = platform::ScopedSubscription(_btnClose->OnClick(), [this] { OnBtnClose(); });
}

void UpgradePanel::Show(AreaBase* area) {
    _selectedArea = area;
    // A null area clears the selection but neither hides the panel nor changes its texts.
    if (!area) return;
    // Show also serves as a refresh after a purchase, and a panel already up must not start its
    // slide again.
    if (!_isShowing) {
        if (auto* rect = platform::RectTransform::Of(GetTransform()))
            platform::Tweens::AnchorPos(rect, platform::Vector2(ANCHORED_POSITION_SHOWN), 1.0f)
                ->SetEase(platform::Ease::OutBounce);
        // Set as the slide begins, so the panel counts as showing during the whole second of the
        // animation.
        _isShowing = true;
    }
    if (_contentCurrent) _contentCurrent->Configure(area, false);
    if (_contentNext) _contentNext->Configure(area, true);
    SetText(_txtHeader, area->_pIsUnlocked() ? "UPGRADE?" : "PURCHASE?");
    // Comes after the header and contents are filled, because it replaces the header and hides the
    // next-level block. Update leaves the buy button alone at this level, so it stays disabled.
    if (area->_pIsAtMaxLevel()) {
        SetShown(_contentCurrent, true);
        SetShown(_contentNext, false);
        if (_arrow) _arrow->SetActive(false);
        SetText(_txtUpgradeButton, "MAX LEVEL");
        SetText(_txtHeader, "MAX LEVEL");
        if (_btnUpgrade) _btnUpgrade->SetInteractable(false);
        return;
    }
    if (_btnUpgrade) _btnUpgrade->SetInteractable(area->_pCost() <= Money());
    // Before the purchase there is no current level to compare with, so just the next block is
    // shown, without the arrow.
    SetShown(_contentCurrent, area->_pIsUnlocked());
    if (_arrow) _arrow->SetActive(area->_pIsUnlocked());
    SetShown(_contentNext, true);
    SetText(_txtUpgradeButton, "$" + MoneyText(area->_pCost()));
}

void UpgradePanel::Hide() {
    _isShowing = false;
    if (auto* rect = platform::RectTransform::Of(GetTransform())) {
        // A slide still running would go on moving the panel after it was put in its hidden place,
        // so it is stopped first. The selection is kept; Update ignores it while the panel is
        // hidden.
        platform::Tweens::Kill(rect);
        rect->SetAnchoredPosition(platform::Vector2(ANCHORED_POSITION_HIDDEN));
    }
}

void UpgradePanel::Update() {
    const AreaBase* area = _selectedArea.Get();
    // The balance can change while the panel is open without any call to Show, so affordability is
    // read again on each update.
    if (_isShowing && area && !area->_pIsAtMaxLevel() && _btnUpgrade)
        _btnUpgrade->SetInteractable(area->_pCost() <= Money());
}

void UpgradePanel::OnBtnUpgrade() {
    AreaBase* area = _selectedArea.Get();
    // Tested afresh, since the button's state may date from before the last change of money.
    if (!area || area->_pIsAtMaxLevel() || area->_pCost() > Money()) return;
    area->Upgrade();
    // Comes before the event, so listeners find both the area and the panel at the new level.
    Show(area);
    _onUpgradePressed.Raise(area);
    PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_BUTTON_PRESS);
}

void UpgradePanel::OnBtnClose() {
    // A closed gate stops everything below: the panel stays, the camera keeps its place and no
    // event or sound follows.
    if (FtueController::IsGateClosed(&FtueModuleBase::_pIsUpgradePanelCloseDisabled)) return;
    Hide();
    if (CameraController* camera = CameraController::_pInstance()) camera->ResetCameraPosition();
    _onClosePressed.Raise();
    PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_BUTTON_PRESS);
}

void UpgradePanel::ResetStatics() {
    // Static handlers outlive a single panel, so they are dropped here rather than when a panel
    // goes away.
    _onUpgradePressed.Clear();
    _onClosePressed.Clear();
}

void UpgradePanel::RegisterType() {
    platform::Types::Class<UpgradePanel, platform::Behaviour>("UpgradePanel")
        .Field("_txtHeader", &UpgradePanel::_txtHeader)
        .Field("_arrow", &UpgradePanel::_arrow)
        .Field("_contentCurrent", &UpgradePanel::_contentCurrent)
        .Field("_contentNext", &UpgradePanel::_contentNext)
        .Field("_txtUpgradeButton", &UpgradePanel::_txtUpgradeButton)
        .Field("_btnUpgrade", &UpgradePanel::_btnUpgrade)
        .Field("_btnClose", &UpgradePanel::_btnClose);
}
