#pragma once
#include <string>
#include <string_view>

#include "app/pools/prefab_pool.h"
#include "app/statics_reset.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace VexloEngine {

// A template pool that makes itself on first use: one persistent scene object per concrete pool
// class, 16 instances of the class's template at first, doubling whenever it runs out.
// PoolType is the concrete class itself (registered with platform::Types: its object is named
// after it); PrefabType a component type on the template.
template <typename PoolType, typename PrefabType>
class OnDemandPrefabPool : public PrefabPool {
public:
    static constexpr std::string_view LOG_TAG = "[OnDemandPrefabPool] ";
    static constexpr int INIT_POOL_SIZE = 16;

    // The pool, made when it is missing or was destroyed.
    static PoolType* _pInstance() {
        if (!_sInstance) {
            InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
            auto* object = platform::SceneObject::Create(platform::TypeInfo::Of<PoolType>().ShortName());
            platform::Scenes::DontDestroyOnLoad(object);
            _sInstance = object->template AddComponent<PoolType>();
        }
        return _sInstance.Get();
    }

    // Sets the pool up for the template and initialises it; without a template it stays
    // uninitialised.
    void InitialiseBase() {
        platform::SceneObject* prefab = _pPrefab();
        if (!prefab) return;
        _initType = EInitializeType::MANUAL;
        _prefabs = {PrefabInfo{prefab, INIT_POOL_SIZE}};
        _instanceName = prefab->Name() + " (Clone)";
        _isShuffleInstances = false;
        _isCreateOffline = false;
        _onInstantiateFailed = EInstantiateFailedPolicy::GROW_DOUBLE;
        _isGrowOk = true;
        Initialize();
    }

    // An allocated instance's PrefabType component; null when none could be allocated.
    PrefabType* InstantiateTyped() {
        platform::SceneObject* instance = AllocateFromPool();
        return instance ? instance->GetComponent<PrefabType>() : nullptr;
    }

    void Destroy(PrefabType* component) {
        if (component) ReturnToPool(component->GetSceneObject());
    }

    static void ResetStatics() { _sInstance.Reset(); }

    // Registers this base, before PoolType (which names it as its base); shortName is PoolType's.
    static void RegisterType(const std::string& shortName) {
        platform::Types::Class<OnDemandPrefabPool, PrefabPool>("VexloEngine.OnDemandPrefabPool`2[" + shortName + "]");
    }

protected:
    // The template the concrete pool supplies.
    virtual platform::SceneObject* _pPrefab() const = 0;

    void Awake() override { InitialiseBase(); }

private:
    inline static platform::Ref<PoolType> _sInstance;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
