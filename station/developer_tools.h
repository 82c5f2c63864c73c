#pragma once
#include <string>

// The developer tools, when the build has them: made once before the first scene with
// --devtools; --profile also switches the main profiler on.
namespace station {

bool DeveloperToolsBuilt();
void StartDeveloperTools(bool profile);
// Lines for the headless summary: the log mirror's path, the debug menu's root pages and the
// profiler's last dump.
void PrintDeveloperToolsSummary(bool profile, void (*print)(const std::string& line));

}  // namespace station
