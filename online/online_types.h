#pragma once

namespace VexloEngine {

// Registers the online services' classes with platform::Types; call once at start-up (repeating
// it does nothing).
void RegisterOnlineTypes();

}  // namespace VexloEngine
