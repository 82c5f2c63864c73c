/*
 * Checks how transforms in a parent-child hierarchy derive world placement from local placement,
 * and how that placement stays current as ancestors change. Each test starts from a fresh world
 * holding a parent and a child, adds objects of its own where needed, and compares results by
 * component within a small tolerance. The later tests read a world value before changing an
 * ancestor, so that a value kept from the first read would show up as a wrong answer in the
 * second. Rotations follow a left-handed convention in which a 90 degree turn about y takes +z to
 * +x.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/ui/rect_transform.h"

using namespace platform;

namespace {

// The tolerance is absolute, which suits the small coordinates used here. A failure is reported at
// a line inside this helper, so the values have to tell which call failed.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class Marker : public Behaviour {};

class TransformTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the world is up before either object is
    // created. Keep it first.
    platform::testing::World world;
    Transform* parent = SceneObject::Create("parent")->GetTransform();
    Transform* child = SceneObject::Create("child", parent)->GetTransform();
};

TEST_F(TransformTest, WorldPlacementComposesParentTranslationRotationAndScale) {
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x
    parent->SetLocalScale({2, 2, 2});
    // Scale, then rotation, then translation: (0,0,1) doubles to (0,0,2), turns to (2,0,0) and
    // moves by 10 to (12,0,0).
    child->SetLocalPosition({0, 0, 1});
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->Forward(), {1, 0, 0});
    ExpectNear(child->LossyScale(), {2, 2, 2});
    ExpectNear(parent->InverseTransformPoint(child->Position()), {0, 0, 1});
    // A direction is only rotated and keeps its length, while a vector is also scaled, hence 1
    // here and 2 on the next check.
    ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // Setting a world position runs the steps backwards: less the parent position it is (0,0,4),
    // turned back (-4,0,0), and halved (-2,0,0).
    child->SetPosition({10, 0, 4});
    ExpectNear(child->LocalPosition(), {-2, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOnlyWhenAsked) {
    parent->SetLocalPosition({5, 0, 0});
    Transform* other = SceneObject::Create("other")->GetTransform();
    other->SetLocalPosition({1, 1, 1});
    // By default the world position is kept, so the local one becomes 1 - 5 = -4 in x. Passing
    // false below keeps the local position instead, and the world one becomes 1 + 5 = 6.
    other->SetParent(parent);
    ExpectNear(other->Position(), {1, 1, 1});
    ExpectNear(other->LocalPosition(), {-4, 1, 1});
    Transform* loose = SceneObject::Create("loose")->GetTransform();
    loose->SetLocalPosition({1, 1, 1});
    loose->SetParent(parent, false);
    ExpectNear(loose->Position(), {6, 1, 1});
    // No cycles.
    parent->SetParent(child);
    EXPECT_EQ(parent->Parent(), nullptr);
}

TEST_F(TransformTest, SiblingOrderAndPathLookup) {
    Transform* second = SceneObject::Create("second", parent)->GetTransform();
    Transform* grandchild = SceneObject::Create("leaf", second)->GetTransform();
    // The fixture's child was attached first and holds index 0.
    EXPECT_EQ(second->GetSiblingIndex(), 1);
    second->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), second);
    EXPECT_EQ(parent->GetChild(5), nullptr);
    EXPECT_EQ(parent->Find("second/leaf"), grandchild);
    EXPECT_EQ(parent->Find("second/missing"), nullptr);
    EXPECT_TRUE(grandchild->IsChildOf(parent));
    EXPECT_EQ(grandchild->Root(), parent);
}

TEST_F(TransformTest, LookAtAndRotateAround) {
    Transform* t = SceneObject::Create("eye")->GetTransform();
    t->LookAt({0, 0, -5});
    ExpectNear(t->Forward(), {0, 0, -1});
    t->SetPosition({1, 0, 0});
    t->RotateAround({0, 0, 0}, {0, 1, 0}, 90);  // +x goes to -z, left-handed
    ExpectNear(t->Position(), {0, 0, -1});
}

TEST_F(TransformTest, CachedWorldPlacementFollowsEveryAncestorChange) {
    Transform* leaf = SceneObject::Create("leaf", child)->GetTransform();
    leaf->SetLocalPosition({0, 0, 1});
    // This read comes before the changes on purpose: it gives the leaf a world placement that each
    // later step has to replace.
    ExpectNear(leaf->Position(), {0, 0, 1});

    parent->SetLocalPosition({3, 0, 0});
    ExpectNear(leaf->Position(), {3, 0, 1});
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(leaf->Position(), {4, 0, 0});
    ExpectNear(leaf->Forward(), {1, 0, 0});
    ExpectNear(leaf->InverseTransformPoint({4, 0, 0}), {0, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    ExpectNear(leaf->Position(), {5, 0, 0});

    Transform* other = SceneObject::Create("other")->GetTransform();
    other->SetLocalPosition({0, 7, 0});
    // The child's local position is still zero, so the leaf drops the old parent's turn and scale
    // and lands at (0,7,0) + (0,0,1).
    child->SetParent(other, false);
    ExpectNear(leaf->Position(), {0, 7, 1});
    child->SetParent(nullptr, false);
    ExpectNear(leaf->Position(), {0, 0, 1});

    // A replaced transform keeps its children's world placement current.
    child->SetParent(other, false);
    ExpectNear(leaf->Position(), {0, 7, 1});
    SceneObject* childObject = child->GetSceneObject();
    childObject->AddComponent<RectTransform>();
    // Fetched again through the object, which now answers with the new component; the leaf must
    // have been attached to that one too.
    Transform* replaced = childObject->GetTransform();
    ASSERT_EQ(leaf->Parent(), replaced);
    replaced->SetLocalPosition({1, 0, 0});
    ExpectNear(leaf->Position(), {1, 7, 1});
}

TEST_F(TransformTest, CachedWorldRotationFollowsTurnsAfterMoves) {
    Transform* leaf = SceneObject::Create("leaf", child)->GetTransform();
    ExpectNear(leaf->Forward(), {0, 0, 1});
    // A move leaves the cached rotation; a turn after it must still reach everything below.
    parent->SetLocalPosition({3, 0, 0});
    ExpectNear(leaf->Position(), {3, 0, 0});
    child->SetLocalPosition({0, 0, 1});
    // The child was moved just before and nothing was read in between, so the turn reaches a
    // hierarchy whose positions are already out of date.
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(leaf->Forward(), {1, 0, 0});
    ExpectNear(leaf->Position(), {4, 0, 0});
    child->SetLocalPosition({0, 0, 2});
    child->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(leaf->Forward(), {0, 0, -1});
    ExpectNear(leaf->Position(), {5, 0, 0});
    leaf->SetRotation(Quaternion::Identity());
    ExpectNear(leaf->Forward(), {0, 0, 1});
    // Parent and child each add 90 degrees, so a world rotation of identity needs a local turn of
    // 180 to cancel them.
    ExpectNear(leaf->LocalEulerAngles(), {0, 180, 0});
    // Taken out from under the turned parents, it keeps its world rotation as its own.
    leaf->SetParent(nullptr);
    ExpectNear(leaf->Forward(), {0, 0, 1});
    child->SetLocalRotation(Quaternion::Identity());
    ExpectNear(leaf->Forward(), {0, 0, 1});
}

TEST_F(TransformTest, ComponentsReachTheTransformThatReplacedTheirObjects) {
    SceneObject* object = child->GetSceneObject();
    Transform* leaf = SceneObject::Create("leaf", child)->GetTransform();
    object->AddComponent<Marker>();
    // Asking for a plain Transform returns the one already present, while RectTransform below
    // takes its place. The component count is therefore 2, Marker and the rect, not 3.
    auto* before = object->AddComponent<Transform>();
    EXPECT_EQ(before, child);
    auto* rect = object->AddComponent<RectTransform>();
    EXPECT_EQ(object->GetTransform(), rect);
    ASSERT_EQ(object->Components().size(), 2u);
    for (const auto& component : object->Components()) EXPECT_EQ(component->GetTransform(), rect);
    EXPECT_EQ(leaf->Parent(), rect);
    EXPECT_EQ(leaf->GetSceneObject()->Parent(), object);
    rect->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(leaf->Forward(), {1, 0, 0});
}

}  // namespace
