/*
 * Runs ray casts by walking every existing collider, filtering each with Castable and then asking
 * the shape itself. There is no spatial index, so the cost grows with the number of colliders. The
 * trigger setting is shared by all casts and goes back to true through the reset hook.
 */
#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/physics/layer_mask.h"

namespace platform {
namespace {

bool& HitTriggers() {
    static bool hit = true;
    return hit;
}

bool Castable(const Collider* c, int layerMask, QueryTriggerInteraction triggers) {
    const SceneObject* o = c->GetSceneObject();
    if (!o || !c->Enabled() || c->IsDestroyRequested() || !o->ActiveInHierarchy()) return false;
    // The object's layer picks one bit: layer 8 needs 256 set in the mask.
    if ((layerMask & static_cast<int>(1u << o->Layer())) == 0) return false;
    if (!c->IsTrigger()) return true;
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && HitTriggers());
}

}  // namespace

bool Physics::QueriesHitTriggers() { return HitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { HitTriggers() = hit; }

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // Written as a negated comparison so that NaN is rejected along with negative distances.
    if (!(maxDistance >= 0.0f)) return hits;
    for (const Collider* c : Collider::All()) {
        RaycastHit hit;
        // Castable runs first because the shapes dereference their transform, and it has already
        // turned away colliders without an object.
        if (Castable(c, layerMask, triggers) && c->Raycast(ray, maxDistance, hit)) hits.push_back(hit);
    }
    // The stable sort is what keeps creation order between equal distances.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    bool found = false;
    if (!(maxDistance >= 0.0f)) return false;
    for (const Collider* c : Collider::All()) {
        RaycastHit candidate;
        if (!Castable(c, layerMask, triggers) || !c->Raycast(ray, maxDistance, candidate)) continue;
        // The strict comparison keeps the earlier-created collider on a tie, matching the first
        // entry of RaycastAll. On a miss, hit is left untouched.
        if (!found || candidate.distance < hit.distance) hit = candidate;
        found = true;
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance, layerMask, triggers);
}

void Physics::Reset() { HitTriggers() = true; }

void RegisterPhysicsTypes() { Collider::RegisterTypes(); }

void InstallPhysicsSystems() {
    // Keeps a repeated call from adding the reset hook twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    Runtime::AddResetHook([] {
        Physics::Reset();
        LayerMask::Reset();
    });
}

}  // namespace platform
