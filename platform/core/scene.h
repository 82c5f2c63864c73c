#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace platform {

class SceneObject;

enum class LoadSceneMode { Single, Additive };

// A scene load or unload running over frames. It finishes no earlier than the frame after the
// request; progress goes 0, then 0.9 once the scene file is read, then 1 when it is done.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    // While false, a load stops at 0.9 (holding back the loads requested after it).
    bool AllowSceneActivation() const { return _allowSceneActivation; }
    void SetAllowSceneActivation(bool allow) { _allowSceneActivation = allow; }
    // Raised once, when the operation is done.
    Event<AsyncOperation&>& Completed() { return _completed; }

private:
    friend class Scenes;
    float _progress = 0.0f;
    bool _done = false;
    bool _allowSceneActivation = true;
    Event<AsyncOperation&> _completed;
};

// One loaded scene: its objects (owned here) and its root objects in order.
class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    int Handle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    const std::vector<SceneObject*>& RootObjects() const { return _roots; }
    int RootCount() const { return static_cast<int>(_roots.size()); }

private:
    friend class SceneObject;
    friend class Transform;
    friend class Scenes;
    void Adopt(std::unique_ptr<SceneObject> object);
    std::unique_ptr<SceneObject> Release(SceneObject* object);
    void AddRoot(SceneObject* object, int index = -1);
    void RemoveRoot(SceneObject* object);
    int RootIndex(const SceneObject* object) const;
    void MoveRoot(SceneObject* object, int index);

    std::string _name;
    int _buildIndex;
    int _handle;
    bool _loaded = false;  // set for scenes made through Scenes; template stores stay hidden
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
};

// The loaded scenes, the active one, and the scene of objects that survive scene loads.
class Scenes {
public:
    // The active scene; made (as "Empty") on first use when none is loaded.
    static Scene* ActiveScene();
    static bool SetActiveScene(Scene* scene);
    // Adds a new, empty, loaded scene (not active unless it is the first).
    static Scene* CreateScene(const std::string& name, int buildIndex = -1);
    // Destroys every object of the scene at once and forgets it.
    static bool UnloadScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneByBuildIndex(int buildIndex);
    static int SceneCount();
    static Scene* GetSceneAt(int index);
    static const std::vector<Scene*>& LoadedScenes();

    // Moves a root object (with its children) to the scene that survives loads.
    static void DontDestroyOnLoad(SceneObject* object);
    static Scene* DontDestroyOnLoadScene();

    static void MoveObjectToScene(SceneObject* object, Scene* scene);

    // The build list (content/scenes/scenes.json), in build-index order; read on first use.
    static const std::vector<std::string>& BuildList();
    static int SceneCountInBuildSettings();
    // Whether the name is exactly one in the build list or offered by a loaded scene bundle.
    static bool CanLoadScene(const std::string& name);

    // Loads the scene of that name from a loaded scene bundle (scene_bundle.h), else
    // content/scenes/<name>.json (a build-list name without a file is an empty scene) at
    // the start of the next frame, never in the middle of the caller's frame. The new scene's
    // objects are made, and Awake and OnEnable run, before the scene-loaded event. Single mode
    // makes the new scene active, then unloads every other loaded scene (the scene of objects
    // that survive loads stays); Additive leaves the others. False, logged, for a name that is
    // neither in the build list nor in a loaded bundle; a malformed file is reported and loads
    // nothing. A bundle scene asked for before its bundle is unloaded still loads.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // The same over frames (driven in the animate phase); null, logged, for a name not in the build list.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene in a later frame; null, logged, for a scene that is not loaded or
    // the only one loaded.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Installs the frame hooks that run loads; called once by RegisterTypes.
    static void InstallLoading();

    static Event<Scene*, LoadSceneMode>& SceneLoaded();
    static Event<Scene*>& SceneUnloaded();
    static Event<Scene*, Scene*>& ActiveSceneChanged();
    // Raised with the scene's name when its file could not be read (the reason is logged) and
    // nothing loaded.
    static Event<const std::string&>& SceneLoadFailed();

    // Destroys everything; for the test fixture and shutdown.
    static void Reset();

private:
    static void RunAsyncLoads();
};

}  // namespace platform
