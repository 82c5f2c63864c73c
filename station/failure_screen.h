#pragma once
#include <string>

namespace station {

// Replaces the loaded scenes by one that shows why the game cannot go on, in plain text.
void ShowFailure(const std::string& message);

}  // namespace station
