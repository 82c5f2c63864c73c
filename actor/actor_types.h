#pragma once

namespace VexloActor {

// Registers the actor framework's classes with platform::Types and its class registries (brains,
// knowledge systems, movement systems); call once at start-up (repeating it does nothing).
void RegisterTypes();

}  // namespace VexloActor
