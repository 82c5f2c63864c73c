#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/pools/object_instantiator.h"
#include "app/pools/object_pool.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

// A pool of instances of one or more object templates, made up front and handed out on request,
// so that objects that come and go all the time are not made or destroyed during play.
class PrefabPool : public platform::Behaviour, public VexloEngine::IObjectInstantiator {
public:
    static constexpr std::string_view LOG_TAG = "[PrefabPool] ";

    // What an allocation does when no instance is free.
    PLATFORM_NESTED_ENUM(EInstantiateFailedPolicy, FAIL = 0, USE_OLDEST = 1, GROW_BY_ONE = 2, GROW_BY_ORIG = 3,
                         GROW_DOUBLE = 4);

    // Implemented by components of a template that want to hear about their instance's pool life.
    class IPoolCallbacks {
    public:
        virtual ~IPoolCallbacks() = default;
        virtual void OnInstantiated(PrefabPool* pool) = 0;
        virtual void OnAllocatedFromPool() = 0;
        virtual void OnReturnToPool() = 0;
    };

    // A template and how many instances of it to make.
    struct PrefabInfo {
        platform::Ref<platform::SceneObject> _prefab;
        int32_t _count = 0;
    };

    // One pooled instance.
    class InstanceData {
    public:
        platform::Ref<platform::SceneObject> _instance;
        // Empty for an instance copied from another instance.
        platform::Ref<platform::SceneObject> _prefab;
        // The instance's components that implement IPoolCallbacks, taken when it is made.
        std::vector<platform::Ref<platform::Component>> _callbackComponents;

        // The same components seen through the interface (null for one that is not one); built
        // on first use.
        const std::vector<IPoolCallbacks*>& _pCallbacks();
        const std::vector<platform::Ref<platform::Component>>& _pCallbackComponents() const {
            return _callbackComponents;
        }
        void _pCallbackComponents(std::vector<platform::Ref<platform::Component>> components);
        void CheckCacheCallbacks();

    private:
        std::optional<std::vector<IPoolCallbacks*>> _callbacks;
    };

    // Settings (scene data, or written by the creator before it initialises the pool).
    VexloEngine::EInitializeType _initType = VexloEngine::EInitializeType::MANUAL;
    std::vector<PrefabInfo> _prefabs;
    // Name of every instance; empty keeps the copy's own name.
    std::string _instanceName;
    bool _isShuffleInstances = false;
    // The instances were made ahead of play and are stored with the scene.
    bool _isCreateOffline = false;
    // The pool deactivates, re-parents and re-activates instances itself.
    bool _isEnableDefaultInstanceStateSetting = true;
    platform::Event<platform::SceneObject*> _OnSetInstanceStateAllocated;
    platform::Event<platform::SceneObject*> _OnSetInstanceStateFree;
    platform::Event<platform::SceneObject*> _OnInstanceCreated;
    platform::Ref<platform::Transform> _instanceContainerOverride;
    EInstantiateFailedPolicy _onInstantiateFailed = EInstantiateFailedPolicy::FAIL;
    // Growing is expected: no growth warning.
    bool _isGrowOk = false;
    bool _isTrackUsage = false;

    // Makes the pool ready, once.
    void Initialize();
    // Initialize, but only for a pool that its owner initialises (MANUAL).
    void SafeInitialize();

    // A free instance, placed as asked; null when the pool is not initialised or exhausted (and
    // its policy gives none).
    platform::SceneObject* AllocateFromPool(std::optional<platform::Vector3> position = std::nullopt,
                                            std::optional<platform::Quaternion> rotation = std::nullopt,
                                            platform::Transform* parent = nullptr);
    void ReturnToPool(platform::SceneObject* instance);
    void ReturnAllToPool();
    // Changes which record a later growth copies, not the order free instances are handed out.
    void ShuffleInstances();
    void ReportUsage() const;

    // Ahead-of-play creation and removal, refused while playing or when not enabled.
    bool OfflineCreateInstances();
    bool OfflineDestroyInstances();

    std::string _pLogTag() const;
    bool _pIsInitialised() const { return _isInitialized; }
    int _pPoolSize() const { return static_cast<int>(_instanceDatas.size()); }
    int _pActiveCount() const { return _instancePool ? _instancePool->ActiveCount() : 0; }
    bool _pCanGrow() const;
    bool _pCanReuseInstances() const override {
        return _onInstantiateFailed == EInstantiateFailedPolicy::USE_OLDEST;
    }
    platform::Transform* _pInstanceContainerTransform() const;

    [[deprecated("Use AllocateFromPool instead")]] platform::SceneObject* Instantiate();
    [[deprecated("Use AllocateFromPool instead")]] platform::SceneObject* Instantiate(platform::Vector3 position,
                                                                                       platform::Quaternion rotation);
    [[deprecated("Use ReturnToPool instead")]] void Destroy(platform::SceneObject* instance);
    [[deprecated("Use ReturnAllToPool instead")]] void DestroyAllInstances();

    platform::Object* CreateInstance() override;
    void DestroyInstance(platform::Object* instance) override;

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;

private:
    using Record = std::shared_ptr<InstanceData>;

    struct UsageData {
        int32_t _minFreeCount = 0;
        int32_t _growCount = 0;
    };

    void CreateInstances();
    // Makes `count` instances of the source; stops at the first failure.
    void CreateAndAddInstance(platform::SceneObject* source, bool isPrefab, int count);
    Record CreateInstance(platform::SceneObject* source, bool isPrefab);
    void AddRecord(Record record);
    void FinalizeInstanceData();
    void PoolInstances();
    Record AllocateInstanceCore();
    Record ReallocateOldestInstance();
    Record GrowAndReallocateInstance();
    void OnGrow();
    void FreeInstance(const Record& record);
    void SetInstanceStateAllocated(InstanceData& data);
    void SetInstanceStateFree(InstanceData& data);
    Record GetInstanceData(const platform::SceneObject* instance) const;
    void DestroyInstances(bool isDestroyImmediate);

    // The stored form of the records, for scene data of pools made ahead of play.
    std::vector<InstanceData> StoredInstanceDatas() const;
    void StoredInstanceDatas(std::vector<InstanceData> records);

    std::vector<Record> _instanceDatas;
    std::optional<std::unordered_map<int, Record>> _instanceDataDict;
    int32_t _origInstanceCount = 0;
    int32_t _growCloneInstanceIdx = 0;
    bool _isInitialized = false;
    std::unique_ptr<VexloEngine::ObjectPool<Record>> _instancePool;
    // Next record of _instanceDatas the object pool draws when it is made or grown.
    int _nextPooledRecord = 0;
    std::optional<UsageData> _usageData;
};
