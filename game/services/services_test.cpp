/*
 * Tests the save manager's typed storage and the project's object pools against a simulated world.
 * The save tests write through SaveManager and check through Prefs, or the other way round, so
 * that both sides of the wrapper are seen. The pool tests build their pools in code with Pools and
 * then drive the initialisation by hand, one OnUpdateInitialising call per simulated step, because
 * objects can be taken only once it has finished.
 */
#include <gtest/gtest.h>

#include "game/game_test_support.h"
#include "game/services/object_pool_project.h"
#include "game/services/save_manager.h"
#include "platform/core/instantiate.h"
#include "platform/prefs/prefs.h"

using platform::LogType;
using platform::Prefs;
using platform::SceneObject;
using VexloEngine::InitialisationState;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    // Types are registered before a test body adds its components.
    ServicesTest() { game_testing::RegisterTypes(); }
    platform::testing::World world;
};

TEST_F(ServicesTest, SavedFieldsReadBackByTypeAndMissingKeysGiveDefaults) {
    SaveManager::SaveField("FTUE_FINISHED", true, true);
    // Read through Prefs to pin the stored form: a bool is kept as the integer 1.
    EXPECT_EQ(Prefs::GetInt("FTUE_FINISHED"), 1);
    EXPECT_TRUE(SaveManager::LoadField<bool>("FTUE_FINISHED"));
    EXPECT_FALSE(SaveManager::LoadField<bool>("MISSING"));
    SaveManager::SaveField("F", 1.5f, false);
    SaveManager::SaveField("S", std::string("text"), false);
    // SaveField has no branch for double, so the key is remembered but no value is written.
    SaveManager::SaveField("D", 2.5, false);
    EXPECT_EQ(SaveManager::LoadField<float>("F"), 1.5f);
    EXPECT_EQ(SaveManager::LoadField<std::string>("S"), "text");
    EXPECT_FALSE(Prefs::HasKey("D")) << "doubles are not stored";
    EXPECT_EQ(SaveManager::LoadField<std::int32_t>("MISSING"), 0);
}

TEST_F(ServicesTest, DeleteAllDataDeletesOnlyKeysTouchedInThisRun) {
    Prefs::SetInt("NEVER_TOUCHED", 3);
    SaveManager::SaveField("A", 1, false);
    // Loading alone puts "B" on the list, though nothing is stored yet. The value written next
    // goes around SaveManager and is still deleted, since deletion goes by name. Without that
    // value "B" would be skipped as missing and stay listed, and the check for an empty list would
    // fail.
    SaveManager::LoadField<std::int32_t>("B");
    Prefs::SetInt("B", 2);
    int deleted = 0;
    platform::ScopedSubscription sub(SaveManager::_OnDeleteSave(), [&] { ++deleted; });
    SaveManager::DeleteAllData();
    EXPECT_FALSE(Prefs::HasKey("A"));
    EXPECT_FALSE(Prefs::HasKey("B"));
    EXPECT_TRUE(Prefs::HasKey("NEVER_TOUCHED"));
    EXPECT_TRUE(SaveManager::_pDataFields().empty());
    // The event comes once for the whole wipe, not once per key.
    EXPECT_EQ(deleted, 1);
}

// A pool root with pool objects for the citizens and the earn effect, made in code.
struct Pools {
    // The names follow the order of ePooledObjects, because templates and _poolObject are filled
    // by position: CITIZEN is 0 and PFX_EARN is 1.
    Pools() {
        SceneObject* root = SceneObject::Create("ObjectPools");
        // The root stays inactive until its pool list is filled, so activation finds it complete.
        root->SetActive(false);
        project = root->AddComponent<ObjectPoolProject>();
        for (const char* name : {"CITIZEN", "PFX_EARN"}) {
            SceneObject* poolObject = SceneObject::Create(name);
            auto* pool = poolObject->AddComponent<PrefabPool>();
            templates.push_back(SceneObject::Create(std::string(name) + " template"));
            pool->_prefabs.push_back({templates.back(), 1});
            // Lets a pool grow when it has no free object left, which the second citizen request
            // below depends on.
            pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::GROW_DOUBLE;
            project->_poolObject.emplace_back(poolObject);
        }
        root->SetActive(true);
    }
    ObjectPoolProject* project;
    std::vector<SceneObject*> templates;  // by ePooledObjects
};

TEST_F(ServicesTest, PoolsInitialiseOnePerFrameAndFinishOnTheThirdUpdate) {
    Pools pools;
    pools.project->OnStartInitialising();
    EXPECT_EQ(pools.project->_pInitialisationState(), InitialisationState::INITIALISING);
    // The pool can be looked up as soon as initialising starts, but it hands out nothing until it
    // is initialised itself.
    ASSERT_TRUE(ObjectPoolProject::GetPool(ePooledObjects::CITIZEN));
    EXPECT_EQ(ObjectPoolProject::GetObjectFromPool(ePooledObjects::CITIZEN), nullptr) << "not initialised yet";
    // With two pools, the first two updates still report INITIALISING and the third reports
    // FINISHED; the ready flag turns true only then.
    EXPECT_EQ(pools.project->OnUpdateInitialising(), InitialisationState::INITIALISING);
    EXPECT_EQ(pools.project->OnUpdateInitialising(), InitialisationState::INITIALISING);
    EXPECT_FALSE(pools.project->_pPoolsReadyForUse());
    EXPECT_EQ(pools.project->OnUpdateInitialising(), InitialisationState::FINISHED);
    EXPECT_TRUE(pools.project->_pPoolsReadyForUse());
    SceneObject* a = ObjectPoolProject::GetObjectFromPool(ePooledObjects::CITIZEN);
    SceneObject* b = ObjectPoolProject::GetObjectFromPool(ePooledObjects::CITIZEN);
    EXPECT_TRUE(a && b && a != b) << "the pool grows";
    EXPECT_EQ(ObjectPoolProject::GetActiveObjectCount(ePooledObjects::CITIZEN), 2);
    // Returning one of the two objects brings the active count from 2 down to 1.
    ObjectPoolProject::ReturnObjectToPool(ePooledObjects::CITIZEN, a);
    EXPECT_EQ(ObjectPoolProject::GetActiveObjectCount(ePooledObjects::CITIZEN), 1);
}

TEST_F(ServicesTest, AMissingPoolGivesNothingCountsZeroAndDestroysWhatIsReturned) {
    // No pool objects are assigned, so each lookup below fails.
    SceneObject::Create("ObjectPools")->AddComponent<ObjectPoolProject>();
    VexloEngine::testing::LogCapture log;
    EXPECT_EQ(ObjectPoolProject::GetObjectFromPool(ePooledObjects::CITIZEN), nullptr);
    EXPECT_EQ(ObjectPoolProject::GetActiveObjectCount(ePooledObjects::PFX_EARN), 0);
    SceneObject* stray = SceneObject::Create("Stray");
    ObjectPoolProject::ReturnObjectToPool(ePooledObjects::CITIZEN, stray);
    // With no pool to take it, the returned object is destroyed and doesn't linger in the scene.
    EXPECT_FALSE(stray->IsAlive());
    // Each of the three calls logs its own name and the pool asked for once, as a plain log and
    // not as an error.
    EXPECT_EQ(log.Count("ObjectPoolProject - GetObjectFromPool, pool requested not found: CITIZEN", LogType::Log), 1);
    EXPECT_EQ(log.Count("ObjectPoolProject - GetActiveObjectCount, pool requested not found: PFX_EARN", LogType::Log), 1);
    EXPECT_EQ(log.Count("ObjectPoolProject - ReturnObjectToPool, pool requested not found: CITIZEN", LogType::Log), 1);
}

TEST_F(ServicesTest, EarnEffectsShowAtTheAreaAndGoBackWhenTheyStop) {
    Pools pools;
    game_testing::Station s;
    AreaTicketWindow* window = s.AddWindow(1.0f);
    window->_earnPfxPosition = SceneObject::Create("EarnPoint")->GetTransform();
    window->_earnPfxPosition->SetPosition({4.0f, 2.0f, 1.0f});
    s.Start();
    // Called before the pools have started: the effect is dropped, not queued for later.
    window->ShowPfxEarn();
    EXPECT_EQ(ObjectPoolProject::GetActiveObjectCount(ePooledObjects::PFX_EARN), 0) << "pools not ready: skipped";

    // The template gets its effect and its ReturnToPool before initialising starts, so that the
    // pooled copies are made with both.
    SceneObject* effectTemplate = pools.templates[1];
    auto* effect = effectTemplate->AddComponent<platform::ParticleEffect>();
    effect->SetLoop(false);
    effect->SetDuration(0.5f);
    effect->SetStartLifetime(0.5f);
    effectTemplate->AddComponent<ReturnToPool>();
    pools.project->OnStartInitialising();
    for (int i = 0; i < 3; ++i) pools.project->OnUpdateInitialising();
    // Money earned with the window as its source shows the effect, without a direct call to
    // ShowPfxEarn.
    s.currency->AddMoney(5.0, window);
    ASSERT_EQ(ObjectPoolProject::GetActiveObjectCount(ePooledObjects::PFX_EARN), 1);
    // Emission ends after 0.5 s and the last particle lives 0.5 s more, so the effect is over by
    // 1.0 s; running 2.0 s leaves time for its return.
    world.Run(2.0);
    EXPECT_EQ(ObjectPoolProject::GetActiveObjectCount(ePooledObjects::PFX_EARN), 0);
}

}  // namespace
