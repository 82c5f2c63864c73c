#pragma once
#include <limits>
#include <vector>

#include "platform/physics/collider.h"

namespace platform {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Ray casts against the enabled colliders of active objects whose layer is in the mask.
class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Whether casts hit trigger colliders when they ask for UseGlobal (on unless set).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // The nearest hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first (ties in creation order).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static void Reset();
};

// Installs the reset of the layer names and physics settings. Safe to call more than once.
void InstallPhysicsSystems();
// Registers the collider types (after the core types).
void RegisterPhysicsTypes();

}  // namespace platform
