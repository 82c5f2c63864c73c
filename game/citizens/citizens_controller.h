#pragma once
#include <string_view>

#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

class Citizen;

// Spawns citizens at the entrance, one whenever the spawn timer reaches the entrance level's
// interval while the station holds fewer than its capacity; a stored entrance tap brings the
// next one forward.
class CitizensController : public platform::Behaviour, public VexloEngine::InitialisationProxy::StateTarget {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[CitizensController] ";

    static CitizensController* _pInstance() { return _instance.Get(); }
    static platform::Event<>& _OnNumActiveCitizensChanged() { return _onNumActiveCitizensChanged; }

    float _pSpawnInterval() const { return _spawnInterval; }
    int _pNumActiveCitizens() const;
    bool _pIsMaxCitizensSpawned() const;

    bool TrySpawnCitizen(bool ignoreCitizenLimit);
    void ReturnCitizenToPool(Citizen* citizen);
    void UpdateSpawnInterval();
    void Update_Spawning();

    void OnStartInitialising() override;

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override { Update_Spawning(); }

private:
    static void ResetStatics();

    inline static platform::Ref<CitizensController> _instance;
    inline static platform::Event<> _onNumActiveCitizensChanged;
    inline static bool _resetHookInstalled = false;
    inline static bool _isReturningCitizen = false;

    float _spawnInterval = 0.0f;
    float _spawnTimer = 0.0f;
    platform::ScopedSubscription _allocated;
    platform::ScopedSubscription _freed;
};
