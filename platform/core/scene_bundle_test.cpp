/*
 * Checks that scenes from a bundle load by name, that requests made before the bundle is released
 * still go through, and that a malformed bundle is refused as a whole. The fixture gathers error
 * messages from the log, so a test can ask for exact wording or just for some report. Valid
 * bundles come from Pack, while the broken ones are written out by hand.
 */
#include "platform/core/scene_bundle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"
#include "platform/text/number_format.h"

namespace {

using namespace platform;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

const std::string kStation = R"({ "objects": [ { "name": "Platform", "children": [ { "name": "Bench" } ] } ] })";
const std::string kDepot = R"({ "objects": [ { "name": "Depot" } ] })";

class SceneBundleTest : public ::testing::Test {
protected:
    SceneBundleTest() {
        logSubscription = ScopedSubscription(Log::MessageReceived(),
                                             [this](const std::string& message, const std::string&, LogType type) {
                                                 if (type == LogType::Error) errors.push_back(message);
                                             });
    }
    platform::testing::World world;
    ScopedSubscription logSubscription;
    std::vector<std::string> errors;
};

TEST_F(SceneBundleTest, ScenesLoadFromALoadedBundleAndStayAfterItIsReleased) {
    auto bundle = SceneBundle::LoadFromMemory(SceneBundle::Pack({{"Station", kStation}, {"Depot", kDepot}}), "extra");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->SceneNames(), (std::vector<std::string>{"Station", "Depot"}));
    EXPECT_TRUE(Scenes::CanLoadScene("Station"));
    EXPECT_FALSE(Scenes::CanLoadScene("station"));

    ASSERT_TRUE(Scenes::LoadScene("Station"));
    // Asked for after the single load on purpose: had it run first, the single load would have
    // unloaded Depot again, and the search for its object below would fail.
    auto depot = Scenes::LoadSceneAsync("Depot", LoadSceneMode::Additive);
    ASSERT_NE(depot, nullptr);
    // Released before the loads run: what was asked for still loads.
    bundle->Unload();
    EXPECT_FALSE(bundle->IsLoaded());
    EXPECT_FALSE(Scenes::CanLoadScene("Depot"));
    world.Tick();
    world.Tick();
    ASSERT_NE(Scenes::GetSceneByName("Station"), nullptr);
    EXPECT_EQ(Scenes::ActiveScene()->Name(), "Station");
    // Bench is a child of Platform, so finding it shows that nested objects are made as well.
    EXPECT_NE(SceneObject::Find("Bench"), nullptr);
    EXPECT_TRUE(depot->IsDone());
    EXPECT_NE(SceneObject::Find("Depot"), nullptr);
    EXPECT_TRUE(errors.empty());

    // With the bundle gone the name is unknown again, and the call itself returns false instead of
    // failing in a later frame.
    EXPECT_FALSE(Scenes::LoadScene("Depot"));
    EXPECT_EQ(errors, (std::vector<std::string>{"[Scenes] LoadScene: scene 'Depot' is not in the build list"}));
}

TEST_F(SceneBundleTest, AMalformedBundleLoadsNothing) {
    const std::string header(SceneBundle::kHeader);
    // Each text breaks one rule and keeps the rest. "{}" is 2 bytes long, so a count of 2 is right
    // and 200 overruns; "{x}" matches its count of 3 and fails only in parsing. The last case puts
    // a good scene before the bad one, to show that Good is not kept either.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no header", "scene Station 2\n{}\n"},
        {"bad entry", header + "level Station 2\n{}\n"},
        {"bad count", header + "scene Station two\n{}\n"},
        {"runs past its end", header + "scene Station 200\n{}\n"},
        {"not a plain name", header + "scene ../Station 2\n{}\n"},
        {"twice", header + "scene A 2\n{}\nscene A 2\n{}\n"},
        {"bad scene", header + "scene Good " + text::ToString(static_cast<std::int64_t>(kDepot.size())) + "\n" +
                          kDepot + "\nscene Bad 3\n{x}\n"},
    };
    for (const auto& [why, text] : cases) {
        errors.clear();
        EXPECT_EQ(SceneBundle::LoadFromMemory(Bytes(text), why), nullptr) << why;
        EXPECT_FALSE(errors.empty()) << why;
        EXPECT_FALSE(Scenes::CanLoadScene("Good")) << why;
    }

    // A scene another loaded bundle offers is refused; an empty bundle is fine.
    auto first = SceneBundle::LoadFromMemory(SceneBundle::Pack({{"Depot", kDepot}}), "first");
    // `first` has to stay alive here: releasing it would unload the bundle and free the name Depot
    // for the second one.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SceneBundle::LoadFromMemory(SceneBundle::Pack({{"Depot", kDepot}}), "second"), nullptr);
    // The bytes end right after the header, so no entry is read and the result is a loaded bundle
    // without scenes.
    EXPECT_NE(SceneBundle::LoadFromMemory(Bytes(header), "empty"), nullptr);
}

}  // namespace
