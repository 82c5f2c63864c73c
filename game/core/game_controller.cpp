/*
 * Holds the station's areas and answers what the rest of the game asks about them: levels, costs,
 * earnings, free places, shortest queues and stored taps. Start-up checks the tuning data, finds
 * the areas, sorts them by distance from the entrance, loads their saved levels and then prices
 * them, in that order. An area's place in its sorted list is its index, which picks both its row
 * in the tuning table and its save key. After start-up the frame update only times the arrival of
 * the train.
 */
#include "game/core/game_controller.h"

#include <algorithm>

#include "app/statics_reset.h"
#include "foundation/core/global_defines.h"
#include "game/areas/station_areas.h"
#include "game/citizens/citizens_controller.h"
#include "game/money/currency_controller.h"
#include "game/services/save_manager.h"
#include "game/taps/tap_areas.h"
#include "game/train/train.h"
#include "game/upgrades/upgrade_panel.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "presentation/sound/sound_facade.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/math/random.h"
#include "platform/text/composite_format.h"
#include "platform/text/number_format.h"

using GameDefines::GlobalDefines;
using platform::Ref;
using platform::Vector3;
using Type = AreaBase::EType;

namespace {
// Compares by identity and gives the place in the list, or -1 if the area is not in it.
template <typename Area>
int IndexOf(const std::vector<Ref<Area>>& areas, const AreaBase* area) {
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (areas[i].Get() == area) return static_cast<int>(i);
    return -1;
}

// The order made here becomes the area index. Moving an area in the scene, or the entrance, can
// therefore change which tuning row and which saved level it gets. The sort is stable, so areas at
// equal distance keep the order in which they were found.
template <typename Area>
std::vector<Ref<Area>> FindSortedByDistance(Vector3 origin) {
    std::vector<Ref<Area>> areas;
    for (Area* area : platform::Runtime::FindObjectsOfType<Area>()) areas.emplace_back(area);
    std::stable_sort(areas.begin(), areas.end(), [origin](const Ref<Area>& a, const Ref<Area>& b) {
        return Vector3::Distance(origin, a->GetTransform()->Position()) <
               Vector3::Distance(origin, b->GetTransform()->Position());
    });
    return areas;
}

// Index 2 gives the prefix followed by "2". SaveAreaData and LoadKind both build their keys here,
// so a change in the form would orphan stored levels.
std::string IndexedKey(const std::string& prefix, int index) {
    return prefix + platform::text::ToString(static_cast<std::int64_t>(index));
}

// Takes the getter as a member pointer so that windows, lines and the entrance share the null
// checks. A missing area or a missing object gives INVALID_VECTOR_3, which callers must test for
// before using the position.
template <typename Area>
Vector3 PositionOrInvalid(const Area* area, platform::SceneObject* (Area::*object)() const) {
    platform::SceneObject* target = area ? (area->*object)() : nullptr;
    return target ? target->GetTransform()->Position() : GlobalDefines::INVALID_VECTOR_3;
}
}  // namespace

// Gives 0 until both the tuning data and the capacity area are there, which the spawner reads as a
// full station.
int GameController::_pCurrentStationCapacity() const {
    return _gameData && _areaStationCapacity ? _gameData->GetStationCapacity(_areaStationCapacity->_pLevel()) : 0;
}

std::vector<AreaBase*> GameController::BuyableAreas() const {
    std::vector<AreaBase*> areas;
    for (const auto& area : _areaTicketWindows) areas.push_back(area.Get());
    for (const auto& area : _areaTicketMachines) areas.push_back(area.Get());
    for (const auto& area : _areaLines) areas.push_back(area.Get());
    areas.push_back(_areaEntrance.Get());
    areas.push_back(_areaStationCapacity.Get());
    // References to areas that are gone give null and are dropped here, so callers get pointers
    // they can use directly.
    std::erase(areas, nullptr);
    return areas;
}

int GameController::GetAreaIndex(AreaBase* area) const {
    if (!area) return -1;
    switch (area->_pType()) {
        case Type::TICKET_WINDOW: return IndexOf(_areaTicketWindows, area);
        case Type::TICKET_MACHINE: return IndexOf(_areaTicketMachines, area);
        case Type::TICKET_LINE: return IndexOf(_areaLines, area);
        // There is one entrance and one capacity area, so both use index 0 within their own kind;
        // the index alone does not tell kinds apart.
        case Type::ENTRANCE:
        case Type::STATION_CAPACITY: return 0;
        default: return -1;
    }
}

// For windows, machines and lines the level comes from the lists that LoadKind fills and not from
// the area itself, so Initialise can ask before the area has been given its level. An index
// missing from the list means locked, -1.
int GameController::GetAreaLevel(AreaBase* area) const {
    if (!area) return -1;
    const LevelList* levels = nullptr;
    switch (area->_pType()) {
        case Type::TICKET_WINDOW: levels = &_unlockedTicketWindowAreas; break;
        case Type::TICKET_MACHINE: levels = &_unlockedTicketMachineAreas; break;
        case Type::TICKET_LINE: levels = &_unlockedTicketLineAreas; break;
        case Type::ENTRANCE:
        case Type::STATION_CAPACITY: return area->_pLevel();
        default: return -1;
    }
    const int index = GetAreaIndex(area);
    for (const auto& [i, level] : *levels)
        if (i == index) return level;
    return -1;
}

// Null means that the kind has no table with a row per area. The entrance and the capacity area
// are such kinds, and callers handle them separately.
const std::vector<AreaUpgrade>* GameController::TableOf(AreaBase* area) const {
    if (!area || !_gameData) return nullptr;
    switch (area->_pType()) {
        case Type::TICKET_WINDOW: return &_gameData->_pTicketWindowUpgrades();
        case Type::TICKET_MACHINE: return &_gameData->_pTicketMachineUpgrades();
        case Type::TICKET_LINE: return &_gameData->_pTicketLineUpgrades();
        default: return nullptr;
    }
}

// The level is the one being bought, not the one held: an area at level 2 asks for 3. Negative
// levels count as 0, the purchase that opens the area, and -1 stands for no cost to give.
double GameController::GetAreaUpgradeCost(AreaBase* area, int upgradeLevel) const {
    if (!area || !_gameData) return -1.0;
    upgradeLevel = std::max(upgradeLevel, 0);
    if (const std::vector<AreaUpgrade>* table = TableOf(area))
        return GameData::GetRowUpgradeCost(*table, GetAreaIndex(area), upgradeLevel);
    switch (area->_pType()) {
        case Type::ENTRANCE: return _gameData->GetUpgradeCostForEntranceArea(upgradeLevel);
        case Type::STATION_CAPACITY: return _gameData->GetUpgradeCostForStationCapacityArea(upgradeLevel);
        default: return -1.0;
    }
}

// Areas without a row have no figures (they stay locked at load).
const AreaUpgradeData* GameController::LevelData(AreaBase* area, bool isNextLevel) const {
    const std::vector<AreaUpgrade>* table = TableOf(area);
    // A locked area is at level -1 and has no current figures, but its next level is -1 + 1 = 0,
    // the first entry of its row, so a buyer can be shown what opening it brings.
    if (!table || (area->_pLevel() == -1 && !isNextLevel)) return nullptr;
    const int index = GetAreaIndex(area);
    if (index < 0 || index >= static_cast<int>(table->size())) return nullptr;
    const auto& row = (*table)[index]._upgrades;
    const int level = area->_pLevel() + (isNextLevel ? 1 : 0);
    // With three entries in the row, an area at level 2 has no next level (3 is past the end) and
    // gets null.
    return level >= 0 && level < static_cast<int>(row.size()) ? &row[level] : nullptr;
}

// Gives 0 where there are no figures, so a caller that divides by the time has to check it first,
// as AddThroughput does.
float GameController::GetJobTimeForArea(AreaBase* area, bool isNextLevel) const {
    const AreaUpgradeData* data = LevelData(area, isNextLevel);
    return data ? data->_processTime : 0.0f;
}

double GameController::GetJobEarningsForArea(AreaBase* area, bool isNextLevel) const {
    const AreaUpgradeData* data = LevelData(area, isNextLevel);
    return data ? data->_earnings : 0.0;
}

bool GameController::IsAreaAtMaxLevel(AreaBase* area) const {
    // A locked area is not at its maximum even if its row has a single level, since opening it is
    // still to be bought.
    if (!area || !area->_pIsUnlocked()) return false;
    if (const std::vector<AreaUpgrade>* table = TableOf(area))
        return GameData::IsRowAtMaxLevel(*table, GetAreaIndex(area), area->_pLevel());
    if (!_gameData) return false;
    switch (area->_pType()) {
        case Type::ENTRANCE: return _gameData->IsEntranceAtMaxLevel(area->_pLevel());
        case Type::STATION_CAPACITY: return _gameData->IsStationCapacityAtMaxLevel(area->_pLevel());
        default: return false;
    }
}

bool GameController::AreAllUnlockedAreasOfTypeAtMaxLevel(Type type) const {
    // Locked and missing areas are passed over, so a kind with nothing open yet also answers true.
    // The entrance and the capacity area differ: when missing they answer false.
    auto allAtMax = [this](const auto& areas) {
        return std::all_of(areas.begin(), areas.end(), [this](const auto& area) {
            return !area || !area->_pIsUnlocked() || IsAreaAtMaxLevel(area.Get());
        });
    };
    switch (type) {
        case Type::TICKET_WINDOW: return allAtMax(_areaTicketWindows);
        case Type::TICKET_MACHINE: return allAtMax(_areaTicketMachines);
        case Type::TICKET_LINE: return allAtMax(_areaLines);
        case Type::ENTRANCE: return IsAreaAtMaxLevel(_areaEntrance.Get());
        case Type::STATION_CAPACITY: return IsAreaAtMaxLevel(_areaStationCapacity.Get());
        default:
            platform::Log::Error("Unsupported case: " + std::string(platform::EnumNames<Type>::ToString(type)));
            return false;
    }
}

// Areas of a kind open in index order: window 2 can be bought only once window 1 is unlocked. The
// first of a kind is available from the start.
bool GameController::IsAreaAvailable(AreaBase* area) const {
    if (!area) return false;
    if (area->_pIsUnlocked()) return true;
    const int index = GetAreaIndex(area);
    if (index <= 0) return true;
    switch (area->_pType()) {
        case Type::TICKET_WINDOW: return _areaTicketWindows[index - 1]->_pIsUnlocked();
        case Type::TICKET_MACHINE: return _areaTicketMachines[index - 1]->_pIsUnlocked();
        case Type::TICKET_LINE: return _areaLines[index - 1]->_pIsUnlocked();
        default: return true;
    }
}

// Reserved wait nodes are counted, not citizens standing on them: with 20 nodes, 19 taken leaves
// room and 20 does not. A platform without nodes has no room.
bool GameController::IsSpaceOnPlatform() const {
    if (!_areaPlatform || _areaPlatform->_pNodes().empty()) return false;
    return _areaPlatform->_pUsedWaitNodes().size() < _areaPlatform->_pNodes().size();
}

// Finds the open queue with the fewest places taken, below the bound passed in, and lowers the
// bound to that number. With 3, 2 and 2 taken and a bound of 8 the second area wins: the
// comparison is strict, so on a tie the one nearer the entrance stays chosen.
template <typename Area>
AreaBase* GameController::ShortestQueue(const std::vector<Ref<Area>>& areas, int& bound, bool endFree) {
    AreaBase* choice = nullptr;
    for (const Ref<Area>& area : areas) {
        if (!area || !area->_pIsUnlocked() || (endFree && !area->_pIsLastWaitNodeFree())) continue;
        const int used = static_cast<int>(area->_pUsedWaitNodes().size());
        if (used < bound) {
            choice = area.Get();
            bound = used;
        }
    }
    return choice;
}

// A queue whose end is free is joined at once; one whose end is taken is chosen only when every
// queue with room has its end taken.
AreaBase* GameController::GetAreaTicketWindowOrMachine() const {
    // The draw lies between 1 and 100, so a setting of 100 prefers windows each time and one below
    // 1 never does.
    const float draw = platform::Random::Range(1.0f, 100.0f);
    const bool preferWindows = _gameData && draw <= _gameData->_pTicketWindowProb();
    // Both kinds are tried for a free end before either is tried without one, so a preferred
    // window with its end taken loses to a machine with its end free.
    for (const bool endFree : {true, false}) {
        // Queues with 8 or more places taken are passed over. If the preferred kind yields nothing
        // the bound is still 8, so the other kind is judged by the same limit. When the preferred
        // kind does yield one, the other is not compared, even if its queue is shorter.
        int bound = 8;
        AreaBase* choice = preferWindows ? ShortestQueue(_areaTicketWindows, bound, endFree)
                                         : ShortestQueue(_areaTicketMachines, bound, endFree);
        if (!choice)
            choice = preferWindows ? ShortestQueue(_areaTicketMachines, bound, endFree)
                                   : ShortestQueue(_areaTicketWindows, bound, endFree);
        if (choice) return choice;
    }
    return nullptr;
}

// Makes the same two passes with the same limit as the ticket choice, but with a single kind to
// search. Null means that no open line has room.
AreaBase* GameController::GetLineAreaWithShortestQueue() const {
    for (const bool endFree : {true, false}) {
        int bound = 8;
        if (AreaBase* choice = ShortestQueue(_areaLines, bound, endFree)) return choice;
    }
    return nullptr;
}

void GameController::IncreaseAreaTaps(AreaBase* area) {
    for (TapEntry& entry : _areaTaps) {
        // The null check matters because an entry whose area is gone also gives null and would
        // otherwise match a null argument.
        if (entry.area.Get() != area || !area) continue;
        // Where taps are limited, no more are stored than there are citizens to use them: with two
        // citizens and two stored taps a third is dropped.
        if (area->_pIsLimitTaps() && entry.taps >= area->_pCitizensInArea()) return;
        ++entry.taps;
        return;
    }
}

// This is not a plain query: a true answer uses up one tap. Call it once per service or spawn, and
// only when the tap can be spent, because asking twice takes two.
bool GameController::HasTapsForArea(AreaBase* area) {
    for (TapEntry& entry : _areaTaps) {
        if (entry.area.Get() != area || !area) continue;
        if (entry.taps <= 0) return false;
        --entry.taps;
        return true;
    }
    return false;
}

// Writes the level held by the area, under a key made of its kind and index where there are
// several of a kind. LoadData reads the same keys at the next start. Kinds that have no level to
// buy are ignored.
void GameController::SaveAreaData(AreaBase* area) const {
    if (!area) return;
    const int index = GetAreaIndex(area);
    switch (area->_pType()) {
        case Type::TICKET_WINDOW:
            SaveManager::SaveField(IndexedKey(GlobalDefines::SK_TICKET_WINDOW_AREA_DATA, index), area->_pLevel(), true);
            break;
        case Type::TICKET_MACHINE:
            SaveManager::SaveField(IndexedKey(GlobalDefines::SK_TICKET_MACHINE_AREA_DATA, index), area->_pLevel(), true);
            break;
        case Type::TICKET_LINE:
            SaveManager::SaveField(IndexedKey(GlobalDefines::SK_TICKET_LINE_AREA_DATA, index), area->_pLevel(), true);
            break;
        case Type::ENTRANCE: SaveManager::SaveField(GlobalDefines::SK_ENTRANCE_AREA_DATA, area->_pLevel(), true); break;
        case Type::STATION_CAPACITY:
            SaveManager::SaveField(GlobalDefines::SK_STATION_CAPACITY_AREA_DATA, area->_pLevel(), true);
            break;
        default: break;
    }
}

void GameController::SaveTrainLevel() const { SaveManager::SaveField(GlobalDefines::SK_TRAIN_LEVEL, _trainLevel, true); }

// Clears the stored data and the money. The levels of the areas in the scene are not touched here.
void GameController::ResetGame() {
    if (SaveManager::_pInstance()) SaveManager::DeleteAllData();
    if (CurrencyController* currency = CurrencyController::_pInstance()) currency->Reset();
}

void GameController::ForceTrainArrival() {
    if (!_train || _train->_pIsArriving() || _train->_pIsInStation()) return;
    // Restarting the timer gives the next timed arrival a whole interval; otherwise it could
    // follow shortly after the forced one.
    _trainArrivalTimer = 0.0f;
    _train->Arrive();
}

void GameController::Update() {
    // The timer stands while the train is arriving or in the station, so the interval measures
    // only the time between visits, not from one arrival to the next.
    if (!_isInitialised || !_train || !_gameData || _train->_pIsArriving() || _train->_pIsInStation()) return;
    _trainArrivalTimer += platform::Time::DeltaTime();
    if (_trainArrivalTimer < _gameData->_pTrainArrivalInterval()) return;
    _trainArrivalTimer = 0.0f;
    _train->Arrive();
}

namespace {
// Services per second and mean earnings over the open areas; process times that are not
// positive are left out (they would make the figure infinite or NaN).
struct Throughput {
    // Rates add up across areas: a 3 s window and a 2 s machine give 1/3 + 1/2, about 0.83
    // services per second.
    float perSecond = 0.0f;
    double earningsSum = 0.0;
    int open = 0;
    double AverageEarnings() const { return open > 0 ? earningsSum / open : 0.0; }
};

// Can be called several times on one total, which is how windows and machines are joined. An area
// whose time is not positive adds nothing to the rate but still counts in the mean earnings.
template <typename Area>
void AddThroughput(const GameController& controller, const std::vector<Ref<Area>>& areas, Throughput& total) {
    for (const Ref<Area>& area : areas) {
        if (!area || !area->_pIsUnlocked()) continue;
        ++total.open;
        total.earningsSum += controller.GetJobEarningsForArea(area.Get(), false);
        const float time = controller.GetJobTimeForArea(area.Get(), false);
        if (time > 0.0f) total.perSecond += 1.0f / time;
    }
}
}  // namespace

float GameController::GetMaxTicketsThatCanBeSoldPerSecond() const {
    Throughput total;
    AddThroughput(*this, _areaTicketWindows, total);
    AddThroughput(*this, _areaTicketMachines, total);
    return total.perSecond;
}

// A plain mean over the open windows and machines, not weighted by speed: earnings of 10 and 20
// give 15 even if one of them serves twice as fast.
double GameController::GetAverageTicketPrice() const {
    Throughput total;
    AddThroughput(*this, _areaTicketWindows, total);
    AddThroughput(*this, _areaTicketMachines, total);
    return total.AverageEarnings();
}

float GameController::GetMaxCustomersThatCanGoThroughBarriersPerSecond() const {
    Throughput total;
    AddThroughput(*this, _areaLines, total);
    return total.perSecond;
}

double GameController::GetAverageBarrierPrice() const {
    Throughput total;
    AddThroughput(*this, _areaLines, total);
    return total.AverageEarnings();
}

namespace {
// The best so far is passed in and out, so one call after another compares several kinds. Locked
// areas and those at their top level are left out, and on equal cost the one found first stays.
template <typename Area>
void KeepCheapest(const GameController& controller, const std::vector<Ref<Area>>& areas, AreaBase*& cheapest) {
    for (const Ref<Area>& area : areas) {
        if (!area || !area->_pIsUnlocked() || controller.IsAreaAtMaxLevel(area.Get())) continue;
        if (!cheapest || area->_pCost() < cheapest->_pCost()) cheapest = area.Get();
    }
}
}  // namespace

// Windows are looked at first, so a window wins over a machine of the same cost. Null means that
// nothing open can be upgraded further.
AreaBase* GameController::GetNextCheapestTicketAreaToUpgrade() const {
    AreaBase* cheapest = nullptr;
    KeepCheapest(*this, _areaTicketWindows, cheapest);
    KeepCheapest(*this, _areaTicketMachines, cheapest);
    return cheapest;
}

AreaBase* GameController::GetNextCheapestLineToUpgrade() const {
    AreaBase* cheapest = nullptr;
    KeepCheapest(*this, _areaLines, cheapest);
    return cheapest;
}

// The tutorial points at index 0, the window nearest the entrance, in this and the other window
// getters.
Vector3 GameController::GetFtueWindowButtonPosition() const {
    return PositionOrInvalid(_areaTicketWindows.empty() ? nullptr : _areaTicketWindows[0].Get(),
                             &AreaTicketWindow::_pButtonObj);
}
AreaUpgradeButton* GameController::GetFtueWindowButtonUpgradeTapArea() const {
    return _areaTicketWindows.empty() || !_areaTicketWindows[0] ? nullptr : _areaTicketWindows[0]->_pAreaUpgradeButton();
}
AreaUpgradeButton* GameController::GetFtueGateButtonUpgradeTapArea() const {
    return _areaLines.empty() || !_areaLines[0] ? nullptr : _areaLines[0]->_pAreaUpgradeButton();
}
Vector3 GameController::GetFtueGateButtonPosition() const {
    return PositionOrInvalid(_areaLines.empty() ? nullptr : _areaLines[0].Get(), &AreaLine::_pButtonObj);
}
Vector3 GameController::GetFtueWindowAreaPosition() const {
    return PositionOrInvalid(_areaTicketWindows.empty() ? nullptr : _areaTicketWindows[0].Get(),
                             &AreaTicketWindow::_pTapArea);
}
Vector3 GameController::GetFtueEntranceAreaPosition() const {
    return PositionOrInvalid(_areaEntrance.Get(), &AreaEntrance::_pTapArea);
}

TapBase* GameController::GetFtueWindowTapArea() const {
    if (_areaTicketWindows.empty() || !_areaTicketWindows[0]) return nullptr;
    return _areaTicketWindows[0]->GetComponentInChildren<TapBase>(true);
}

void GameController::OnStartInitialising() {
    _initState = VexloEngine::InitialisationState::INITIALISING;
    // The game does not start on tuning data it cannot play on; the start-up waits here.
    const std::vector<std::string> faults =
        _gameData ? _gameData->Faults() : std::vector<std::string>{"there is no tuning data (GameData)"};
    for (const std::string& fault : faults) platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "Initialise: " + fault);
    // A single fault is named in the failure message, while several are only counted there and can
    // be read in the log. Either way the return comes before FINISHED is set, which is what holds
    // the start-up.
    if (faults.size() == 1) return platform::Application::Fail("the tuning data cannot be played on: " + faults.front());
    if (!faults.empty())
        return platform::Application::Fail(platform::text::Format(
            "the tuning data cannot be played on: {0} values are out of range", static_cast<std::int64_t>(faults.size())));
    Initialise();
    _initState = VexloEngine::InitialisationState::FINISHED;
}

// Must be called in index order, because availability depends on whether the area before is
// already unlocked. The two costs are for the next two purchases: a locked area at -1 gets the
// costs of levels 0 and 1, one at level 2 those of 3 and 4.
void GameController::PriceArea(AreaBase* area, int level) {
    area->_pLevel(level);
    area->_pIsAvailable(IsAreaAvailable(area));
    area->SetUpgradeCost(GetAreaUpgradeCost(area, level + 1), GetAreaUpgradeCost(area, level + 2));
    if (level >= 0) area->Unlock();
    // Taps are counted only for areas with an entry here. Initialise empties the list before
    // pricing, so an area does not get a second entry if it runs again.
    _areaTaps.push_back({Ref<AreaBase>(area), 0});
}

void GameController::Initialise() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    // The first controller stays the instance; a later one does not replace it.
    if (!_instance) _instance = this;
    _upgradePressed = platform::ScopedSubscription(UpgradePanel::_OnUpgradePressed(),
                                                   [this](AreaBase* area) { ScreenInGame_OnUpgradePressed(area); });
    // The sound manager starts in the same start-up queue, before this step.
    if (VexloEngine::SoundFacade::_pExists())
        VexloEngine::SoundFacade::_pInstance()->PlayMusic(GlobalDefines::AUDIOGROUP_MUSIC, 0.0f, false);

    using platform::Runtime;
    _areaEntrance = Runtime::FindObjectOfType<AreaEntrance>();
    _areaStationCapacity = Runtime::FindObjectOfType<AreaStationCapacity>();
    _areaExit = Runtime::FindObjectOfType<AreaExit>();
    _areaPlatform = Runtime::FindObjectOfType<AreaPlatform>();
    _areaTrain = Runtime::FindObjectOfType<AreaTrain>();
    // Without an entrance the distances are measured from a default vector, so the areas still get
    // an order and an index.
    const Vector3 origin = _areaEntrance ? _areaEntrance->GetTransform()->Position() : Vector3();
    _areaLines = FindSortedByDistance<AreaLine>(origin);
    _areaTicketWindows = FindSortedByDistance<AreaTicketWindow>(origin);
    _areaTicketMachines = FindSortedByDistance<AreaTicketMachine>(origin);

    // Needs the sorted lists, since the save keys hold indices, and has to come before pricing,
    // which reads the levels loaded here.
    LoadData();

    _areaTaps.clear();
    for (const auto& area : _areaTicketWindows) PriceArea(area.Get(), GetAreaLevel(area.Get()));
    for (const auto& area : _areaTicketMachines) PriceArea(area.Get(), GetAreaLevel(area.Get()));
    for (const auto& area : _areaLines) PriceArea(area.Get(), GetAreaLevel(area.Get()));

    if (CurrencyController* currency = CurrencyController::_pInstance()) {
        // The start money holds unless a saved amount can be read. A saved "250" replaces it, a
        // negative number becomes 0, and text that is no number leaves the start money in place.
        double money = _gameData ? _gameData->_pStartMoney() : 0.0;
        if (SaveManager::HasKey(GlobalDefines::SK_MONEY)) {
            const std::string text = SaveManager::LoadField<std::string>(GlobalDefines::SK_MONEY);
            if (const std::optional<double> stored = CurrencyController::MoneyFromStoredText(text)) {
                money = std::max(*stored, 0.0);
                if (*stored < 0.0)
                    platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "Initialise: stored money \"" + text +
                                         "\" is below 0, which play never stores; starting with 0");
            } else
                platform::Log::Error(std::string(DEBUG_LOG_PREFIX) + "Initialise: stored money \"" + text +
                                     "\" is not a number; starting with the start money");
        }
        currency->AddMoney(money);
    }

    // The entrance and the capacity area do not go through PriceArea: they have no locked state to
    // work out and are available from the start. Their levels were set directly by LoadData or
    // keep their defaults.
    for (AreaBase* area : {static_cast<AreaBase*>(_areaEntrance.Get()), static_cast<AreaBase*>(_areaStationCapacity.Get())}) {
        if (!area) continue;
        _areaTaps.push_back({Ref<AreaBase>(area), 0});
        area->_pIsAvailable(true);
        area->SetUpgradeCost(GetAreaUpgradeCost(area, area->_pLevel() + 1), GetAreaUpgradeCost(area, area->_pLevel() + 2));
    }
    // The interval depends on the entrance level, so this has to follow LoadData.
    if (CitizensController* citizens = CitizensController::_pInstance()) citizens->UpdateSpawnInterval();
    // Set last, because the train timer here and the citizen spawner both wait for it and would
    // otherwise run on areas without levels.
    _isInitialised = true;
}

// Keeps a stored level inside its table, for instance after the table was shortened: with 5 levels
// a stored 7 becomes 4 and a stored -3 becomes 0. An empty table gives 0. The corrected value is
// not written back here.
int GameController::LoadClampedLevel(const std::string& key, int levelCount) {
    const int stored = SaveManager::LoadField<std::int32_t>(key);
    const int level = std::clamp(stored, 0, std::max(levelCount - 1, 0));
    if (level != stored)
        platform::Log::Warning(platform::text::Format("{0}LoadData: stored level {1} of \"{2}\" is outside its table; using {3}",
                                                      DEBUG_LOG_PREFIX, stored, key, level));
    return level;
}

// Rebuilds the list of open areas of one kind as pairs of index and level. A saved level opens an
// area that has a tuning row; with nothing saved, only an area whose first level costs exactly 0
// is opened, at level 0. All others are left out of the list, which GetAreaLevel reports as -1,
// locked.
template <typename Area>
void GameController::LoadKind(const std::vector<Ref<Area>>& areas, const std::vector<AreaUpgrade>& table,
                              const std::string& keyPrefix, LevelList& levels) {
    levels.clear();
    for (int index = 0; index < static_cast<int>(areas.size()); ++index) {
        const std::string key = IndexedKey(keyPrefix, index);
        const bool hasRow = index < static_cast<int>(table.size());
        if (SaveManager::HasKey(key)) {
            if (!hasRow) {
                platform::Log::Warning(std::string(DEBUG_LOG_PREFIX) + "LoadData: \"" + key +
                                       "\" is stored for an area without tuning data; it stays locked");
                // Opening it would leave an area with no process time, earnings or costs.
                continue;
            }
            levels.emplace_back(index, LoadClampedLevel(key, static_cast<int>(table[index]._upgrades.size())));
        } else if (GameData::GetRowUpgradeCost(table, index, 0) == 0.0) {
            levels.emplace_back(index, 0);
        }
    }
}

void GameController::LoadData() {
    // Stands in for the tables when there is no tuning data. No area then has a row, so saved
    // levels are reported and their areas stay locked.
    static const std::vector<AreaUpgrade> kNoTable;
    LoadKind(_areaTicketWindows, _gameData ? _gameData->_pTicketWindowUpgrades() : kNoTable,
             GlobalDefines::SK_TICKET_WINDOW_AREA_DATA, _unlockedTicketWindowAreas);
    LoadKind(_areaTicketMachines, _gameData ? _gameData->_pTicketMachineUpgrades() : kNoTable,
             GlobalDefines::SK_TICKET_MACHINE_AREA_DATA, _unlockedTicketMachineAreas);
    LoadKind(_areaLines, _gameData ? _gameData->_pTicketLineUpgrades() : kNoTable,
             GlobalDefines::SK_TICKET_LINE_AREA_DATA, _unlockedTicketLineAreas);
    if (!_gameData) return;
    // With no saved key the area keeps the level it already has; the train level below works the
    // same way.
    if (_areaEntrance && SaveManager::HasKey(GlobalDefines::SK_ENTRANCE_AREA_DATA))
        _areaEntrance->_pLevel(LoadClampedLevel(GlobalDefines::SK_ENTRANCE_AREA_DATA,
                                                static_cast<int>(_gameData->_pEntranceUpgrades()._upgrades.size())));
    if (_areaStationCapacity && SaveManager::HasKey(GlobalDefines::SK_STATION_CAPACITY_AREA_DATA))
        _areaStationCapacity->_pLevel(LoadClampedLevel(GlobalDefines::SK_STATION_CAPACITY_AREA_DATA,
                                                       static_cast<int>(_gameData->_pStationCapacityUpgrades().size())));
    if (SaveManager::HasKey(GlobalDefines::SK_TRAIN_LEVEL))
        _trainLevel = LoadClampedLevel(GlobalDefines::SK_TRAIN_LEVEL,
                                       static_cast<int>(_gameData->_pTrainUpgradeCosts().size()));
}

void GameController::OnDestroy() {
    // Only the current instance clears the reference, so destroying a spare controller leaves the
    // one in use reachable.
    if (_instance.Get() == this) _instance.Reset();
}

void GameController::ResetStatics() { _instance.Reset(); }

void GameController::RegisterType() {
    platform::Types::Class<GameController, platform::Behaviour>("GameController")
        .Field("_gameData", &GameController::_gameData)
        .Field("_ticketLineDecisionPoint", &GameController::_ticketLineDecisionPoint)
        .Field("_train", &GameController::_train);
}
