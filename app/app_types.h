#pragma once

namespace VexloEngine {

// Registers the application framework's classes and enumerations with platform::Types; call
// once at start-up (repeating it does nothing).
void RegisterAppTypes();

}  // namespace VexloEngine
