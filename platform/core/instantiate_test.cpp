/*
 * Tests Instantiate on a loaded template, on live objects built in the test, and on an asset. The
 * main question is where references lead afterwards: those inside the copied tree must point at
 * the copies, all others must stay. The fixture's Events() lists the wake-up calls and Problems()
 * counts logged messages containing a text, which is how skipped components and null originals are
 * checked.
 */
#include "platform/core/instantiate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/data/scene_test_support.h"

namespace scenetest {
namespace {

// Null when the path leads nowhere, so a test can assert on it before going on. `object` itself
// must not be null.
SceneObject* Child(SceneObject* object, const std::string& path) {
    Transform* found = object->GetTransform()->Find(path);
    return found ? found->GetSceneObject() : nullptr;
}

TEST_F(SceneTest, InstantiatingATemplateCopiesTheTreeAndPointsInsideReferencesAtTheCopies) {
    SceneObject* wagon = Resources::LoadTemplate("Wagon");
    ASSERT_NE(wagon, nullptr);
    SceneObject* copy = Instantiate(wagon);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Wagon(Clone)");
    EXPECT_EQ(copy->GetScene(), Scenes::ActiveScene());
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->Tag(), "Wagon");
    EXPECT_EQ(copy->Layer(), 2);
    EXPECT_EQ(copy->GetTransform()->Position(), Vector3(5, 0, 0));

    SceneObject* seat = Child(copy, "Seat");
    ASSERT_NE(seat, nullptr);
    // The seat stays inactive, so its Train does not wake, and the event list at the end names
    // only the root.
    EXPECT_FALSE(seat->ActiveSelf());
    EXPECT_EQ(seat->GetTransform()->LocalPosition(), Vector3(0, 1, 0));
    Train* train = copy->GetComponent<Train>();
    Train* seatTrain = seat->GetComponent<Train>();
    ASSERT_TRUE(train && seatTrain);
    EXPECT_EQ(train->label, "wagon");
    // Three kinds of reference are redirected here: to a child object, to the component itself,
    // and to a component held in a vector.
    EXPECT_EQ(train->target.Get(), seat);
    EXPECT_EQ(train->other.Get(), train);
    ASSERT_EQ(train->trains.size(), 1u);
    EXPECT_EQ(train->trains[0].Get(), seatTrain);
    EXPECT_EQ(train->settings.Get(), Resources::Load<Settings>("Other")) << "references outside the tree stay";
    EXPECT_FALSE(seatTrain->Enabled());
    // The template is untouched and its components still asleep; the copy woke with its references set.
    EXPECT_EQ(wagon->GetComponent<Train>()->other.Get(), wagon->GetComponent<Train>());
    EXPECT_EQ(Events(), (std::vector<std::string>{"Wagon(Clone).Awake(wagon, other=Wagon(Clone))",
                                                  "Wagon(Clone).OnEnable"}));
}

TEST_F(SceneTest, InstantiatePlacesTheCopy) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->GetTransform()->SetPosition({10, 0, 0});
    SceneObject* original = SceneObject::Create("original");
    original->GetTransform()->SetPosition({1, 2, 3});

    // The local position is taken over as it is, so in the world this copy stands at (11, 2, 3).
    SceneObject* local = Instantiate(original, parent->GetTransform());
    EXPECT_EQ(local->Parent(), parent);
    EXPECT_EQ(local->GetTransform()->LocalPosition(), Vector3(1, 2, 3));

    SceneObject* kept = Instantiate(original, parent->GetTransform(), true);
    EXPECT_EQ(kept->GetTransform()->Position(), Vector3(1, 2, 3));
    // The parent stands at x = 10, so keeping x = 1 in the world needs 1 - 10 = -9 locally.
    EXPECT_EQ(kept->GetTransform()->LocalPosition(), Vector3(-9, 2, 3));

    // The position is meant in world space although a parent is given; its local x becomes -10.
    SceneObject* posed = Instantiate(original, Vector3(0, 5, 0), Quaternion::Identity(), parent->GetTransform());
    EXPECT_EQ(posed->GetTransform()->Position(), Vector3(0, 5, 0));
    EXPECT_EQ(posed->Parent(), parent);

    Scene* other = Scenes::CreateScene("Other");
    SceneObject* elsewhere = SceneObject::Create("elsewhere", other);
    // The copy lands in its parent's scene, whichever scene is active.
    EXPECT_EQ(Instantiate(original, elsewhere->GetTransform())->GetScene(), other);

    // The cast picks the overload: a bare nullptr would fit both the scene object and the asset
    // version.
    EXPECT_EQ(Instantiate(static_cast<const SceneObject*>(nullptr)), nullptr);
    EXPECT_EQ(Problems("the object to copy is null"), 1);
}

TEST_F(SceneTest, InstantiatingALiveObjectSkipsUnregisteredComponents) {
    SceneObject* outside = SceneObject::Create("outside");
    SceneObject* original = SceneObject::Create("original");
    SceneObject* child = SceneObject::Create("child", original->GetTransform());
    Train* train = original->AddComponent<Train>();
    // One reference leads out of the tree. The others lead into it from a plain field, from a
    // nested struct, and from a struct inside a vector, so the redirecting has to reach all three
    // depths.
    train->target = outside;
    train->place = child->GetTransform();
    train->car.driver = child;
    train->cars.resize(1);
    train->cars[0].driver = original;
    // Gives the original a value other than 0, so that the 0 expected in the copy means something.
    train->SetDoubled(10);
    original->AddComponent<Plain>();
    Station* station = child->AddComponent<Station>();
    station->platforms = 7;
    station->SetEnabled(false);

    // Passing a component copies its whole object; the result is the matching component in the
    // copy, found through the recorded pairs.
    Train* copy = Instantiate(train);
    ASSERT_NE(copy, nullptr);
    SceneObject* copyObject = copy->GetSceneObject();
    SceneObject* copyChild = Child(copyObject, "child");
    EXPECT_NE(copyObject, original);
    EXPECT_EQ(copyObject->Name(), "original(Clone)");
    EXPECT_EQ(copy->target.Get(), outside);
    EXPECT_EQ(copy->place.Get(), copyChild->GetTransform());
    EXPECT_EQ(copy->car.driver.Get(), copyChild);
    EXPECT_EQ(copy->cars[0].driver.Get(), copyObject);
    EXPECT_EQ(copy->Doubled(), 0) << "properties are not copied";
    EXPECT_EQ(copyObject->GetComponent<Plain>(), nullptr);
    // The one message is for Plain; Train is registered and copied without a warning.
    EXPECT_EQ(Problems("[Instantiate] Instantiate: a component of 'original'"), 1);
    Station* copyStation = copyChild->GetComponent<Station>();
    ASSERT_NE(copyStation, nullptr);
    EXPECT_EQ(copyStation->platforms, 7);
    EXPECT_FALSE(copyStation->Enabled());
    // The original still points at its own tree.
    EXPECT_EQ(train->place.Get(), child->GetTransform());
}

class OddTransform : public Transform {};  // not registered: a copy gets a plain transform

class TransformHolder : public Behaviour {
public:
    // Both fields will refer to the same transform, but only this one has a type that a plain
    // transform fits.
    Ref<Transform> place;
    Ref<OddTransform> odd;
};

TEST_F(SceneTest, ReferencesToATransformCopiedAsAPlainOneMoveOnlyWhereTheyFit) {
    // Copying and redirecting see registered fields only, so the holder must be registered before
    // it is copied.
    Types::Class<TransformHolder, Behaviour>("SceneTest.TransformHolder")
        .Field("place", &TransformHolder::place)
        .Field("odd", &TransformHolder::odd);
    SceneObject* original = SceneObject::Create("original");
    // Takes the place of the plain transform the object was created with.
    auto* odd = original->AddComponent<OddTransform>();
    auto* holder = original->AddComponent<TransformHolder>();
    holder->place = odd;
    holder->odd = odd;

    TransformHolder* copy = Instantiate(holder);
    ASSERT_NE(copy, nullptr);
    Transform* plain = copy->GetSceneObject()->GetTransform();
    EXPECT_EQ(dynamic_cast<OddTransform*>(plain), nullptr);
    EXPECT_EQ(Problems("[Instantiate] Instantiate: a component of 'original'"), 1);
    // The pair is marked as not of the same type, so each field decides by its own type whether it
    // takes the plain transform.
    EXPECT_EQ(copy->place.Get(), plain);
    EXPECT_EQ(copy->odd.Get(), odd) << "a plain transform is no OddTransform: that reference stays";
}

TEST_F(SceneTest, InstantiatingAnAssetCopiesItsFields) {
    Settings* settings = Resources::Load<Settings>("Settings");
    ASSERT_NE(settings, nullptr);
    auto* copy = dynamic_cast<Settings*>(Instantiate(settings));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, settings);
    EXPECT_EQ(copy->Name(), "Settings(Clone)");
    EXPECT_EQ(copy->level, 3);
    // An asset copy shares what its original refers to; `next` is the same object in both.
    EXPECT_EQ(copy->next.Get(), settings->next.Get());
    EXPECT_EQ(copy->wakes, 1);
    // Loading by name still gives the original, so the copy has not taken its place.
    EXPECT_EQ(Resources::Load<Settings>("Settings"), settings);
}

}  // namespace
}  // namespace scenetest
