/*
 * Carries a scene object through its life: creation inside a scene, attaching components,
 * switching activity down the hierarchy, and destruction. The scene owns the object and the object
 * owns its components, while Runtime is told of each component as it comes and goes. Component
 * callbacks may add components, switch the object off or ask for destruction, so the loops that
 * run them go by index and check the state again. DestroyNow ends by deleting the object, after
 * which nothing may touch it.
 */
#include "platform/core/scene_object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace platform {

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}

// Taken from the back, so the transform, which Create attaches first, goes last.
SceneObject::~SceneObject() {
    // Components go before the object; each clears its own handles.
    while (!_components.empty()) _components.pop_back();
}

SceneObject* SceneObject::Create(std::string name, Scene* scene) {
    if (!scene) scene = Scenes::ActiveScene();
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = object.get();
    raw->_scene = scene;
    scene->Adopt(std::move(object));
    scene->AddRoot(raw);
    // Comes last because attaching can run Awake at once; by then the object has its scene and is
    // among the roots.
    raw->Attach(std::make_unique<Transform>());
    return raw;
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    // The cast picks the Scene overload; a bare nullptr would fit both and not compile.
    if (!parent) return Create(std::move(name), static_cast<Scene*>(nullptr));
    // Starts as a root in the parent's scene and is moved under the parent afterwards, so both
    // belong to the same scene.
    SceneObject* raw = Create(std::move(name), parent->GetSceneObject()->GetScene());
    raw->_transform->SetParent(parent, false);
    return raw;
}

bool SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]", this);
        return false;
    }
    _layer = layer;
    return true;
}

SceneObject* SceneObject::Parent() const {
    Transform* parent = _transform ? _transform->Parent() : nullptr;
    return parent ? parent->GetSceneObject() : nullptr;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

// An object is active in the hierarchy when its own flag is set and its parent is active there. If
// that result does not change, the walk stops: under a parent that is switched on, a child with
// its own flag off stays inactive, and its children are not visited.
void SceneObject::RefreshActive() {
    SceneObject* parent = Parent();
    const bool now = _activeSelf && (!parent || parent->_activeInHierarchy);
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    for (auto& c : _components)
        if (Behaviour* b = c->AsBehaviour()) Runtime::RefreshFrameCalls(b);
    // Only switching on is put off during a creation batch; switching off still reaches the
    // components at once.
    if (now && Runtime::InCreationBatch()) {
        Runtime::DeferAwake(this);
    } else {
        // Components added by a callback come after the ones that were there.
        for (std::size_t i = 0; i < _components.size(); ++i) {
            Component* c = _components[i].get();
            if (!c->IsDestroyRequested()) c->HandleActiveChanged(now);
            // The nested RefreshActive has already gone through components and children with the
            // newer state; carrying on would hand them the outdated `now`.
            if (_activeInHierarchy != now) return;  // a callback switched it back
        }
    }
    // A copy, since callbacks in the children may change this object's list of children.
    const std::vector<Transform*> children = _transform->Children();
    for (Transform* child : children) child->GetSceneObject()->RefreshActive();
}

void SceneObject::AwakeComponents() {
    if (!_activeInHierarchy) return;
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c->IsDestroyRequested()) c->HandleAwake();
        if (!_activeInHierarchy) return;
    }
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    if (Transform* transform = raw->AsTransform()) {
        // Ownership moves to a pointer of the derived type. The object stays the same, so `raw`
        // remains valid to return.
        component.release();
        ReplaceTransform(std::unique_ptr<Transform>(transform));
        return raw;
    }
    Attach(std::move(component));
    return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_owner = this;
    static std::uint64_t nextCreation = 0;
    // One counter for all objects, starting at 1, so components of different objects can be
    // ordered by creation too.
    raw->_creationIndex = ++nextCreation;
    raw->Object::SetName(Name());
    // The first component attached is the transform, which thereby also becomes its own
    // _transform.
    if (!_transform) _transform = raw->AsTransform();
    raw->_transform = _transform;
    _components.push_back(std::move(component));
    Runtime::Register(raw);
    if (!_activeInHierarchy) return;
    if (Runtime::InCreationBatch())
        Runtime::DeferAwake(this);
    else
        raw->HandleAwake();
}

// Puts a new transform in the slot of the old one, with its creation index and its place in the
// hierarchy, so the object never goes without a transform.
void SceneObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
    Transform* old = _transform;
    Transform* raw = transform.get();
    raw->_owner = this;
    raw->_creationIndex = old->_creationIndex;
    raw->Object::SetName(Name());
    raw->TakePlaceOf(*old);
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& c) { return c.get() == old; });
    // The assignment that follows deletes the old transform, so it must have handed over its place
    // and left Runtime before that.
    Runtime::Unregister(old);
    *it = std::move(transform);
    _transform = raw;
    for (auto& c : _components) c->_transform = raw;
    Runtime::Register(raw);
}

// Marks the whole subtree. An object that is already marked returns at once, so asking twice does
// no further work.
void SceneObject::MarkDestroyRequested() {
    if (IsDestroyRequested()) return;
    Object::_destroyRequested = true;
    for (auto& c : _components) c->MarkDestroyRequested();
    for (Transform* child : _transform->Children()) child->GetSceneObject()->MarkDestroyRequested();
}

void SceneObject::SetName(std::string name) {
    if (_transform) _transform->NoteHierarchyChange();
    Object::SetName(std::move(name));
}

void SceneObject::DestroyNow() {
    // A callback below may ask to destroy this same object again; that inner call ends here.
    if (_destroying) return;
    _destroying = true;
    MarkDestroyRequested();
    // A copy, because each child detaches itself from this transform while it is destroyed.
    const std::vector<Transform*> children = _transform->Children();
    for (Transform* child : children) child->GetSceneObject()->DestroyNow();
    // The callbacks run while the components are still registered and alive; they leave Runtime
    // only after the last callback.
    for (std::size_t i = 0; i < _components.size(); ++i) _components[i]->RunDestroyCallbacks();
    for (auto& c : _components) Runtime::Unregister(c.get());
    _transform->DetachFromParent();
    if (_scene) {
        _scene->RemoveRoot(this);
        _scene->Release(this);  // deletes this
    }
}

void SceneObject::DestroyComponentNow(Component* component) {
    if (component == _transform) {
        Log::Error("Can't destroy Transform component of '" + Name() + "'. If you want to destroy the game object, "
                   "please call 'Destroy' on the game object instead.");
        // The request is refused, so its mark is taken back; otherwise the activity and awake
        // loops would go on skipping the transform.
        component->_destroyRequested = false;
        return;
    }
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& c) { return c.get() == component; });
    if (it == _components.end()) return;
    component->MarkDestroyRequested();
    component->RunDestroyCallbacks();
    Runtime::Unregister(component);
    // Searched again because the callbacks may have added or removed components, which makes the
    // earlier iterator unusable.
    it = std::find_if(_components.begin(), _components.end(), [&](auto& c) { return c.get() == component; });
    if (it != _components.end()) _components.erase(it);
}

SceneObject* SceneObject::Find(const std::string& name) {
    // Looks at transforms only: an object has exactly one, so it is met once however many
    // components it has. With several objects of the same name, the first in Runtime's order wins.
    for (Component* c : Runtime::AllComponents()) {
        auto* t = dynamic_cast<Transform*>(c);
        if (!t || !Runtime::Findable(t, false)) continue;
        SceneObject* o = t->GetSceneObject();
        if (o->Name() == name) return o;
    }
    return nullptr;
}

SceneObject* SceneObject::FindWithTag(const std::string& tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<SceneObject*> found;
    for (Component* c : Runtime::AllComponents()) {
        auto* t = dynamic_cast<Transform*>(c);
        if (!t || !Runtime::Findable(t, false)) continue;
        SceneObject* o = t->GetSceneObject();
        if (o->CompareTag(tag)) found.push_back(o);
    }
    return found;
}

}  // namespace platform
