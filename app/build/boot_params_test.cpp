/*
 * Checks which texts ValidateURL accepts, what it logs when it refuses one, and how the browser
 * features behave on this platform. The URL cases run from a table against the real data folder
 * path, and the start-up step is tested by adding it to a scene object and running the world.
 */
#include "app/build/boot_params.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/app_test_support.h"
#include "app/app_types.h"
#include "app/build/uwp_utils.h"
#include "platform/core/application.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace {

class BootParamsTest : public ::testing::Test {
protected:
    platform::testing::World world;
    VexloEngine::testing::LogCapture log;
};

TEST_F(BootParamsTest, UrlsPassAndRelativePathsStayInTheDataFolder) {
    const std::string data = BootParams::FULL_DATA_PATH();
    EXPECT_EQ(data, "file:///" + platform::Application::DataPath());
    // The first four cases are accepted, the rest refused. "httpdocs/a" begins like a web address
    // but has no "://", so it counts as a relative path.
    const struct {
        const char* text;
        std::optional<std::string> expected;
    } cases[] = {
        {"http://example.com/a%20b", "http://example.com/a b"},
        {"https%3A%2F%2Fexample.com%2Fx", "https://example.com/x"},
        {"levels/level%201.json", data + "/levels/level 1.json"},
        {"httpdocs/a", data + "/httpdocs/a"},
        {"..%2Fsecret", std::nullopt},
        {"a/../../b", std::nullopt},
        {"a\\..\\b", std::nullopt},
        {"%2Fetc%2Fpasswd", std::nullopt},
        {"C:\\data", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BootParams::ValidateURL(c.text), c.expected) << c.text;
    // One error for each of the eight refused cases, the empty text included; an exact count also
    // shows that the accepted ones log no refusal.
    EXPECT_EQ(log.CountStartingWith("[BootParams] ValidateURL: refused path", platform::LogType::Error), 8);
}

TEST_F(BootParamsTest, ThisPlatformHasNoBootParametersOrStoreDevices) {
    EXPECT_EQ(BootParams::GetBootParam("lang", true), std::nullopt);
    EXPECT_FALSE(UwpUtils::_pIsDeviceMobile());
    EXPECT_FALSE(UwpUtils::_pIsDeviceDesktop());
}

TEST_F(BootParamsTest, TheBrowserStartUpStepFinishesAtOnce) {
    // This already registers WebGLBootParams, so the direct call after it also covers registering
    // the type twice.
    VexloEngine::RegisterAppTypes();
    WebGLBootParams::RegisterType();
    WebGLBootParams* step = platform::SceneObject::Create("Boot")->AddComponent<WebGLBootParams>();
    EXPECT_EQ(step->_editorBootParams, "lang=EN");
    // The step gets its turn while the world runs, so its state is read only afterwards.
    world.Run(0.1);
    EXPECT_EQ(step->_pInitialisationState(), VexloEngine::InitialisationState::FINISHED);
}

}  // namespace
