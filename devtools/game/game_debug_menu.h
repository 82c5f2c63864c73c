#pragma once
#include <string_view>

#include "platform/core/component.h"

// The game's own debug pages: "MONEY" grants money, "GAME" wipes the saved game and restarts
// through the empty scene. Built on creation unless the pages are registered already (they
// outlive scene loads, so a reloaded scene does not add them twice).
class DebugMenu : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[DebugMenu] ";
    static constexpr double ADD_LOADS_AMOUNT = 1000000.0;

    static void AddDebugMenu();
    static void AddLoads();
    static void ResetGame();
    static void RegisterType();

protected:
    void Awake() override;
};
