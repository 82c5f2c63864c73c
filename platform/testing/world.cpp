#include "platform/testing/world.h"

#include <cstdlib>

#include "platform/core/application.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/net/web_request.h"
#include "platform/platform.h"
#include "platform/prefs/prefs.h"

namespace platform::testing {

World::World() : _ownedFolder(std::make_unique<TempFolder>()) { Begin(_ownedFolder->Path()); }

World::World(std::string dataPath) { Begin(std::move(dataPath)); }

void World::Begin(std::string dataPath) {
    _clock = std::make_shared<ManualClock>();
    _dataPath = std::move(dataPath);
    RegisterTypes();
    ResetAll();
    Application::SetPersistentDataPath(_dataPath);
    Prefs::Open(_dataPath);
    Application::SetContentPath(ContentPath());
    Time::SetClock(_clock);
    // Tests reach this machine only, however they are started.
    WebRequest::SetLoopbackOnly(true);
    Scenes::ActiveScene();
}

World::~World() {
    ResetAll();
    Time::SetClock(nullptr);
}

World& World::UntilExit() {
    static World* const world = [] {
        auto* made = new World();
        // Registered once the world is made, so it runs before anything made earlier goes;
        // it touches the file system only.
        std::atexit([] { world->_ownedFolder.reset(); });
        return made;
    }();
    return *world;
}

void World::Tick(double seconds) {
    _clock->Advance(seconds);
    Runtime::Tick();
}

void World::Run(double seconds, double step) {
    for (double elapsed = 0.0; elapsed + step * 0.5 < seconds; elapsed += step) Tick(step);
}

std::string World::ContentPath() {
    if (const char* root = std::getenv("STATION_SOURCE_DIR"); root && *root) return std::string(root) + "/content";
    return "content";
}

}  // namespace platform::testing
