#include "foundation/math/simple_transform.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/math/exact_vector_test_support.h"
#include "platform/core/scene_object.h"
#include "platform/math/math_test_support.h"
#include "platform/testing/world.h"

namespace {

using platform::Quaternion;
using platform::Vector3;

// 180° about up, exact in floats.
constexpr Quaternion kHalfTurn{0.0f, 1.0f, 0.0f, 0.0f};

TEST(SimpleTransformTest, PointsAndDirections) {
    SimpleTransform moved({1, 2, 3}, Quaternion::Identity());
    EXPECT_VECTOR_EXACT(moved.TransformPoint(Vector3::Zero()), Vector3(1, 2, 3));
    EXPECT_VECTOR_EXACT(moved.InverseTransformPoint({1, 2, 3}), Vector3::Zero());
    EXPECT_VECTOR_EXACT(moved.TransformDirection({0, 0, 1}), Vector3(0, 0, 1));
    EXPECT_VECTOR_EXACT(moved.InverseTransformDirection({0, 0, 1}), Vector3(0, 0, 1));

    SimpleTransform turned({1, 2, 3}, kHalfTurn);
    EXPECT_VECTOR_EXACT(turned.right(), Vector3(-1, 0, 0));
    EXPECT_VECTOR_EXACT(turned.forward(), Vector3(0, 0, -1));
    EXPECT_VECTOR_EXACT(turned.TransformPoint({1, 1, 1}), Vector3(0, 3, 2));
    EXPECT_VECTOR_EXACT(turned.InverseTransformPoint({0, 3, 2}), Vector3(1, 1, 1));
    EXPECT_VECTOR_EXACT(turned.TransformDirection({1, 1, 1}), Vector3(-1, 1, -1));
    EXPECT_VECTOR_EXACT(turned.InverseTransformDirection({-1, 1, -1}), Vector3(1, 1, 1));
    EXPECT_VECTOR_EXACT(turned[2], Vector3(0, 0, -1));
    EXPECT_VECTOR_EXACT(turned[5], Vector3::Zero());
    EXPECT_EQ(turned(0, 0), -1.0f);
    EXPECT_THROW(turned(0, -1), std::out_of_range);
    EXPECT_EQ(turned.ToString(), "[(-1.0, 0.0, 0.0),(0.0, 1.0, 0.0),(0.0, 0.0, -1.0),(1.0, 2.0, 3.0)]");
}

TEST(SimpleTransformTest, SettersAndIdentity) {
    SimpleTransform tm({1, 2, 3}, kHalfTurn);
    tm.rotation(Quaternion::Identity());
    EXPECT_VECTOR_EXACT(tm.right(), Vector3::Right());
    tm.position({4, 5, 6});
    EXPECT_VECTOR_EXACT(tm.TransformPoint({1, 0, 0}), Vector3(5, 5, 6));
    tm.rotation(kHalfTurn);
    tm.SetIdentity();
    EXPECT_VECTOR_EXACT(tm.position(), Vector3::Zero());
    EXPECT_EQ(tm.rotation().w, 1.0f);
    EXPECT_VECTOR_EXACT(tm.forward(), Vector3::Forward());
}

TEST(SimpleTransformTest, TakesTheWorldPlacementOfASceneTransform) {
    platform::testing::World world;
    platform::Transform* parent = platform::SceneObject::Create("parent")->GetTransform();
    platform::Transform* child = platform::SceneObject::Create("child", parent)->GetTransform();
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Quaternion::AngleAxis(90.0f, Vector3::Up()));
    child->SetLocalPosition({0, 0, 2});
    SimpleTransform tm = *child;  // implicit
    EXPECT_MATH_NEAR(tm.position(), Vector3(12, 0, 0), 1e-5f);
    EXPECT_MATH_NEAR(tm.forward(), Vector3::Right(), 1e-6f);
    EXPECT_MATH_NEAR(tm.TransformPoint({0, 0, 1}), child->TransformPoint({0, 0, 1}), 1e-5f);
    EXPECT_MATH_NEAR(tm.InverseTransformPoint({0, 0, 0}), child->InverseTransformPoint({0, 0, 0}), 1e-5f);
}

}  // namespace
