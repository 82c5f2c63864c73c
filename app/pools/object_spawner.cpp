/*
 * Spawns objects obtained from an instantiator component and hands them back to it on despawn.
 * Initialize turns the configured scene objects into interfaces, and spawning is refused until
 * that has succeeded for the instantiator. Every spawn goes through SpawnObjectInt, which records
 * the object in _objects, places it and then tells the owner, the object and the caller in that
 * order. Despawning runs NotifyDespawn before GiveBack. Those notifications are foreign code that
 * may change _objects or destroy the object, so the methods work on copied records and check
 * references again afterwards.
 */
#include "app/pools/object_spawner.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"

namespace VexloEngine {

namespace {

// Returns the first match in the order GetComponents lists them, so with two suitable components
// on one object the later one is ignored.
platform::Component* FirstComponentWith(const platform::SceneObject* object, auto isWanted) {
    if (!object) return nullptr;
    for (platform::Component* component : object->GetComponents<platform::Component>())
        if (isWanted(component)) return component;
    return nullptr;
}

}  // namespace

// ---- ObjectData

ObjectSpawner::ObjectData::ObjectData(platform::SceneObject* sceneObject)
    : _sceneObject(sceneObject),
      _spawnObject(FirstComponentWith(sceneObject, [](platform::Component* c) {
          // ISpawnObject does not derive from Component, so the match is a runtime cross-cast. The
          // record keeps the component reference and _pSpawnObject repeats the cast on each use.
          return dynamic_cast<ISpawnObject*>(c) != nullptr;
      })) {}

void ObjectSpawner::ObjectData::Clear() {
    _sceneObject.Reset();
    _spawnObject.Reset();
}

ObjectSpawner::ISpawnObject* ObjectSpawner::ObjectData::_pSpawnObject() const {
    return dynamic_cast<ISpawnObject*>(_spawnObject.Get());
}

// ---- Set-up

template <typename I>
ObjectSpawner::Resolved<I> ObjectSpawner::Find(const platform::SceneObject* object) {
    Resolved<I> found;
    found.component = FirstComponentWith(object, [](platform::Component* c) { return dynamic_cast<I*>(c) != nullptr; });
    // The raw interface pointer cannot tell when its component is gone; Resolved::Get checks the
    // component reference before giving it out.
    found.target = dynamic_cast<I*>(found.component.Get());
    return found;
}

void ObjectSpawner::Awake() { Initialize(); }

void ObjectSpawner::Initialize() {
    // Has to come first: the reuse flag below is read from the instantiator that Compose resolves.
    Compose();
    if (IObjectInstantiator* instantiator = _objectInstantiatorInt.Get())
        _isCheckRespawn = instantiator->_pCanReuseInstances();
}

void ObjectSpawner::Compose() {
    // The owner is optional: leaving it unset is silent, and a bad one is reported but does not
    // stop spawning. Only the instantiator is required, so its absence is an error as well.
    if (_owner) {
        _ownerInt = Find<IOwner>(_owner.Get());
        if (!_ownerInt) platform::Log::Error(std::string(LOG_TAG) + "Bad owner", GetSceneObject());
    }
    if (_objectInstantiator) {
        _objectInstantiatorInt = Find<IObjectInstantiator>(_objectInstantiator.Get());
        if (!_objectInstantiatorInt)
            platform::Log::Error(std::string(LOG_TAG) + "Bad object instantiator", GetSceneObject());
    } else {
        platform::Log::Error(std::string(LOG_TAG) + "No object instantiator", GetSceneObject());
    }
    if (_defaultSpawnPoints) {
        _defaultSpawnPointsInt = Find<ISpawnPoints>(_defaultSpawnPoints.Get());
        if (!_defaultSpawnPointsInt) platform::Log::Error(std::string(LOG_TAG) + "Bad spawn points", GetSceneObject());
    }
    _objects.clear();
    _hasObjects = true;
}

// Checked live rather than stored, so the spawner becomes invalid when its instantiator component
// goes away.
bool ObjectSpawner::_pIsValid() const { return _objectInstantiatorInt && _hasObjects; }

// ---- Spawning

platform::SceneObject* ObjectSpawner::SpawnObject(platform::Vector3 position) {
    if (!_pIsValid()) {
        if (_isFailedSpawnError) platform::Log::Warning(std::string(LOG_TAG) + "Cannot spawn objects", GetSceneObject());
        return nullptr;
    }
    return SpawnObjectInt(position, nullptr);
}

void ObjectSpawner::SpawnObjects(int count, platform::Vector3 position,
                                 const std::function<void(platform::SceneObject*)>& onSpawned) {
    if (!_pIsValid()) {
        if (_isFailedSpawnError) platform::Log::Warning(std::string(LOG_TAG) + "Cannot spawn objects", GetSceneObject());
        return;
    }
    // A failed instantiation does not end the batch. With a count of 5 and an instantiator that
    // gives out three objects and then null, onSpawned runs three times and two failures are met.
    for (int i = 0; i < count; ++i) SpawnObjectInt(position, onSpawned);
}

void ObjectSpawner::SpawnObjects(int count, ISpawnPoints* spawnPoints,
                                 const std::function<void(platform::SceneObject*)>& onSpawned) {
    if (!_pIsValid()) {
        if (_isFailedSpawnError) platform::Log::Warning(std::string(LOG_TAG) + "Cannot spawn objects", GetSceneObject());
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Looked up on each pass, because a callback from the previous spawn may have removed the
        // default provider.
        ISpawnPoints* points = spawnPoints ? spawnPoints : _defaultSpawnPointsInt.Get();
        platform::Vector3 position = GetTransform()->Position();
        // The position already holds the spawner's own, which is used when there is no provider. A
        // provider that cannot choose ends the whole batch; objects spawned before that stay.
        if (points && !points->ChooseSpawnPoint(position)) {
            if (_isFailedSpawnError)
                platform::Log::Warning(std::string(LOG_TAG) + "Failed to choose spawn point", GetSceneObject());
            return;
        }
        SpawnObjectInt(position, onSpawned);
    }
}

platform::SceneObject* ObjectSpawner::SpawnObjectInt(platform::Vector3 position,
                                                     const std::function<void(platform::SceneObject*)>& onSpawned) {
    IObjectInstantiator* instantiator = _objectInstantiatorInt.Get();
    // The instantiator is tested again because callbacks earlier in a batch may have removed it. A
    // null instance and one that is not a SceneObject both count as failure.
    auto* sceneObject = dynamic_cast<platform::SceneObject*>(instantiator ? instantiator->CreateInstance() : nullptr);
    if (!sceneObject) {
        if (_isFailedSpawnError)
            platform::Log::Warning(std::string(LOG_TAG) + "Failed to instantiate object", GetSceneObject());
        return nullptr;
    }

    // A reusing instantiator may hand out an object that is still spawned: despawn it in place.
    auto spawned = std::find_if(_objects.begin(), _objects.end(),
                                [&](const ObjectData& data) { return data._sceneObject.Get() == sceneObject; });
    ObjectData record(sceneObject);
    if (_isCheckRespawn && spawned != _objects.end()) {
        // Copied before notifying, since the callbacks may change _objects and invalidate the
        // iterator. The existing entry is reused, so the list does not grow.
        record = *spawned;
        NotifyDespawn(record);
    } else {
        _objects.push_back(record);
    }

    // Lets the steps below notice when a callback has destroyed the object; the raw pointer would
    // not show it.
    const platform::Ref<platform::SceneObject> object(sceneObject);
    if (_objectContainer) sceneObject->GetTransform()->SetParent(_objectContainer->GetTransform(), true);
    sceneObject->GetTransform()->SetPosition(position);
    // Activated only after parent and position are set, so code that runs on activation finds the
    // object in place.
    sceneObject->SetActive(true);
    if (IOwner* owner = _ownerInt.Get(); owner && object) owner->OnSpawned(sceneObject);
    if (ISpawnObject* spawnObject = record._pSpawnObject()) {
        // Set before OnSpawned so that the object can already reach its spawner there, for
        // instance to send itself back.
        spawnObject->_pSpawner(this);
        spawnObject->OnSpawned();
    }
    if (onSpawned && object) onSpawned(sceneObject);
    // Null if a callback destroyed the object in the meantime.
    return object.Get();
}

// ---- Despawning

void ObjectSpawner::NotifyDespawn(const ObjectData& data) {
    platform::SceneObject* sceneObject = data._sceneObject.Get();
    if (!sceneObject) return;
    if (ISpawnObject* spawnObject = data._pSpawnObject()) {
        // The object hears of it before the owner, the reverse of spawning. Its spawner is cleared
        // only after OnDespawn, which can therefore still use it.
        spawnObject->OnDespawn();
        spawnObject->_pSpawner(nullptr);
    }
    if (IOwner* owner = _ownerInt.Get(); owner && data._sceneObject) owner->OnDespawn(sceneObject);
}

void ObjectSpawner::GiveBack(platform::SceneObject* sceneObject) {
    if (IObjectInstantiator* instantiator = _objectInstantiatorInt.Get()) instantiator->DestroyInstance(sceneObject);
}

void ObjectSpawner::DespawnObject(platform::SceneObject* sceneObject) {
    if (!_objectInstantiatorInt || !_hasObjects) return;
    // The null test matters: a record whose object was destroyed also yields null and would
    // otherwise match a null argument.
    auto holds = [&](const ObjectData& data) { return sceneObject && data._sceneObject.Get() == sceneObject; };
    auto found = std::find_if(_objects.begin(), _objects.end(), holds);
    if (found == _objects.end()) {
        platform::Log::Warning(std::string(LOG_TAG) + "Cannot despawn object", sceneObject);
        return;
    }
    // Copied: the notifications may spawn or despawn and move the list.
    const ObjectData record = *found;
    NotifyDespawn(record);
    // Searched again because the notifications may have moved or removed the entry. It is erased
    // before GiveBack, so the instantiator runs with the record already gone.
    found = std::find_if(_objects.begin(), _objects.end(), holds);
    if (found != _objects.end()) _objects.erase(found);
    if (record._sceneObject) GiveBack(record._sceneObject.Get());
}

void ObjectSpawner::DespawnAll() {
    if (!_objectInstantiatorInt || !_hasObjects) return;
    // The loop runs over a copy because the callbacks may change _objects.
    const std::vector<ObjectData> records = _objects;
    for (const ObjectData& record : records) {
        NotifyDespawn(record);
        if (record._sceneObject) GiveBack(record._sceneObject.Get());
    }
    _objects.clear();
}

void ObjectSpawner::Update() { UpdateObjects(); }

void ObjectSpawner::UpdateObjects() {
    // Drops records of objects destroyed from outside, without notifying anyone. Until the next
    // Update such records remain visible through _pObjects.
    std::erase_if(_objects, [](const ObjectData& data) { return !data._sceneObject; });
}

void ObjectSpawner::RegisterType() {
    // Only the settings are registered; the resolved interfaces and the records are rebuilt by
    // Initialize.
    platform::Types::Class<ObjectSpawner, platform::Behaviour>("VexloEngine.ObjectSpawner")
        .Field("_owner", &ObjectSpawner::_owner)
        .Field("_objectInstantiator", &ObjectSpawner::_objectInstantiator)
        .Field("_objectContainer", &ObjectSpawner::_objectContainer)
        .Field("_defaultSpawnPoints", &ObjectSpawner::_defaultSpawnPoints)
        .Field("_isFailedSpawnError", &ObjectSpawner::_isFailedSpawnError);
}

// ---- SpawnObjectUtils

void SpawnObjectUtils::Despawn(ObjectSpawner::ISpawnObject* spawnObject) {
    if (!spawnObject) return;
    // NotifyDespawn clears the spawner, so a second call for the same object does nothing.
    if (ObjectSpawner* spawner = spawnObject->_pSpawner()) spawner->DespawnObject(spawnObject->_pSceneObject());
}

}  // namespace VexloEngine
