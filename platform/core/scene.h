#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace platform {

class SceneObject;

enum class LoadSceneMode { Single, Additive };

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
    bool _loaded = true;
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

    static Event<Scene*, LoadSceneMode>& SceneLoaded();
    static Event<Scene*>& SceneUnloaded();
    static Event<Scene*, Scene*>& ActiveSceneChanged();

    // Destroys everything; for the test fixture and shutdown.
    static void Reset();
};

}  // namespace platform
