#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/pools/linked_list.h"
#include "app/pools/prefab_pool.h"
#include "app/startup/initialisation_object.h"
#include "app/startup/initialisation_state.h"
#include "app/statics_reset.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

// Ends objects of one type on their behalf.
template <typename ObjectT>
class IObjectDestroyer {
public:
    virtual ~IObjectDestroyer() = default;
    virtual void DestroyObject(ObjectT* object) = 0;
};

namespace VexloEngine {

template <typename InstanceT, typename SingletonT = void>
class InstanceManager;

// Hands out live instances of one component type taken from a template pool, keeps them in its
// own list (oldest first), tells both sides when an instance is created and destroyed, and takes
// the pool's activate and deactivate steps into its own hooks. InstanceT is a component that
// implements InstanceManager<InstanceT>::IInstance.
template <typename InstanceT>
class InstanceManager<InstanceT, void> : public platform::Behaviour,
                                         public IObjectDestroyer<InstanceT>,
                                         public InitialisationProxy::StateTarget {
public:
    static constexpr std::string_view LOG_TAG = "[InstanceManager] ";

    class IInstance {
    public:
        virtual ~IInstance() = default;
        // The instance's own node, whose value is the instance; in no list at first.
        virtual LinkedListNode<InstanceT*>& _pInstanceListNode() = 0;
        virtual void _pInstanceDestroyer(IObjectDestroyer<InstanceT>* destroyer) = 0;
        virtual void OnInstanceCreated() = 0;
        virtual void OnDestroyInstance() = 0;
    };

    // Settings.
    EInitializeType _initType = EInitializeType::AWAKE;
    platform::Ref<PrefabPool> _prefabPool;

    // Initialises a MANUAL manager; any other kind initialises itself.
    void Initialize() {
        if (_initType != EInitializeType::MANUAL) {
            platform::Log::Error(std::string(LOG_TAG) + "Initialize: Unexpected init type: " +
                                 platform::ToString(_initType));
            return;
        }
        _Initialize();
    }

    // An initialised manager connects the new pool at once; the previous one stays connected.
    void SetPrefabPool(PrefabPool* prefabPool) {
        if (_prefabPool.Get() == prefabPool) return;
        _prefabPool = prefabPool;
        if (_isInitialized) {
            platform::Log::Warning(std::string(LOG_TAG) + "SetPrefabPool: Reinitializing prefab pool");
            InitPrefabPool();
        }
    }

    // A live instance from the pool; null when the pool gives none or it lacks an InstanceT.
    InstanceT* CreateInstance() {
        InstanceT* instance = AllocateInstance();
        if (!instance) return nullptr;
        LinkedListNode<InstanceT*>& node = AsInstance(instance)._pInstanceListNode();
        // A pool that reuses its oldest instance may hand out one that is still live.
        if (node.List()) node.List()->Remove(&node);
        _activeList.AddLast(&node);
        AsInstance(instance)._pInstanceDestroyer(this);
        OnInstanceCreated(instance);
        AsInstance(instance).OnInstanceCreated();
        return instance;
    }

    // Ends a live instance; anything else is only a warning.
    void DestroyInstance(InstanceT* instance) {
        if (!instance || AsInstance(instance)._pInstanceListNode().List() != &_activeList) {
            platform::Log::Warning(std::string(LOG_TAG) + "DestroyInstance: Instance is not live");
            return;
        }
        AsInstance(instance).OnDestroyInstance();
        OnDestroyInstance(instance);
        _activeList.Remove(&AsInstance(instance)._pInstanceListNode());
        AsInstance(instance)._pInstanceDestroyer(nullptr);
        FreeInstance(instance);
    }

    void DestroyAllInstances() {
        for (LinkedListNode<InstanceT*>* node = _activeList.First(); node;) {
            LinkedListNode<InstanceT*>* next = node->Next();
            DestroyInstance(node->Value());
            node = next;
        }
    }

    void DestroyObject(InstanceT* object) override { DestroyInstance(object); }

    // Oldest first; callers must not change the list.
    const LinkedList<InstanceT*>& _pInstances() const { return _activeList; }
    const LinkedList<InstanceT*>& _pInstanceList() const { return _activeList; }
    bool _pIsInitialized() const { return _isInitialized; }

    void OnStartInitialising() override {
        if (_initType == EInitializeType::INIT_FACADE) {
            _initState = InitialisationState::INITIALISING;
            _Initialize();
        }
        _initState = InitialisationState::FINISHED;
    }

    // Registers this base, before the manager class (which names it as its base); shortName is
    // the instance type's.
    static void RegisterType(const std::string& shortName) {
        platform::Types::Class<InstanceManager, platform::Behaviour>("VexloEngine.InstanceManager`1[" + shortName + "]")
            .Field("_initType", &InstanceManager::_initType)
            .Field("_prefabPool", &InstanceManager::_prefabPool);
    }

protected:
    InstanceManager() = default;

    void Awake() override {
        if (_initType == EInitializeType::AWAKE) _Initialize();
    }
    void Start() override {
        if (_initType == EInitializeType::START) _Initialize();
    }

    virtual void OnInitializeManager() {}
    virtual void OnManagerInitialized() {}
    virtual void OnInstanceCreated(InstanceT* /*instance*/) {}
    virtual void OnDestroyInstance(InstanceT* /*instance*/) {}
    virtual void OnSetInstanceStateAllocated(InstanceT* instance) { instance->GetSceneObject()->SetActive(true); }
    virtual void OnSetInstanceStateFree(InstanceT* instance) { instance->GetSceneObject()->SetActive(false); }

private:
    static IInstance& AsInstance(InstanceT* instance) { return *instance; }

    void _Initialize() {
        if (_isInitialized) platform::Log::Warning(std::string(LOG_TAG) + "_Initialize: Reinitializing");
        OnInitializeManager();
        InitPrefabPool();
        _isInitialized = true;
        OnManagerInitialized();
    }

    void InitPrefabPool() {
        PrefabPool* pool = _prefabPool.Get();
        if (!pool) return;
        // The handlers go with the manager; they check it is still there.
        const platform::Ref<InstanceManager> self(this);
        _poolSubscriptions.emplace_back(pool->_OnSetInstanceStateAllocated, [self](platform::SceneObject* object) {
            if (self) self->OnSetInstanceStateAllocated(object);
        });
        _poolSubscriptions.emplace_back(pool->_OnSetInstanceStateFree, [self](platform::SceneObject* object) {
            if (self) self->OnSetInstanceStateFree(object);
        });
        pool->SafeInitialize();
    }

    InstanceT* AllocateInstance() {
        PrefabPool* pool = _prefabPool.Get();
        platform::SceneObject* object = pool ? pool->AllocateFromPool() : nullptr;
        return object ? object->GetComponent<InstanceT>() : nullptr;
    }

    void FreeInstance(InstanceT* instance) {
        if (PrefabPool* pool = _prefabPool.Get()) pool->ReturnToPool(instance->GetSceneObject());
    }

    void OnSetInstanceStateAllocated(platform::SceneObject* object) {
        if (InstanceT* instance = object ? object->GetComponent<InstanceT>() : nullptr)
            OnSetInstanceStateAllocated(instance);
    }
    void OnSetInstanceStateFree(platform::SceneObject* object) {
        if (InstanceT* instance = object ? object->GetComponent<InstanceT>() : nullptr) OnSetInstanceStateFree(instance);
    }

    bool _isInitialized = false;
    LinkedList<InstanceT*> _activeList;
    std::vector<platform::ScopedSubscription> _poolSubscriptions;
};

// The same with one live manager per concrete class SingletonT, found through _pInstance.
template <typename InstanceT, typename SingletonT>
class InstanceManager : public InstanceManager<InstanceT, void> {
public:
    static constexpr std::string_view LOG_TAG = "[InstanceManager] ";

    static SingletonT* _pInstance() { return _instance.Get(); }
    static void _pInstance(SingletonT* instance) {
        InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
        _instance = instance;
    }

    static void ResetStatics() { _instance.Reset(); }

    // Registers this base, after InstanceManager<InstanceT> and before SingletonT.
    static void RegisterType(const std::string& instanceName, const std::string& singletonName) {
        platform::Types::Class<InstanceManager, InstanceManager<InstanceT, void>>(
            "VexloEngine.InstanceManager`2[" + instanceName + "," + singletonName + "]");
    }

protected:
    InstanceManager() = default;

    // A second manager of the class removes its own object and does nothing else.
    void Awake() override {
        if (_instance && _instance.Get() != this) {
            platform::Object::Destroy(this->GetSceneObject());
            return;
        }
        _pInstance(static_cast<SingletonT*>(this));
        InstanceManager<InstanceT, void>::Awake();
    }
    void Start() override {
        if (_instance.Get() == this) InstanceManager<InstanceT, void>::Start();
    }
    void OnDestroy() override {
        if (_instance.Get() == this) _instance.Reset();
    }

private:
    inline static platform::Ref<SingletonT> _instance;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
