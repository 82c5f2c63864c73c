#pragma once
#include <string>

// Plays one of the game's one-shot effect groups, when the sound manager has started.
void PlayGameSound(const std::string& soundGroupID);
