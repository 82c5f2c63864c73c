/*
 * Checks the smoothing rules twice: first as plain arithmetic through the static functions, then
 * through a follower component that moves towards a target as a test world ticks. The fixture sets
 * the component's fields by name through a reflected instance, so the strings must match the
 * registered field names. Each world test sets the target, the rules and the target's pose before
 * it ticks, then reads the follower's transform.
 */
#include "foundation/easing/smoothed_transform.h"

#include <gtest/gtest.h>

#include "foundation/foundation.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/math/math_test_support.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::SmoothedTransform;
using Type = SmoothedTransform::ESmoothingType;
using platform::Vector3;

TEST(SmoothedTransformTest, LinearRules) {
    EXPECT_EQ(SmoothedTransform::SmoothLinear(2, 10, Type::IGNORE, 0.5f, 0.1f), 2.0f);
    EXPECT_EQ(SmoothedTransform::SmoothLinear(2, 10, Type::NO_SMOOTH, 0.5f, 0.1f), 10.0f);
    // EXP closes the given fraction of the gap and takes no account of the time step: 2 + (10 - 2)
    // * 0.25 = 4, even with a step of 123.
    EXPECT_EQ(SmoothedTransform::SmoothLinear(2, 10, Type::EXP, 0.25f, 123.0f), 4.0f);
    // When the LAMBDA parameter equals the time step, half of the gap is closed: 2 + 8 / 2 = 6. A
    // parameter of 0 arrives at once, as the next check shows.
    EXPECT_EQ(SmoothedTransform::SmoothLinear(2, 10, Type::LAMBDA, 0.5f, 0.5f), 6.0f);
    EXPECT_EQ(SmoothedTransform::SmoothLinear(2, 10, Type::LAMBDA, 0.0f, 0.5f), 10.0f);
    // A value outside the enum leaves the input unchanged, as IGNORE does.
    EXPECT_EQ(SmoothedTransform::SmoothLinear(2, 10, static_cast<Type>(9), 0.5f, 0.5f), 2.0f);
}

TEST(SmoothedTransformTest, AnglesTakeTheShorterWay) {
    EXPECT_EQ(SmoothedTransform::SmoothAngular(350, 10, Type::NO_SMOOTH, 0, 0), 10.0f);
    // Seen from 10, the angle 350 is -10, so half of the 20 degree gap ends at 0.
    EXPECT_EQ(SmoothedTransform::SmoothAngular(350, 10, Type::EXP, 0.5f, 0), 0.0f);
    // Seen from 350, the angle 10 is 370, so halfway is 360. The result is not wrapped back to 0.
    EXPECT_EQ(SmoothedTransform::SmoothAngular(10, 350, Type::EXP, 0.5f, 0), 360.0f);
    // IGNORE keeps the angle, expressed relative to the target.
    EXPECT_EQ(SmoothedTransform::SmoothAngular(350, 10, Type::IGNORE, 0, 0), -10.0f);
    // 750 loses two full turns and becomes 30, which is within half a turn of 10.
    EXPECT_EQ(SmoothedTransform::SmoothAngular(720 + 30, 10, Type::IGNORE, 0, 0), 30.0f);
    // Huge angles come back at once.
    EXPECT_FLOAT_EQ(SmoothedTransform::SmoothAngular(1e30f, 0, Type::IGNORE, 0, 0),
                    SmoothedTransform::SmoothAngular(std::fmod(1e30f, 360.0f), 0, Type::IGNORE, 0, 0));
}

class SmoothedTransformWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        VexloEngine::RegisterFoundationTypes();
        target = platform::SceneObject::Create("target")->GetTransform();
        follower = platform::SceneObject::Create("follower")->AddComponent<SmoothedTransform>();
        instance = platform::Instance::Of(*follower);
        ASSERT_TRUE(instance);
    }
    // A failed ASSERT here leaves only this helper; the calling test runs on, already marked as
    // failed.
    void Spec(const char* field, Type type, float param) {
        ASSERT_TRUE(instance.Set(field, platform::Value(SmoothedTransform::SmoothingSpec{type, param})));
    }
    platform::testing::World world;
    platform::Transform* target = nullptr;
    SmoothedTransform* follower = nullptr;
    platform::Instance instance;
};

TEST_F(SmoothedTransformWorldTest, FollowsEachAxisByItsRuleEveryFrame) {
    follower->SetTarget(target);
    Spec("_smoothingSpecPosX", Type::NO_SMOOTH, 0);
    // Y goes from 0 to 4 on the first tick and from 4 to 6 on the second. Z has no rule set here
    // and is expected to stay at 0.
    Spec("_smoothingSpecPosY", Type::EXP, 0.5f);
    Spec("_smoothingSpecRotY", Type::NO_SMOOTH, 0);
    target->SetPosition({4, 8, 12});
    target->SetEulerAngles({0, 90, 0});
    world.Tick();
    const Vector3 position = follower->GetTransform()->Position();
    EXPECT_EQ(position.x, 4.0f);
    EXPECT_EQ(position.y, 4.0f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_NEAR(follower->GetTransform()->EulerAngles().y, 90.0f, 1e-3f);
    world.Tick();
    EXPECT_EQ(follower->GetTransform()->Position().y, 6.0f);
}

TEST_F(SmoothedTransformWorldTest, ManualStepsOnlyWhenCalled) {
    ASSERT_TRUE(instance.Set("_updateType", platform::Value(VexloEngine::EUpdateType::MANUAL)));
    follower->SetTarget(target);
    Spec("_smoothingSpecPosX", Type::LAMBDA, 1.0f);
    target->SetPosition({8, 0, 0});
    world.Tick();
    EXPECT_EQ(follower->GetTransform()->Position().x, 0.0f);
    // The tick moved nothing; this explicit step of 1 with parameter 1 halves the distance from 0
    // to 8.
    follower->DoSmoothing(1.0f);
    EXPECT_EQ(follower->GetTransform()->Position().x, 4.0f);
}

TEST_F(SmoothedTransformWorldTest, LateAndFixedPhases) {
    follower->SetTarget(target);
    Spec("_smoothingSpecPosX", Type::EXP, 0.5f);
    target->SetPosition({16, 0, 0});
    ASSERT_TRUE(instance.Set("_updateType", platform::Value(VexloEngine::EUpdateType::LATE_UPDATE)));
    world.Tick();
    EXPECT_EQ(follower->GetTransform()->Position().x, 8.0f);
    ASSERT_TRUE(instance.Set("_updateType", platform::Value(VexloEngine::EUpdateType::FIXED_UPDATE)));
    const float before = follower->GetTransform()->Position().x;
    // The frame lasts two and a half fixed steps. The check asks only for progress, so it does not
    // depend on how many steps ran.
    world.Tick(platform::Time::FixedDeltaTime() * 2.5);
    EXPECT_GT(follower->GetTransform()->Position().x, before);
}

}  // namespace
