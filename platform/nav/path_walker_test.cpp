/*
 * Runs a walker through simulated time in 0.1 s steps and checks where it stands, how it turns and
 * when it stops. The fixture gives it speed 2 and instant acceleration, so distances follow from
 * speed times time; a test that needs a ramp sets its own acceleration.
 */
#include "platform/nav/path_walker.h"

#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/testing/world.h"

namespace platform {
namespace {

// The world is a member, so it exists before SetUp creates the object and outlasts each test body.
class PathWalkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        walker = SceneObject::Create("Attendant")->AddComponent<PathWalker>();
        walker->SetAcceleration(0.0f);
        walker->SetSpeed(2.0f);
    }
    testing::World world;
    PathWalker* walker = nullptr;
};

TEST_F(PathWalkerTest, WalksStraightAtItsSpeedAndArrivesWithinTheStoppingDistance) {
    EXPECT_FALSE(walker->HasPath());
    EXPECT_EQ(walker->DesiredVelocity(), Vector3::Zero());
    walker->SetStoppingDistance(0.5f);
    walker->SetDestination({0, 0, 10});
    EXPECT_EQ(walker->DesiredVelocity(), Vector3(0, 0, 2));
    // Ten steps of 0.2 units cover 2 of the 10.
    world.Run(1.0, 0.1);
    EXPECT_NEAR(walker->GetTransform()->Position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(walker->RemainingDistance(), 8.0f, 1e-4f);
    EXPECT_NEAR(walker->Velocity().z, 2.0f, 1e-3f);
    world.Run(6.0, 0.1);
    EXPECT_TRUE(walker->ReachedDestination());
    EXPECT_TRUE(walker->HasPath());
    EXPECT_LE(walker->RemainingDistance(), 0.5f);
    // The walker halts at the first step within 0.5 of the end, at about 9.6, which leaves about
    // 0.4.
    EXPECT_GT(walker->RemainingDistance(), 0.3f);  // it stops, it does not walk on to the end
    EXPECT_EQ(walker->DesiredVelocity(), Vector3::Zero());
    EXPECT_EQ(walker->Velocity(), Vector3::Zero());
}

TEST_F(PathWalkerTest, TurnsByItsAngularSpeedUnlessTold) {
    walker->SetAngularSpeed(90.0f);
    walker->SetDestination({10, 0, 0});  // a quarter turn to the right
    world.Run(0.5, 0.1);
    EXPECT_NEAR(walker->GetTransform()->EulerAngles().y, 45.0f, 1e-2f);
    // One more second would allow another 90 degrees, but the turn ends at the heading.
    world.Run(1.0, 0.1);
    EXPECT_NEAR(walker->GetTransform()->EulerAngles().y, 90.0f, 1e-2f);
    walker->SetUpdateRotation(false);
    // The new goal lies in another direction, so an unchanged angle shows that turning is off.
    walker->SetDestination({10, 0, -10});
    world.Run(0.5, 0.1);
    EXPECT_NEAR(walker->GetTransform()->EulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(PathWalkerTest, AccelerationStopsAndWarps) {
    walker->SetAcceleration(4.0f);
    walker->SetDestination({0, 0, 10});
    world.Run(0.5, 0.1);  // speeds 0.4, 0.8, 1.2, 1.6, 2.0
    // The speeds add up to 6.0, and times 0.1 s that gives 0.6.
    EXPECT_NEAR(walker->GetTransform()->Position().z, 0.6f, 1e-4f);
    // Stopping keeps the path; it is Warp that drops it.
    walker->SetIsStopped(true);
    world.Run(0.5, 0.1);
    EXPECT_NEAR(walker->GetTransform()->Position().z, 0.6f, 1e-4f);
    walker->Warp({5, 0, 5});
    EXPECT_FALSE(walker->HasPath());
    EXPECT_EQ(walker->GetTransform()->Position(), Vector3(5, 0, 5));
    // Zero because there is no path, not because the goal was reached.
    EXPECT_FLOAT_EQ(walker->RemainingDistance(), 0.0f);
}

}  // namespace
}  // namespace platform
