#pragma once

namespace VexloEngine {

// Registers the developer tools' components with the type registry.
void RegisterDevtoolsTypes();

}  // namespace VexloEngine
