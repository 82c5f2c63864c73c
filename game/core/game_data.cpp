#include "game/core/game_data.h"

#include "platform/core/types.h"

namespace {
template <typename Row>
bool IsLevelInTable(const std::vector<Row>& table, int level) {
    return level >= 0 && level < static_cast<int>(table.size());
}
template <typename Row>
bool IsTableAtMaxLevel(const std::vector<Row>& table, int level) {
    return table.empty() || level >= static_cast<int>(table.size()) - 1;
}
template <typename Row>
double TableCost(const std::vector<Row>& table, int upgradeLevel) {
    return IsLevelInTable(table, upgradeLevel) ? table[upgradeLevel]._cost : -1.0;
}
}  // namespace

float GameData::GetSpawnInterval(int level) const {
    const auto& table = _entranceUpgrades._upgrades;
    return IsLevelInTable(table, level) ? table[level]._processTime : 0.0f;
}

int GameData::GetStationCapacity(int level) const {
    return IsLevelInTable(_stationCapacityUpgrades, level) ? _stationCapacityUpgrades[level]._capacity : 0;
}

bool GameData::IsEntranceAtMaxLevel(int level) const { return IsTableAtMaxLevel(_entranceUpgrades._upgrades, level); }

bool GameData::IsStationCapacityAtMaxLevel(int level) const {
    return IsTableAtMaxLevel(_stationCapacityUpgrades, level);
}

bool GameData::IsRowAtMaxLevel(const std::vector<AreaUpgrade>& table, int index, int level) {
    if (index < 0 || index >= static_cast<int>(table.size())) return true;
    return level >= static_cast<int>(table[index]._upgrades.size()) - 1;
}

double GameData::GetRowUpgradeCost(const std::vector<AreaUpgrade>& table, int index, int upgradeLevel) {
    if (index < 0 || index >= static_cast<int>(table.size())) return -1.0;
    return TableCost(table[index]._upgrades, upgradeLevel);
}

bool GameData::IsTicketWindowAtMaxLevel(int index, int level) const {
    return IsRowAtMaxLevel(_ticketWindowUpgrades, index, level);
}
bool GameData::IsTicketMachineAtMaxLevel(int index, int level) const {
    return IsRowAtMaxLevel(_ticketMachineUpgrades, index, level);
}
bool GameData::IsLineAtMaxLevel(int index, int level) const { return IsRowAtMaxLevel(_ticketLineUpgrades, index, level); }

double GameData::GetUpgradeCostForEntranceArea(int upgradeLevel) const {
    return TableCost(_entranceUpgrades._upgrades, upgradeLevel);
}
double GameData::GetUpgradeCostForStationCapacityArea(int upgradeLevel) const {
    return TableCost(_stationCapacityUpgrades, upgradeLevel);
}
double GameData::GetUpgradeCostForTicketWindowArea(int index, int upgradeLevel) const {
    return GetRowUpgradeCost(_ticketWindowUpgrades, index, upgradeLevel);
}
double GameData::GetUpgradeCostForTicketMachineArea(int index, int upgradeLevel) const {
    return GetRowUpgradeCost(_ticketMachineUpgrades, index, upgradeLevel);
}
double GameData::GetUpgradeCostForLineArea(int index, int upgradeLevel) const {
    return GetRowUpgradeCost(_ticketLineUpgrades, index, upgradeLevel);
}

void GameData::RegisterType() {
    using platform::Types;
    Types::Record<AreaUpgradeData>("AreaUpgradeData")
        .Field("_cost", &AreaUpgradeData::_cost)
        .Field("_processTime", &AreaUpgradeData::_processTime)
        .Field("_earnings", &AreaUpgradeData::_earnings);
    Types::Record<AreaUpgrade>("AreaUpgrade").Field("_upgrades", &AreaUpgrade::_upgrades);
    Types::Record<StationCapacityUpgradeData>("StationCapacityUpgradeData")
        .Field("_cost", &StationCapacityUpgradeData::_cost)
        .Field("_capacity", &StationCapacityUpgradeData::_capacity);
    Types::Class<GameData, platform::Asset>("GameData")
        .Field("_startMoney", &GameData::_startMoney)
        .Field("_offlineEarningsCapSeconds", &GameData::_offlineEarningsCapSeconds)
        .Field("_offlineEarningsMultiplier", &GameData::_offlineEarningsMultiplier)
        .Field("_offlineEarningsMinOfflineSeconds", &GameData::_offlineEarningsMinOfflineSeconds)
        .Field("_trainArrivalInterval", &GameData::_trainArrivalInterval)
        .Field("_trainTimeAtStation", &GameData::_trainTimeAtStation)
        .Field("_spawnInterval", &GameData::_spawnInterval)
        .Field("_angryQueueWaitTime", &GameData::_angryQueueWaitTime)
        .Field("_ticketWindowProb", &GameData::_ticketWindowProb)
        .Field("_angryQueueProb", &GameData::_angryQueueProb)
        .Field("_leaveQueueProb", &GameData::_leaveQueueProb)
        .Field("_moveSpeed", &GameData::_moveSpeed)
        .Field("_rotateSpeed", &GameData::_rotateSpeed)
        .Field("_boardTrainEarnings", &GameData::_boardTrainEarnings)
        .Field("_trainUpgradeCosts", &GameData::_trainUpgradeCosts)
        .Field("_entranceUpgrades", &GameData::_entranceUpgrades)
        .Field("_ticketWindowUpgrades", &GameData::_ticketWindowUpgrades)
        .Field("_ticketMachineUpgrades", &GameData::_ticketMachineUpgrades)
        .Field("_ticketLineUpgrades", &GameData::_ticketLineUpgrades)
        .Field("_stationCapacityUpgrades", &GameData::_stationCapacityUpgrades);
}
