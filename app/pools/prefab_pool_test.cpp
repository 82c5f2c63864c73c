/*
 * Exercises the pool with live scene objects in a test world. Templates carry a probe component,
 * and each copy's probe appends the callbacks it receives to one global list. The tests compare
 * that list, the pointers handed out and the captured log messages with the expected ones. Helpers
 * build a pool from template and count pairs and allocate in batches, so most tests read as a
 * sequence of requests and returns. The last test runs the same probe through a pool that creates
 * itself on demand.
 */
#include "app/pools/prefab_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/app_test_support.h"
#include "app/pools/on_demand_prefab_pool.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"

using platform::LogType;
using platform::SceneObject;
using platform::Vector3;
using Policy = PrefabPool::EInstantiateFailedPolicy;

namespace {

// What the pool told the instances, in order.
struct Call {
    std::string what;
    // Used as an identity: the tests compare this pointer and do not read the object through it.
    const SceneObject* instance;
    bool operator==(const Call&) const = default;
};
// Global because the pool makes the probes by copying, which leaves a test no chance to hand each
// one a list of its own.
std::vector<Call> g_calls;

class PoolProbe : public platform::Behaviour, public PrefabPool::IPoolCallbacks {
public:
    void OnInstantiated(PrefabPool* pool) override {
        g_calls.push_back({"instantiated", GetSceneObject()});
        madeBy = pool;
    }
    void OnAllocatedFromPool() override { g_calls.push_back({"allocated", GetSceneObject()}); }
    void OnReturnToPool() override { g_calls.push_back({"returned", GetSceneObject()}); }
    static void RegisterType() { platform::Types::Class<PoolProbe, platform::Behaviour>("Tests.PoolProbe"); }
    PrefabPool* madeBy = nullptr;
};

class PrefabPoolTest : public ::testing::Test {
protected:
    PrefabPoolTest() {
        PrefabPool::RegisterType();
        PoolProbe::RegisterType();
        // The list outlives a single test, so without this a check on its size would count calls
        // from earlier ones.
        g_calls.clear();
    }

    // A live object standing in for a template, with a probe.
    static SceneObject* Template(const std::string& name) {
        SceneObject* object = SceneObject::Create(name);
        object->AddComponent<PoolProbe>();
        return object;
    }
    // Passing false for initialize leaves room to change further settings, which must happen
    // before Initialize reads them. The object's name "Pool" is what appears in the expected log
    // prefixes.
    static PrefabPool* Pool(std::vector<std::pair<SceneObject*, int>> prefabs, Policy policy = Policy::FAIL,
                            bool initialize = true) {
        PrefabPool* pool = SceneObject::Create("Pool")->AddComponent<PrefabPool>();
        for (auto [prefab, count] : prefabs) pool->_prefabs.push_back({prefab, count});
        pool->_onInstantiateFailed = policy;
        if (initialize) pool->Initialize();
        return pool;
    }
    // Nulls are kept, so the result has one entry per request and its indexes follow the order of
    // allocation.
    static std::vector<SceneObject*> Allocate(PrefabPool* pool, int count) {
        std::vector<SceneObject*> instances;
        for (int i = 0; i < count; ++i) instances.push_back(pool->AllocateFromPool());
        return instances;
    }
    // Covers everything since the list was last cleared, including calls made while the pool was
    // being built.
    static int Count(const std::string& what, const SceneObject* instance) {
        int n = 0;
        for (const Call& call : g_calls) n += (call.what == what && call.instance == instance) ? 1 : 0;
        return n;
    }

    platform::testing::World world;
    VexloEngine::testing::LogCapture log;
};

TEST_F(PrefabPoolTest, MakesEveryEntrysInstancesUpFrontInactiveUnderThePool) {
    SceneObject* a = Template("A");
    SceneObject* b = Template("B");
    // The entry without a template adds nothing despite its count of 4, which leaves 3 + 2 = 5
    // records.
    PrefabPool* pool = Pool({{a, 3}, {nullptr, 4}, {b, 2}});
    EXPECT_EQ(pool->_pPoolSize(), 5);
    EXPECT_EQ(pool->_pActiveCount(), 0);
    // CreateInstance switches an active template off while copying it, so this checks that it is
    // switched on again.
    EXPECT_TRUE(a->ActiveSelf());
    // Five OnInstantiated calls and no others: putting a new copy into the free state does not
    // count as a return.
    EXPECT_EQ(g_calls.size(), 5u);

    std::vector<std::string> names;
    for (SceneObject* instance : Allocate(pool, 5)) {
        names.push_back(instance->Name());
        EXPECT_EQ(instance->GetTransform()->Parent(), pool->GetTransform());
        EXPECT_TRUE(instance->ActiveSelf());
        EXPECT_EQ(instance->GetComponent<PoolProbe>()->madeBy, pool);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A(Clone)", "A(Clone)", "A(Clone)", "B(Clone)", "B(Clone)"}));
    // All five are out and the policy is FAIL, so a sixth request gives null.
    EXPECT_EQ(pool->AllocateFromPool(), nullptr);

    PrefabPool* shuffled = Pool({{a, 3}, {b, 2}}, Policy::FAIL, false);
    shuffled->_isShuffleInstances = true;
    // One name for every copy makes the check below independent of the order the shuffle produces.
    shuffled->_instanceName = "Citizen";
    shuffled->Initialize();
    EXPECT_EQ(shuffled->_pPoolSize(), 5);
    EXPECT_EQ(shuffled->AllocateFromPool()->Name(), "Citizen");
}

TEST_F(PrefabPoolTest, FreeInstancesComeBackLeastRecentlyReturnedFirst) {
    PrefabPool* pool = Pool({{Template("A"), 3}});
    const std::vector<SceneObject*> first = Allocate(pool, 3);
    // Moves the instance off the origin so that the reset on return can be seen.
    first[1]->GetTransform()->SetLocalPosition({5.0f, 0.0f, 0.0f});
    // Returned in the reverse of their allocation order, so the later check can tell order of
    // return from order of allocation.
    pool->ReturnToPool(first[1]);
    pool->ReturnToPool(first[0]);
    EXPECT_FALSE(first[1]->ActiveSelf());
    EXPECT_EQ(first[1]->GetTransform()->LocalPosition(), Vector3::Zero());
    EXPECT_EQ(pool->_pActiveCount(), 1);
    EXPECT_EQ(Allocate(pool, 2), (std::vector<SceneObject*>{first[1], first[0]}));
    EXPECT_EQ(Count("allocated", first[1]), 2);
    EXPECT_EQ(Count("returned", first[1]), 1);
}

TEST_F(PrefabPoolTest, ReturningTwiceRunsTheReturnAgainButLeavesTheListsAlone) {
    PrefabPool* pool = Pool({{Template("A"), 2}});
    const std::vector<SceneObject*> instances = Allocate(pool, 2);
    pool->ReturnToPool(instances[0]);
    pool->ReturnToPool(instances[0]);
    EXPECT_EQ(Count("returned", instances[0]), 2);
    EXPECT_EQ(pool->_pActiveCount(), 1);
    // One of the two records is still out. Had the second return listed the other one twice, the
    // pool could hand it out twice; instead the next request finds nothing.
    EXPECT_EQ(pool->AllocateFromPool(), instances[0]);
    EXPECT_EQ(pool->AllocateFromPool(), nullptr);
}

TEST_F(PrefabPoolTest, UseOldestHandsTheFirstAllocationOutAgainWithoutReturningIt) {
    PrefabPool* pool = Pool({{Template("A"), 2}}, Policy::USE_OLDEST);
    EXPECT_TRUE(pool->_pCanReuseInstances());
    EXPECT_FALSE(pool->_pCanGrow());
    // Two records serve three requests: the third takes over the first instance, which makes the
    // second one the oldest for the request at the end.
    const std::vector<SceneObject*> instances = Allocate(pool, 3);
    EXPECT_EQ(instances[2], instances[0]);
    // Reuse skips FreeInstance, so the component hears a second allocation with no return in
    // between.
    EXPECT_EQ(Count("returned", instances[0]), 0);
    EXPECT_EQ(Count("allocated", instances[0]), 2);
    EXPECT_EQ(pool->_pActiveCount(), 2);
    EXPECT_EQ(pool->AllocateFromPool(), instances[1]);
}

TEST_F(PrefabPoolTest, GrowthPolicies) {
    // Doubling: 4 more, the fifth handed out; then 8 more.
    PrefabPool* doubling = Pool({{Template("A"), 4}}, Policy::GROW_DOUBLE);
    // Four requests empty the pool, and the fifth adds 4 for a size of 8, with 3 left free.
    const std::vector<SceneObject*> first = Allocate(doubling, 5);
    EXPECT_EQ(doubling->_pPoolSize(), 8);
    EXPECT_NE(first[4], nullptr);
    EXPECT_EQ(Count("instantiated", first[4]), 1);
    // Three of these use up the free records. The ninth request overall adds 8 more, giving 16
    // with 9 active.
    Allocate(doubling, 4);
    EXPECT_EQ(doubling->_pPoolSize(), 16);
    EXPECT_EQ(doubling->_pActiveCount(), 9);

    // By the original size, copying the initial records in turn.
    PrefabPool* orig = Pool({{Template("A"), 1}, {Template("B"), 1}}, Policy::GROW_BY_ORIG);
    std::vector<std::string> names;
    // The third and the fifth request each add two records, so the size goes 2, 4, 6. Each growth
    // copies A, then B.
    for (SceneObject* instance : Allocate(orig, 6)) names.push_back(instance->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A(Clone)", "B(Clone)", "A(Clone)", "B(Clone)", "A(Clone)", "B(Clone)"}));
    EXPECT_EQ(orig->_pPoolSize(), 6);

    // Nothing to copy.
    PrefabPool* empty = Pool({}, Policy::GROW_BY_ONE);
    // The original count is 0, so growth gives up before it tries to copy anything.
    EXPECT_EQ(empty->AllocateFromPool(), nullptr);
    EXPECT_EQ(empty->_pPoolSize(), 0);
}

TEST_F(PrefabPoolTest, GrowthThatFailsPartWayHandsOutWhatItMade) {
    SceneObject* b = Template("B");
    PrefabPool* pool = Pool({{Template("A"), 1}, {b, 1}}, Policy::GROW_BY_ORIG);
    const std::vector<SceneObject*> initial = Allocate(pool, 2);
    // B's template and its instance go: its record has nothing left to copy.
    platform::Object::DestroyImmediate(b);
    platform::Object::DestroyImmediate(initial[1]);

    // This growth wants two copies. A's succeeds and B's fails, so one record is added, the size
    // becomes 3 and the new copy is handed out. The copy index stays on B's record.
    SceneObject* grown = pool->AllocateFromPool();
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->Name(), "A(Clone)");
    EXPECT_EQ(pool->_pPoolSize(), 3);
    EXPECT_EQ(log.Count("[PrefabPool:Pool] Failed to instantiate source 'null'", LogType::Warning), 1);
    // The next growth starts at B's record and makes nothing: only now does allocation fail.
    EXPECT_EQ(pool->AllocateFromPool(), nullptr);
    EXPECT_EQ(pool->_pPoolSize(), 3);
}

TEST_F(PrefabPoolTest, UsageTrackingCountsAndReportsGrowth) {
    const std::string grown = "[PrefabPool:Pool] - Has grown 1 times; currSize=2, origSize=1";
    for (bool growOk : {false, true}) {
        log.Clear();
        PrefabPool* pool = Pool({{Template("A"), 1}}, Policy::GROW_BY_ONE, false);
        pool->_isTrackUsage = true;
        pool->_isGrowOk = growOk;
        pool->Initialize();
        // The second request finds nothing free and triggers exactly one growth, from 1 to 2.
        Allocate(pool, 2);
        // _isGrowOk silences only the warning given at the time of growth; ReportUsage writes the
        // same text at the ordinary level in both cases.
        EXPECT_EQ(log.Count(grown, LogType::Warning), growOk ? 0 : 1);
        pool->ReportUsage();
        EXPECT_EQ(log.Count(grown, LogType::Log), 1);
    }

    log.Clear();
    PrefabPool* untracked = Pool({{Template("A"), 1}}, Policy::GROW_BY_ONE);
    // Grows twice, from 1 to 3, yet neither the growth nor the report writes anything because
    // tracking is off.
    Allocate(untracked, 3);
    untracked->ReportUsage();
    EXPECT_TRUE(log.Messages().empty());

    // With two records, one allocation leaves a low mark of 1 and two leave 0, which select the
    // two different messages.
    for (int allocations : {1, 2}) {
        log.Clear();
        PrefabPool* pool = Pool({{Template("A"), 2}}, Policy::FAIL, false);
        pool->_isTrackUsage = true;
        pool->Initialize();
        Allocate(pool, allocations);
        pool->ReportUsage();
        EXPECT_EQ(log.Count(allocations == 2 ? "[PrefabPool:Pool] - Has Used ALL Allocations, Consider Raising"
                                             : "[PrefabPool:Pool] - Has NOT Used Some Allocations: 1",
                            LogType::Log),
                  1);
    }
}

TEST_F(PrefabPoolTest, PlacementKeepsTheLocalScaleUnderANewParent) {
    PrefabPool* pool = Pool({{Template("A"), 1}});
    SceneObject* parent = SceneObject::Create("Parent");
    // Keeping the world scale under this parent would turn a local scale of 1 into 0.5, so the
    // check for One shows that the pool puts the local scale back.
    parent->GetTransform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    SceneObject* instance = pool->AllocateFromPool(Vector3{1.0f, 2.0f, 3.0f}, std::nullopt, parent->GetTransform());
    EXPECT_EQ(instance->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_EQ(instance->GetTransform()->Position(), (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(instance->GetTransform()->LocalScale(), Vector3::One());
    pool->ReturnToPool(instance);
    EXPECT_EQ(instance->GetTransform()->Parent(), pool->GetTransform());
}

TEST_F(PrefabPoolTest, MisuseIsLoggedAndChangesNothing) {
    PrefabPool* idle = Pool({{Template("A"), 1}}, Policy::FAIL, false);
    EXPECT_EQ(idle->AllocateFromPool(), nullptr);
    EXPECT_EQ(log.Count("[PrefabPool:Pool] Not initialized", LogType::Error), 1);
    // Returns quietly on an uninitialised pool; it adds no message to those counted here.
    idle->ReturnAllToPool();
    SceneObject* stranger = SceneObject::Create("Stranger");
    // This pool has no index yet, so a single call logs two errors: one from the lookup and one
    // from ReturnToPool.
    idle->ReturnToPool(stranger);
    EXPECT_EQ(log.Count("[PrefabPool] GetInstanceData: No instance data dict", LogType::Error), 1);
    EXPECT_EQ(log.Count("[PrefabPool] ReturnToPool: Unexpected instance: Stranger (SceneObject)", LogType::Error), 1);

    PrefabPool* pool = Pool({{Template("A"), 1}});
    pool->ReturnToPool(nullptr);
    // A Transform is not a SceneObject, so the cast gives null and the message matches that of the
    // call above; hence the count of 2.
    pool->DestroyInstance(SceneObject::Create("Other")->GetTransform());
    EXPECT_EQ(log.Count("[PrefabPool] ReturnToPool: Unexpected instance: null", LogType::Error), 2);
    // The offline setting is off as well, but the test for playing comes first and decides which
    // message is logged.
    EXPECT_FALSE(pool->OfflineCreateInstances());
    EXPECT_FALSE(pool->OfflineDestroyInstances());
    EXPECT_EQ(log.Count("[PrefabPool:Pool] Offline create not allowed when playing", LogType::Error), 1);
    EXPECT_EQ(log.Count("[PrefabPool:Pool] Offline destroy not allowed when playing", LogType::Error), 1);

    PrefabPool::InstanceData data;
    // A Transform lacks the callback interface. Setting the list builds the cache and logs the
    // error; reading it afterwards reuses the cache, so the count stays at 1.
    data._pCallbackComponents({stranger->GetTransform()});
    EXPECT_EQ(data._pCallbacks(), (std::vector<PrefabPool::IPoolCallbacks*>{nullptr}));
    EXPECT_EQ(log.Count("[PrefabPool] InstanceData.CheckCacheCallbacks: Component[0]: 'Stranger (Transform)' does "
                        "not inherit IPoolComponents interface",
                        LogType::Error),
              1);
}

TEST_F(PrefabPoolTest, ReturnAllRunsTheCallbacksThenFreesOldestFirst) {
    PrefabPool* pool = Pool({{Template("A"), 3}});
    const std::vector<SceneObject*> instances = Allocate(pool, 3);
    // Drops the three creation and three allocation calls, leaving just the returns to compare.
    g_calls.clear();
    pool->ReturnAllToPool();
    EXPECT_EQ(g_calls, (std::vector<Call>{{"returned", instances[0]}, {"returned", instances[1]},
                                          {"returned", instances[2]}}));
    EXPECT_EQ(pool->_pActiveCount(), 0);
    // The same order again shows that the records were freed in the order in which they had been
    // allocated.
    EXPECT_EQ(Allocate(pool, 3), instances);
}

TEST_F(PrefabPoolTest, EventsAndTheDefaultStateSetting) {
    PrefabPool* pool = Pool({{Template("A"), 1}}, Policy::FAIL, false);
    std::vector<std::string> events;
    pool->_OnInstanceCreated.Add([&](SceneObject*) { events.push_back("created"); });
    pool->_OnSetInstanceStateFree.Add([&](SceneObject* o) { events.push_back(o->ActiveSelf() ? "free+" : "free-"); });
    pool->_OnSetInstanceStateAllocated.Add(
        [&](SceneObject* o) { events.push_back(o->ActiveSelf() ? "allocated+" : "allocated-"); });
    // The pool now raises its events without changing the active state. The copy is inactive from
    // the start because its template was switched off while being copied, so no event shows a plus
    // sign.
    pool->_isEnableDefaultInstanceStateSetting = false;
    pool->Initialize();
    SceneObject* instance = pool->AllocateFromPool();
    pool->ReturnToPool(instance);
    // The first "free-" comes from creation, the last from the return.
    EXPECT_EQ(events, (std::vector<std::string>{"created", "free-", "allocated-", "free-"}));
}

TEST_F(PrefabPoolTest, InitialisesByItsInitType) {
    using VexloEngine::EInitializeType;
    PrefabPool* manual = Pool({}, Policy::FAIL, false);
    manual->_initType = EInitializeType::START;
    // The type is START, whatever the variable is called, so this call must do nothing. The tick
    // below runs Start, which initialises the pool.
    manual->SafeInitialize();
    EXPECT_FALSE(manual->_pIsInitialised());
    world.Tick();
    EXPECT_TRUE(manual->_pIsInitialised());
    EXPECT_EQ(manual->_pLogTag(), "[PrefabPool:Pool] ");
}

// A pool stored with its scene: the records are there before initialisation.
TEST_F(PrefabPoolTest, AnOfflinePoolIndexesTheRecordsItWasGiven) {
    PrefabPool* pool = Pool({}, Policy::FAIL, false);
    pool->_isCreateOffline = true;
    SceneObject* stored = SceneObject::Create("Stored", pool->GetTransform());
    // Inactive at first, so the final check shows that the allocation activated it.
    stored->SetActive(false);
    PrefabPool::InstanceData record;
    record._instance = stored;
    // Goes through the registered property because the setter for stored records is private.
    ASSERT_TRUE(platform::Instance::Of(*pool).Set("_instanceDatas",
                                                  platform::Value(std::vector<PrefabPool::InstanceData>{record})));
    // Skips the copying and just indexes and pools the given record, so the size is 1 and the
    // stored object itself is handed out.
    pool->Initialize();
    EXPECT_EQ(pool->_pPoolSize(), 1);
    EXPECT_EQ(pool->AllocateFromPool(), stored);
    EXPECT_TRUE(stored->ActiveSelf());
}

class TestOnDemandPool : public VexloEngine::OnDemandPrefabPool<TestOnDemandPool, PoolProbe> {
public:
    // Static, so that a test can choose the template before _pInstance makes the pool.
    inline static platform::Ref<SceneObject> s_template;
    static void RegisterType() {
        OnDemandPrefabPool::RegisterType("TestOnDemandPool");
        platform::Types::Class<TestOnDemandPool, OnDemandPrefabPool>("Tests.TestOnDemandPool");
    }

protected:
    SceneObject* _pPrefab() const override { return s_template.Get(); }
};

TEST_F(PrefabPoolTest, OnDemandPoolMakesItselfOnFirstUseAndDoublesSilently) {
    TestOnDemandPool::RegisterType();
    // Has to be set before the first _pInstance call; the end of this test shows the result when
    // there is no template.
    TestOnDemandPool::s_template = Template("Floater");
    TestOnDemandPool* pool = TestOnDemandPool::_pInstance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetSceneObject()->Name(), "TestOnDemandPool");
    EXPECT_EQ(TestOnDemandPool::_pInstance(), pool);
    EXPECT_EQ(pool->_pPoolSize(), TestOnDemandPool::INIT_POOL_SIZE);

    PoolProbe* probe = pool->InstantiateTyped();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->GetSceneObject()->Name(), "Floater (Clone)");
    pool->Destroy(probe);
    EXPECT_EQ(pool->_pActiveCount(), 0);
    // The instance given back above is free again. These 17 stay out, and the pool doubles until
    // its size is 32, without a growth warning.
    for (int i = 0; i < 17; ++i) pool->InstantiateTyped();
    EXPECT_EQ(pool->_pPoolSize(), 32);
    EXPECT_TRUE(log.Messages().empty());

    platform::Object::DestroyImmediate(pool->GetSceneObject());
    // With both the old pool and the template gone, the next _pInstance call still gives a pool,
    // but an uninitialised one, so a request to it returns null and logs an error.
    TestOnDemandPool::s_template.Reset();
    TestOnDemandPool* fresh = TestOnDemandPool::_pInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->_pIsInitialised());
    EXPECT_EQ(fresh->InstantiateTyped(), nullptr);
    EXPECT_EQ(log.Count("[PrefabPool:TestOnDemandPool] Not initialized", LogType::Error), 1);
}

}  // namespace
