#pragma once

namespace platform {

// Registers the platform's types and installs its frame-loop systems; call once at start-up.
void RegisterTypes();
// Puts every platform service back to its start state (the test fixture's reset).
void ResetAll();

}  // namespace platform
