#pragma once
#include <string_view>
#include <vector>

#include "app/pools/prefab_pool.h"
#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/render/particle_effect.h"

PLATFORM_ENUM(ePooledObjects, CITIZEN = 0, PFX_EARN = 1, NUM_POOLS = 2);

// The registry of the game's object pools: the children of its own object named after the
// members of ePooledObjects, each carrying a PrefabPool. At start-up it copies the pool objects
// in as children and initialises one pool per frame.
class ObjectPoolProject : public platform::Behaviour, public VexloEngine::InitialisationProxy::ITarget {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "ObjectPoolProject - ";

    // Setting: the pool objects to copy in at start-up.
    std::vector<platform::Ref<platform::SceneObject>> _poolObject;

    static ObjectPoolProject* _pInstance() { return _instanceGamePlay.Get(); }
    bool _pPoolsReadyForUse() const { return _poolChildrenPopulated; }

    static PrefabPool* GetPool(ePooledObjects pool);
    static bool LookUpPoolForUse(ePooledObjects pool);
    static platform::SceneObject* GetObjectFromPool(ePooledObjects pool);
    static void ReturnObjectToPool(ePooledObjects pool, platform::SceneObject* object);
    static int GetActiveObjectCount(ePooledObjects pool);

    VexloEngine::InitialisationState _pInitialisationState() const override { return _initialisationState; }
    void _pInitialisationState(VexloEngine::InitialisationState state) override { _initialisationState = state; }
    void OnStartInitialising() override;
    VexloEngine::InitialisationState OnUpdateInitialising() override;

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void ResetStatics();

    inline static platform::Ref<platform::Transform> _instancePrivate;
    inline static platform::Ref<ObjectPoolProject> _instanceGamePlay;
    inline static platform::Ref<PrefabPool> _poolInUse;
    inline static bool _resetHookInstalled = false;

    VexloEngine::InitialisationState _initialisationState = VexloEngine::InitialisationState::WAITING_TO_START;
    ePooledObjects _currentPoolInit = ePooledObjects::CITIZEN;
    bool _poolObjectsPopulated = false;
    bool _poolChildrenPopulated = false;
};

// Gives a finished particle effect back to its pool (the effect plays when it is taken: play on awake).
class ReturnToPool : public platform::Behaviour {
public:
    ePooledObjects _pooledObject = ePooledObjects::PFX_EARN;

    static void RegisterType();

protected:
    void Awake() override;

private:
    platform::ScopedSubscription _stopped;
};
