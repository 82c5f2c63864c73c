#include "game/core/game_data.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace {

// Collects the values outside their range, each named by where it sits in the file.
class RangeCheck {
public:
    explicit RangeCheck(std::string file) : _file(std::move(file)) {}
    static constexpr double NoMax = std::numeric_limits<double>::infinity();
    void Field(const std::string& where, double value, double max = NoMax) {
        if (std::isfinite(value) && value >= 0.0 && value <= max) return;
        const std::string range = max == NoMax ? "0 or more" : "from 0 to " + platform::text::ToString(max);
        _faults.push_back(_file + ": " + where + " is " + platform::text::ToString(value) + "; it must be " + range);
    }
    void Row(const std::string& table, std::size_t row, const char* field, double value) {
        Field("table " + table + ", row " + platform::text::ToString(static_cast<std::int64_t>(row)) + ", field " + field,
              value);
    }
    void Table(const std::string& table, const std::vector<AreaUpgradeData>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Row(table, i, "_cost", rows[i]._cost);
            Row(table, i, "_processTime", rows[i]._processTime);
            Row(table, i, "_earnings", rows[i]._earnings);
        }
    }
    void Tables(const char* name, const std::vector<AreaUpgrade>& areas) {
        for (std::size_t a = 0; a < areas.size(); ++a)
            Table(std::string(name) + "[" + platform::text::ToString(static_cast<std::int64_t>(a)) + "]._upgrades",
                  areas[a]._upgrades);
    }
    std::vector<std::string> Take() { return std::move(_faults); }

private:
    std::string _file;
    std::vector<std::string> _faults;
};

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

std::vector<std::string> GameData::Faults() const {
    RangeCheck check("resources/" + Name() + ".json");
    const std::pair<const char*, double> fields[] = {{"_startMoney", _startMoney},
                                                     {"_offlineEarningsCapSeconds", _offlineEarningsCapSeconds},
                                                     {"_offlineEarningsMultiplier", _offlineEarningsMultiplier},
                                                     {"_offlineEarningsMinOfflineSeconds", _offlineEarningsMinOfflineSeconds},
                                                     {"_trainArrivalInterval", _trainArrivalInterval},
                                                     {"_trainTimeAtStation", _trainTimeAtStation},
                                                     {"_spawnInterval", _spawnInterval},
                                                     {"_angryQueueWaitTime", _angryQueueWaitTime},
                                                     {"_moveSpeed", _moveSpeed},
                                                     {"_rotateSpeed", _rotateSpeed},
                                                     {"_boardTrainEarnings", _boardTrainEarnings}};
    for (const auto& [name, value] : fields) check.Field(std::string("field ") + name, value);
    for (const auto& [name, value] : {std::pair<const char*, float>{"_ticketWindowProb", _ticketWindowProb},
                                      {"_angryQueueProb", _angryQueueProb},
                                      {"_leaveQueueProb", _leaveQueueProb}})
        check.Field(std::string("field ") + name, value, 100.0);
    for (std::size_t i = 0; i < _trainUpgradeCosts.size(); ++i)
        check.Field("table _trainUpgradeCosts, row " + platform::text::ToString(static_cast<std::int64_t>(i)),
                    _trainUpgradeCosts[i]);
    check.Table("_entranceUpgrades._upgrades", _entranceUpgrades._upgrades);
    check.Tables("_ticketWindowUpgrades", _ticketWindowUpgrades);
    check.Tables("_ticketMachineUpgrades", _ticketMachineUpgrades);
    check.Tables("_ticketLineUpgrades", _ticketLineUpgrades);
    for (std::size_t i = 0; i < _stationCapacityUpgrades.size(); ++i) {
        check.Row("_stationCapacityUpgrades", i, "_cost", _stationCapacityUpgrades[i]._cost);
        check.Row("_stationCapacityUpgrades", i, "_capacity", _stationCapacityUpgrades[i]._capacity);
    }
    return check.Take();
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
