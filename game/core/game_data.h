#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/resources.h"

// One level of an area: the price of reaching it, how long one service takes and what it pays.
// A level-0 cost of exactly 0 means the area is open from the start.
struct AreaUpgradeData {
    double _cost = 0.0;
    float _processTime = 0.0f;
    double _earnings = 0.0;

    double _pCost() const { return _cost; }
    float _pProcessTime() const { return _processTime; }
    double _pEarnings() const { return _earnings; }
};

// The levels of one area; entry L describes level L.
struct AreaUpgrade {
    std::vector<AreaUpgradeData> _upgrades;

    const std::vector<AreaUpgradeData>& _pUpgrades() const { return _upgrades; }
};

// One level of the station's capacity.
struct StationCapacityUpgradeData {
    double _cost = 0.0;
    std::int32_t _capacity = 0;

    double _pCost() const { return _cost; }
    std::int32_t _pCapacity() const { return _capacity; }
};

// The game's tuning: money, offline earnings, train timing, citizens' walking and patience, and
// the upgrade tables of every area. Authored data (content/resources/GameData.json).
class GameData : public platform::Asset {
public:
    double _pStartMoney() const { return _startMoney; }
    double _pOfflineEarningsCapSeconds() const { return _offlineEarningsCapSeconds; }
    double _pOfflineEarningsMultipiler() const { return _offlineEarningsMultiplier; }
    double _pOfflineEarningsMinOfflineSeconds() const { return _offlineEarningsMinOfflineSeconds; }
    float _pTrainArrivalInterval() const { return _trainArrivalInterval; }
    float _pTrainTimeAtStation() const { return _trainTimeAtStation; }
    float _pSpawnInterval() const { return _spawnInterval; }
    float _pAngryQueueWaitTime() const { return _angryQueueWaitTime; }
    float _pTicketWindowProb() const { return _ticketWindowProb; }
    float _pAngryQueueProb() const { return _angryQueueProb; }
    float _pLeaveQueueProb() const { return _leaveQueueProb; }
    float _pMoveSpeed() const { return _moveSpeed; }
    float _pRotateSpeed() const { return _rotateSpeed; }
    double _pBoardTrainEarnings() const { return _boardTrainEarnings; }
    const std::vector<double>& _pTrainUpgradeCosts() const { return _trainUpgradeCosts; }
    const AreaUpgrade& _pEntranceUpgrades() const { return _entranceUpgrades; }
    const std::vector<AreaUpgrade>& _pTicketWindowUpgrades() const { return _ticketWindowUpgrades; }
    const std::vector<AreaUpgrade>& _pTicketMachineUpgrades() const { return _ticketMachineUpgrades; }
    const std::vector<AreaUpgrade>& _pTicketLineUpgrades() const { return _ticketLineUpgrades; }
    const std::vector<StationCapacityUpgradeData>& _pStationCapacityUpgrades() const { return _stationCapacityUpgrades; }

    // The entrance's process time at the level (0 for -1 and past the table).
    float GetSpawnInterval(int level) const;
    // The capacity at the level (0 for -1 and past the table).
    int GetStationCapacity(int level) const;
    bool IsEntranceAtMaxLevel(int level) const;
    bool IsStationCapacityAtMaxLevel(int level) const;
    bool IsTicketWindowAtMaxLevel(int index, int level) const;
    bool IsTicketMachineAtMaxLevel(int index, int level) const;
    bool IsLineAtMaxLevel(int index, int level) const;
    // -1 when there is no such level.
    double GetUpgradeCostForEntranceArea(int upgradeLevel) const;
    double GetUpgradeCostForStationCapacityArea(int upgradeLevel) const;
    double GetUpgradeCostForTicketWindowArea(int index, int upgradeLevel) const;
    double GetUpgradeCostForTicketMachineArea(int index, int upgradeLevel) const;
    double GetUpgradeCostForLineArea(int index, int upgradeLevel) const;

    // Every value the game cannot play on (not finite, a negative cost, earning, time, speed or
    // capacity, a probability outside 0 to 100), one message each naming the file, the table,
    // the row and the field. Empty when the data is usable.
    std::vector<std::string> Faults() const;

    // Shared by the three kinds of row tables.
    static bool IsRowAtMaxLevel(const std::vector<AreaUpgrade>& table, int index, int level);
    static double GetRowUpgradeCost(const std::vector<AreaUpgrade>& table, int index, int upgradeLevel);

    static void RegisterType();

    double _startMoney = 0.0;
    double _offlineEarningsCapSeconds = 0.0;
    double _offlineEarningsMultiplier = 0.0;
    double _offlineEarningsMinOfflineSeconds = 0.0;
    float _trainArrivalInterval = 0.0f;
    float _trainTimeAtStation = 0.0f;
    float _spawnInterval = 0.0f;
    float _angryQueueWaitTime = 0.0f;
    float _ticketWindowProb = 70.0f;
    float _angryQueueProb = 10.0f;
    float _leaveQueueProb = 30.0f;
    float _moveSpeed = 0.0f;
    float _rotateSpeed = 0.0f;
    double _boardTrainEarnings = 0.0;
    std::vector<double> _trainUpgradeCosts;
    AreaUpgrade _entranceUpgrades;
    std::vector<AreaUpgrade> _ticketWindowUpgrades;
    std::vector<AreaUpgrade> _ticketMachineUpgrades;
    std::vector<AreaUpgrade> _ticketLineUpgrades;
    std::vector<StationCapacityUpgradeData> _stationCapacityUpgrades;
};
