#pragma once

namespace VexloEngine {

// Registers the foundation library's types with platform::Types; call once at start-up, after
// platform::RegisterTypes.
void RegisterFoundationTypes();

}  // namespace VexloEngine
