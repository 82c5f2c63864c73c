/*
 * Checks how a manager, its pool and its instances act together, mostly by recording hook calls in
 * one shared list and comparing their order. The fixture builds a template object carrying a
 * Citizen, pools that copy it and managers whose settings are in place before their Awake. The
 * tests then drive creation, destruction, the start-up kinds, misuse and the singleton variant.
 * Start and object destruction wait for a world tick, so expectations about them come after one.
 */
#include "app/pools/instance_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"

using platform::LogType;
using platform::SceneObject;
using VexloEngine::EInitializeType;
using VexloEngine::InitialisationState;
using VexloEngine::InstanceManager;
using VexloEngine::LinkedListNode;

namespace {

// Instances and managers both append here, so one comparison proves the order between the two
// sides. It outlives a test, hence the clear in the fixture's constructor.
std::vector<std::string> g_calls;

class Citizen : public platform::Behaviour, public InstanceManager<Citizen>::IInstance {
public:
    LinkedListNode<Citizen*>& _pInstanceListNode() override { return _node; }
    void _pInstanceDestroyer(IObjectDestroyer<Citizen>* destroyer) override { _destroyer = destroyer; }
    void OnInstanceCreated() override { g_calls.push_back(GetSceneObject()->Name() + ".created"); }
    void OnDestroyInstance() override { g_calls.push_back(GetSceneObject()->Name() + ".destroy"); }
    // Ends itself through whoever made it live.
    void Leave() { _destroyer->DestroyObject(this); }
    IObjectDestroyer<Citizen>* _destroyer = nullptr;

    static void RegisterType() { platform::Types::Class<Citizen, platform::Behaviour>("Tests.Citizen"); }

private:
    LinkedListNode<Citizen*> _node{this};
};

class CitizenManager : public InstanceManager<Citizen> {
public:
    bool useDefaultStateHooks = false;

protected:
    void OnInitializeManager() override { g_calls.push_back("manager.initialize"); }
    void OnManagerInitialized() override { g_calls.push_back("manager.initialized"); }
    void OnInstanceCreated(Citizen* c) override { g_calls.push_back("manager.created " + c->GetSceneObject()->Name()); }
    void OnDestroyInstance(Citizen* c) override { g_calls.push_back("manager.destroy " + c->GetSceneObject()->Name()); }
    void OnSetInstanceStateAllocated(Citizen* c) override {
        g_calls.push_back("manager.allocated " + c->GetSceneObject()->Name());
        if (useDefaultStateHooks) InstanceManager::OnSetInstanceStateAllocated(c);
    }
    void OnSetInstanceStateFree(Citizen* c) override {
        g_calls.push_back("manager.free " + c->GetSceneObject()->Name());
        if (useDefaultStateHooks) InstanceManager::OnSetInstanceStateFree(c);
    }
};

// Passing itself as the second argument gives this class its own static instance slot and selects
// the Awake, Start and OnDestroy that guard it.
class SingleManager : public InstanceManager<Citizen, SingleManager> {};

class InstanceManagerTest : public ::testing::Test {
protected:
    InstanceManagerTest() {
        PrefabPool::RegisterType();
        Citizen::RegisterType();
        InstanceManager<Citizen>::RegisterType("Citizen");
        platform::Types::Class<CitizenManager, InstanceManager<Citizen>>("Tests.CitizenManager");
        g_calls.clear();
        citizen = SceneObject::Create("Citizen");
        citizen->AddComponent<Citizen>();
    }

    PrefabPool* Pool(int count) {
        PrefabPool* pool = SceneObject::Create("Pool")->AddComponent<PrefabPool>();
        pool->_prefabs.push_back({citizen, count});
        pool->_instanceName = "c";
        return pool;
    }
    // Made as scene data would make it: settings in place before the creation handler.
    template <typename Manager = CitizenManager>
    Manager* MakeManager(EInitializeType initType, PrefabPool* pool) {
        // Holds back Awake until this function returns. Without it Awake would run with the
        // default AWAKE type and no pool, before the settings below.
        platform::CreationBatch batch;
        Manager* manager = SceneObject::Create("Manager")->AddComponent<Manager>();
        manager->_initType = initType;
        manager->_prefabPool = pool;
        return manager;
    }
    // Names the pool's instances in list order for the calls.
    static std::vector<Citizen*> Create(CitizenManager* manager, int count) {
        std::vector<Citizen*> made;
        for (int i = 0; i < count; ++i) {
            Citizen* c = manager->CreateInstance();
            // The rename comes after CreateInstance has logged, so creation entries still say c
            // and only later ones say c0, c1 and so on. A null result is kept in the vector, so
            // indexes match the order of requests.
            if (c) c->GetSceneObject()->SetName("c" + platform::text::ToString(i));
            made.push_back(c);
        }
        return made;
    }

    platform::testing::World world;
    VexloEngine::testing::LogCapture log;
    SceneObject* citizen = nullptr;
};

TEST_F(InstanceManagerTest, AnAwakeManagerInitialisesItselfAndItsManualPool) {
    PrefabPool* pool = Pool(2);
    CitizenManager* manager = MakeManager(EInitializeType::AWAKE, pool);
    EXPECT_TRUE(manager->_pIsInitialized());
    EXPECT_TRUE(pool->_pIsInitialised());
    // Connected before the pool made its instances: the hooks saw them made free.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"manager.initialize", "manager.free c", "manager.free c",
                                                 "manager.initialized"}));
}

// INIT_FACADE initialises inside OnStartInitialising, while START reports FINISHED there although
// it is not initialised until its Start runs in the tick.
TEST_F(InstanceManagerTest, StartUpQueueTargets) {
    CitizenManager* facade = MakeManager(EInitializeType::INIT_FACADE, Pool(1));
    EXPECT_FALSE(facade->_pIsInitialized());
    facade->OnStartInitialising();
    EXPECT_TRUE(facade->_pIsInitialized());
    EXPECT_EQ(facade->OnUpdateInitialising(), InitialisationState::FINISHED);

    CitizenManager* start = MakeManager(EInitializeType::START, Pool(1));
    start->OnStartInitialising();
    EXPECT_EQ(start->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_FALSE(start->_pIsInitialized());
    world.Tick();
    EXPECT_TRUE(start->_pIsInitialized());
}

TEST_F(InstanceManagerTest, CreateAndDestroyAllTellBothSidesOldestFirst) {
    PrefabPool* pool = Pool(3);
    CitizenManager* manager = MakeManager(EInitializeType::AWAKE, pool);
    // Three pooled objects for four requests: the pool gives none for the last, so made[3] is null
    // and the list stays at 3.
    const std::vector<Citizen*> made = Create(manager, 4);
    EXPECT_EQ(made[3], nullptr);
    EXPECT_EQ(manager->_pInstanceList().Count(), 3);
    EXPECT_EQ(made[0]->_destroyer, manager);
    g_calls.clear();
    manager->DestroyAllInstances();
    // For each citizen its own hook runs first, then the manager's; the free entry comes last
    // because the pool gets the object back only after it left the active list.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c0.destroy", "manager.destroy c0", "manager.free c0", "c1.destroy",
                                                 "manager.destroy c1", "manager.free c1", "c2.destroy",
                                                 "manager.destroy c2", "manager.free c2"}));
    EXPECT_EQ(manager->_pInstances().Count(), 0);
    EXPECT_EQ(pool->_pActiveCount(), 0);
    EXPECT_EQ(made[0]->_destroyer, nullptr);
}

TEST_F(InstanceManagerTest, AnInstanceEndsItselfThroughItsDestroyer) {
    PrefabPool* pool = Pool(2);
    CitizenManager* manager = MakeManager(EInitializeType::AWAKE, pool);
    const std::vector<Citizen*> made = Create(manager, 2);
    // Leave goes through the stored destroyer to DestroyInstance, so the list and the pool's
    // active count both drop to 1, with the second citizen now at the front.
    made[0]->Leave();
    EXPECT_EQ(manager->_pInstanceList().Count(), 1);
    EXPECT_EQ(manager->_pInstanceList().First()->Value(), made[1]);
    EXPECT_EQ(pool->_pActiveCount(), 1);
    EXPECT_FALSE(made[0]->GetSceneObject()->ActiveSelf());
}

TEST_F(InstanceManagerTest, DestroyingAnInstanceThatIsNotLiveOnlyWarns) {
    CitizenManager* manager = MakeManager(EInitializeType::AWAKE, Pool(2));
    const std::vector<Citizen*> made = Create(manager, 2);
    manager->DestroyInstance(made[0]);
    g_calls.clear();
    // The first destroy took the node out of the list, so this call finds it in none and warns;
    // null warns before any hook is reached. Those are the two warnings counted below, and the
    // other citizen stays live.
    manager->DestroyInstance(made[0]);
    manager->DestroyInstance(nullptr);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(log.Count("[InstanceManager] DestroyInstance: Instance is not live", LogType::Warning), 2);
    EXPECT_EQ(manager->_pInstanceList().Count(), 1);
}

TEST_F(InstanceManagerTest, TheDefaultStateHooksActivateAndDeactivate) {
    PrefabPool* pool = Pool(1);
    pool->_isEnableDefaultInstanceStateSetting = false;
    // MANUAL leaves room to set the flag first: the pool makes its instance during Initialize and
    // already calls the free hook then, which with the flag still false would only log.
    CitizenManager* manager = MakeManager(EInitializeType::MANUAL, pool);
    manager->useDefaultStateHooks = true;
    manager->Initialize();
    Citizen* c = manager->CreateInstance();
    EXPECT_TRUE(c->GetSceneObject()->ActiveSelf());
    manager->DestroyInstance(c);
    EXPECT_FALSE(c->GetSceneObject()->ActiveSelf());
}

TEST_F(InstanceManagerTest, MisuseWarnings) {
    CitizenManager* manager = MakeManager(EInitializeType::AWAKE, Pool(1));
    // Rejected before any work, since an AWAKE manager initialises itself; it logs an error rather
    // than the reinitialising warning.
    manager->Initialize();
    EXPECT_EQ(log.Count("[InstanceManager] Initialize: Unexpected init type: AWAKE", LogType::Error), 1);

    PrefabPool* other = Pool(1);
    manager->SetPrefabPool(other);
    EXPECT_EQ(log.Count("[InstanceManager] SetPrefabPool: Reinitializing prefab pool", LogType::Warning), 1);
    EXPECT_TRUE(other->_pIsInitialised());
    manager->SetPrefabPool(other);
    EXPECT_EQ(log.Count("[InstanceManager] SetPrefabPool: Reinitializing prefab pool", LogType::Warning), 1);

    CitizenManager* manual = MakeManager(EInitializeType::MANUAL, Pool(1));
    manual->Initialize();
    manual->Initialize();
    EXPECT_EQ(log.Count("[InstanceManager] _Initialize: Reinitializing", LogType::Warning), 1);
}

TEST_F(InstanceManagerTest, OneSingletonManagerPerClass) {
    SingleManager* first = MakeManager<SingleManager>(EInitializeType::MANUAL, nullptr);
    SingleManager* second = MakeManager<SingleManager>(EInitializeType::MANUAL, nullptr);
    // The Ref turns false once its object is destroyed, so it can be tested after the tick, when
    // the raw pointer must no longer be used.
    const platform::Ref<SceneObject> secondObject(second->GetSceneObject());
    EXPECT_EQ(SingleManager::_pInstance(), first);
    world.Tick();
    EXPECT_FALSE(secondObject);
    // The second manager's OnDestroy leaves the slot alone because the slot does not hold it;
    // destroying the first one does empty it.
    EXPECT_EQ(SingleManager::_pInstance(), first);
    platform::Object::Destroy(first->GetSceneObject());
    world.Tick();
    EXPECT_EQ(SingleManager::_pInstance(), nullptr);
}

}  // namespace
