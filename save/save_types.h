#pragma once

namespace VexloEngine {

// Registers the save store's components with the type registry.
void RegisterSaveTypes();

}  // namespace VexloEngine
