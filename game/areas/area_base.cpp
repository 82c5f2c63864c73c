/*
 * Runs what the area kinds share: collecting wait nodes, tracking which are taken, and turning a
 * button press into a purchase or an upgrade. A press passes the checks in OnAreaButtonPressed,
 * then Upgrade takes the money, sets the next prices and raises the level through _pLevel.
 * Subscriptions made in Awake refresh the button on money, level and purchase events until
 * OnDestroy drops them. The purchase event is static, so one sale makes every subscribed area look
 * up its availability again.
 */
#include "game/areas/area_base.h"

#include <algorithm>

#include "app/haptics/haptic_manager.h"
#include "app/statics_reset.h"
#include "game/camera/camera_controller.h"
#include "game/citizens/citizens_controller.h"
#include "game/core/game_controller.h"
#include "game/money/currency_controller.h"
#include "foundation/core/global_defines.h"
#include "game/services/game_sounds.h"
#include "game/services/object_pool_project.h"
#include "game/services/project_analytics_facade.h"
#include "game/hud/screen_in_game.h"
#include "game/tutorial/ftue_controller.h"
#include "game/upgrades/area_upgrade_button.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

using platform::Vector3;

void AreaBase::_pLevel(int level) {
    if (level == _level) return;
    // Stored before the events are raised, so a subscriber that reads the level sees the new one.
    _level = level;
    if (_onLevelChanged.HasSubscribers()) _onLevelChanged.Raise();
    _onLevelChangedForAnyArea.Raise();
}

bool AreaBase::_pIsAtMaxLevel() const {
    GameController* controller = GameController::_pInstance();
    return controller && controller->IsAreaAtMaxLevel(const_cast<AreaBase*>(this));
}

bool AreaBase::IsWaitNodeFree(int nodeIndex) const {
    return std::find(_usedWaitNodes.begin(), _usedWaitNodes.end(), nodeIndex) == _usedWaitNodes.end();
}

void AreaBase::AddUsedWaitNode(int nodeIndex) {
    // Keeps an index in the list at most once. Places are not counted: after adding node 2 twice,
    // one free releases it.
    if (IsWaitNodeFree(nodeIndex)) _usedWaitNodes.push_back(nodeIndex);
}

void AreaBase::FreeUsedWaitNode(int nodeIndex) { std::erase(_usedWaitNodes, nodeIndex); }

int AreaBase::GetNearestFreeWaitNodeIndex(Vector3 position, int startIndex) const {
    int nearest = -1;
    float nearestDistance = 0.0f;
    // Guards against a front index beyond the collected nodes: front 8 with 5 nodes stops at 4,
    // and with no nodes last is -1, so the loop is skipped and -1 returned.
    const int last = std::min(_nodeIndexFrontOfQueue, static_cast<int>(_nodes.size()) - 1);
    for (int i = std::max(startIndex, 0); i <= last; ++i) {
        if (!IsWaitNodeFree(i)) continue;
        const float distance = (NodePosition(i) - position).SqrMagnitude();
        // The first free node is taken whatever its distance; after that only a strictly smaller
        // one wins, which leaves ties with the lower index. Squared distances order the same way
        // as real ones.
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

Vector3 AreaBase::NodePosition(int nodeIndex) const {
    // An index without a node yields the area's own position, so callers get a usable point even
    // when the area has no nodes.
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(_nodePositions.size())) return GetTransform()->Position();
    return _nodePositions[nodeIndex];
}

void AreaBase::SetUpgradeCost(double costAmount, double upgradeAmount) {
    _cost = costAmount;
    _upgradeCost = upgradeAmount;
    UpdateAreaButtonInfo();
}

void AreaBase::SetAreaUpgradeButton(AreaUpgradeButton* button) {
    _areaUpgradeButton = button;
    // Drops the previous button's subscription first, so its presses no longer reach this area.
    // Passing null just detaches.
    _buttonPressed.Reset();
    if (button)
        _buttonPressed = platform::ScopedSubscription(button->_OnUpgradePressed, [this] { OnAreaButtonPressed(); });
}

void AreaBase::UpdateAreaButtonInfo() {
    if (_areaUpgradeButton) _areaUpgradeButton->UpdateInfo(_level, _cost, _upgradeCost, _isAvailable);
}

void AreaBase::OnCameraReachedPosition() {
    if (ScreenInGame* hud = ScreenInGame::_pInstance()) hud->ShowUpgradePanel(this);
}

void AreaBase::ShowPfxEarn() {
    if (!_earnPfxPosition) return;
    platform::SceneObject* effect = ObjectPoolProject::GetObjectFromPool(ePooledObjects::PFX_EARN);
    if (!effect) return;
    effect->GetTransform()->SetPosition(_earnPfxPosition->Position());
}

void AreaBase::PlayLevelUpPfx() {
    if (_levelUpPfx) _levelUpPfx->Play();
}

void AreaBase::OnAreaButtonPressed() {
    if (FtueController::IsGateClosed(&FtueModuleBase::_pIsAreaButtonsDisabled)) return;
    // These refusals are silent; the fail sound is kept for a press that reaches Upgrade and is
    // turned down.
    if (!GameController::_pInstance() || !CameraController::_pInstance() || !CurrencyController::_pInstance() ||
        !_isAvailable)
        return;
    using GameDefines::GlobalDefines;
    // Upgrade lifts the level from -1 to 0 before Unlock and the purchase event, so subscribers
    // find the area already open.
    if (_level == -1) {
        if (Upgrade()) {
            PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_BUTTON_PRESS);
            Unlock();
            _onAreaPurchased.Raise();
        } else {
            PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_FAIL);
        }
        return;
    }
    // A press on an unlocked zooming area buys nothing. It sends the camera off, and the upgrade
    // panel opens on arrival. The callback holds a Ref and tests it, since the area may be gone by
    // then.
    if (_isCameraZoom) {
        if (CameraController::_OnCameraMoveToUIPosition().HasSubscribers())
            CameraController::_OnCameraMoveToUIPosition().Raise(
                _cameraPosition.Get(), [self = platform::Ref<AreaBase>(this)] {
                    if (self) self->OnCameraReachedPosition();
                });
        PlayGameSound(GlobalDefines::AUDIOGROUP_SFX_BUTTON_PRESS);
        return;
    }
    // A successful upgrade plays two sounds: the upgrade sound inside Upgrade and the button press
    // here.
    PlayGameSound(Upgrade() ? GlobalDefines::AUDIOGROUP_SFX_BUTTON_PRESS : GlobalDefines::AUDIOGROUP_SFX_FAIL);
}

bool AreaBase::Upgrade() {
    GameController* controller = GameController::_pInstance();
    CurrencyController* currency = CurrencyController::_pInstance();
    // A negative cost means there is no level to buy. Money equal to the cost is enough: 10
    // against a cost of 10 passes and leaves 0.
    if (!controller || !currency || _cost < 0.0 || _cost > currency->_pMoney()) return false;
    currency->DeductMoney(_cost);
    // _level is still the old one here, so the level being bought is _level + 1 and the next two
    // prices are for + 2 and + 3. Buying from -1 opens level 0 and asks for levels 1 and 2. Moving
    // this below _pLevel would shift both prices by one.
    SetUpgradeCost(controller->GetAreaUpgradeCost(this, _level + 2), controller->GetAreaUpgradeCost(this, _level + 3));
    _pLevel(_level + 1);
    if (_type == EType::ENTRANCE)
        if (CitizensController* citizens = CitizensController::_pInstance()) citizens->UpdateSpawnInterval();
    // Must follow _pLevel, so that the area handed over for saving already carries the new level.
    controller->SaveAreaData(this);
    VexloEngine::HapticManager::DoHaptic(VexloEngine::eHapticType::SUCCESS);
    ProjectAnalyticsFacade::OnAreaUpgrade(this);
    PlayLevelUpPfx();
    UpdateAreaButtonInfo();
    PlayGameSound(GameDefines::GlobalDefines::AUDIOGROUP_SFX_UPGRADE);
    return true;
}

void AreaBase::CollectNodes(platform::Transform* node) {
    // An inactive node drops its whole subtree, not just itself.
    if (!node->GetSceneObject()->ActiveSelf()) return;
    _nodes.emplace_back(node);
    for (platform::Transform* child : node->Children()) CollectNodes(child);
}

void AreaBase::Awake() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    if (_nodeRoot) {
        // The root goes in without the active check and becomes node 0. Children follow depth
        // first: root, A, A's child, B get indices 0 to 3.
        _nodes.emplace_back(_nodeRoot.Get());
        for (platform::Transform* child : _nodeRoot->Children()) CollectNodes(child);
    }
    // Filled in step with _nodes, so one index serves both lists.
    for (const auto& node : _nodes) _nodePositions.push_back(node->Position());
    _isLastWaitNodeFree = true;
    _areaPurchased = platform::ScopedSubscription(_onAreaPurchased, [this] {
        if (GameController* controller = GameController::_pInstance()) _isAvailable = controller->IsAreaAvailable(this);
        UpdateAreaButtonInfo();
    });
    _moneyAdded = platform::ScopedSubscription(CurrencyController::_OnMoneyAdded(), [this] { UpdateAreaButtonInfo(); });
    _moneyDeducted =
        platform::ScopedSubscription(CurrencyController::_OnMoneyDeducted(), [this] { UpdateAreaButtonInfo(); });
    _ownLevelChanged = platform::ScopedSubscription(_onLevelChanged, [this] { UpdateAreaButtonInfo(); });
}

void AreaBase::OnDestroy() {
    // The callbacks capture this, so none may stay subscribed once the area is gone.
    _areaPurchased.Reset();
    _moneyAdded.Reset();
    _moneyDeducted.Reset();
    _ownLevelChanged.Reset();
    _buttonPressed.Reset();
}

void AreaBase::ResetStatics() {
    _onLevelChangedForAnyArea.Clear();
    _onAreaPurchased.Clear();
}

void AreaBase::RegisterType() {
    platform::Types::Enum<EType>("AreaBase+EType");
    platform::Types::Class<AreaBase, platform::Behaviour>("AreaBase")
        .Field("_type", &AreaBase::_type)
        .Field("_isCameraZoom", &AreaBase::_isCameraZoom)
        .Field("_isLimitedTaps", &AreaBase::_isLimitedTaps)
        .Field("_nodeRoot", &AreaBase::_nodeRoot)
        .Field("_cameraPosition", &AreaBase::_cameraPosition)
        .Field("_earnPfxPosition", &AreaBase::_earnPfxPosition)
        .Field("_levelUpPfx", &AreaBase::_levelUpPfx);
}
