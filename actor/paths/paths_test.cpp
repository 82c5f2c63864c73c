/*
 * Exercises the path code: node groups with links and a head node, the brain's scripted walk over
 * such a group, and splines that plot nodes along themselves or settle on the floor. The tests
 * build their scene by hand from SceneObjects, and the fixture adds the ActorWorld that ticks it.
 * Chain supplies a straight one-way path for the tests that need one. The spline cases use curves
 * whose length is known in advance, so node counts and positions can be worked out on paper.
 */
#include <gtest/gtest.h>

#include "actor/actor_test_support.h"
#include "actor/paths/path_node.h"
#include "actor/paths/path_spline.h"
#include "actor/paths/vcs_behaviours.h"
#include "platform/core/scene_object.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"

namespace VexloActor {
namespace {

using platform::Vector3;

// gtest builds a new fixture for each test, so no test sees the ActorWorld of another.
class PathsTest : public ::testing::Test {
protected:
    // Nodes along x, each linked to the next.
    PathNodeGroup* Chain(int count, float stop = 0.0f) {
        auto* group = platform::SceneObject::Create("Group")->AddComponent<PathNodeGroup>();
        for (int i = 0; i < count; ++i) {
            // Node i stands at x = 2 * (i + 1): Chain(4) gives 2, 4, 6 and 8.
            group->MakeNode({static_cast<float>(i + 1) * 2.0f, 0, 0}, {1, 0, 0})._stopTimeMax = stop;
            // Links run forward only and are made once both ends exist. The last node gets none,
            // which is what ends a walk there.
            if (i > 0) group->MakeLink(i - 1, i);
        }
        group->SetHeadNode(0);
        return group;
    }
    testing::ActorWorld actors;
};

// The chain 0 -> 1 -> 2 is closed with 2 -> 0. Removing node 2 must also take the link that node 1
// held to it, so node 1 is left with none.
TEST_F(PathsTest, RemovingNodesRenumbersLinksAndAHeadPastTheListIsNone) {
    PathNodeGroup* group = Chain(3);
    group->MakeLink(2, 0);
    group->RemoveNode(2);
    EXPECT_EQ(group->_pPathNodes().size(), 2u);
    EXPECT_EQ(group->NodeAt(1)->GetLinkCount(), 0);
    group->_pPathNodes()[0]._isHeadNode = false;
    group->_pPathNodes()[1]._isHeadNode = true;
    platform::SceneObject* copy = platform::SceneObject::Create("Copy");
    auto* second = copy->AddComponent<PathNodeGroup>();
    second->MakeNode({1, 0, 0}, {})._isHeadNode = true;
    second->MakeNode({2, 0, 0}, {})._isHeadNode = true;
    second->SetHeadNode(1);
    // The first removal moves the former node 1 down to index 0 and the second empties the list,
    // so no node is left to be the head.
    second->RemoveNode(0);
    second->RemoveNode(0);
    EXPECT_EQ(second->GetHeadNode(), nullptr);
}

// The hub, node 0, links to nodes 1 and 2 in that order, and node 1 links back to it. The plain
// pick is expected to leave out the hub's last link, so node 1 is the one possible result.
TEST_F(PathsTest, RandomPicksLeaveTheLastLinkOutAndAvoidTheWayBack) {
    auto* group = platform::SceneObject::Create("Star")->AddComponent<PathNodeGroup>();
    for (int i = 0; i < 3; ++i) group->MakeNode({static_cast<float>(i), 0, 1}, {});
    group->MakeLink(0, 1);
    group->MakeLink(0, 2);
    group->MakeLink(1, 0);
    PathNode* hub = group->NodeAt(0);
    // Repeated because the pick is random: a single call could give node 1 by luck.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(hub->GetRandomNextNode(), group->NodeAt(1));
    int link = -1;
    // With node 1 excluded, node 2 remains. It is reached by the hub's second link, hence index 1.
    EXPECT_EQ(hub->GetRandomNextNodeWithLink(false, group->NodeAt(1), link), group->NodeAt(2));
    EXPECT_EQ(link, 1);
    EXPECT_EQ(group->NodeAt(1)->GetRandomNextNode(false, hub), nullptr) << "only a way back";
    // Nodes 1 and 2 both lie exactly along +x from the hub, so the direction alone does not
    // separate them; the nearer, first linked one is expected.
    EXPECT_EQ(hub->GetNodeAndLinkNearestToDirection(true, nullptr, {1, 0, 0}, link), group->NodeAt(1));
}

TEST_F(PathsTest, AScriptedWalkGoesThroughNodesWithoutStopsAndEndsAtTheLastNode) {
    PathNodeGroup* group = Chain(4);
    testing::TestLogic* actor = testing::MakeActor("Lonely");
    actor->arriveAtOnce = true;
    actors.world.Tick();
    BrainActorBase* brain = actor->_pBrain();
    ASSERT_TRUE(brain->VogonConstructorScriptEnter(group));
    EXPECT_TRUE(brain->_pVcsInfo()->_isOnVcs);
    // Entering the script is expected to put the actor on the head node at once, before any
    // further tick.
    EXPECT_EQ(actor->_pPosition(), Vector3(2, 0, 0));
    actors.world.Run(2.0);
    EXPECT_EQ(actor->_pPosition(), Vector3(8, 0, 0));
    EXPECT_EQ(brain->GetBehaviourStackSizeOfType(eBType::MOVE), 0);
    EXPECT_FALSE(brain->_pVcsInfo()->_isOnVcs);
    // The end of the walk becomes the new home, so the actor has no reason to go back to where it
    // started.
    EXPECT_EQ(brain->_pHomePosition(), Vector3(8, 0, 0));
    // Walked straight through, node by node (an order may be repeated once the actor stands).
    std::vector<Vector3> orders;
    for (Vector3 d : actor->destinations)
        if (orders.empty() || !(orders.back() == d)) orders.push_back(d);
    std::erase_if(orders, [](Vector3 d) { return d.x <= 2.0f; });  // stops before and at the head
    EXPECT_EQ(orders, (std::vector<Vector3>{{4, 0, 0}, {6, 0, 0}, {8, 0, 0}}));
}

// The expected count is length / spacing rounded down: 10 / 3 gives 3 and 9.5 / 2 gives 4. The
// nodes are then spread evenly from the start, so the four stand at 0, 2.375, 4.75 and 7.125.
TEST_F(PathsTest, SplinesPlotNodesAtTheirSpacing) {
    struct Case {
        const char* name;
        float length;
        float spacing;
        bool loop;
        bool twoWay;
        int nodes;
    };
    const Case cases[] = {
        {"10 by 3", 10.0f, 3.0f, false, false, 3},
        {"spacing 0", 10.0f, 0.0f, false, false, 0},
        {"shorter than the spacing", 2.5f, 3.0f, false, false, 0},
        {"loop both ways", 9.5f, 2.0f, true, true, 4},
    };
    for (const Case& c : cases) {
        platform::SceneObject* object = platform::SceneObject::Create("Spline");
        auto* spline = object->AddComponent<PathSpline>();
        const float third = c.length / 3.0f;
        // Inner control points at exact thirds make x = length * t, so even steps in t are even
        // steps in distance.
        spline->_points = {{0, 0, 0}, {third, 0, 0}, {2 * third, 0, 0}, {c.length, 0, 0}};
        spline->_modes = {ePointControlMode::FREE, ePointControlMode::FREE};
        spline->_nodeSpacing = c.spacing;
        spline->_twoWay = c.twoWay;
        spline->_loop = c.loop;
        spline->PlotNodes();
        PathNodeGroup* group = spline->_pNodeGroup();
        // A missing group counts as zero nodes, so the cases that expect none pass with or without
        // a group object.
        EXPECT_EQ(group ? static_cast<int>(group->_pPathNodes().size()) : 0, c.nodes) << c.name;
        if (!group) continue;
        for (int i = 0; i < c.nodes; ++i)
            EXPECT_NEAR(group->NodeAt(i)->_pWorldPos().x, c.length * static_cast<float>(i) / c.nodes, 1e-3f) << c.name;
        // A two-way loop joins its ends in both directions, and the closing link is expected to be
        // the last one on each end node.
        if (c.loop && c.twoWay) {
            const PathNode* last = group->NodeAt(c.nodes - 1);
            EXPECT_EQ(last->GetLinkNode(last->GetLinkCount() - 1), group->NodeAt(0)) << c.name;
            EXPECT_EQ(group->NodeAt(0)->GetLinkNode(group->NodeAt(0)->GetLinkCount() - 1), last) << c.name;
        }
    }
}

TEST_F(PathsTest, OnlyANodeGroupTypeIsMadeForAPlot) {
    auto* spline = platform::SceneObject::Create("Spline")->AddComponent<PathSpline>();
    // The points advance steadily along x, so the curve is 7.5 long. At the default spacing of 1
    // that gives 7 nodes, with half a unit to spare for measuring error.
    spline->_points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {7.5f, 0, 0}};
    spline->_modes = {ePointControlMode::FREE, ePointControlMode::FREE};
    // A registered component type, but not a node group, so the plot must leave the spline without
    // one.
    spline->_nodeGroupClassName = "PathSpline";
    spline->PlotNodes();
    EXPECT_EQ(spline->_pNodeGroup(), nullptr);
    spline->_nodeGroupClassName = "PathNodeGroup";
    spline->PlotNodes();
    ASSERT_NE(spline->_pNodeGroup(), nullptr);
    EXPECT_EQ(spline->_pNodeGroup()->_pPathNodes().size(), 7u);
}

TEST_F(PathsTest, SplinesWrapToTheFloor) {
    platform::SceneObject* floor = platform::SceneObject::Create("Floor");
    floor->AddComponent<platform::BoxCollider>()->SetSize({100, 1, 100});
    // The box is 1 high and centred at -0.5, which puts its top at y = 0. Each wrapped point must
    // then lie at exactly 0.25.
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    auto* spline = platform::SceneObject::Create("Spline")->AddComponent<PathSpline>();
    spline->Reset();
    // One point starts well above the others, to show that the final height comes from the floor
    // and not from the old y.
    spline->SetControlPoint(3, {4, 7, 0});
    spline->_heightOffFloor = 0.25f;
    spline->WrapToFloor();
    for (int i = 0; i < spline->_pControlPointCount(); ++i) EXPECT_EQ(spline->GetControlPoint(i).y, 0.25f);
}

}  // namespace
}  // namespace VexloActor
