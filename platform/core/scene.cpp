/*
 * Owns the loaded scenes and the objects in them, and carries out requests to load and unload.
 * Requests are checked when made and then queued: plain loads run in the Input slot of a frame,
 * asynchronous ones one by one in the Animate slot. Both end in Apply, which builds the new scene
 * inside a creation batch, makes it active and unloads the others if the mode is Single, and then
 * raises the event. The state is one process-wide ScenesState; the scene that survives loads is
 * held apart from the list of loaded ones, so unloading passes it by.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_bundle.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/data/scene_file.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

// A requested load (or unload) waiting for its frame.
struct PendingLoad {
    // Shared with the caller, who watches it for progress and completion.
    std::shared_ptr<AsyncOperation> operation;  // null for LoadScene
    std::string name;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    // A handle and not a pointer, since the scene may be gone by the time the request is reached.
    // Handles begin at 1, so 0 means this is a load.
    int unloadHandle = 0;  // set for an unload
    // An asynchronous request is held until the frame count has passed this number.
    int requestFrame = 0;
    bool prepared = false;
    bool readable = true;  // false: the file is malformed and nothing loads
    std::optional<data::SceneFile> file;
    std::shared_ptr<const data::SceneFile> bundled;  // from a scene bundle, kept if it is unloaded
};

// Ownership lies in scenes and dontDestroy; loaded and active are plain pointers that must be
// taken out before their scene dies.
struct ScenesState {
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<Scene*> loaded;  // in load order, without the scene that survives loads
    Scene* active = nullptr;
    std::unique_ptr<Scene> dontDestroy;
    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<Scene*> sceneUnloaded;
    Event<Scene*, Scene*> activeSceneChanged;
    Event<const std::string&> sceneLoadFailed;
    // Empty until first asked for, then kept until Reset.
    std::optional<std::vector<std::string>> buildList;
    std::vector<PendingLoad> loads;         // LoadScene: at the start of the next frame
    std::deque<PendingLoad> asyncLoads;     // in request order
};

// Never destroyed: the scenes go in Runtime::Reset, in order. A process that leaves through
// exit() must not tear its objects down against statics that are already gone.
ScenesState& State() {
    static ScenesState& state = *new ScenesState;
    return state;
}

int NextHandle() {
    static int next = 0;
    return ++next;
}

// Lists the object before its descendants, depth first.
void CollectSubtree(SceneObject* object, std::vector<SceneObject*>& out) {
    out.push_back(object);
    for (Transform* child : object->GetTransform()->Children()) CollectSubtree(child->GetSceneObject(), out);
}

}  // namespace

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex), _handle(NextHandle()) {}

Scene::~Scene() {
    // Roots go first, each taking its children.
    while (!_roots.empty()) Object::DestroyImmediate(_roots.back());
    // What remains here was not under any root.
    _objects.clear();
}

// Takes ownership and notes the object's slot, which lets Release find it without a search. It
// does not touch the list of roots; that is up to the caller.
void Scene::Adopt(std::unique_ptr<SceneObject> object) {
    object->_scene = this;
    object->_sceneSlot = _objects.size();
    _objects.push_back(std::move(object));
}

// The last object takes the place of the one that goes: the order of ownership means nothing.
std::unique_ptr<SceneObject> Scene::Release(SceneObject* object) {
    const std::size_t slot = object->_sceneSlot;
    // The slot is checked against the object itself, so asking the wrong scene returns null and
    // changes nothing.
    if (slot >= _objects.size() || _objects[slot].get() != object) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(_objects[slot]);
    // With five objects and slot 1 released, the one from slot 4 moves to slot 1 and its stored
    // slot is updated to match. Without that update its own Release would fail later. If the last
    // object itself goes, nothing has to move.
    if (slot + 1 != _objects.size()) {
        _objects[slot] = std::move(_objects.back());
        _objects[slot]->_sceneSlot = slot;
    }
    _objects.pop_back();
    return owned;
}

// An index that is negative or past the end appends; with three roots, 3 and -1 both put the
// object last.
void Scene::AddRoot(SceneObject* object, int index) {
    if (index < 0 || index >= RootCount())
        _roots.push_back(object);
    else
        _roots.insert(_roots.begin() + index, object);
}

// Searched from the end: roots go last first when a scene is torn down.
void Scene::RemoveRoot(SceneObject* object) {
    const auto it = std::find(_roots.rbegin(), _roots.rend(), object);
    // A reverse iterator's base lies one element further on, so the iterator is advanced once to
    // make base() point at the element found.
    if (it != _roots.rend()) _roots.erase(std::next(it).base());
}

// Gives the number of roots when the object is not among them.
int Scene::RootIndex(const SceneObject* object) const {
    return static_cast<int>(std::find(_roots.begin(), _roots.end(), object) - _roots.begin());
}

void Scene::MoveRoot(SceneObject* object, int index) {
    RemoveRoot(object);
    // Clamped after the removal, when there is one root fewer. Moving A to 2 in A, B, C leaves B,
    // C, inserts at 2 and gives B, C, A. A negative index means the front here, unlike in AddRoot.
    index = std::clamp(index, 0, RootCount());
    _roots.insert(_roots.begin() + index, object);
}

// Never null: with no active scene it makes an empty one, and raises no event for it.
Scene* Scenes::ActiveScene() {
    auto& state = State();
    if (!state.active) {
        Scene* scene = CreateScene("Empty");
        state.active = scene;
    }
    return state.active;
}

// Accepts scenes from the loaded list, which leaves out the one that survives loads. Choosing the
// scene that is already active succeeds without an event.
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
    scene->_loaded = true;
    state.loaded.push_back(scene);
    // The first scene becomes active by itself; later ones leave the active scene alone.
    if (!state.active) state.active = scene;
    Time::State().levelLoadTime = Time::State().gameTime;
    return scene;
}

bool Scenes::UnloadScene(Scene* scene) {
    auto& state = State();
    auto it = std::find_if(state.scenes.begin(), state.scenes.end(), [&](auto& s) { return s.get() == scene; });
    if (it == state.scenes.end()) return false;
    // Taken off the list before its objects are destroyed, so callbacks run by the destruction no
    // longer find it among the loaded scenes.
    std::erase(state.loaded, scene);
    scene->_loaded = false;
    if (state.active == scene) {
        // The scene loaded longest ago takes over.
        state.active = state.loaded.empty() ? nullptr : state.loaded.front();
        if (state.active) state.activeSceneChanged.Raise(scene, state.active);
    }
    std::unique_ptr<Scene> owned = std::move(*it);
    state.scenes.erase(it);
    // Its objects go first; the scene itself stays valid for the handlers.
    while (!owned->_roots.empty()) Object::DestroyImmediate(owned->_roots.back());
    state.sceneUnloaded.Raise(scene);
    owned.reset();
    return true;
}

// With duplicate names the one loaded first wins.
Scene* Scenes::GetSceneByName(const std::string& name) {
    for (Scene* scene : State().loaded)
        if (scene->Name() == name) return scene;
    return nullptr;
}

// Scenes made without a build index carry -1, so asking for -1 gives the first of those.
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

// Created on first use and entered in neither scenes nor loaded, so counts, lookups by name and
// Single loads do not see it.
Scene* Scenes::DontDestroyOnLoadScene() {
    auto& state = State();
    if (!state.dontDestroy) {
        state.dontDestroy = std::make_unique<Scene>("DontDestroyOnLoad", -1);
        state.dontDestroy->_loaded = true;
    }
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

// Moves the object with its whole subtree. Every object is owned separately by its scene, so
// ownership is handed over one object at a time; the hierarchy itself stays as it is.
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
    // Roots are listed by the scene; a child is reached through its parent and needs no entry.
    if (root) scene->AddRoot(object);
}

Event<Scene*, LoadSceneMode>& Scenes::SceneLoaded() { return State().sceneLoaded; }
Event<Scene*>& Scenes::SceneUnloaded() { return State().sceneUnloaded; }
Event<Scene*, Scene*>& Scenes::ActiveSceneChanged() { return State().activeSceneChanged; }
Event<const std::string&>& Scenes::SceneLoadFailed() { return State().sceneLoadFailed; }

// Scenes go through their destructors here and not through UnloadScene, so SceneUnloaded is not
// raised for them.
void Scenes::Reset() {
    auto& state = State();
    state.active = nullptr;
    state.loaded.clear();
    // Destroy in reverse load order, the surviving scene last; callbacks may still ask for scenes.
    std::vector<std::unique_ptr<Scene>> scenes;
    // Swapped out first, so that a callback asking for a scene adds to the emptied state list and
    // not to the one being taken down.
    scenes.swap(state.scenes);
    while (!scenes.empty()) scenes.pop_back();
    std::unique_ptr<Scene> surviving = std::move(state.dontDestroy);
    surviving.reset();
    // Holds scenes that callbacks caused to be made during the teardown, such as the empty one
    // from ActiveScene.
    state.scenes.clear();
    state.loaded.clear();
    state.active = nullptr;
    state.sceneLoaded.Clear();
    state.sceneUnloaded.Clear();
    state.activeSceneChanged.Clear();
    state.sceneLoadFailed.Clear();
    state.buildList.reset();
    SceneBundle::Reset();
    state.loads.clear();
    state.asyncLoads.clear();
}

namespace {

// Reads the scene's file; a build-list name without a file is an empty scene.
void Prepare(PendingLoad& load) {
    load.prepared = true;
    // A bundled scene already has its data in memory and needs no file.
    if (load.bundled) return;
    const std::string path = Application::ContentPath() + "/scenes/" + load.name + ".json";
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing and gives an empty scene.
    if (!std::filesystem::exists(path, error)) {
        Log::Info("[Scenes] LoadScene: scene '" + load.name + "' has no file; it is empty");
        return;
    }
    load.file = data::SceneFile::Read(path, data::FileKind::Scene, "scenes/" + load.name + ".json");
    // A file that exists but cannot be read is a failure, unlike a missing one: Apply then loads
    // nothing.
    load.readable = load.file.has_value();
}

void Apply(PendingLoad& load) {
    // Plain loads reach this point unprepared; asynchronous ones have had their file read by
    // RunAsyncLoads.
    if (!load.prepared) Prepare(load);
    // Leaves before anything has changed, so a Single load that fails keeps the scenes there were.
    if (!load.readable) return State().sceneLoadFailed.Raise(load.name);
    auto& state = State();
    Scene* previous = state.active;
    Scene* scene = nullptr;
    {
        // Holds back Awake until the closing brace, so the objects wake in a completely built
        // scene.
        CreationBatch batch;
        scene = Scenes::CreateScene(load.name, load.buildIndex);
        if (load.bundled)
            load.bundled->BuildScene(*scene);
        else if (load.file)
            load.file->BuildScene(*scene);
        // Active before Awake, so that objects made there land in the new scene.
        if (load.mode == LoadSceneMode::Single) state.active = scene;
    }
    if (load.mode == LoadSceneMode::Single) {
        if (previous != scene) state.activeSceneChanged.Raise(previous, scene);
        // A copy, because UnloadScene erases from the loaded list. The new scene is already loaded
        // and active by now, so unloading the old ones does not change the active scene.
        std::vector<Scene*> others;
        for (Scene* s : state.loaded)
            if (s != scene) others.push_back(s);
        for (Scene* s : others) Scenes::UnloadScene(s);
    }
    // In Single mode the old scenes are gone by the time the handlers run.
    state.sceneLoaded.Raise(scene, load.mode);
}

void RunLoads() {
    std::vector<PendingLoad> loads;
    // Taking the list first means that a LoadScene called from an Awake or a handler waits for the
    // next run and does not grow the vector being walked.
    loads.swap(State().loads);
    for (PendingLoad& load : loads) Apply(load);
}

}  // namespace

// Works from the front of the queue and finishes one operation before looking at the next. An
// entry that is not ready ends the pass for those behind it too, which keeps completion in request
// order.
void Scenes::RunAsyncLoads() {
    auto& queue = State().asyncLoads;
    while (!queue.empty()) {
        PendingLoad& head = queue.front();
        // A request made in frame 10 is first handled in frame 11. Later entries were requested no
        // earlier, so the pass can stop here.
        if (Time::FrameCount() <= head.requestFrame) break;
        if (!head.unloadHandle) {
            if (!head.prepared) {
                Prepare(head);
                // Progress rests at 0.9 from when the file has been read until activation is
                // allowed; the last tenth is building the scene.
                head.operation->_progress = 0.9f;
            }
            // Holding one load back also holds up the loads and unloads queued after it.
            if (!head.operation->AllowSceneActivation()) break;
        }
        // Moved out and popped before any callback can run, so code that requests more loads from
        // there finds a queue without this entry.
        PendingLoad load = std::move(head);
        queue.pop_front();
        if (!load.unloadHandle) {
            Apply(load);
        } else {
            for (Scene* s : State().loaded)
                if (s->Handle() == load.unloadHandle) {
                    UnloadScene(s);
                    // The loop has to end here, since UnloadScene has just erased from the list it
                    // walks. If the scene had already gone, no handle matches and the operation
                    // simply completes.
                    break;
                }
        }
        // Reached after a failed load too, so whoever waits is released; the failure itself is
        // told by SceneLoadFailed.
        load.operation->_progress = 1.0f;
        load.operation->_done = true;
        load.operation->_completed.Raise(*load.operation);
    }
}

namespace {

// The position in the build list is the build index; -1 stands for a name not in it.
int BuildIndexOf(const std::string& name) {
    const auto& list = Scenes::BuildList();
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The pointer leads into the cached build list and holds until Reset drops that list. The
// operation's name goes into the error text.
const std::string* BuildName(int buildIndex, const char* operation) {
    const auto& list = Scenes::BuildList();
    if (buildIndex >= 0 && buildIndex < static_cast<int>(list.size()))
        return &list[static_cast<std::size_t>(buildIndex)];
    Log::Error(std::string("[Scenes] ") + operation + ": build index " + text::ToString(buildIndex) +
               " is not in the build list");
    return nullptr;
}

// A load request for a scene of a loaded bundle (which comes first) or of the build list, or
// none (logged).
std::optional<PendingLoad> Request(const std::string& name, LoadSceneMode mode, const char* operation) {
    std::shared_ptr<const data::SceneFile> bundled = SceneBundle::FindScene(name);
    // A bundled scene gets -1 even if the build list has the same name, so a lookup by build index
    // will not find it.
    const int index = bundled ? -1 : BuildIndexOf(name);
    if (!bundled && index < 0) {
        Log::Error(std::string("[Scenes] ") + operation + ": scene '" + name + "' is not in the build list");
        return std::nullopt;
    }
    PendingLoad load;
    load.name = name;
    load.bundled = std::move(bundled);
    load.buildIndex = index;
    load.mode = mode;
    load.requestFrame = Time::FrameCount();
    return load;
}

}  // namespace

const std::vector<std::string>& Scenes::BuildList() {
    auto& state = State();
    if (!state.buildList) {
        auto list = data::ReadBuildList(Application::ContentPath() + "/scenes/scenes.json");
        // A list that cannot be read is stored as an empty one, so the file is not tried again
        // before a Reset.
        state.buildList = list ? std::move(*list) : std::vector<std::string>{};
    }
    return *state.buildList;
}

int Scenes::SceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }

// The same test as in Request but without logging. It does not look for the scene's file, so true
// still allows for a load that fails.
bool Scenes::CanLoadScene(const std::string& name) {
    return BuildIndexOf(name) >= 0 || SceneBundle::FindScene(name) != nullptr;
}

// True means that the request was queued; the scene does not exist until RunLoads has run.
bool Scenes::LoadScene(const std::string& name, LoadSceneMode mode) {
    std::optional<PendingLoad> load = Request(name, mode, "LoadScene");
    if (!load) return false;
    State().loads.push_back(std::move(*load));
    return true;
}

// The index is turned into a name first, so a loaded bundle with a scene of that name takes
// precedence here too.
bool Scenes::LoadScene(int buildIndex, LoadSceneMode mode) {
    const std::string* name = BuildName(buildIndex, "LoadScene");
    return name && LoadScene(*name, mode);
}

// Returns null if the request is refused. Otherwise the caller and the queue share the operation,
// and dropping the caller's copy does not cancel the load.
std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    std::optional<PendingLoad> load = Request(name, mode, "LoadSceneAsync");
    if (!load) return nullptr;
    load->operation = std::make_shared<AsyncOperation>();
    State().asyncLoads.push_back(std::move(*load));
    return State().asyncLoads.back().operation;
}

std::shared_ptr<AsyncOperation> Scenes::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const std::string* name = BuildName(buildIndex, "LoadSceneAsync");
    return name ? LoadSceneAsync(*name, mode) : nullptr;
}

std::shared_ptr<AsyncOperation> Scenes::UnloadSceneAsync(Scene* scene) {
    auto& state = State();
    if (!scene || std::find(state.loaded.begin(), state.loaded.end(), scene) == state.loaded.end()) {
        Log::Error("[Scenes] UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    // The surviving scene is not in this list, so it does not count as a remaining one.
    if (state.loaded.size() == 1) {
        Log::Error("[Scenes] UnloadSceneAsync: the last loaded scene cannot be unloaded");
        return nullptr;
    }
    PendingLoad unload;
    unload.operation = std::make_shared<AsyncOperation>();
    unload.unloadHandle = scene->Handle();
    unload.requestFrame = Time::FrameCount();
    state.asyncLoads.push_back(std::move(unload));
    return state.asyncLoads.back().operation;
}

// The name is resolved now, not when the unload runs: a scene of the same name loaded later is not
// affected.
std::shared_ptr<AsyncOperation> Scenes::UnloadSceneAsync(const std::string& name) {
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        Log::Error("[Scenes] UnloadSceneAsync: no loaded scene is named '" + name + "'");
        return nullptr;
    }
    return UnloadSceneAsync(scene);
}

// The two slots decide when new objects start. Plain loads run before the frame's Starts, so their
// objects start in the same frame; asynchronous ones run after Update, so theirs start in the
// next. Hooks outlive Reset and need no reinstalling.
void Scenes::InstallLoading() {
    Runtime::AddFrameHook(FramePhase::Input, RunLoads);
    Runtime::AddFrameHook(FramePhase::Animate, RunAsyncLoads);
}

}  // namespace platform
