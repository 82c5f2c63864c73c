#include "platform/core/scene.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

namespace platform {
namespace {

struct ScenesState {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<Scene*> loaded;  // in load order, without the scene that survives loads
    Scene* active = nullptr;
    std::unique_ptr<Scene> dontDestroy;
    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<Scene*> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;
};

ScenesState& State() {
    static ScenesState state;
    return state;
}

int NextHandle() {
    static int next = 0;
    return ++next;
}

void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
    out.push_back(object);
    for (Transform* child : object->GetTransform()->Children()) CollectSubtree(child->GetSceneObject(), out);
}

}  // namespace

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex), _handle(NextHandle()) {}

Scene::~Scene() {
    // Roots go first, each taking its children.
    while (!_roots.empty()) Object::DestroyImmediate(_roots.back());
    _objects.clear();
}

void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->_scene = this;
    _objects.push_back(std::move(object));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject* object) {
    auto it = std::find_if(_objects.begin(), _objects.end(), [&](auto& o) { return o.get() == object; });
    if (it == _objects.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    _objects.erase(it);
    return owned;
}

void Scene::AddRoot(SceneObject* object, int index) {
    if (index < 0 || index >= RootCount())
        _roots.push_back(object);
    else
        _roots.insert(_roots.begin() + index, object);
}

void Scene::RemoveRoot(SceneObject* object) { std::erase(_roots, object); }

int Scene::RootIndex(const SceneObject* object) const {
    return static_cast<int>(std::find(_roots.begin(), _roots.end(), object) - _roots.begin());
}

void Scene::MoveRoot(SceneObject* object, int index) {
    RemoveRoot(object);
    index = std::clamp(index, 0, RootCount());
    _roots.insert(_roots.begin() + index, object);
}

Scene* Scenes::ActiveScene() {
    auto& state = State();
    if (!state.active) {
        Scene* scene = CreateScene("Empty");
        state.active = scene;
    }
    return state.active;
}

bool Scenes::SetActiveScene(Scene* scene) {
    auto& state = State();
    if (!scene || std::find(state.loaded.begin(), state.loaded.end(), scene) == state.loaded.end()) {
        Log::Error("[Scenes] SetActiveScene: the scene is not loaded");
        return false;
    }
    if (scene == state.active) return true;
    Scene* previous = state.active;
    state.active = scene;
    state.activeSceneChanged.Raise(previous, scene);
    return true;
}

Scene* Scenes::CreateScene(const std::string& name, int buildIndex) {
    auto& state = State();
    state.scenes.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene* scene = state.scenes.back().get();
    state.loaded.push_back(scene);
    if (!state.active) state.active = scene;
    Time::State().levelLoadTime = Time::State().gameTime;
    return scene;
}

bool Scenes::UnloadScene(Scene* scene) {
    auto& state = State();
    auto it = std::find_if(state.scenes.begin(), state.scenes.end(), [&](auto& s) { return s.get() == scene; });
    if (it == state.scenes.end()) return false;
    std::erase(state.loaded, scene);
    scene->_loaded = false;
    if (state.active == scene) {
        state.active = state.loaded.empty() ? nullptr : state.loaded.front();
        if (state.active) state.activeSceneChanged.Raise(scene, state.active);
    }
    std::unique_ptr<Scene> owned = std::move(*it);
    state.scenes.erase(it);
    owned.reset();
    state.sceneUnloaded.Raise(scene);
    return true;
}

Scene* Scenes::GetSceneByName(const std::string& name) {
    for (Scene* scene : State().loaded)
        if (scene->Name() == name) return scene;
    return nullptr;
}

Scene* Scenes::GetSceneByBuildIndex(int buildIndex) {
    for (Scene* scene : State().loaded)
        if (scene->BuildIndex() == buildIndex) return scene;
    return nullptr;
}

int Scenes::SceneCount() { return static_cast<int>(State().loaded.size()); }

Scene* Scenes::GetSceneAt(int index) {
    auto& loaded = State().loaded;
    if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
    return loaded[static_cast<std::size_t>(index)];
}

const std::vector<Scene*>& Scenes::LoadedScenes() { return State().loaded; }

Scene* Scenes::DontDestroyOnLoadScene() {
    auto& state = State();
    if (!state.dontDestroy) state.dontDestroy = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    return state.dontDestroy.get();
}

void Scenes::DontDestroyOnLoad(SceneObject* object) {
    if (!object) return;
    if (object->Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    MoveObjectToScene(object, DontDestroyOnLoadScene());
}

void Scenes::MoveObjectToScene(SceneObject* object, Scene* scene) {
    if (!object || !scene || object->GetScene() == scene) return;
    Scene* from = object->GetScene();
    const bool root = object->Parent() == nullptr;
    if (root && from) from->RemoveRoot(object);
    std::vector<SceneObject*> subtree;
    CollectSubtree(object, subtree);
    for (SceneObject* o : subtree) {
        std::unique_ptr<SceneObject> owned = from ? from->Release(o) : nullptr;
        if (owned) scene->Adopt(std::move(owned));
        o->_scene = scene;
    }
    if (root) scene->AddRoot(object);
}

Event<Scene*, LoadSceneMode>& Scenes::SceneLoaded() { return State().sceneLoaded; }
Event<Scene*>& Scenes::SceneUnloaded() { return State().sceneUnloaded; }
Event<Scene*, Scene*>& Scenes::ActiveSceneChanged() { return State().activeSceneChanged; }

void Scenes::Reset() {
    auto& state = State();
    state.active = nullptr;
    state.loaded.clear();
    // Destroy in reverse load order, the surviving scene last; callbacks may still ask for scenes.
    std::vector<std::unique_ptr<Scene>> scenes;
    scenes.swap(state.scenes);
    while (!scenes.empty()) scenes.pop_back();
    std::unique_ptr<Scene> surviving = std::move(state.dontDestroy);
    surviving.reset();
    state.scenes.clear();
    state.loaded.clear();
    state.active = nullptr;
    state.sceneLoaded.Clear();
    state.sceneUnloaded.Clear();
    state.activeSceneChanged.Clear();
}

}  // namespace platform
