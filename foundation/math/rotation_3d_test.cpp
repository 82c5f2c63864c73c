#include "foundation/math/rotation_3d.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/math/exact_vector_test_support.h"
#include "foundation/test_support.h"
#include "platform/core/scene_object.h"
#include "platform/math/math_test_support.h"
#include "platform/testing/world.h"
#include "platform/text/culture.h"

namespace VexloEngine {
namespace {

using platform::Quaternion;
using platform::Vector3;

// 120° about (1, 1, 1), exact in floats: right -> up, up -> forward, forward -> right.
constexpr Quaternion kCycleAxes{0.5f, 0.5f, 0.5f, 0.5f};

TEST(Rotation3dTest, AxesAreTheColumnsOfTheRotation) {
    Rotation3d identity(Quaternion::Identity());
    EXPECT_VECTOR_EXACT(identity._pRight(), Vector3::Right());
    EXPECT_VECTOR_EXACT(identity._pUp(), Vector3::Up());
    EXPECT_VECTOR_EXACT(identity._pForward(), Vector3::Forward());
    const Vector3 v{1, -2, 3};
    EXPECT_VECTOR_EXACT(identity.RotateVector(v), v);
    EXPECT_VECTOR_EXACT(identity.InverseRotateVector(v), v);

    Rotation3d cycle(kCycleAxes);
    EXPECT_VECTOR_EXACT(cycle._pRight(), Vector3::Up());
    EXPECT_VECTOR_EXACT(cycle._pUp(), Vector3::Forward());
    EXPECT_VECTOR_EXACT(cycle._pForward(), Vector3::Right());
    EXPECT_VECTOR_EXACT(cycle.RotateVector(v), Vector3(3, 1, -2));
    EXPECT_VECTOR_EXACT(cycle.InverseRotateVector(Vector3(3, 1, -2)), v);
    EXPECT_VECTOR_EXACT(cycle.RotateVector(v), kCycleAxes * v);
    EXPECT_VECTOR_EXACT(cycle._pTransposedRight(), Vector3(0, 0, 1));
    EXPECT_VECTOR_EXACT(cycle._pTransposedUp(), Vector3(1, 0, 0));
    EXPECT_VECTOR_EXACT(cycle._pTransposedForward(), Vector3(0, 1, 0));

    Rotation3d quarter(Quaternion::AngleAxis(90.0f, Vector3::Up()));
    EXPECT_MATH_NEAR(quarter.RotateVector(Vector3::Forward()), Vector3::Right(), 1e-6f);
    EXPECT_MATH_NEAR(quarter.InverseRotateVector(Vector3::Right()), Vector3::Forward(), 1e-6f);
}

TEST(Rotation3dTest, DefaultIsAllZeroUntilSet) {
    Rotation3d rotation;
    Quaternion q = rotation._pQuaternion();
    EXPECT_EQ(q.w, 0.0f);
    EXPECT_VECTOR_EXACT(rotation._pRight(), Vector3::Zero());
    EXPECT_VECTOR_EXACT(rotation.RotateVector({1, 2, 3}), Vector3::Zero());
    rotation.SetIdentity();
    EXPECT_VECTOR_EXACT(rotation._pForward(), Vector3::Forward());
    rotation._pQuaternion(kCycleAxes);
    EXPECT_VECTOR_EXACT(rotation._pForward(), Vector3::Right());
}

TEST(Rotation3dTest, AxisSettersKeepTheirPartnerAxis) {
    // Forward keeps up.
    Rotation3d rotation(Quaternion::Identity());
    rotation._pForward(Vector3::Right());
    EXPECT_MATH_NEAR(rotation._pForward(), Vector3::Right(), 1e-6f);
    EXPECT_MATH_NEAR(rotation._pUp(), Vector3::Up(), 1e-6f);
    EXPECT_MATH_NEAR(rotation._pRight(), Vector3(0, 0, -1), 1e-6f);

    // Right keeps up.
    rotation.SetIdentity();
    rotation._pRight(Vector3::Forward());
    EXPECT_MATH_NEAR(rotation._pRight(), Vector3::Forward(), 1e-6f);
    EXPECT_MATH_NEAR(rotation._pUp(), Vector3::Up(), 1e-6f);
    EXPECT_MATH_NEAR(rotation._pForward(), Vector3(-1, 0, 0), 1e-6f);

    // Up keeps right.
    rotation.SetIdentity();
    rotation._pUp(Vector3(0, 0, -1));
    EXPECT_MATH_NEAR(rotation._pRight(), Vector3::Right(), 1e-6f);
    EXPECT_MATH_NEAR(rotation._pUp(), Vector3(0, 0, -1), 1e-6f);
    EXPECT_MATH_NEAR(rotation._pForward(), Vector3::Up(), 1e-6f);

    // A tilted axis: the kept axis is made perpendicular to it.
    rotation.SetIdentity();
    rotation._pForward(Vector3(0, 1, 1));
    EXPECT_MATH_NEAR(rotation._pForward(), Vector3(0, 0.70710677f, 0.70710677f), 1e-6f);
    EXPECT_MATH_NEAR(rotation._pUp(), Vector3(0, 0.70710677f, -0.70710677f), 1e-6f);
    EXPECT_MATH_NEAR(rotation._pRight(), Vector3::Right(), 1e-6f);
}

TEST(Rotation3dTest, IndexersAndText) {
    Rotation3d cycle(kCycleAxes);
    EXPECT_VECTOR_EXACT(cycle[0], Vector3::Up());
    EXPECT_VECTOR_EXACT(cycle[2], Vector3::Right());
    EXPECT_VECTOR_EXACT(cycle[3], Vector3::Zero());
    EXPECT_VECTOR_EXACT(cycle[-1], Vector3::Zero());
    EXPECT_EQ(cycle(1, 2), 1.0f);
    EXPECT_EQ(cycle(3, 0), 0.0f);
    EXPECT_THROW(cycle(0, 3), std::out_of_range);

    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    std::string text = Rotation3d(Quaternion::Identity()).ToString();
    platform::text::Culture::ResetCurrent();
    EXPECT_EQ(text, "[(1.0, 0.0, 0.0),(0.0, 1.0, 0.0),(0.0, 0.0, 1.0)]");
}

TEST(Rotation3dTest, FromASceneTransformAndThroughTheWrapper) {
    platform::testing::World world;
    platform::SceneObject* parent = platform::SceneObject::Create("parent");
    platform::SceneObject* child = platform::SceneObject::Create("child", parent->GetTransform());
    parent->GetTransform()->SetRotation(Quaternion::AngleAxis(90.0f, Vector3::Up()));
    platform::Transform& tm = *child->GetTransform();

    Rotation3d rotation(tm);
    EXPECT_MATH_NEAR(rotation._pForward(), Vector3::Right(), 1e-6f);

    EngineTransformRotationWrapper wrapper(tm);
    EXPECT_MATH_NEAR(wrapper._pForward(), Vector3::Right(), 1e-6f);
    EXPECT_MATH_NEAR(wrapper._pQuaternion(), tm.Rotation(), 1e-7f);
    wrapper._pForward(Vector3::Forward());  // keeps up
    EXPECT_MATH_NEAR(tm.Forward(), Vector3::Forward(), 1e-6f);
    EXPECT_MATH_NEAR(tm.Up(), Vector3::Up(), 1e-6f);
    wrapper._pRight(Vector3(0, 0, -1));  // keeps up
    EXPECT_MATH_NEAR(wrapper._pRight(), Vector3(0, 0, -1), 1e-6f);
    EXPECT_MATH_NEAR(wrapper._pForward(), Vector3::Right(), 1e-6f);
    wrapper._pUp(Vector3::Right());  // keeps right
    EXPECT_MATH_NEAR(wrapper._pUp(), Vector3::Right(), 1e-6f);
    EXPECT_MATH_NEAR(wrapper._pRight(), Vector3(0, 0, -1), 1e-6f);
    EXPECT_MATH_NEAR(wrapper._pForward(), Vector3(0, -1, 0), 1e-6f);
    wrapper._pQuaternion(kCycleAxes);
    EXPECT_MATH_NEAR(tm.Right(), Vector3::Up(), 1e-6f);

    // The same rules as Rotation3d.
    Rotation3d same(kCycleAxes);
    same._pUp(Vector3::Right());
    wrapper._pUp(Vector3::Right());
    EXPECT_MATH_NEAR(wrapper._pQuaternion(), same._pQuaternion(), 1e-6f);

    testing::LogCapture log;
    platform::Object::DestroyImmediate(child);
    EXPECT_MATH_NEAR(wrapper._pQuaternion(), Quaternion::Identity(), 0.0f);
    wrapper._pForward(Vector3::Up());
    EXPECT_VECTOR_EXACT(wrapper._pUp(), Vector3::Zero());
    ASSERT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(log.Messages()[0], "[EngineTransformRotationWrapper] _pQuaternion: the transform is gone");
}

}  // namespace
}  // namespace VexloEngine
