#pragma once

namespace platform {

// Installs the animate-slot step of tweens, animators and Animation components, and the reset
// of the tween list. Safe to call more than once.
void InstallAnimationSystems();
// Registers the clip, controller, Animation and Animator types and the enumerations scene data
// names (after the core types).
void RegisterAnimTypes();

}  // namespace platform
