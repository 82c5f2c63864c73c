/*
 * Hands out and takes back pooled objects by enum value. Start-up first copies the pool objects in
 * as children, then goes through the enum one value per update until the pools are reported ready.
 * Every later request finds its pool again by child name, through static references set in Awake,
 * so callers need no instance. ReturnToPool closes the circle by giving an effect back when it
 * stops.
 */
#include "game/services/object_pool_project.h"

#include "app/statics_reset.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/types.h"

using platform::SceneObject;

namespace {
// The enumerator's name is also the name of the pool's object, so renaming one without the other
// breaks the lookup.
std::string PoolName(ePooledObjects pool) { return std::string(platform::EnumNames<ePooledObjects>::ToString(pool)); }

void LogPoolNotFound(std::string_view operation, ePooledObjects pool) {
    platform::Log::Info(std::string(ObjectPoolProject::DEBUG_LOG_PREFIX) + std::string(operation) +
                        ", pool requested not found: " + PoolName(pool));
}
}  // namespace

PrefabPool* ObjectPoolProject::GetPool(ePooledObjects pool) {
    if (!_instancePrivate) return nullptr;
    const std::string name = PoolName(pool);
    // A child with the right name but no PrefabPool is passed over and the search goes on.
    for (platform::Transform* child : _instancePrivate->Children())
        if (child->GetSceneObject()->Name() == name)
            if (auto* prefabPool = child->GetSceneObject()->GetComponent<PrefabPool>()) return prefabPool;
    return nullptr;
}

bool ObjectPoolProject::LookUpPoolForUse(ePooledObjects pool) {
    // Cleared first, so a failed lookup cannot leave the previous pool in use.
    _poolInUse.Reset();
    if (!_instancePrivate) return false;
    _poolInUse = GetPool(pool);
    return static_cast<bool>(_poolInUse);
}

SceneObject* ObjectPoolProject::GetObjectFromPool(ePooledObjects pool) {
    if (LookUpPoolForUse(pool)) return _poolInUse->AllocateFromPool();
    LogPoolNotFound("GetObjectFromPool", pool);
    return nullptr;
}

void ObjectPoolProject::ReturnObjectToPool(ePooledObjects pool, SceneObject* object) {
    if (!object) return;
    if (LookUpPoolForUse(pool)) {
        _poolInUse->ReturnToPool(object);
        return;
    }
    LogPoolNotFound("ReturnObjectToPool", pool);
    // With no pool to take it, the object is destroyed rather than left in the scene.
    platform::Object::Destroy(object);
}

int ObjectPoolProject::GetActiveObjectCount(ePooledObjects pool) {
    if (LookUpPoolForUse(pool)) return _poolInUse->_pActiveCount();
    LogPoolNotFound("GetActiveObjectCount", pool);
    return 0;
}

void ObjectPoolProject::OnStartInitialising() {
    _initialisationState = VexloEngine::InitialisationState::INITIALISING;
    // A repeated start must not copy the pools in a second time.
    if (_poolObjectsPopulated) return;
    for (const auto& poolObject : _poolObject) {
        if (!poolObject) continue;
        SceneObject* copy = platform::Instantiate(poolObject.Get(), GetTransform());
        // GetPool searches by name, so the copy has to carry the original's.
        if (copy) copy->SetName(poolObject->Name());
    }
    _poolObjectsPopulated = true;
}

// Handles one enum value per call: CITIZEN (0), then PFX_EARN (1). The third call finds 2, past
// the last pool, and finishes.
VexloEngine::InitialisationState ObjectPoolProject::OnUpdateInitialising() {
    if (_currentPoolInit > ePooledObjects::PFX_EARN) {
        _poolChildrenPopulated = true;
        _initialisationState = VexloEngine::InitialisationState::FINISHED;
        return _initialisationState;
    }
    PrefabPool* pool = GetPool(_currentPoolInit);
    // Pools of another initialise type are left alone here.
    if (pool && pool->_initType == VexloEngine::EInitializeType::MANUAL) pool->Initialize();
    _currentPoolInit = static_cast<ePooledObjects>(static_cast<int>(_currentPoolInit) + 1);
    return _initialisationState;
}

void ObjectPoolProject::Awake() {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _instancePrivate = GetTransform();
    _instanceGamePlay = this;
}

void ObjectPoolProject::OnDestroy() {
    // Another instance being destroyed must not clear the references of the one in use.
    if (_instanceGamePlay.Get() != this) return;
    _instanceGamePlay.Reset();
    _instancePrivate.Reset();
}

void ObjectPoolProject::ResetStatics() {
    _instancePrivate.Reset();
    _instanceGamePlay.Reset();
    _poolInUse.Reset();
}

// An object without a particle effect gets no subscription, so it is not returned from here.
void ReturnToPool::Awake() {
    if (auto* effect = GetComponent<platform::ParticleEffect>())
        _stopped = platform::ScopedSubscription(effect->Stopped(), [this] {
            ObjectPoolProject::ReturnObjectToPool(_pooledObject, GetSceneObject());
        });
}

void ObjectPoolProject::RegisterType() {
    platform::Types::Enum<ePooledObjects>("ePooledObjects");
    platform::Types::Class<ObjectPoolProject, platform::Behaviour>("ObjectPoolProject")
        .Field("_poolObject", &ObjectPoolProject::_poolObject);
}

void ReturnToPool::RegisterType() {
    platform::Types::Class<ReturnToPool, platform::Behaviour>("ReturnToPool").Field("_pooledObject", &ReturnToPool::_pooledObject);
}
