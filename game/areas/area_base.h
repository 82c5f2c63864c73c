#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/vector3.h"
#include "platform/render/particle_effect.h"

class AreaUpgradeButton;

// One place of the station that citizens walk through and the player buys and upgrades: its
// kind, level (-1 locked) and prices, its row of wait nodes with the queue bookkeeping, and the
// citizens queued in it. The station controller gives it its level and prices at start-up.
class AreaBase : public platform::Behaviour {
public:
    PLATFORM_NESTED_ENUM(EType, TICKET_WINDOW = 0, TICKET_MACHINE = 1, TICKET_LINE = 2, ENTRANCE = 3, EXIT = 4,
                         PLATFORM = 5, TRAIN = 6, STATION_CAPACITY = 7, INVALID = 8);

    static constexpr std::string_view DEBUG_LOG_PREFIX = "[AreaBase] ";

    // Settings (scene data). The kind must match the subclass.
    EType _type = EType::INVALID;
    bool _isCameraZoom = false;
    bool _isLimitedTaps = false;
    platform::Ref<platform::Transform> _nodeRoot;
    platform::Ref<platform::Transform> _cameraPosition;
    platform::Ref<platform::Transform> _earnPfxPosition;
    platform::Ref<platform::ParticleEffect> _levelUpPfx;

    // Raised after this area's level changed; the static one after any area's, after the own.
    platform::Event<>& _OnLevelChanged() { return _onLevelChanged; }
    static platform::Event<>& _OnLevelChangedForAnyArea() { return _onLevelChangedForAnyArea; }
    // Raised after a locked area was bought.
    static platform::Event<>& _OnAreaPurchased() { return _onAreaPurchased; }

    EType _pType() const { return _type; }
    const std::vector<platform::Ref<platform::Transform>>& _pNodes() const { return _nodes; }
    const std::vector<int>& _pUsedWaitNodes() const { return _usedWaitNodes; }
    bool _pIsLastWaitNodeFree() const { return _isLastWaitNodeFree; }
    void _pIsLastWaitNodeFree(bool value) { _isLastWaitNodeFree = value; }
    int _pNodeIndexFrontOfQueue() const { return _nodeIndexFrontOfQueue; }
    int _pNodeIndexEndOfQueue() const { return _nodeIndexEndOfQueue; }
    int _pLevel() const { return _level; }
    // Nothing happens for the current level; else the level events are raised.
    void _pLevel(int level);
    platform::Transform* _pCameraPosition() const { return _cameraPosition.Get(); }
    double _pCost() const { return _cost; }
    double _pUpgradeCost() const { return _upgradeCost; }
    bool _pIsAvailable() const { return _isAvailable; }
    void _pIsAvailable(bool value) { _isAvailable = value; }
    int _pCitizensInArea() const { return _citizensInArea; }
    void _pCitizensInArea(int value) { _citizensInArea = value; }
    bool _pIsLimitTaps() const { return _isLimitedTaps; }
    bool _pIsUnlocked() const { return _level >= 0; }
    bool _pIsAtMaxLevel() const;

    bool IsWaitNodeFree(int nodeIndex) const;
    void AddUsedWaitNode(int nodeIndex);
    void FreeUsedWaitNode(int nodeIndex);
    // The free node from startIndex up to the front nearest to the position (ties: the lower
    // index); -1 when none.
    int GetNearestFreeWaitNodeIndex(platform::Vector3 position, int startIndex) const;
    // Nodes stand still: their world positions are taken once, on creation.
    platform::Vector3 NodePosition(int nodeIndex) const;

    void SetUpgradeCost(double costAmount, double upgradeAmount);
    AreaUpgradeButton* _pAreaUpgradeButton() const { return _areaUpgradeButton.Get(); }
    // The button registers itself; its presses come to OnAreaButtonPressed.
    void SetAreaUpgradeButton(AreaUpgradeButton* button);
    void UpdateAreaButtonInfo();
    // The camera has reached this zooming area: the HUD opens its upgrade panel.
    void OnCameraReachedPosition();
    virtual void Unlock() {}
    void ShowPfxEarn();
    void PlayLevelUpPfx();
    // The press of the area's button: buys a locked area, else upgrades it.
    void OnAreaButtonPressed();
    // Buys the next level; false when there is none, it is not affordable or there is no
    // station controller.
    bool Upgrade();

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;
    void SetQueueEnds(int front, int end) {
        _nodeIndexFrontOfQueue = front;
        _nodeIndexEndOfQueue = end;
    }
    // Every node a waiting place: the front is the last node, the end node 0.
    void SetEveryNodeAPlace() { SetQueueEnds(static_cast<int>(_nodes.size()) - 1, 0); }

    int _nodeIndexFrontOfQueue = 0;
    int _nodeIndexEndOfQueue = 0;
    int _level = -1;

private:
    void CollectNodes(platform::Transform* node);
    static void ResetStatics();

    inline static platform::Event<> _onLevelChangedForAnyArea;
    inline static platform::Event<> _onAreaPurchased;
    inline static bool _resetHookInstalled = false;

    bool _isAvailable = false;
    double _cost = -1.0;
    double _upgradeCost = -1.0;
    std::vector<platform::Ref<platform::Transform>> _nodes;
    std::vector<platform::Vector3> _nodePositions;
    std::vector<int> _usedWaitNodes;
    bool _isLastWaitNodeFree = true;
    int _citizensInArea = 0;
    platform::Event<> _onLevelChanged;
    platform::ScopedSubscription _areaPurchased;
    platform::ScopedSubscription _moneyAdded;
    platform::ScopedSubscription _moneyDeducted;
    platform::ScopedSubscription _ownLevelChanged;
    platform::Ref<AreaUpgradeButton> _areaUpgradeButton;
    platform::ScopedSubscription _buttonPressed;
};
