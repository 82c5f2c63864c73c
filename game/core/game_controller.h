#pragma once
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "game/areas/area_base.h"
#include "game/core/game_data.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

class AreaTicketWindow;
class AreaTicketMachine;
class AreaLine;
class AreaEntrance;
class AreaExit;
class AreaPlatform;
class AreaTrain;
class AreaStationCapacity;
class Train;
class AreaUpgradeButton;
class TapBase;

// The station's single controller. Its start-up step finds the areas, orders the windows,
// machines and lines by distance from the entrance (the order is each one's area index: its row
// of tuning data and its stored key), restores the stored levels and money, and prices every
// area. Afterwards it answers the citizens', taps' and panels' questions and stores levels.
class GameController : public platform::Behaviour, public VexloEngine::InitialisationProxy::StateTarget {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[GameController] ";

    // Settings (scene data).
    platform::Ref<GameData> _gameData;
    platform::Ref<platform::Transform> _ticketLineDecisionPoint;
    platform::Ref<Train> _train;

    static GameController* _pInstance() { return _instance.Get(); }
    static bool _pExists() { return static_cast<bool>(_instance); }

    GameData* _pGameData() const { return _gameData.Get(); }
    platform::Transform* _pTicketLineDecisionPoint() const { return _ticketLineDecisionPoint.Get(); }
    Train* _pTrain() const { return _train.Get(); }
    AreaEntrance* _pAreaEntrance() const { return _areaEntrance.Get(); }
    AreaStationCapacity* _pAreaStationCapacity() const { return _areaStationCapacity.Get(); }
    AreaExit* _pAreaExit() const { return _areaExit.Get(); }
    AreaPlatform* _pAreaPlatform() const { return _areaPlatform.Get(); }
    AreaTrain* _pAreaTrain() const { return _areaTrain.Get(); }
    const std::vector<platform::Ref<AreaTicketWindow>>& _pAreaTicketWindows() const { return _areaTicketWindows; }
    const std::vector<platform::Ref<AreaTicketMachine>>& _pAreaTicketMachines() const { return _areaTicketMachines; }
    const std::vector<platform::Ref<AreaLine>>& _pAreaLines() const { return _areaLines; }
    int _pTrainLevel() const { return _trainLevel; }
    void _pTrainLevel(int level) { _trainLevel = level; }
    int _pCurrentStationCapacity() const;
    bool _pIsInitialised() const { return _isInitialised; }

    // Every area the player can buy or upgrade: windows, machines, lines, the entrance and the
    // station capacity, in that order.
    std::vector<AreaBase*> BuyableAreas() const;

    int GetAreaIndex(AreaBase* area) const;
    // The level loaded at start-up (windows, machines, lines); start-up only.
    int GetAreaLevel(AreaBase* area) const;
    double GetAreaUpgradeCost(AreaBase* area, int upgradeLevel) const;
    float GetJobTimeForArea(AreaBase* area, bool isNextLevel) const;
    double GetJobEarningsForArea(AreaBase* area, bool isNextLevel) const;
    bool IsAreaAtMaxLevel(AreaBase* area) const;
    bool AreAllUnlockedAreasOfTypeAtMaxLevel(AreaBase::EType type) const;
    bool IsAreaAvailable(AreaBase* area) const;
    bool IsSpaceOnPlatform() const;
    AreaBase* GetAreaTicketWindowOrMachine() const;
    AreaBase* GetLineAreaWithShortestQueue() const;
    void IncreaseAreaTaps(AreaBase* area);
    // Uses up one stored tap when there is one.
    bool HasTapsForArea(AreaBase* area);
    int NumCitizensInArea(AreaBase* area) const { return area ? area->_pCitizensInArea() : 0; }
    // Calls the train in now unless it is arriving or standing in the station.
    void ForceTrainArrival();
    void SaveAreaData(AreaBase* area) const;
    void SaveTrainLevel() const;
    void ResetGame();

    float GetMaxTicketsThatCanBeSoldPerSecond() const;
    double GetAverageTicketPrice() const;
    float GetMaxCustomersThatCanGoThroughBarriersPerSecond() const;
    double GetAverageBarrierPrice() const;
    AreaBase* GetNextCheapestTicketAreaToUpgrade() const;
    AreaBase* GetNextCheapestLineToUpgrade() const;

    platform::Vector3 GetFtueWindowButtonPosition() const;
    platform::Vector3 GetFtueGateButtonPosition() const;
    platform::Vector3 GetFtueWindowAreaPosition() const;
    platform::Vector3 GetFtueEntranceAreaPosition() const;
    // The first window's and the first line's buttons; none when the list is empty.
    AreaUpgradeButton* GetFtueWindowButtonUpgradeTapArea() const;
    AreaUpgradeButton* GetFtueGateButtonUpgradeTapArea() const;
    // The first tap element on the first window or below it; none without a window.
    TapBase* GetFtueWindowTapArea() const;

    void OnStartInitialising() override;

    void Initialise();
    void LoadData();
    // The upgrade panel's press: stores the area's level.
    void ScreenInGame_OnUpgradePressed(AreaBase* area) { SaveAreaData(area); }

    static void RegisterType();

protected:
    void OnDestroy() override;
    void Update() override;

private:
    using LevelList = std::vector<std::pair<int, int>>;

    // The open area with the fewest used nodes, fewer than `bound` (which becomes its count);
    // with endFree, only among those whose end of the queue is free.
    template <typename Area>
    static AreaBase* ShortestQueue(const std::vector<platform::Ref<Area>>& areas, int& bound, bool endFree);
    template <typename Area>
    static void LoadKind(const std::vector<platform::Ref<Area>>& areas, const std::vector<AreaUpgrade>& table,
                         const std::string& keyPrefix, LevelList& levels);
    static int LoadClampedLevel(const std::string& key, int levelCount);
    void PriceArea(AreaBase* area, int level);
    const std::vector<AreaUpgrade>* TableOf(AreaBase* area) const;
    const AreaUpgradeData* LevelData(AreaBase* area, bool isNextLevel) const;
    static void ResetStatics();

    inline static platform::Ref<GameController> _instance;
    inline static bool _resetHookInstalled = false;

    platform::Ref<AreaEntrance> _areaEntrance;
    platform::Ref<AreaStationCapacity> _areaStationCapacity;
    platform::Ref<AreaExit> _areaExit;
    platform::Ref<AreaPlatform> _areaPlatform;
    platform::Ref<AreaTrain> _areaTrain;
    std::vector<platform::Ref<AreaTicketWindow>> _areaTicketWindows;
    std::vector<platform::Ref<AreaTicketMachine>> _areaTicketMachines;
    std::vector<platform::Ref<AreaLine>> _areaLines;
    // The areas registered at start-up and their stored taps.
    struct TapEntry {
        platform::Ref<AreaBase> area;
        int taps = 0;
    };
    std::vector<TapEntry> _areaTaps;
    LevelList _unlockedTicketLineAreas;
    LevelList _unlockedTicketWindowAreas;
    LevelList _unlockedTicketMachineAreas;
    int _trainLevel = 0;
    float _trainArrivalTimer = 0.0f;
    bool _isInitialised = false;
    platform::ScopedSubscription _upgradePressed;
};
