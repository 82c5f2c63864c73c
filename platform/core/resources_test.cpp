/*
 * Checks how Resources accepts names, what its loads return, what they report and when loaded
 * assets are let go. Apart from the name table, the tests use the SceneTest fixture, which gathers
 * reported problems and events and supplies the world they tick. A good load leaves `problems`
 * empty; a refused one gives null or nothing and reports once. Reports pile up within a test, so
 * counts rely on a clear or on a text not used earlier. Equal pointers show that a name is cached.
 */
#include "platform/core/resources.h"
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/data/scene_test_support.h"

namespace scenetest {
namespace {

// Dots matter only as a whole path segment: "..name" and "a.b" pass, while "..", "./a" and "a/."
// fail. Empty segments fail too, so "a//b" and "a/" are refused.
TEST(ResourcesNames, StayInsideTheirFolder) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"BuildInfo", true},   {"ui/icons/coin", true}, {"a.b", true},      {"..name", true},
        {"", false},           {"..", false},           {"../secret", false}, {"a/../../b", false},
        {"/etc/passwd", false}, {"a\\b", false},        {"a//b", false},     {"a/", false},
        {"./a", false},        {"a/.", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Resources::IsValidName(c.name), c.valid) << c.name;
    // The length of 3 keeps the zero byte inside the string; built from the literal alone it would
    // end after "a" and test an ordinary name.
    EXPECT_FALSE(Resources::IsValidName(std::string("a\0b", 3)));
}

TEST_F(SceneTest, TextResourcesByNameWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("BuildInfo"), "build 42\n");
    EXPECT_EQ(Resources::LoadText("localisation"), "{ \"hello\": \"Hallo\" }\n");
    EXPECT_EQ(Resources::LoadText("sub/Note"), "in a folder");
    const std::optional<std::vector<std::uint8_t>> bytes = Resources::LoadBytes("sub/Note");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "in a folder");
    EXPECT_TRUE(problems.empty());

    EXPECT_FALSE(Resources::LoadText("Missing"));
    EXPECT_EQ(Problems("[Resources] LoadText: there is no resource 'Missing'"), 1);
    // Each name goes through three loaders and each must report it once, which makes the 3 below.
    // Clearing first keeps the previous name's reports out of the count.
    for (const char* outside : {"../scenes/scenes", "/etc/hostname", "sub\\Note"}) {
        problems.clear();
        EXPECT_FALSE(Resources::LoadText(outside)) << outside;
        EXPECT_FALSE(Resources::LoadAsset(outside, TypeInfo::Of<Asset>())) << outside;
        EXPECT_FALSE(Resources::LoadTemplate(outside)) << outside;
        EXPECT_EQ(Problems("is not a valid resource name"), 3) << outside;
    }
}

TEST_F(SceneTest, SettingsAssetsLoadOnceWithTheirFieldsBeforeAwake) {
    Settings* settings = Resources::Load<Settings>("Settings");
    ASSERT_NE(settings, nullptr);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(settings->Name(), "Settings");
    EXPECT_EQ(settings->level, 3);
    EXPECT_EQ(settings->title, "Main");
    EXPECT_EQ(settings->levelAtAwake, 3);
    EXPECT_EQ(settings->wakes, 1);
    // Asking by the exact type or by the base Asset gives the same object, and `wakes` stays 1, so
    // neither call loads it again.
    EXPECT_EQ(Resources::Load<Settings>("Settings"), settings);
    EXPECT_EQ(Resources::LoadAsset("Settings", TypeInfo::Of<Asset>()), settings);
    EXPECT_EQ(settings->wakes, 1);
    // Assets may refer to each other.
    ASSERT_TRUE(settings->next);
    EXPECT_EQ(settings->next->level, 4);
    // The two assets form a cycle, and following it leads back to the very same object, not to a
    // second copy.
    EXPECT_EQ(settings->next->next.Get(), settings);
    EXPECT_EQ(settings->prefab.Get(), Resources::LoadTemplate("Wagon"));

    ASSERT_TRUE(settings->icon);
    const Texture2D& icon = *settings->icon;
    EXPECT_EQ(icon.Width(), 2);
    EXPECT_EQ(icon.Height(), 1);
    // The second pixel keeps full blue beside its alpha of 128; with colour multiplied by alpha it
    // would read 0, 0, 128, 128.
    EXPECT_EQ(icon.GetPixels32(), (std::vector<Color32>{{255, 0, 0, 255}, {0, 0, 255, 128}}));
    EXPECT_EQ(Resources::Load<Texture2D>("icon"), &icon);
}

TEST_F(SceneTest, AssetsOfTheWrongKindAreRefused) {
    struct Case {
        const char* name;
        const TypeInfo& type;
        const char* problem;
    };
    const Case cases[] = {
        {"Settings", TypeInfo::Of<Texture2D>(), "holds a 'SceneTest.Settings', not a Texture2D"},
        {"icon", TypeInfo::Of<Settings>(), "'icon' is a texture, not a Settings"},
        {"broken", TypeInfo::Of<Texture2D>(), "resources/broken.png is not an image that can be decoded"},
        {"NotAnAsset", TypeInfo::Of<Asset>(), "holds a 'Train', not a Asset"},
        {"BuildInfo", TypeInfo::Of<Asset>(), "there is no asset 'BuildInfo'"},
        {"Settings", TypeInfo::Of<Train>(), "Train is not an asset type"},
    };
    for (const Case& c : cases) {
        problems.clear();
        EXPECT_EQ(Resources::LoadAsset(c.name, c.type), nullptr) << c.name;
        EXPECT_EQ(Problems(c.problem), 1) << c.name << ": " << (problems.empty() ? "" : problems.front());
    }
    // Once cached, a name asked for as another type is refused too.
    ASSERT_TRUE(Resources::Load<Settings>("Settings"));
    // The wording differs from the table's first row, which refused the same request before the
    // asset was cached. The last row's report is still in `problems`, but its text does not match,
    // so the count is 1.
    EXPECT_EQ(Resources::Load<Texture2D>("Settings"), nullptr);
    EXPECT_EQ(Problems("'Settings' is not a Texture2D"), 1);
}

TEST_F(SceneTest, TemplatesAreCachedAndNeverWake) {
    SceneObject* wagon = Resources::LoadTemplate("Wagon");
    ASSERT_NE(wagon, nullptr);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(Resources::LoadTemplate("Wagon"), wagon);
    EXPECT_EQ(Resources::Load<Train>("Wagon"), wagon->GetComponent<Train>());
    EXPECT_EQ(wagon->Name(), "Wagon");
    EXPECT_EQ(wagon->GetTransform()->LocalPosition(), Vector3(5, 0, 0));
    EXPECT_TRUE(wagon->ActiveSelf());
    EXPECT_FALSE(wagon->ActiveInHierarchy());
    EXPECT_EQ(wagon->GetScene(), wagon->GetTransform()->Root()->GetSceneObject()->GetScene());
    EXPECT_NE(wagon->GetScene(), Scenes::ActiveScene());

    // References inside a template point into it.
    Train* train = wagon->GetComponent<Train>();
    EXPECT_EQ(train->target.Get(), wagon->GetTransform()->Find("Seat")->GetSceneObject());
    EXPECT_EQ(train->other.Get(), train);

    // On an object in an active hierarchy this toggle and a frame would bring Awake and Start; on
    // a template they must leave no event.
    wagon->SetActive(false);
    wagon->SetActive(true);
    world.Tick();
    EXPECT_TRUE(Events().empty()) << Events().front();
    EXPECT_FALSE(train->HasStarted());
    EXPECT_TRUE(Runtime::FindObjectsOfType<Train>().empty());
    EXPECT_EQ(Resources::LoadTemplate("Missing"), nullptr);
    EXPECT_EQ(Problems("there is no template 'Missing'"), 1);
}

TEST_F(SceneTest, UnloadUnusedAssetsKeepsWhatIsReferredTo) {
    // Watched without holding a Ref, which would count as a use.
    using Watch = std::weak_ptr<platform::detail::ObjectControl>;
    // A control block can outlive its object, so a successful lock is not enough: the object
    // pointer must be set too.
    auto alive = [](const Watch& watch) {
        auto control = watch.lock();
        return control && control->object;
    };
    Settings* settings = Resources::Load<Settings>("Settings");
    ASSERT_TRUE(settings && settings->next && settings->icon && settings->prefab);
    const Watch settingsWatch = settings->Control(), otherWatch = settings->next->Control(),
                iconWatch = settings->icon->Control(), wagonWatch = settings->prefab->Control();
    Texture2D* icon = settings->icon.Get();
    // Made in code, not loaded, and referred to by nothing, so its survival below comes only from
    // how it was made.
    const Watch madeWatch = Asset::Create<Settings>("made")->Control();

    // Held by a component in a scene: Settings and everything it refers to stay.
    auto* holder = SceneObject::Create("holder")->AddComponent<Train>();
    holder->settings = settings;
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(alive(settingsWatch) && alive(otherWatch) && alive(iconWatch) && alive(wagonWatch));

    // The cycle between Settings and Other does not keep them; a Ref held anywhere keeps the icon.
    holder->settings = nullptr;
    Ref<Texture2D> kept = icon;
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(alive(settingsWatch));
    EXPECT_FALSE(alive(otherWatch));
    EXPECT_FALSE(alive(wagonWatch)) << "the template's references to itself do not keep it";
    EXPECT_TRUE(alive(iconWatch));
    EXPECT_TRUE(alive(madeWatch)) << "made assets stay";
    kept.Reset();
    Resources::UnloadUnusedAssets();
    EXPECT_FALSE(alive(iconWatch));

    // Unloaded assets load afresh.
    Settings* again = Resources::Load<Settings>("Settings");
    ASSERT_NE(again, nullptr);
    // The count is 1, not 2, because this is a new object and not the earlier one woken again.
    EXPECT_EQ(again->wakes, 1);
    EXPECT_TRUE(Resources::LoadTemplate("Wagon"));
    EXPECT_TRUE(problems.empty()) << problems.front();

    // Destruction is carried out at the end of a frame, so the watch is checked only after the
    // Tick.
    Object::Destroy(madeWatch.lock()->object);
    world.Tick();
    EXPECT_FALSE(alive(madeWatch));
}

}  // namespace
}  // namespace scenetest
