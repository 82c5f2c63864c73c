#pragma once

namespace platform {

// Registers the types of the UI, render and input layers with the type registry (bases first).
void RegisterUiTypes();

// Installs the frame steps of input, UI, particles and rendering (input state at the input
// step, pointer dispatch at the UI step, particles at the animate step, the frame's draw list
// at the render step) and their resets. Safe to call more than once.
void InstallUiSystems();

}  // namespace platform
