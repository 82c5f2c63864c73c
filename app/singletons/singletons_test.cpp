/*
 * Checks the life of the singleton kinds: scene components, settings assets, facades and holders.
 * Two small types count their initialisations in static fields, which the fixture sets back before
 * each test because they outlive it. Scene singletons are reached either through _pInstance() or
 * through their own creation step, and the tests vary which comes first. Destroyed objects go in
 * world.Tick(), so results are read after it.
 */
#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "app/singletons/facades.h"
#include "app/singletons/scriptable_singleton.h"
#include "app/singletons/vexlo_mono_singleton.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::LogType;
using platform::SceneObject;

namespace apptests {

class TestSingleton : public VexloMonoSingleton<TestSingleton> {
public:
    inline static int initialised = 0;
    inline static bool settleConflicts = false;
    int marker = 0;

    static void RegisterType() {
        VexloMonoSingleton::RegisterType("TestSingleton");
        platform::Types::Class<TestSingleton, VexloMonoSingleton>("AppTests.TestSingleton")
            .Field("marker", &TestSingleton::marker);
    }

protected:
    void OnInitialise() override { ++initialised; }
    // The existing instance is asked, not the new copy; true lets the copy live on without
    // becoming the instance.
    bool OnResolveSingletonConflict(TestSingleton*) override { return settleConflicts; }
};

class TestSettings : public VexloScriptableSingleton<TestSettings> {
public:
    inline static int initialised = 0;
    int value = 0;

    static void RegisterType() {
        // The base is registered before TestSettings, which names it as its base.
        platform::Types::Class<VexloScriptableSingleton<TestSettings>, platform::Asset>(
            "VexloEngine.VexloScriptableSingleton`1[TestSettings]");
        platform::Types::Class<TestSettings, VexloScriptableSingleton<TestSettings>>("AppTests.TestSettings")
            .Field("value", &TestSettings::value);
    }

protected:
    void Initialise() override { ++initialised; }
};

namespace {

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        RegisterAppTypes();
        TestSingleton::RegisterType();
        TestSettings::RegisterType();
        TestSingleton::initialised = 0;
        TestSingleton::settleConflicts = false;
        TestSettings::initialised = 0;
    }
    // A copy whose settings are set before its creation step runs.
    TestSingleton* MakeCopy(const std::string& name, bool allowBeingDestroyed = false) {
        auto* object = SceneObject::Create(name);
        // On an inactive object the creation step waits, so _allowBeingDestroyed is in place
        // before SetActive(true) lets the copy become the instance or be refused.
        object->SetActive(false);
        auto* copy = object->AddComponent<TestSingleton>();
        copy->_allowBeingDestroyed = allowBeingDestroyed;
        object->SetActive(true);
        return copy;
    }

    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
};

TEST_F(SingletonTest, FirstAccessMakesAnObjectNamedAfterTheFullTypeNameAndInitialisesOnce) {
    EXPECT_FALSE(TestSingleton::_pExists());
    // Nothing is in the scene and no template exists, so the read creates the object itself. The
    // creation step and the read both check the initialised flag, which keeps the count at 1
    // whichever gets there first.
    TestSingleton* instance = TestSingleton::_pInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetSceneObject()->Name(), "AppTests.TestSingleton");
    EXPECT_EQ(instance->GetSceneObject()->GetScene(), platform::Scenes::DontDestroyOnLoadScene());
    EXPECT_EQ(TestSingleton::_pInstance(), instance);
    EXPECT_EQ(TestSingleton::initialised, 1);
    EXPECT_TRUE(TestSingleton::_pIsInitialised());
}

TEST_F(SingletonTest, InstanceFoundBeforeItsCreationStepIsInitialisedByTheRead) {
    TestSingleton* made = nullptr;
    {
        platform::CreationBatch batch;  // as a scene load: creation steps wait for the batch
        made = SceneObject::Create("InScene")->AddComponent<TestSingleton>();
        // The creation step is still pending, so the read finds the component by searching the
        // scene, takes it as the instance and initialises it. When the batch ends, the creation
        // step sees itself as the instance and returns without a second initialisation.
        EXPECT_EQ(TestSingleton::_pInstance(), made);
        EXPECT_EQ(TestSingleton::initialised, 1);
    }
    EXPECT_EQ(TestSingleton::initialised, 1);
    EXPECT_EQ(TestSingleton::_pInstance(), made);
}

TEST_F(SingletonTest, InstanceThatDoesNotInitialiseItselfLogsWhenAccessed) {
    {
        platform::CreationBatch batch;
        auto* made = SceneObject::Create("Manual")->AddComponent<TestSingleton>();
        made->_isAutoInitialise = false;
        // The instance is returned even though it is not initialised. The error comes from the
        // read that adopts it; later reads return early, before that check.
        EXPECT_EQ(TestSingleton::_pInstance(), made);
    }
    EXPECT_EQ(TestSingleton::initialised, 0);
    EXPECT_EQ(logs.Count("AppTests.TestSingleton was not initialised before it's instance was accessed!", LogType::Error),
              1);
}

TEST_F(SingletonTest, SecondCopyIsRemovedWithItsObjectUnlessTheInstanceSettlesIt) {
    TestSingleton* first = MakeCopy("First");
    // The copy's creation step has already asked for its object's destruction, but the object
    // stays until the tick. The Ref then reads as none, where a plain pointer would dangle.
    platform::Ref<SceneObject> second = MakeCopy("Second")->GetSceneObject();
    world.Tick();
    EXPECT_FALSE(second);
    EXPECT_EQ(TestSingleton::_pInstance(), first);
    EXPECT_TRUE(logs.Messages().empty()) << "removed without a message";

    TestSingleton::settleConflicts = true;
    platform::Ref<SceneObject> third = MakeCopy("Third")->GetSceneObject();
    world.Tick();
    EXPECT_TRUE(third);
    EXPECT_EQ(TestSingleton::_pInstance(), first);
    // The settled copy stays alive but does not run OnInitialise, so the count is still that of
    // the first.
    EXPECT_EQ(TestSingleton::initialised, 1);
}

TEST_F(SingletonTest, DestructionIsFinalUnlessAllowed) {
    platform::Object::Destroy(MakeCopy("Allowed", true)->GetSceneObject());
    world.Tick();
    EXPECT_FALSE(TestSingleton::_pExists());
    // The allowed destruction left the final flag unset, so this read makes a new instance and the
    // count goes from 1 to 2. The new one has the default setting, which makes its own destruction
    // below final.
    ASSERT_NE(TestSingleton::_pInstance(), nullptr);
    EXPECT_EQ(TestSingleton::initialised, 2);

    platform::Object::Destroy(TestSingleton::_pInstance()->GetSceneObject());
    world.Tick();
    EXPECT_EQ(TestSingleton::_pInstance(), nullptr);
    auto* late = MakeCopy("Late");
    EXPECT_EQ(TestSingleton::_pInstance(), nullptr) << "a copy made afterwards is not adopted";
    EXPECT_EQ(TestSingleton::initialised, 2);
    // With no instance there is no conflict to resolve, so the late copy is left in place, neither
    // adopted nor destroyed.
    EXPECT_TRUE(late->IsAlive());
}

TEST_F(SingletonTest, InstanceIsLoadedFromAnObjectTemplateNamedAfterTheType) {
    VexloEngine::testing::ContentFolder content;
    // The file carries the short type name, which is what the template lookup uses; the full name
    // serves only for objects made from nothing. The marker value 7 shows that the instance came
    // from the template.
    content.Write("templates/TestSingleton.json",
                  R"({"objects": [{"name": "FromTemplate", "components": [{"type": "AppTests.TestSingleton",
                      "fields": {"marker": 7}}]}]})");
    TestSingleton* instance = TestSingleton::_pInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->marker, 7);
    EXPECT_EQ(TestSingleton::initialised, 1);
}

TEST_F(SingletonTest, FacadesWarnOnlyWhenAnotherInstanceIsReplaced) {
    struct Plain {};
    // Plain is not an engine object, so the registry holds a bare pointer to these locals.
    Plain a, b;
    Facades<Plain>::Register(&a);
    // Registering the same object again is silent; replacing a with b gives the one warning
    // counted below.
    Facades<Plain>::Register(&a);
    Facades<Plain>::Register(&b);
    EXPECT_EQ(Facades<Plain>::Instance(), &b);
    EXPECT_EQ(logs.CountStartingWith("Overwritten pre-existing singleton reference for ", LogType::Warning), 1);
    // Clearing also keeps the static registry from holding a pointer to b after the test returns.
    Facades<Plain>::Register(nullptr);
    EXPECT_EQ(Facades<Plain>::Instance(), nullptr);
}

TEST_F(SingletonTest, SingletonHolderReleasesOnlyToItsHolder) {
    struct Plain {};
    Plain a, b;
    Singleton<Plain> holder;
    EXPECT_TRUE(holder.Set(&a));
    EXPECT_FALSE(holder.Set(&b));
    EXPECT_EQ(holder._pInstance(), &a);
    EXPECT_FALSE(holder.Unset(&b));
    EXPECT_TRUE(holder._pExists());
    // Writing none passes the current holder to Unset, so the release succeeds whoever holds it.
    holder._pInstance(nullptr);
    EXPECT_FALSE(holder._pExists());
}

TEST_F(SingletonTest, SettingsSingletonComesFromTheStoreElseTheReferenceElseEmpty) {
    {
        VexloEngine::testing::ContentFolder content;
        content.Write("resources/TestSettings.json", R"({"type": "AppTests.TestSettings", "fields": {"value": 3}})");
        ASSERT_NE(TestSettings::_pInstance(), nullptr);
        EXPECT_EQ(TestSettings::_pInstance()->value, 3);
        EXPECT_EQ(TestSettings::initialised, 1);
    }
    // Drops the cached asset; without this the next read would return the loaded one with value 3
    // and never search again.
    TestSettings::ResetStatics();
    EXPECT_EQ(TestSettings::_pInstance()->value, 0) << "neither in the store nor referenced: made empty";
    EXPECT_EQ(logs.CountStartingWith("VexloScriptableSingleton instance of type [AppTests.TestSettings] couldn't be found.",
                                     LogType::Warning),
              1);
    EXPECT_EQ(TestSettings::initialised, 2);
}

TEST_F(SingletonTest, ReferenceArrayIsHandedOutOnceAndADuplicateReferenceKeepsTheCache) {
    auto* asset = platform::Asset::Create<TestSettings>("Referenced");
    asset->value = 5;
    auto* reference = SceneObject::Create("References")->AddComponent<VexloScriptableObjectReference>();
    reference->_scriptableObjects.emplace_back(asset);
    // The first lookup moves the list out of the component into the static cache, and later
    // lookups search only the cache.
    EXPECT_EQ(VexloScriptableObjectReference::GetScriptableObject<TestSettings>(), asset);
    EXPECT_TRUE(reference->_scriptableObjects.empty()) << "handed out once";

    // A second reference is removed as a duplicate; its going must not wipe the cache.
    SceneObject::Create("Duplicate")->AddComponent<VexloScriptableObjectReference>();
    world.Tick();
    EXPECT_EQ(VexloScriptableObjectReference::GetScriptableObject<TestSettings>(), asset);
    // The settings singleton finds no stored resource and falls back to the same cached asset, so
    // no empty one is made.
    EXPECT_EQ(TestSettings::_pInstance(), asset);

    platform::Object::Destroy(reference->GetSceneObject());
    world.Tick();
    // The emptied cache is filled again on this lookup, but the finally destroyed reference yields
    // no instance and so an empty list.
    EXPECT_EQ(VexloScriptableObjectReference::GetScriptableObject<TestSettings>(), nullptr)
        << "the live reference's going empties the cache, and it was destroyed for good";
}

}  // namespace
}  // namespace apptests
