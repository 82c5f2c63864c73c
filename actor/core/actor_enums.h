#pragma once
#include <cstdint>

#include "platform/core/enum_names.h"

namespace VexloActor {

PLATFORM_FLAGS(eFlagsActorBase, NONE = 0, IN_USE = 1, IS_ALIVE = 2);
PLATFORM_ENUM(ePriority, LOW = -200, MEDIUM = 0, HIGH = 200);
// The brain's behaviour stacks; NUM_BTYPE stands for all of them.
PLATFORM_ENUM(eBType, MOVE = 0, ATTACK = 1, MISC = 2, ROOT = 3, NUM_BTYPE = 4);
PLATFORM_ENUM(eAllegiance, PLAYER = 0, ENEMY = 1, NEUTRAL = 2);

// Behaviour identifiers; a project brain may add its own above NUM_BEHAVIOURS.
namespace eBehaviourCore {
constexpr int32_t NONE = 0;
constexpr int32_t USE_DEFAULT = 1;
constexpr int32_t NO_CHANGE = 2;
constexpr int32_t ATTACK_RANGED_CORE = 3;
constexpr int32_t MOVE_WITHIN_RANGE = 4;
constexpr int32_t MOVE_TO_TARGET = 5;
constexpr int32_t ATTACK_MELEE_CORE = 6;
constexpr int32_t MOVE_TO_POSIITON = 7;
constexpr int32_t VCS_AT_NODE_DEFAULT = 8;
constexpr int32_t VCS_TRAVERS_LINK_DEFAULT = 9;
constexpr int32_t VCS_TRAVERS_LINK_WAIT_ON_THREAT = 10;
constexpr int32_t RETURN_HOME = 11;
constexpr int32_t NUM_BEHAVIOURS = 12;
}  // namespace eBehaviourCore

constexpr int kNumStacks = 4;

}  // namespace VexloActor
