/*
 * Feeds citizens from the object pool into the station and tells listeners when the number in play
 * changes. Each frame a timer runs towards the spawn interval, which comes from the entrance's
 * level, and a stored entrance tap shortens the wait. The pool's own allocate and free events
 * drive the change event, apart from returns made here, which raise it themselves. The instance,
 * the event and the return flag are static and are cleared together by the reset hook.
 */
#include "game/citizens/citizens_controller.h"

#include "app/pools/prefab_pool.h"
#include "app/statics_reset.h"
#include "game/areas/station_areas.h"
#include "game/citizens/citizen.h"
#include "game/core/game_controller.h"
#include "game/core/station_stats.h"
#include "game/services/object_pool_project.h"
#include "game/hud/screen_in_game.h"
#include "game/tutorial/ftue_controller.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/types.h"

int CitizensController::_pNumActiveCitizens() const {
    return ObjectPoolProject::GetActiveObjectCount(ePooledObjects::CITIZEN);
}

// Without a game controller the capacity counts as 0, so the station reads as full and the limited
// spawn refuses.
bool CitizensController::_pIsMaxCitizensSpawned() const {
    GameController* controller = GameController::_pInstance();
    return _pNumActiveCitizens() >= (controller ? controller->_pCurrentStationCapacity() : 0);
}

bool CitizensController::TrySpawnCitizen(bool ignoreCitizenLimit) {
    if (!ignoreCitizenLimit && _pIsMaxCitizensSpawned()) return false;
    platform::SceneObject* object = ObjectPoolProject::GetObjectFromPool(ePooledObjects::CITIZEN);
    if (!object) {
        platform::Log::Error("Failed to spawn citizen: instance returned from object pool was null");
        return false;
    }
    // A pooled object may come back with the scale of its last use, so it is set again before
    // Initialise.
    object->GetTransform()->SetLocalScale(platform::Vector3::One());
    if (auto* citizen = object->GetComponent<Citizen>()) citizen->Initialise();
    ++StationStats::citizensSpawned;
    return true;
}

void CitizensController::ReturnCitizenToPool(Citizen* citizen) {
    if (!citizen) return;
    // The pool tells of a return before the citizen leaves its count: the change is told once it has.
    _isReturningCitizen = true;
    // The pool's free event fires inside this call, and the flag makes the handler below skip it,
    // so listeners hear of one return once.
    ObjectPoolProject::ReturnObjectToPool(ePooledObjects::CITIZEN, citizen->GetSceneObject());
    _isReturningCitizen = false;
    _onNumActiveCitizensChanged.Raise();
}

void CitizensController::UpdateSpawnInterval() {
    GameController* controller = GameController::_pInstance();
    if (controller && controller->_pGameData() && controller->_pAreaEntrance())
        _spawnInterval = controller->_pGameData()->GetSpawnInterval(controller->_pAreaEntrance()->_pLevel());
}

void CitizensController::Update_Spawning() {
    // Before the station controller has started the capacity is unknown, and the pools take a
    // few frames to fill: the timer stands until both are ready.
    GameController* controller = GameController::_pInstance();
    ObjectPoolProject* pools = ObjectPoolProject::_pInstance();
    if (!controller || !controller->_pIsInitialised() || !pools || !pools->_pPoolsReadyForUse()) return;
    // Leaving before the tap check keeps entrance taps stored while the tutorial holds spawning.
    if (FtueController::IsGateClosed(&FtueModuleBase::_pIsSpawningDisabled)) return;
    _spawnTimer += platform::Time::DeltaTime();
    // HasTapsForArea takes a tap as it answers, so at most one is spent per frame, even when the
    // station is full.
    if (controller->HasTapsForArea(controller->_pAreaEntrance())) {
        ++StationStats::tapsUsed;
        if (!_pIsMaxCitizensSpawned())
            _spawnTimer = _spawnInterval - 0.05f;
        else if (ScreenInGame* hud = ScreenInGame::_pInstance())
            hud->PingCitizenCount();
    }
    // The timer restarts even if the spawn is refused, so a full station tries again one whole
    // interval later.
    if (_spawnTimer >= _spawnInterval) {
        TrySpawnCitizen(false);
        _spawnTimer = 0.0f;
    }
}

void CitizensController::OnStartInitialising() {
    _initState = VexloEngine::InitialisationState::INITIALISING;
    if (PrefabPool* pool = ObjectPoolProject::GetPool(ePooledObjects::CITIZEN)) {
        _allocated = platform::ScopedSubscription(pool->_OnSetInstanceStateAllocated,
                                                  [](platform::SceneObject*) { _onNumActiveCitizensChanged.Raise(); });
        _freed = platform::ScopedSubscription(pool->_OnSetInstanceStateFree, [](platform::SceneObject*) {
            if (!_isReturningCitizen) _onNumActiveCitizensChanged.Raise();
        });
    }
    _initState = VexloEngine::InitialisationState::FINISHED;
}

void CitizensController::Awake() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _instance = this;
}

void CitizensController::OnDestroy() {
    // A second controller being destroyed must not clear the reference to the one in use.
    if (_instance.Get() == this) _instance.Reset();
}

void CitizensController::ResetStatics() {
    _instance.Reset();
    _onNumActiveCitizensChanged.Clear();
    _isReturningCitizen = false;
    StationStats::Reset();
}

void CitizensController::RegisterType() {
    platform::Types::Class<CitizensController, platform::Behaviour>("CitizensController");
}
