#pragma once

namespace VexloEngine {

// Registers the presentation framework's classes and enumerations with platform::Types; call
// once at start-up (repeating it does nothing).
void RegisterPresentationTypes();

}  // namespace VexloEngine
