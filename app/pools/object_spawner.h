#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "app/pools/object_instantiator.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector3.h"

namespace VexloEngine {

// Places objects from an object instantiator into the scene on request and takes them away
// again, keeping a record of each and telling the object and an optional owner.
class ObjectSpawner : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[ObjectSpawner] ";

    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual void OnSpawned(platform::SceneObject* sceneObject) = 0;
        virtual void OnDespawn(platform::SceneObject* sceneObject) = 0;
    };

    // A spawnable object's component.
    class ISpawnObject {
    public:
        virtual ~ISpawnObject() = default;
        virtual platform::SceneObject* _pSceneObject() const = 0;
        // The spawner that spawned it; null while despawned.
        virtual ObjectSpawner* _pSpawner() const = 0;
        virtual void _pSpawner(ObjectSpawner* spawner) = 0;
        virtual void OnSpawned() = 0;
        virtual void OnDespawn() = 0;
    };

    class ISpawnPoints {
    public:
        virtual ~ISpawnPoints() = default;
        // Writes the chosen point into pos; false when it cannot choose.
        virtual bool ChooseSpawnPoint(platform::Vector3& pos) = 0;
    };

    // Always the same point.
    class SimpleSpawnPoint : public ISpawnPoints {
    public:
        SimpleSpawnPoint() = default;
        explicit SimpleSpawnPoint(platform::Vector3 pos) : _pos(pos) {}
        bool ChooseSpawnPoint(platform::Vector3& pos) override {
            pos = _pos;
            return true;
        }
        platform::Vector3 _pos{};
    };

    // One spawned object and its ISpawnObject component, if any.
    class ObjectData {
    public:
        explicit ObjectData(platform::SceneObject* sceneObject);
        void Clear();
        ISpawnObject* _pSpawnObject() const;

        platform::Ref<platform::SceneObject> _sceneObject;
        platform::Ref<platform::Component> _spawnObject;
    };

    // Settings (scene data): objects carrying the components with the interfaces.
    platform::Ref<platform::SceneObject> _owner;
    platform::Ref<platform::SceneObject> _objectInstantiator;
    platform::Ref<platform::SceneObject> _objectContainer;
    platform::Ref<platform::SceneObject> _defaultSpawnPoints;
    // Report failed spawns as warnings.
    bool _isFailedSpawnError = false;

    // Resolves the references once; run when the component is created.
    void Initialize();
    bool _pIsValid() const;

    platform::SceneObject* SpawnObject(platform::Vector3 position);
    void SpawnObjects(int count, platform::Vector3 position,
                      const std::function<void(platform::SceneObject*)>& onSpawned);
    // At points the provider chooses (the default provider when none is given; without any,
    // at the spawner's own position).
    void SpawnObjects(int count, ISpawnPoints* spawnPoints,
                      const std::function<void(platform::SceneObject*)>& onSpawned);
    void DespawnObject(platform::SceneObject* sceneObject);
    void DespawnAll();

    const std::vector<ObjectData>& _pObjects() const { return _objects; }

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;

private:
    // An interface of a component found at initialisation; null once the component is gone.
    template <typename I>
    struct Resolved {
        platform::Ref<platform::Component> component;
        I* target = nullptr;
        I* Get() const { return component ? target : nullptr; }
        explicit operator bool() const { return Get() != nullptr; }
    };
    template <typename I>
    static Resolved<I> Find(const platform::SceneObject* object);

    void Compose();
    platform::SceneObject* SpawnObjectInt(platform::Vector3 position,
                                          const std::function<void(platform::SceneObject*)>& onSpawned);
    void NotifyDespawn(const ObjectData& data);
    void GiveBack(platform::SceneObject* sceneObject);
    void UpdateObjects();

    Resolved<IOwner> _ownerInt;
    Resolved<IObjectInstantiator> _objectInstantiatorInt;
    Resolved<ISpawnPoints> _defaultSpawnPointsInt;
    bool _hasObjects = false;
    std::vector<ObjectData> _objects;
    bool _isCheckRespawn = false;
};

// How a spawned object sends itself back.
class SpawnObjectUtils {
public:
    // Asks the object's spawner to despawn it; an object without a spawner is left alone.
    static void Despawn(ObjectSpawner::ISpawnObject* spawnObject);
};

}  // namespace VexloEngine
