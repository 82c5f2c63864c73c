#pragma once
#include <string>

#include "platform/core/component.h"

// The one object of the scene "Empty": loads the boot scene on its first frame, so passing
// through the empty scene (the debug reset) ends in a freshly started game.
class RestartFromBoot : public platform::Behaviour {
public:
    static void RegisterType();

protected:
    void Start() override;

private:
    std::string _bootScene = "Boot";
};
