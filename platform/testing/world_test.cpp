#include "platform/testing/world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/temp_folder.h"

namespace platform::testing {
namespace {

// A world kept until exit, with objects, preferences and a loaded scene alive, leaves through
// exit without touching what exit has already destroyed, and removes its data folder.
TEST(WorldTest, AWorldKeptUntilExitLeavesCleanlyAndRemovesItsFolder) {
    TempFolder scratch;
    const std::string note = scratch.Path() + "/data-path";
    EXPECT_EXIT(
        {
            World& world = World::UntilExit();
            if (&World::UntilExit() != &world) std::_Exit(3);
            SceneObject::Create("Alive");
            Scenes::DontDestroyOnLoad(SceneObject::Create("Kept"));
            Prefs::SetInt("kept", 1);
            world.Tick();
            std::ofstream(note) << world.DataPath();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::string dataPath;
    std::getline(std::ifstream(note), dataPath);
    ASSERT_FALSE(dataPath.empty());
    EXPECT_FALSE(std::filesystem::exists(dataPath));
}

}  // namespace
}  // namespace platform::testing
