/*
 * Lends out scene objects that were copied ahead of time. Initialisation copies the templates into
 * records, or takes records stored with the scene, indexes them by instance ID and hands them to
 * an object pool. An allocation draws a free record, or follows the failure policy when none is
 * free, then activates, places and notifies the instance. A return looks the record up in the
 * index, notifies, resets the instance and frees the record. The list, the index and the object
 * pool point to the same records, and the list must be filled before the other two are built from
 * it.
 */
#include "app/pools/prefab_pool.h"

#include <algorithm>
#include <utility>

#include "foundation/collections/extensions_collections.h"
#include "foundation/core/text_of.h"
#include "platform/core/application.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace {

using platform::SceneObject;

// Runs fn on each live callback of the record, last component first. Works on copies: a
// callback may replace the record's components.
template <typename Fn>
void ForEachCallback(PrefabPool::InstanceData& data, Fn&& fn) {
    const std::vector<PrefabPool::IPoolCallbacks*> callbacks = data._pCallbacks();
    const std::vector<platform::Ref<platform::Component>> components = data._pCallbackComponents();
    // Counts down, so three callbacks are called as index 2, 1, 0, and an empty list ends the loop
    // at once. The component's Ref is tested as well because the cached interface pointer does not
    // change when its component is destroyed.
    for (std::size_t i = callbacks.size(); i-- > 0;)
        if (callbacks[i] && i < components.size() && components[i]) fn(*callbacks[i]);
}

std::string NameOf(const SceneObject* object) { return object ? object->Name() : std::string("null"); }

// An object that is no longer alive is written as "null" too, so its text is not asked for.
std::string InstanceText(const SceneObject* instance) {
    return instance && instance->IsAlive() ? VexloEngine::TextOf(instance) : std::string("null");
}

}  // namespace

// ---- InstanceData

const std::vector<PrefabPool::IPoolCallbacks*>& PrefabPool::InstanceData::_pCallbacks() {
    // Ensures the optional holds a value before it is dereferenced. The returned reference refers
    // to the cache itself, which a change of components replaces.
    CheckCacheCallbacks();
    return *_callbacks;
}

void PrefabPool::InstanceData::_pCallbackComponents(std::vector<platform::Ref<platform::Component>> components) {
    _callbackComponents = std::move(components);
    // Without this reset CheckCacheCallbacks would return early and keep pointers to the former
    // components. Rebuilding right away also logs an unsuitable component when it is set rather
    // than at the first callback.
    _callbacks.reset();
    CheckCacheCallbacks();
}

void PrefabPool::InstanceData::CheckCacheCallbacks() {
    if (_callbacks) return;
    std::vector<IPoolCallbacks*> callbacks(_callbackComponents.size(), nullptr);
    for (std::size_t i = 0; i < _callbackComponents.size(); ++i) {
        platform::Component* component = _callbackComponents[i].Get();
        // Entry i must stay paired with component i, because ForEachCallback reads both lists with
        // one index. A component without the interface therefore keeps a null slot instead of
        // being dropped, and a null component gives null as well.
        callbacks[i] = dynamic_cast<IPoolCallbacks*>(component);
        if (!callbacks[i])
            platform::Log::Error(std::string(LOG_TAG) + "InstanceData.CheckCacheCallbacks: Component[" +
                                 platform::text::ToString(static_cast<int>(i)) + "]: '" +
                                 VexloEngine::TextOf(component) + "' does not inherit IPoolComponents interface");
    }
    // The optional is now set even if the list is empty, which tells "built, with nothing in it"
    // from "not built yet".
    _callbacks = std::move(callbacks);
}

// ---- Initialisation

void PrefabPool::Awake() {
    // An AWAKE pool initialises here and a START pool in Start. MANUAL matches neither and waits
    // for SafeInitialize or a direct call to Initialize.
    if (_initType == VexloEngine::EInitializeType::AWAKE) Initialize();
}

void PrefabPool::Start() {
    if (_initType == VexloEngine::EInitializeType::START) Initialize();
}

// The steps depend on each other: the records must exist before they are counted and indexed, and
// the object pool must exist before its free count is read. With offline creation the stored
// records are used as they are.
void PrefabPool::Initialize() {
    if (_isInitialized) return;
    if (!_isCreateOffline) CreateInstances();
    FinalizeInstanceData();
    PoolInstances();
    if (_isTrackUsage) _usageData = UsageData{_instancePool->FreeCount(), 0};
    // Set last, so a callback or listener that asks for an instance while the records are being
    // made gets null and a logged error instead of reaching an object pool that does not exist
    // yet.
    _isInitialized = true;
}

void PrefabPool::SafeInitialize() {
    if (_initType == VexloEngine::EInitializeType::MANUAL) Initialize();
}

void PrefabPool::CreateInstances() {
    _instanceDatas.clear();
    for (const PrefabInfo& info : _prefabs)
        if (info._prefab) CreateAndAddInstance(info._prefab.Get(), true, info._count);
    // Must come before the object pool is made, since that draws the records in list order.
    // Shuffled afterwards, the list would no longer affect which of these instances is handed out
    // first.
    if (_isShuffleInstances) ShuffleInstances();
}

void PrefabPool::CreateAndAddInstance(SceneObject* source, bool isPrefab, int count) {
    for (int i = 0; i < count; ++i) {
        Record record = CreateInstance(source, isPrefab);
        if (!record) {
            platform::Log::Warning(_pLogTag() + "Failed to instantiate instance from source '" + NameOf(source) + "'",
                                   GetSceneObject());
            // Gives one warning per entry instead of one per missing copy. Copies already added
            // stay in the list, and CreateInstances goes on with the next entry.
            return;
        }
        AddRecord(std::move(record));
    }
}

// Copies the source, wraps the copy in a record and leaves it in the free state; null means
// nothing was made. With isPrefab false the source is another instance, perhaps in use, so its
// active state is not touched and the record gets no template.
PrefabPool::Record PrefabPool::CreateInstance(SceneObject* source, bool isPrefab) {
    if (!source) return nullptr;
    // A copy of an active template would wake at once; it is made inactive instead.
    const bool deactivated = isPrefab && source->ActiveSelf();
    if (deactivated) source->SetActive(false);
    const platform::Ref<SceneObject> sourceRef(source);
    SceneObject* copy = platform::Instantiate(source, _pInstanceContainerTransform(), false);
    // Done before the null check, so a failed copy also leaves the template active as it was. The
    // Ref tells whether the template still exists after the copying.
    if (deactivated && sourceRef) source->SetActive(true);
    if (!copy) return nullptr;

    auto record = std::make_shared<InstanceData>();
    record->_instance = copy;
    if (isPrefab) record->_prefab = source;
    if (!_instanceName.empty()) copy->SetName(_instanceName);
    // Raised after the renaming, so listeners see the final name, and before the components hear
    // OnInstantiated.
    _OnInstanceCreated.Raise(copy);

    std::vector<platform::Ref<platform::Component>> callbackComponents;
    // Filters by the interface here, so the cache built from this list finds a callback for each
    // entry and logs no error.
    for (platform::Component* component : copy->GetComponentsInChildren<platform::Component>(true))
        if (dynamic_cast<IPoolCallbacks*>(component)) callbackComponents.emplace_back(component);
    record->_pCallbackComponents(std::move(callbackComponents));
    ForEachCallback(*record, [this](IPoolCallbacks& callbacks) { callbacks.OnInstantiated(this); });

    // A new copy gets the same reset as a returned one, so the free event is raised once at
    // creation too. OnReturnToPool is not called for it.
    SetInstanceStateFree(*record);
    return record;
}

void PrefabPool::AddRecord(Record record) {
    // During the first build there is no index yet, and FinalizeInstanceData enters the records
    // later. Records made by growth are entered here; otherwise ReturnToPool would reject them.
    // This must precede the move below, which leaves the local pointer empty.
    if (_instanceDataDict && record->_instance) (*_instanceDataDict)[record->_instance->GetInstanceID()] = record;
    _instanceDatas.push_back(std::move(record));
}

void PrefabPool::FinalizeInstanceData() {
    // Stays fixed while the pool grows: it is the step of GROW_BY_ORIG and the number of leading
    // records that growth copies from. Records without an instance are counted but get no index
    // entry.
    _origInstanceCount = static_cast<int32_t>(_instanceDatas.size());
    _growCloneInstanceIdx = 0;
    _instanceDataDict.emplace();
    for (const Record& record : _instanceDatas)
        if (record && record->_instance) (*_instanceDataDict)[record->_instance->GetInstanceID()] = record;
}

void PrefabPool::PoolInstances() {
    // The object pool draws the records in list order, now and when it is grown.
    _nextPooledRecord = 0;
    _instancePool = std::make_unique<VexloEngine::ObjectPool<Record>>(
        static_cast<int>(_instanceDatas.size()), [this]() -> Record {
            // Growth appends records before it raises the pool's size, so the cursor goes on where
            // it stopped: after 4 records, growing by 4 draws indexes 4 to 7. A draw past the end
            // gives null.
            if (_nextPooledRecord >= static_cast<int>(_instanceDatas.size())) return nullptr;
            return _instanceDatas[_nextPooledRecord++];
        });
}

void PrefabPool::ShuffleInstances() { VexloEngine::Extensions::Shuffle(_instanceDatas); }

// ---- Allocation

SceneObject* PrefabPool::AllocateFromPool(std::optional<platform::Vector3> position,
                                          std::optional<platform::Quaternion> rotation, platform::Transform* parent) {
    if (!_isInitialized) {
        platform::Log::Error(_pLogTag() + "Not initialized", GetSceneObject());
        return nullptr;
    }
    Record record = AllocateInstanceCore();
    if (!record) {
        // Reached only when nothing is free. FAIL takes the default branch, which leaves the
        // record null.
        switch (_onInstantiateFailed) {
            case EInstantiateFailedPolicy::USE_OLDEST: record = ReallocateOldestInstance(); break;
            case EInstantiateFailedPolicy::GROW_BY_ONE:
            case EInstantiateFailedPolicy::GROW_BY_ORIG:
            case EInstantiateFailedPolicy::GROW_DOUBLE: record = GrowAndReallocateInstance(); break;
            default: break;
        }
    }
    if (!record) return nullptr;
    SceneObject* instance = record->_instance.Get();
    if (!instance) {
        // Destroyed by someone else; the pool does not make a replacement.
        platform::Log::Warning(_pLogTag() + "Pooled instance was destroyed outside the pool", GetSceneObject());
        return nullptr;
    }

    platform::Transform* transform = instance->GetTransform();
    if (position) transform->SetPosition(*position);
    if (rotation) transform->SetRotation(*rotation);
    if (parent) {
        // Position and rotation were set first, and the parent change keeps that world placement.
        // The local scale is saved and put back, so an instance of local scale 1 under a parent of
        // scale 2 still has local scale 1.
        const platform::Vector3 localScale = transform->LocalScale();
        transform->SetParent(parent, true);
        transform->SetLocalScale(localScale);
    }
    // Runs last, so components find the instance placed and parented. The allocated event is
    // raised earlier, in AllocateInstanceCore, before any placement.
    ForEachCallback(*record, [](IPoolCallbacks& callbacks) { callbacks.OnAllocatedFromPool(); });
    return instance;
}

PrefabPool::Record PrefabPool::AllocateInstanceCore() {
    Record record = _instancePool->Allocate();
    if (!record) return nullptr;
    // Read after the draw, so handing out the last free record stores 0. With 2 free, one
    // allocation gives min(2, 1) = 1.
    if (_usageData) _usageData->_minFreeCount = std::min(_usageData->_minFreeCount, _instancePool->FreeCount());
    SetInstanceStateAllocated(*record);
    return record;
}

// Frees the longest-held record in the object pool alone, bypassing FreeInstance: OnReturnToPool
// is not called and the instance is not reset. Its earlier holder still points to the same object.
// As nothing else was free, the allocation then takes this record.
PrefabPool::Record PrefabPool::ReallocateOldestInstance() {
    _instancePool->FreeOldest(1);
    return AllocateInstanceCore();
}

PrefabPool::Record PrefabPool::GrowAndReallocateInstance() {
    int count = 0;
    switch (_onInstantiateFailed) {
        case EInstantiateFailedPolicy::GROW_BY_ONE: count = 1; break;
        case EInstantiateFailedPolicy::GROW_BY_ORIG: count = _origInstanceCount; break;
        // Uses the current size, so growth speeds up: 4 adds 4, then 8 adds 8. GROW_BY_ORIG would
        // add 4 both times.
        case EInstantiateFailedPolicy::GROW_DOUBLE: count = _pPoolSize(); break;
        default: break;
    }
    // With no initial records there is nothing to copy, and the modulo below would divide by zero.
    if (count <= 0 || _origInstanceCount <= 0) return nullptr;

    // Whatever was made before a failure is pooled and handed out; only a growth that made
    // nothing fails the allocation.
    int made = 0;
    for (; made < count; ++made) {
        const InstanceData& from = *_instanceDatas[_growCloneInstanceIdx];
        const bool isPrefab = static_cast<bool>(from._prefab);
        // Prefers the template and falls back to the record's own instance when the template is
        // absent or destroyed. If both are gone the source is null and CreateInstance fails.
        SceneObject* source = isPrefab ? from._prefab.Get() : from._instance.Get();
        Record record = CreateInstance(source, isPrefab);
        if (!record) {
            platform::Log::Warning(_pLogTag() + "Failed to instantiate source '" + NameOf(source) + "'",
                                   GetSceneObject());
            break;
        }
        AddRecord(std::move(record));
        // Cycles through the initial records, 0, 1, 0, 1 for two of them, and carries on across
        // growths. It moves only after a success, so a record that failed is the first one tried
        // next time.
        _growCloneInstanceIdx = (_growCloneInstanceIdx + 1) % _origInstanceCount;
    }
    if (made == 0) return nullptr;
    // Raising the size makes the object pool draw the records just appended. It uses made, not
    // count, because fewer may exist than were asked for.
    _instancePool->Size(_instancePool->Size() + made);
    OnGrow();
    return AllocateInstanceCore();
}

void PrefabPool::OnGrow() {
    // Without usage tracking growth is silent, whatever _isGrowOk says. The counter counts
    // growths, not the instances they add.
    if (!_usageData) return;
    ++_usageData->_growCount;
    if (!_isGrowOk)
        platform::Log::Warning(_pLogTag() + "- Has grown " + platform::text::ToString(_usageData->_growCount) +
                               " times; currSize=" + platform::text::ToString(_pPoolSize()) +
                               ", origSize=" + platform::text::ToString(_origInstanceCount));
}

// ---- Return

void PrefabPool::ReturnToPool(SceneObject* instance) {
    // Null, dead and foreign objects all yield no record and end in the same error, with the lists
    // unchanged.
    Record record = GetInstanceData(instance);
    if (!record) {
        platform::Log::Error(std::string(LOG_TAG) + "ReturnToPool: Unexpected instance: " + InstanceText(instance));
        return;
    }
    FreeInstance(record);
}

// The callbacks run before the instance is deactivated and moved, so they still see it as its user
// left it. Nothing here checks whether the record is in use: a second return runs the callbacks
// and the reset again.
void PrefabPool::FreeInstance(const Record& record) {
    ForEachCallback(*record, [](IPoolCallbacks& callbacks) { callbacks.OnReturnToPool(); });
    SetInstanceStateFree(*record);
    // Offline creation builds the index but no object pool, so a record can be found while there
    // is no pool to free it in.
    if (_instancePool) _instancePool->Free(record);
}

void PrefabPool::ReturnAllToPool() {
    if (!_isInitialized) return;
    // Copies the active list, since a callback may allocate or return instances and so change it
    // during the walk. It is taken anew for the second pass, after the callbacks of the first have
    // run; thus every callback comes before any reset made here.
    auto activeRecords = [this] {
        std::vector<Record> records;
        for (const Record& record : _instancePool->ActiveList()) records.push_back(record);
        return records;
    };
    for (const Record& record : activeRecords())
        ForEachCallback(*record, [](IPoolCallbacks& callbacks) { callbacks.OnReturnToPool(); });
    for (const Record& record : activeRecords()) SetInstanceStateFree(*record);
    _instancePool->FreeAll();
}

PrefabPool::Record PrefabPool::GetInstanceData(const SceneObject* instance) const {
    if (!_instanceDataDict) {
        platform::Log::Error(std::string(LOG_TAG) + "GetInstanceData: No instance data dict");
        return nullptr;
    }
    if (!instance || !instance->IsAlive()) return nullptr;
    auto it = _instanceDataDict->find(instance->GetInstanceID());
    // An ID match is not enough: a record can outlive its instance, and its Ref then no longer
    // gives the object that was passed in.
    if (it == _instanceDataDict->end() || it->second->_instance.Get() != instance) return nullptr;
    return it->second;
}

// ---- Instance states

void PrefabPool::SetInstanceStateAllocated(InstanceData& data) {
    SceneObject* instance = data._instance.Get();
    if (!instance) return;
    // With the default setting off, the pool leaves the active state alone, but the event is still
    // raised so that a listener can act instead.
    if (_isEnableDefaultInstanceStateSetting) instance->SetActive(true);
    _OnSetInstanceStateAllocated.Raise(instance);
}

void PrefabPool::SetInstanceStateFree(InstanceData& data) {
    SceneObject* instance = data._instance.Get();
    if (!instance) return;
    if (_isEnableDefaultInstanceStateSetting) {
        // Deactivates before moving, so the change of parent and position happens on an inactive
        // object. Local rotation and scale are not reset here.
        instance->SetActive(false);
        platform::Transform* transform = instance->GetTransform();
        transform->SetParent(_pInstanceContainerTransform(), false);
        transform->SetLocalPosition(platform::Vector3::Zero());
    }
    _OnSetInstanceStateFree.Raise(instance);
}

// ---- Usage, offline creation, properties

void PrefabPool::ReportUsage() const {
    if (!_usageData) return;
    // Growth is reported in preference to the low mark. Without growth, a mark of 0 means that
    // every instance was out at once; 1 means that one was never needed.
    if (_pPoolSize() > _origInstanceCount)
        platform::Log::Info(_pLogTag() + "- Has grown " + platform::text::ToString(_usageData->_growCount) +
                            " times; currSize=" + platform::text::ToString(_pPoolSize()) +
                            ", origSize=" + platform::text::ToString(_origInstanceCount));
    else if (_usageData->_minFreeCount <= 0)
        platform::Log::Info(_pLogTag() + "- Has Used ALL Allocations, Consider Raising");
    else
        platform::Log::Info(_pLogTag() + "- Has NOT Used Some Allocations: " +
                            platform::text::ToString(_usageData->_minFreeCount));
}

bool PrefabPool::OfflineCreateInstances() {
    if (platform::Application::IsPlaying()) {
        platform::Log::Error(_pLogTag() + "Offline create not allowed when playing");
        return false;
    }
    if (!_isCreateOffline) {
        platform::Log::Error(_pLogTag() + "Offline create not allowed by settings");
        return false;
    }
    // Makes and indexes the records but no object pool, and leaves the pool uninitialised.
    // Initialize later skips the creation and builds the object pool from the stored list.
    CreateInstances();
    FinalizeInstanceData();
    return true;
}

bool PrefabPool::OfflineDestroyInstances() {
    if (platform::Application::IsPlaying()) {
        platform::Log::Error(_pLogTag() + "Offline destroy not allowed when playing");
        return false;
    }
    if (!_isCreateOffline) {
        platform::Log::Error(_pLogTag() + "Offline destroy not allowed by settings");
        return false;
    }
    // Walks the record list, so it must run before the list is cleared; otherwise the objects
    // would stay in the scene with no record of them.
    DestroyInstances(true);
    _instanceDatas.clear();
    if (_instanceDataDict) _instanceDataDict->clear();
    return true;
}

void PrefabPool::DestroyInstances(bool isDestroyImmediate) {
    for (const Record& record : _instanceDatas) {
        SceneObject* instance = record ? record->_instance.Get() : nullptr;
        if (!instance) continue;
        if (isDestroyImmediate)
            platform::Object::DestroyImmediate(instance);
        else
            platform::Object::Destroy(instance);
    }
}

std::string PrefabPool::_pLogTag() const {
    const SceneObject* object = GetSceneObject();
    return "[PrefabPool:" + (object ? object->Name() : std::string()) + "] ";
}

bool PrefabPool::_pCanGrow() const {
    return _onInstantiateFailed == EInstantiateFailedPolicy::GROW_BY_ONE ||
           _onInstantiateFailed == EInstantiateFailedPolicy::GROW_BY_ORIG ||
           _onInstantiateFailed == EInstantiateFailedPolicy::GROW_DOUBLE;
}

platform::Transform* PrefabPool::_pInstanceContainerTransform() const {
    // Evaluated on each use, so an override that has been destroyed gives way to the pool's own
    // transform.
    return _instanceContainerOverride ? _instanceContainerOverride.Get() : GetTransform();
}

// ---- Older entry points and the instantiator interface

SceneObject* PrefabPool::Instantiate() { return AllocateFromPool(); }

SceneObject* PrefabPool::Instantiate(platform::Vector3 position, platform::Quaternion rotation) {
    return AllocateFromPool(position, rotation);
}

void PrefabPool::Destroy(SceneObject* instance) { ReturnToPool(instance); }

void PrefabPool::DestroyAllInstances() { ReturnAllToPool(); }

// Unlike the private overload, this copies nothing itself: it hands out a pooled instance and can
// return null just as AllocateFromPool does.
platform::Object* PrefabPool::CreateInstance() { return AllocateFromPool(); }

// Anything that is not a SceneObject, such as a Transform, becomes null in the cast and is logged
// by ReturnToPool as unexpected.
void PrefabPool::DestroyInstance(platform::Object* instance) { ReturnToPool(dynamic_cast<SceneObject*>(instance)); }

// ---- Reflection

std::vector<PrefabPool::InstanceData> PrefabPool::StoredInstanceDatas() const {
    std::vector<InstanceData> records;
    for (const Record& record : _instanceDatas)
        if (record) records.push_back(*record);
    return records;
}

// Replaces the list only. The index and the original count follow when FinalizeInstanceData runs,
// and the object pool when PoolInstances runs.
void PrefabPool::StoredInstanceDatas(std::vector<InstanceData> records) {
    _instanceDatas.clear();
    for (InstanceData& record : records) _instanceDatas.push_back(std::make_shared<InstanceData>(std::move(record)));
}

void PrefabPool::RegisterType() {
    platform::Types::Enum<EInstantiateFailedPolicy>("PrefabPool+EInstantiateFailedPolicy");
    platform::Types::Record<PrefabInfo>("PrefabPool+PrefabInfo")
        .Field("_prefab", &PrefabInfo::_prefab)
        .Field("_count", &PrefabInfo::_count);
    platform::Types::Record<InstanceData>("PrefabPool+InstanceData")
        .Field("_instance", &InstanceData::_instance)
        .Field("_prefab", &InstanceData::_prefab)
        .Field("_callbackComponents", &InstanceData::_callbackComponents);
    // The records are held through shared pointers, so _instanceDatas is registered as a property
    // whose accessors convert them to plain values and back. The other entries are direct fields.
    platform::Types::Class<PrefabPool, platform::Behaviour>("PrefabPool")
        .Field("_initType", &PrefabPool::_initType)
        .Field("_prefabs", &PrefabPool::_prefabs)
        .Field("_instanceName", &PrefabPool::_instanceName)
        .Field("_isShuffleInstances", &PrefabPool::_isShuffleInstances)
        .Field("_isCreateOffline", &PrefabPool::_isCreateOffline)
        .Field("_isEnableDefaultInstanceStateSetting", &PrefabPool::_isEnableDefaultInstanceStateSetting)
        .Field("_instanceContainerOverride", &PrefabPool::_instanceContainerOverride)
        .Field("_onInstantiateFailed", &PrefabPool::_onInstantiateFailed)
        .Field("_isGrowOk", &PrefabPool::_isGrowOk)
        .Field("_isTrackUsage", &PrefabPool::_isTrackUsage)
        .Property(
            "_instanceDatas", [](const PrefabPool& pool) { return pool.StoredInstanceDatas(); },
            [](PrefabPool& pool, std::vector<InstanceData> records) { pool.StoredInstanceDatas(std::move(records)); });
}
