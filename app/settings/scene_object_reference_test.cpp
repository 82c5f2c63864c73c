/*
 * Checks how references enter, answer from and leave the static name registry of
 * SceneObjectReference. The tests build scene objects, attach references through MakeReference,
 * then query by name or read the captured log. Destruction is requested first and takes effect in
 * world.Tick(), so checks on what a reference leaves behind come after a tick. The registry is
 * static, while the fixture with its world and log capture is built anew for each test.
 */
#include "app/settings/scene_object_reference.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"

using namespace VexloEngine;
using platform::LogType;
using platform::SceneObject;

namespace {

class Base : public platform::Behaviour {};
class Derived : public Base {};
class Other : public platform::Behaviour {};

class SceneReferenceTest : public ::testing::Test {
protected:
    SceneReferenceTest() { RegisterAppTypes(); }

    // The object is inactive while the component is added, so the reference's creation step waits
    // until the name and component are set; otherwise it would register before the override was
    // there. The earlier active state is put back afterwards.
    static SceneObjectReference* MakeReference(SceneObject* object, const std::string& nameOverride = {},
                                               platform::Component* component = nullptr) {
        const bool wasActive = object->ActiveSelf();
        object->SetActive(false);
        auto* ref = object->AddComponent<SceneObjectReference>();
        ref->_nameOverride = nameOverride;
        ref->_component = component;
        object->SetActive(wasActive);
        return ref;
    }

    platform::testing::World world;
    VexloEngine::testing::LogCapture logs;
};

TEST_F(SceneReferenceTest, FindsObjectsAndComponentsByName) {
    auto* object = SceneObject::Create("Station");
    auto* derived = object->AddComponent<Derived>();
    auto* other = object->AddComponent<Other>();
    SceneObjectReference* ref = MakeReference(object, {}, derived);
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Station"), object);
    // Derived passes the dynamic_cast to Base, so the stored component is returned; for Other the
    // cast fails and the object's own components are searched.
    EXPECT_EQ(SceneObjectReference::FindComponent<Base>("Station"), derived) << "a base of the component";
    EXPECT_EQ(SceneObjectReference::FindComponent<Other>("Station"), other) << "else the object's first of the type";
    EXPECT_EQ(SceneObjectReference::FindSceneObject(""), nullptr);
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Nowhere"), nullptr);
    EXPECT_TRUE(SceneObjectReference::DoesReferenceMatchType(ref, platform::TypeInfo::Of<Base>()));
    EXPECT_FALSE(SceneObjectReference::DoesReferenceMatchType(ref, platform::TypeInfo::Of<Other>()));

    auto* plain = SceneObject::Create("Plain");
    // The override takes the place of the object's name, and with no component set the reference
    // stands for the scene object itself.
    SceneObjectReference* objectRef = MakeReference(plain, "Renamed");
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Renamed"), plain);
    EXPECT_TRUE(
        SceneObjectReference::DoesReferenceExactlyMatchType(objectRef, platform::TypeInfo::Of<SceneObject>()));
}

TEST_F(SceneReferenceTest, RefusedDuplicateLeavesTheFirstRegisteredWhenItGoes) {
    auto* first = SceneObject::Create("Camera");
    MakeReference(first);
    auto* second = SceneObject::Create("Camera");
    MakeReference(second);
    EXPECT_EQ(logs.Count("[SceneObjectReference] Already registered reference named 'Camera'", LogType::Error), 1);
    // The second reference never got the entry, so its removal must leave the first one's entry
    // alone and only warn.
    platform::Object::Destroy(second);
    world.Tick();
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Camera"), first);
    EXPECT_EQ(logs.Count("[SceneObjectReference] Reference named 'Camera' not registered", LogType::Warning), 1);

    platform::Object::Destroy(first);
    world.Tick();
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Camera"), nullptr);
    MakeReference(SceneObject::Create("Camera"));
    EXPECT_NE(SceneObjectReference::FindSceneObject("Camera"), nullptr) << "the name is free again";
}

// Registered under its object's name, then renamed: destroyed, it is not found under the new
// name and says so; a reset of the registry before the destruction keeps it quiet.
TEST_F(SceneReferenceTest, ARenamedReferenceWarnsWhenDestroyedButNotAfterAReset) {
    auto* renamed = SceneObject::Create("Platform");
    MakeReference(renamed);
    renamed->SetName("Platform 2");
    platform::Object::Destroy(renamed);
    world.Tick();
    EXPECT_EQ(logs.Count("[SceneObjectReference] Reference named 'Platform 2' not registered", LogType::Warning), 1);
    EXPECT_EQ(SceneObjectReference::FindSceneObject("Platform"), nullptr);

    auto* kept = SceneObject::Create("Kept");
    MakeReference(kept);
    SceneObjectReference::ResetStatics();
    platform::Object::Destroy(kept);
    world.Tick();
    // The single message is the warning about the renamed reference, so destroying the kept one
    // after the reset added nothing.
    EXPECT_EQ(logs.Messages().size(), 1u);
}

}  // namespace
