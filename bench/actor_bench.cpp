/*
 * Times single frames of a scene with 500 actors on two sides and reports how many heap
 * allocations a frame makes. The benchmark registers the types, loads the blueprints, builds one
 * soldier template, then makes 25 actors on each of 20 lanes and gives them their lane's node
 * group to walk. A ten second run comes before the timed loop, so the counters leave out the cost
 * of starting up. The allocation count comes from the replaced operator new in
 * allocation_counter.h.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "actor/actor_types.h"
#include "actor/actors/actor_messages.h"
#include "actor/actors/actor_visual.h"
#include "actor/blueprints/blueprint_manager.h"
#include "actor/demo/actor_demo.h"
#include "actor/paths/path_node.h"
#include "app/app_types.h"
#include "platform/core/scene_object.h"
#include "platform/math/random.h"
#include "platform/nav/path_walker.h"
#include "platform/testing/world.h"
#include "bench/allocation_counter.h"

namespace {

using namespace VexloActor;
using platform::Vector3;

// Soldiers that never die, so the whole run is thinking, perceiving and walking.
constexpr const char* kBlueprints = R"({"blueprints": [
  {"name": "Brain", "properties": [
    {"name": "BrainClassName", "type": "String", "value": "DemoBrain"},
    {"name": "RangeArrival", "type": "Float", "value": 0.6},
    {"name": "KnowledgeSystem", "type": "String", "value": "DemoKnowledgeSystem"},
    {"name": "Behave_Attack", "type": "String", "value": "ATTACK_RANGED_CORE"}]},
  {"name": "Soldier", "properties": [
    {"name": "Health", "objectMemberName": "_healthMaxBase", "type": "Float", "value": 1e30},
    {"name": "MoveSystem", "objectMemberName": "_moveSystType", "type": "String", "value": "DemoMovementSystem"},
    {"name": "BrainBlueprint", "type": "Blueprint", "value": "Brain"},
    {"name": "SightRange", "objectMemberName": "_sightRange", "type": "Float", "value": 8},
    {"name": "ShotDamage", "objectMemberName": "_shotDamage", "type": "Float", "value": 1}]},
  {"name": "Blue", "parentBlueprint": "Soldier", "properties": [
    {"name": "Allegiance", "objectMemberName": "_allegianceSide", "type": "Int", "value": 0}]},
  {"name": "Red", "parentBlueprint": "Soldier", "properties": [
    {"name": "Allegiance", "objectMemberName": "_allegianceSide", "type": "Int", "value": 1}]}
]})";

// The holder is switched off before the soldier is made under it, so the template sits in an
// inactive branch of the scene and serves only as the source passed to CreateActor.
platform::SceneObject* MakeTemplate() {
    platform::SceneObject* holder = platform::SceneObject::Create("Templates");
    holder->SetActive(false);
    platform::SceneObject* soldier = platform::SceneObject::Create("Soldier", holder->GetTransform());
    soldier->AddComponent<Demo::DemoActorData>();
    soldier->AddComponent<ActorVisualProject>();
    soldier->AddComponent<ActorMessagesBase>();
    soldier->AddComponent<platform::PathWalker>()->SetUpdateRotation(false);
    soldier->AddComponent<Demo::DemoActorLogic>();
    return soldier;
}

// A long lane of nodes along x at depth z, walked back and forth.
PathNodeGroup* MakeLane(float z, float step) {
    // Puts 40 nodes 5 apart, from x = -100 to x = 95, and links neighbours in both directions so
    // that the lane can be walked either way.
    auto* group = platform::SceneObject::Create("Lane")->AddComponent<PathNodeGroup>();
    for (int i = 0; i < 40; ++i) {
        group->MakeNode({-100.0f + static_cast<float>(i) * 5.0f, 0.0f, z}, {1, 0, 0});
        // Links refer to nodes by index, so they start with the second node, when both ends exist.
        if (i > 0) {
            group->MakeLink(i - 1, i)->_traverseLinkBehaviour = eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT;
            group->MakeLink(i, i - 1)->_traverseLinkBehaviour = eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT;
        }
    }
    // Only the sign of step counts: 1 puts the head at node 0 (x = -100), -1 at node 39 (x = 95),
    // so the two sides set out from opposite ends.
    group->SetHeadNode(step > 0 ? 0 : 39);
    return group;
}

// One frame of 500 actors on two sides, 250 on lanes of each side.
void BM_ActorFrame500(benchmark::State& state) {
    platform::testing::World world;
    VexloEngine::RegisterAppTypes();
    VexloActor::RegisterTypes();
    DataBlueprints::BlueprintManager::LoadFromText(kBlueprints);
    platform::Random::InitState(5);
    platform::SceneObject* soldier = MakeTemplate();
    for (int side = 0; side < 2; ++side) {
        DataBlueprints::DataBlueprint* bp = DataBlueprints::BlueprintManager::GetBlueprint(side == 0 ? "Blue" : "Red");
        for (int lane = 0; lane < 10; ++lane) {
            // The sides' lanes alternate: Blue at z = 0, 6, up to 54, Red at z = 3, 9, up to 57.
            // Neighbouring lanes of opposite sides are 3 apart, well inside the blueprint's
            // SightRange of 8.
            PathNodeGroup* group = MakeLane(static_cast<float>(lane) * 6.0f + static_cast<float>(side) * 3.0f,
                                            side == 0 ? 1.0f : -1.0f);
            for (int i = 0; i < 25; ++i) {
                auto* actor = dynamic_cast<Demo::DemoActorLogic*>(ActorDataBase::CreateActor(
                    soldier, group->GetHeadNode()->_pWorldPos(), platform::Quaternion::Identity(), bp));
                // A null result, from the call or from the cast, is skipped; the "actors" counter
                // below then shows the shortfall.
                if (actor) actor->_walkGroup = group;
            }
        }
    }
    world.Run(10.0);  // records, behaviours and squads reach their pooled sizes
    const long long before = bench::Allocations();
    long long frames = 0;
    for (auto _ : state) {
        world.Tick();
        ++frames;
    }
    // The count only grows, so a block freed within the same frame still counts. Dividing as
    // doubles keeps rare allocations visible: 50 over 100 frames reads 0.5.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames));
    state.counters["actors"] = static_cast<double>(ActorDataBase::_pActorIds().size());
}
BENCHMARK(BM_ActorFrame500)->Unit(benchmark::kMillisecond);

}  // namespace
