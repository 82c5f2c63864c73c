#pragma once
#include <string>

namespace station {

// From now on keeps the last few errors logged, which the failure screen shows as the reasons.
void KeepRecentErrors();
// Replaces the loaded scenes by one that shows why the game cannot go on, in plain text.
void ShowFailure(const std::string& message);

}  // namespace station
