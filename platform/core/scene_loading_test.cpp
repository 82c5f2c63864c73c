/*
 * Follows scene loads and unloads over frames: which names are accepted, when a request takes
 * effect, in which order events come and what a failed load leaves behind. The fixture writes
 * scene events into the same Events() list as the lifecycle calls, so a single comparison covers
 * the order of both. A test makes a request, checks that nothing has happened yet, then steps the
 * world with Tick and looks again. Loader makes its request from inside Update, where an immediate
 * load would pull the scene from under the running code.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/data/scene_test_support.h"
#include "platform/testing/temp_folder.h"

namespace scenetest {
namespace {

// Records the scene events among the lifecycle calls.
class SceneLoadingTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Only additive loads get a suffix, so a bare "loaded Small" in an expected list also says
        // that the mode was Single.
        Scenes::SceneLoaded().Add([](Scene* scene, LoadSceneMode mode) {
            Events().push_back("loaded " + scene->Name() + (mode == LoadSceneMode::Additive ? " additive" : ""));
        });
        Scenes::SceneUnloaded().Add([](Scene* scene) { Events().push_back("unloaded " + scene->Name()); });
        // `from` can be null when there was no active scene before; it is then written as "-".
        Scenes::ActiveSceneChanged().Add([](Scene* from, Scene* to) {
            Events().push_back("active " + (from ? from->Name() : std::string("-")) + " -> " + to->Name());
        });
    }
};

// Asks for Small from its own Update. With `single` set it asks for a replacing load on each
// Update; otherwise it asks once for an additive load and keeps the operation, which stops further
// requests. The count goes up after the request, so it also shows that the object outlived the
// call.
class Loader : public Behaviour {
public:
    std::shared_ptr<AsyncOperation> operation;
    bool single = false;
    int updates = 0;

protected:
    void Update() override {
        if (single)
            Scenes::LoadScene("Small");
        else if (!operation)
            operation = Scenes::LoadSceneAsync("Small", LoadSceneMode::Additive);
        ++updates;  // still here: the load waits for a safe point
    }
};

TEST_F(SceneLoadingTest, BuildListAndExactNames) {
    // A build index is the position in this list: Small is 4, the index other tests use, and 5 is
    // the first one out of range.
    EXPECT_EQ(Scenes::BuildList(), (std::vector<std::string>{"Empty", "AllFields", "Faults", "Broken", "Small"}));
    EXPECT_EQ(Scenes::SceneCountInBuildSettings(), 5);
    EXPECT_TRUE(Scenes::CanLoadScene("Small"));
    // Neither case nor a trailing blank is forgiven.
    EXPECT_FALSE(Scenes::CanLoadScene("small"));
    EXPECT_FALSE(Scenes::CanLoadScene("Small "));
    EXPECT_FALSE(Scenes::CanLoadScene("Missing"));

    EXPECT_FALSE(Scenes::LoadScene("Missing"));
    EXPECT_EQ(Problems("[Scenes] LoadScene: scene 'Missing' is not in the build list"), 1);
    EXPECT_FALSE(Scenes::LoadScene(5));
    EXPECT_EQ(Problems("[Scenes] LoadScene: build index 5 is not in the build list"), 1);
    EXPECT_EQ(Scenes::LoadSceneAsync("../Small"), nullptr);
    world.Tick();
    // The tick shows that the refused requests left nothing queued.
    EXPECT_TRUE(Events().empty());
}

TEST_F(SceneLoadingTest, SingleLoadReplacesTheScenesAtTheNextFrame) {
    Scene* first = Scenes::ActiveScene();
    SceneObject* keep = SceneObject::Create("keep");
    Scenes::DontDestroyOnLoad(keep);
    // A Ref turns false once its object is destroyed, so both can be asked after the load, when
    // the raw pointer to a destroyed object could no longer be used.
    Ref<SceneObject> kept(keep), dropped(SceneObject::Create("drop"));

    EXPECT_TRUE(Scenes::LoadScene("Small"));
    EXPECT_EQ(Scenes::ActiveScene(), first) << "nothing happens before the next frame";
    world.Tick();
    Scene* small = Scenes::ActiveScene();
    EXPECT_EQ(small->Name(), "Small");
    EXPECT_EQ(small->BuildIndex(), 4);
    // The scene holding `keep` is not counted, so only Small is left.
    EXPECT_EQ(Scenes::SceneCount(), 1);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    // Awake and OnEnable of the new scene, then the new scene is active, the old one goes, and
    // the load is announced.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Lobby.Awake(lobby, other=-)", "Lobby.OnEnable",
                                                  "active Empty -> Small", "unloaded Empty", "loaded Small"}));
    EXPECT_TRUE(small->RootObjects().front()->GetComponent<Train>()->HasStarted()) << "started in the same frame";
}

TEST_F(SceneLoadingTest, AdditiveByIndexAndImplicitEmptyScene) {
    Scene* first = Scenes::ActiveScene();
    EXPECT_TRUE(Scenes::LoadScene(4, LoadSceneMode::Additive));
    world.Tick();
    EXPECT_EQ(Scenes::SceneCount(), 2);
    EXPECT_EQ(Scenes::ActiveScene(), first);
    ASSERT_NE(Scenes::GetSceneByName("Small"), nullptr);
    EXPECT_EQ(Events().back(), "loaded Small additive");

    // "Empty" has no file: it loads as an empty scene.
    EXPECT_TRUE(Scenes::LoadScene("Empty"));
    world.Tick();
    EXPECT_EQ(Scenes::SceneCount(), 1);
    EXPECT_EQ(Scenes::ActiveScene()->Name(), "Empty");
    EXPECT_EQ(Scenes::ActiveScene()->RootCount(), 0);
    // The old scene is called Empty too, so only the address tells them apart. The new scene is
    // made before the old one is unloaded, so it cannot have been given the same address. `first`
    // is compared here but no longer followed.
    EXPECT_NE(Scenes::ActiveScene(), first);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(SceneLoadingTest, AMalformedSceneLoadsNothing) {
    Scene* first = Scenes::ActiveScene();
    // True, because the name is in the build list; the file is read in the next frame, and only
    // then does the load fail.
    EXPECT_TRUE(Scenes::LoadScene("Broken"));
    world.Tick();
    EXPECT_EQ(Scenes::ActiveScene(), first);
    EXPECT_EQ(Scenes::SceneCount(), 1);
    EXPECT_EQ(Problems("scenes/Broken.json is malformed"), 1);
    // No scene became active, was unloaded or was announced: a file that fails to parse leaves the
    // current scene as it was.
    EXPECT_TRUE(Events().empty());
}

// A folder or a FIFO where a scene file or the build list belongs is refused, naming the path;
// reading it neither throws nor waits for a writer.
TEST_F(SceneLoadingTest, ScenesAndBuildListsThatAreNotRegularFilesAreRefused) {
    platform::testing::TempFolder content;
    const std::filesystem::path scenes = std::filesystem::path(content.Path()) / "scenes";
    std::filesystem::create_directories(scenes / "Folder.json");
    ASSERT_EQ(::mkfifo((scenes / "Pipe.json").c_str(), 0600), 0);
    // Both names have to be in the list, or LoadScene would turn them down before trying to read
    // anything.
    std::ofstream(scenes / "scenes.json") << R"({"scenes": ["Folder", "Pipe"]})";
    Application::SetContentPath(content.Path());
    for (const char* name : {"Folder", "Pipe"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Scenes::LoadScene(name));
        world.Tick();
        const std::string path = (scenes / (std::string(name) + ".json")).string();
        EXPECT_EQ(Problems("[SceneFile] Load: cannot read scenes/" + std::string(name) + ".json (" + path +
                           ": not a regular file)"),
                  1);
    }
    EXPECT_EQ(Scenes::SceneCount(), 1);
    EXPECT_TRUE(Events().empty());

    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        // In the second pass the path is already gone; remove then returns false and does not
        // throw.
        std::filesystem::remove(scenes / "scenes.json");
        if (fifo)
            ASSERT_EQ(::mkfifo((scenes / "scenes.json").c_str(), 0600), 0);
        else
            std::filesystem::create_directory(scenes / "scenes.json");
        // Forgets the list read earlier, so that BuildList goes to the disk again.
        Scenes::Reset();
        EXPECT_TRUE(Scenes::BuildList().empty());
        // Problems counts over the whole test and the message is the same in both passes: 1 after
        // the folder, 2 after the FIFO.
        EXPECT_EQ(Problems("[SceneFile] ReadBuildList: cannot read scenes/scenes.json (" +
                           (scenes / "scenes.json").string() + ": not a regular file)"),
                  fifo ? 2 : 1);
        std::filesystem::remove(scenes / "scenes.json");
    }
}

TEST_F(SceneLoadingTest, AsyncLoadFinishesAtTheNextFrame) {
    std::shared_ptr<AsyncOperation> operation = Scenes::LoadSceneAsync("Small");
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(operation->Progress(), 0.0f);
    EXPECT_FALSE(operation->IsDone());
    int completed = 0;
    // By the time the handler runs, the operation is marked done and the new scene is already
    // active.
    operation->Completed().Add([&](AsyncOperation& done) {
        ++completed;
        EXPECT_TRUE(done.IsDone());
        EXPECT_EQ(Scenes::ActiveScene()->Name(), "Small");
    });
    world.Tick();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Progress(), 1.0f);
    // One more frame, to show that the event is not raised again.
    world.Tick();
    EXPECT_EQ(completed, 1);

    // Asked for during a frame: done in the following one, not in the frame of the request.
    auto* loader = SceneObject::Create("loader")->AddComponent<Loader>();
    // Loader asks during this frame's Update, so the operation exists afterwards but is not done.
    world.Tick();
    ASSERT_NE(loader->operation, nullptr);
    EXPECT_FALSE(loader->operation->IsDone());
    world.Tick();
    EXPECT_TRUE(loader->operation->IsDone());
    // Small from the first load and a second Small beside it: loading a name again additively
    // makes another scene.
    EXPECT_EQ(Scenes::SceneCount(), 2);
}

TEST_F(SceneLoadingTest, ActivationCanBeHeldBackAtNinetyPercent) {
    std::shared_ptr<AsyncOperation> held = Scenes::LoadSceneAsync("Small", LoadSceneMode::Additive);
    held->SetAllowSceneActivation(false);
    std::shared_ptr<AsyncOperation> queued = Scenes::LoadSceneAsync("Empty", LoadSceneMode::Additive);
    // Two frames, since a load that is not held back would be done after one.
    world.Tick();
    world.Tick();
    EXPECT_EQ(held->Progress(), 0.9f);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FALSE(queued->IsDone()) << "loads finish in request order";
    EXPECT_EQ(Scenes::SceneCount(), 1);
    held->SetAllowSceneActivation(true);
    // One frame finishes both: the held load goes through and the one queued behind it follows,
    // which gives 1 + 2 = 3 scenes.
    world.Tick();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(queued->IsDone());
    EXPECT_EQ(Scenes::SceneCount(), 3);
}

TEST_F(SceneLoadingTest, UnloadSceneAsync) {
    // Additive, so that a second scene is there; the only loaded scene could not be unloaded.
    Scenes::LoadScene("Small", LoadSceneMode::Additive);
    world.Tick();
    std::shared_ptr<AsyncOperation> operation = Scenes::UnloadSceneAsync("Small");
    ASSERT_NE(operation, nullptr);
    EXPECT_FALSE(operation->IsDone());
    world.Tick();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(Scenes::GetSceneByName("Small"), nullptr);
    EXPECT_EQ(Events().back(), "unloaded Small");

    // Small is gone by now, so the active scene is the last one and the request is refused with a
    // null operation.
    EXPECT_EQ(Scenes::UnloadSceneAsync(Scenes::ActiveScene()), nullptr);
    EXPECT_EQ(Problems("the last loaded scene cannot be unloaded"), 1);
    EXPECT_EQ(Scenes::UnloadSceneAsync("Nope"), nullptr);
}

TEST_F(SceneLoadingTest, ASingleLoadAskedForInUpdateWaitsForTheNextFrame) {
    auto* loader = SceneObject::Create("loader")->AddComponent<Loader>();
    loader->single = true;
    Ref<Loader> ref(loader);
    // Update asks for the load and then still writes to its own member. If the load ran inside the
    // call, the loader would be destroyed in the middle of that Update.
    world.Tick();
    ASSERT_TRUE(ref);
    EXPECT_EQ(loader->updates, 1);
    // The load runs at the start of this frame and takes the loader with it; from here on only
    // `ref` may be asked, not `loader`.
    world.Tick();
    EXPECT_FALSE(ref) << "the old scene went when the new one came";
    EXPECT_EQ(Scenes::ActiveScene()->Name(), "Small");
}

}  // namespace
}  // namespace scenetest
