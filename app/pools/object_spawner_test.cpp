/*
 * Runs the spawner in a test world against real instantiators: prefab pools with different
 * policies and a plain copying one. The helper components Owner and Spawnable write each
 * notification into one shared list, so comparing that list checks who was told and in which
 * order. The fixture builds the template, the owner, the pools and the spawners, and captures the
 * log so that reports can be counted. Tests that compare names rename the spawned objects first
 * and clear the list afterwards, which keeps set-up calls out of the expectation.
 */
#include "app/pools/object_spawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/pools/prefab_pool.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"

using platform::LogType;
using platform::SceneObject;
using platform::Vector3;
using VexloEngine::BasicPrefabInstantiator;
using VexloEngine::ObjectSpawner;
using VexloEngine::SpawnObjectUtils;

namespace {

// Shared by all tests, so the fixture's constructor empties it.
std::vector<std::string> g_calls;

class Owner : public platform::Behaviour, public ObjectSpawner::IOwner {
public:
    void OnSpawned(SceneObject* o) override { g_calls.push_back("owner.spawned " + o->Name()); }
    void OnDespawn(SceneObject* o) override { g_calls.push_back("owner.despawn " + o->Name()); }
};

class Spawnable : public platform::Behaviour, public ObjectSpawner::ISpawnObject {
public:
    SceneObject* _pSceneObject() const override { return GetSceneObject(); }
    ObjectSpawner* _pSpawner() const override { return _spawner.Get(); }
    void _pSpawner(ObjectSpawner* spawner) override { _spawner = spawner; }
    // The name is read at the moment of the call, so objects must be renamed before the calls a
    // test wants to recognise.
    void OnSpawned() override { g_calls.push_back("object.spawned " + GetSceneObject()->Name()); }
    void OnDespawn() override { g_calls.push_back("object.despawn " + GetSceneObject()->Name()); }
    static void RegisterType() { platform::Types::Class<Spawnable, platform::Behaviour>("Tests.Spawnable"); }

private:
    platform::Ref<ObjectSpawner> _spawner;
};

// Chooses its point until the call it is told to fail on.
class FailingPoints : public ObjectSpawner::ISpawnPoints {
public:
    explicit FailingPoints(int failOnCall) : _failOnCall(failOnCall) {}
    bool ChooseSpawnPoint(Vector3& pos) override {
        // Only the numbered call fails and later ones succeed again. A spawner that carried on
        // after the failure would therefore show up as an extra object.
        if (++_calls == _failOnCall) return false;
        pos = {7.0f, 0.0f, 0.0f};
        return true;
    }

private:
    int _failOnCall;
    int _calls = 0;
};

class ObjectSpawnerTest : public ::testing::Test {
protected:
    ObjectSpawnerTest() {
        PrefabPool::RegisterType();
        Spawnable::RegisterType();
        g_calls.clear();
        prefab = SceneObject::Create("Thing");
        prefab->AddComponent<Spawnable>();
        owner = SceneObject::Create("Owner");
        owner->AddComponent<Owner>();
    }

    // Unlike Spawner, this adds the component outside a creation batch, so the settings are filled
    // in afterwards and Initialize is called by hand.
    PrefabPool* Pool(int count, PrefabPool::EInstantiateFailedPolicy policy) {
        PrefabPool* pool = SceneObject::Create("Pool")->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({prefab, count});
        pool->_onInstantiateFailed = policy;
        pool->Initialize();
        return pool;
    }
    // Made as scene data would make it: references in place before the creation handler.
    ObjectSpawner* Spawner(SceneObject* instantiator, SceneObject* ownerObject = nullptr) {
        // Lives until the function returns, which holds back Awake until the fields below are set.
        // If Awake ran straight from AddComponent, it would find no instantiator and log an error.
        platform::CreationBatch batch;
        ObjectSpawner* spawner = SceneObject::Create("Spawner")->AddComponent<ObjectSpawner>();
        spawner->_objectInstantiator = instantiator;
        spawner->_owner = ownerObject;
        spawner->_isFailedSpawnError = true;
        return spawner;
    }
    static void NameEach(const std::vector<SceneObject*>& objects) {
        // Four names, so at most four objects may be passed, and none of them null.
        const char* names[] = {"t0", "t1", "t2", "t3"};
        for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->SetName(names[i]);
    }

    platform::testing::World world;
    VexloEngine::testing::LogCapture log;
    SceneObject* prefab = nullptr;
    SceneObject* owner = nullptr;
};

TEST_F(ObjectSpawnerTest, AReusingPoolsObjectIsDespawnedInPlaceAndSpawnedAgain) {
    PrefabPool* pool = Pool(2, PrefabPool::EInstantiateFailedPolicy::USE_OLDEST);
    ObjectSpawner* spawner = Spawner(pool->GetSceneObject(), owner);
    std::vector<SceneObject*> spawned = {spawner->SpawnObject({1.0f, 0.0f, 0.0f}),
                                         spawner->SpawnObject({2.0f, 0.0f, 0.0f})};
    NameEach(spawned);
    g_calls.clear();
    // Both objects of the pool are in use, so the policy hands out the oldest, t0, while the
    // spawner still has it on record.
    SceneObject* third = spawner->SpawnObject({3.0f, 0.0f, 0.0f});
    EXPECT_EQ(third, spawned[0]);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"object.despawn t0", "owner.despawn t0", "owner.spawned t0",
                                                 "object.spawned t0"}));
    // Still two records for three spawns, because the entry of t0 was reused.
    EXPECT_EQ(spawner->_pObjects().size(), 2u);
    EXPECT_EQ(third->GetTransform()->Position(), (Vector3{3.0f, 0.0f, 0.0f}));
    // The despawn cleared the spawner, so this shows that the second spawn set it again.
    EXPECT_EQ(third->GetComponent<Spawnable>()->_pSpawner(), spawner);
}

TEST_F(ObjectSpawnerTest, ABasicInstantiatorMakesAndDestroysCopies) {
    SceneObject* maker = SceneObject::Create("Maker");
    maker->AddComponent<BasicPrefabInstantiator>()->_prefab = prefab;
    ObjectSpawner* spawner = Spawner(maker);
    SceneObject* a = spawner->SpawnObject({});
    SceneObject* b = spawner->SpawnObject({});
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // Taken before the despawn, because the raw pointer cannot tell whether the object still
    // exists.
    const platform::Ref<SceneObject> aRef(a);
    spawner->DespawnObject(a);
    // The copy is really destroyed during this tick, not inside DespawnObject.
    world.Tick();
    EXPECT_FALSE(aRef);
    EXPECT_EQ(spawner->_pObjects().size(), 1u);
}

TEST_F(ObjectSpawnerTest, SpawnPointProviders) {
    ObjectSpawner* spawner = Spawner(Pool(4, PrefabPool::EInstantiateFailedPolicy::FAIL)->GetSceneObject());
    ObjectSpawner::SimpleSpawnPoint point({0.0f, 5.0f, 0.0f});
    int callbacks = 0;
    spawner->SpawnObjects(3, &point, [&](SceneObject* o) {
        ++callbacks;
        EXPECT_EQ(o->GetTransform()->Position(), (Vector3{0.0f, 5.0f, 0.0f}));
    });
    EXPECT_EQ(callbacks, 3);

    // Returns the three objects to the pool of four, so the next part cannot fail for lack of
    // objects.
    spawner->DespawnAll();
    FailingPoints failing(2);
    // The first call places one object and the second fails, which ends the batch: one record and
    // one warning, although three were asked for.
    spawner->SpawnObjects(3, &failing, nullptr);
    EXPECT_EQ(spawner->_pObjects().size(), 1u);
    EXPECT_EQ(log.Count("[ObjectSpawner] Failed to choose spawn point", LogType::Warning), 1);

    // Without any provider: the spawner's own position.
    spawner->DespawnAll();
    spawner->GetTransform()->SetPosition({0.0f, 0.0f, 9.0f});
    spawner->SpawnObjects(1, nullptr, [](SceneObject* o) {
        EXPECT_EQ(o->GetTransform()->Position(), (Vector3{0.0f, 0.0f, 9.0f}));
    });
    spawner->SpawnObjects(0, Vector3{}, nullptr);
    // One record from the call above and none from the count of 0. It also proves that the
    // callback's position check had an object to run on.
    EXPECT_EQ(spawner->_pObjects().size(), 1u);
}

TEST_F(ObjectSpawnerTest, DespawnRoutes) {
    ObjectSpawner* spawner = Spawner(Pool(3, PrefabPool::EInstantiateFailedPolicy::FAIL)->GetSceneObject(), owner);
    std::vector<SceneObject*> spawned;
    spawner->SpawnObjects(3, Vector3{}, [&](SceneObject* o) { spawned.push_back(o); });
    NameEach(spawned);

    // From the object itself; a second time it has no spawner.
    g_calls.clear();
    SpawnObjectUtils::Despawn(spawned[0]->GetComponent<Spawnable>());
    SpawnObjectUtils::Despawn(spawned[0]->GetComponent<Spawnable>());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"object.despawn t0", "owner.despawn t0"}));
    EXPECT_FALSE(spawned[0]->ActiveSelf());

    // Destroyed from outside: dropped on the next frame without notifications.
    g_calls.clear();
    platform::Object::Destroy(spawned[1]);
    // The spawner's Update runs before the object goes at the end of the frame, so the record of
    // t1 is still counted beside that of t2. The next tick finds the reference empty and drops it.
    world.Tick();  // destroyed at the end of this frame
    EXPECT_EQ(spawner->_pObjects().size(), 2u);
    world.Tick();
    EXPECT_EQ(spawner->_pObjects().size(), 1u);
    EXPECT_TRUE(g_calls.empty());

    // The owner was not spawned by this spawner, so the call only logs a warning.
    spawner->DespawnObject(owner);
    EXPECT_EQ(log.Count("[ObjectSpawner] Cannot despawn object", LogType::Warning), 1);

    spawner->DespawnAll();
    // The list was last cleared before t1 was destroyed, so t2 is the only object notified since
    // then.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"object.despawn t2", "owner.despawn t2"}));
    EXPECT_TRUE(spawner->_pObjects().empty());
}

TEST_F(ObjectSpawnerTest, BadReferencesAreReportedOnce) {
    // The owner is null here too, yet only the missing instantiator is reported.
    ObjectSpawner* none = Spawner(nullptr);
    EXPECT_EQ(log.Count("[ObjectSpawner] No object instantiator", LogType::Error), 1);
    EXPECT_FALSE(none->_pIsValid());
    EXPECT_EQ(none->SpawnObject({}), nullptr);
    EXPECT_EQ(log.Count("[ObjectSpawner] Cannot spawn objects", LogType::Warning), 1);

    // Both references are set but lack the needed interface: owner carries no instantiator, and
    // the template carries no IOwner. It is the first that makes the spawner invalid.
    ObjectSpawner* bad = Spawner(owner, prefab);
    EXPECT_EQ(log.Count("[ObjectSpawner] Bad object instantiator", LogType::Error), 1);
    EXPECT_EQ(log.Count("[ObjectSpawner] Bad owner", LogType::Error), 1);
    EXPECT_FALSE(bad->_pIsValid());

    // An exhausted pool gives nothing.
    ObjectSpawner* spawner = Spawner(Pool(1, PrefabPool::EInstantiateFailedPolicy::FAIL)->GetSceneObject());
    // Uses up the pool's single object. Under the FAIL policy the next request gives null, and the
    // spawner, though valid, reports a failed instantiation.
    spawner->SpawnObject({});
    EXPECT_EQ(spawner->SpawnObject({}), nullptr);
    EXPECT_EQ(log.Count("[ObjectSpawner] Failed to instantiate object", LogType::Warning), 1);
}

}  // namespace
