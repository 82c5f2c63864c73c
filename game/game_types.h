#pragma once

// Registers the station game's classes with platform::Types; call once at start-up (repeating it
// does nothing).
void RegisterGameTypes();
