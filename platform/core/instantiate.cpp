/*
 * Copies scene object trees and assets through their registered types. The public overloads turn
 * their arguments into a Placement for InstantiateTree, which has CopyObject build the tree
 * recursively, places the root, and then redirects references. Fields are first copied as they
 * are, still pointing into the original tree, because a reference may lead to an object whose copy
 * is not made yet. Copies records each original with its copy, and Remap uses those pairs once the
 * tree is complete. Assets take a shorter path with no redirecting.
 */
#include "platform/core/instantiate.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
namespace {

// Every original object and component with its copy, and the copied components with their
// registered types. Types are looked up once per component; nothing is cast by name or checked
// at run time per field.
class Copies {
public:
    struct Pair {
        const Object* original;
        Object* copy;
        // The copy is of the original's own type (a transform that could not be made like its
        // original is a plain one).
        bool sameType;
    };

    void Add(const Object* original, Object* copy, bool sameType = true) {
        _pairs.push_back({original, copy, sameType});
    }
    void AddComponent(Component* copy, const TypeInfo* type) { _components.push_back({copy, type}); }

    // Once everything is copied: ready for look-ups.
    void Seal() {
        // Find does a binary search on this order, so no pair may be added after Seal.
        std::sort(_pairs.begin(), _pairs.end(), [](const Pair& a, const Pair& b) { return a.original < b.original; });
    }
    // Null for anything outside the copied tree, and for a null original.
    const Pair* Find(const Object* original) const {
        auto it = std::lower_bound(_pairs.begin(), _pairs.end(), original,
                                   [](const Pair& p, const Object* o) { return p.original < o; });
        return it != _pairs.end() && it->original == original ? &*it : nullptr;
    }

    // References to anything inside the original tree now point at the copies.
    void Remap() const {
        for (const auto& [component, type] : _components) {
            Types::ForEachReference(type->DowncastObject(component), *type, [&](void* ref, const TypeInfo& refType) {
                const Pair* pair = Find(refType.GetReference(ref));
                if (!pair) return;
                // Where original and copy share a type, the copy fits wherever the original did. A
                // plain transform standing in for a derived one may not fit, and SetReference then
                // leaves the field as it was.
                if (pair->sameType)
                    refType.SetReferenceToTarget(ref, pair->copy);
                else
                    refType.SetReference(ref, pair->copy);
            });
        }
    }

private:
    std::vector<Pair> _pairs;
    std::vector<std::pair<Component*, const TypeInfo*>> _components;
};

// Every registered field of `type` and its bases, from one object to another, both of that type.
void CopyFields(const TypeInfo& type, const Object& from, Object& to) {
    void* source = type.DowncastObject(const_cast<Object*>(&from));
    void* destination = type.DowncastObject(&to);
    // Fields() is read level by level, from the type up to its bases. Both pointers are cast at
    // each step because a base part may lie at another address than the whole object. The walk
    // ends at a type without a base or when a cast gives null.
    for (const TypeInfo* t = &type; t && source && destination;) {
        for (const MemberInfo& field : t->Fields()) field.CopyValue(destination, source);
        const TypeInfo* base = t->Base();
        if (!base) return;
        source = t->CastTo(source, *base);
        destination = t->CastTo(destination, *base);
        t = base;
    }
}

// A made component of `original`'s registered type, or null (with a warning).
std::unique_ptr<Component> MakeLike(const Component& original, const TypeInfo* type) {
    if (!type || !type->CanCreate()) {
        Log::Warning("[Instantiate] Instantiate: a component of '" + original.GetSceneObject()->Name() +
                     "' is of a type that is not registered to be made by name; it is not copied");
        return nullptr;
    }
    return Types::Create<Component>(*type);
}

// Copies one object, then its children by calling itself. When `parent` is given, `scene` is not
// used. Fields still hold the original's references on return; the caller must seal and remap
// `copies` afterwards.
SceneObject* CopyObject(const SceneObject& original, const std::string& name, Scene* scene, Transform* parent,
                        Copies& copies) {
    SceneObject* copy = parent ? SceneObject::Create(name, parent) : SceneObject::Create(name, scene);
    // Objects are recorded as well as components, so references to either kind can be redirected.
    copies.Add(&original, copy);
    copy->SetTag(original.Tag());
    copy->SetLayer(original.Layer());
    copy->SetActive(original.ActiveSelf());
    const Transform* from = original.GetTransform();
    const TypeInfo& behaviourType = TypeInfo::Of<Behaviour>();
    for (const auto& component : original.Components()) {
        // No pair is recorded for a skipped component, so a copied reference to it keeps pointing
        // at the original.
        if (component->IsDestroyRequested()) continue;
        const TypeInfo* type = Types::TypeOf(*component);
        // A new object already has a transform, so this one is filled in where the other
        // components are made and added.
        if (component.get() == from) {
            // A derived transform (a rect transform) replaces the plain one first.
            if (type != &TypeInfo::Of<Transform>())
                if (std::unique_ptr<Component> made = MakeLike(*from, type)) copy->AddComponent(std::move(made));
            // Fetched only now, because adding a derived transform above replaces the one the
            // object was created with.
            Transform* to = copy->GetTransform();
            to->SetLocalPosition(from->LocalPosition());
            to->SetLocalRotation(from->LocalRotation());
            to->SetLocalScale(from->LocalScale());
            // Looks at what the copy really has: if the derived transform could not be made, `to`
            // is still a plain one, CopyFields must not run on it, and only the local placement
            // carries over.
            const bool sameType = type && Types::TypeOf(*to) == type;
            if (sameType) {
                CopyFields(*type, *from, *to);
                copies.AddComponent(to, type);
            }
            copies.Add(from, to, sameType);
            continue;
        }
        std::unique_ptr<Component> made = MakeLike(*component, type);
        if (!made) continue;
        // The type check is what makes the static casts valid. The enabled flag is set before the
        // component joins the object.
        if (type->Is(behaviourType))
            static_cast<Behaviour*>(made.get())->SetEnabled(static_cast<const Behaviour*>(component.get())->Enabled());
        Component* added = copy->AddComponent(std::move(made));
        CopyFields(*type, *component, *added);
        copies.Add(component.get(), added);
        copies.AddComponent(added, type);
    }
    // Children keep their names; only the root gets "(Clone)". A child due to be destroyed is left
    // out with everything below it.
    for (Transform* child : from->Children()) {
        const SceneObject& childObject = *child->GetSceneObject();
        if (!childObject.IsDestroyRequested())
            CopyObject(childObject, childObject.Name(), nullptr, copy->GetTransform(), copies);
    }
    return copy;
}

}  // namespace

namespace detail {

// A null `original` returns before `found` is written, so callers set it to null beforehand.
SceneObject* InstantiateTree(const SceneObject* original, const Placement& placement, const Object* find,
                             Object** found) {
    if (!original) {
        Log::Error("[Instantiate] Instantiate: the object to copy is null");
        return nullptr;
    }
    Copies copies;
    SceneObject* root = nullptr;
    {
        // Awake and OnEnable wait until this scope ends, when placement, fields and references are
        // all set.
        CreationBatch batch;
        const Transform* from = original->GetTransform();
        // Keeping the world placement under a parent: made as a root, then moved under it.
        const bool keepWorld = !placement.hasPose && (placement.worldPositionStays || !placement.parent);
        // With a pose, the copy is made under the parent, if there is one, and posed in world
        // space below. With a parent and no worldPositionStays, the local values set by CopyObject
        // are already the wanted placement. Otherwise it starts as a root of the active scene.
        Transform* directParent = keepWorld ? nullptr : placement.parent;
        root = CopyObject(*original, original->Name() + "(Clone)", directParent ? nullptr : Scenes::ActiveScene(),
                          directParent, copies);
        Transform* to = root->GetTransform();
        if (placement.hasPose) {
            to->SetPosition(placement.position);
            to->SetRotation(placement.rotation);
        } else if (keepWorld) {
            to->SetPosition(from->Position());
            to->SetRotation(from->Rotation());
            if (placement.parent) {
                // While the copy is a root, its local scale is its world scale. SetParent then
                // works out local values that keep the world placement: an original at (1, 2, 3)
                // under a parent at (10, 0, 0) gets the local position (-9, 2, 3).
                to->SetLocalScale(from->LossyScale());
                to->SetParent(placement.parent, true);
            }
        }
        copies.Seal();
        copies.Remap();
        if (found) {
            const Copies::Pair* pair = copies.Find(find);
            *found = pair ? pair->copy : nullptr;
        }
    }
    return root;
}

}  // namespace detail

SceneObject* Instantiate(const SceneObject* original) {
    return detail::InstantiateTree(original, detail::Placement{}, nullptr, nullptr);
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent, bool worldPositionStays) {
    const detail::Placement placement{parent, worldPositionStays, false, {}, {}};
    return detail::InstantiateTree(original, placement, nullptr, nullptr);
}

// With a pose, worldPositionStays plays no part, so the false passed here changes nothing.
SceneObject* Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    return detail::InstantiateTree(original, detail::Placement{parent, false, true, position, rotation}, nullptr,
                                   nullptr);
}

// References are copied unchanged, even one from the asset to itself.
Asset* Instantiate(const Asset* original) {
    if (!original) {
        Log::Error("[Instantiate] Instantiate: the asset to copy is null");
        return nullptr;
    }
    const TypeInfo* type = Types::TypeOf(*original);
    if (!type || !type->CanCreate()) {
        Log::Error("[Instantiate] Instantiate: the asset '" + original->Name() + "' is of a type that is not "
                   "registered to be made by name");
        return nullptr;
    }
    std::unique_ptr<Asset> copy = Types::Create<Asset>(*type);
    Asset* raw = copy.get();
    CopyFields(*type, *original, *raw);
    // Set after CopyFields, so that no copied field can overwrite the new name.
    raw->SetName(original->Name() + "(Clone)");
    // Ownership moves away here; `raw` was taken earlier to have something to return.
    Asset::Adopt(std::move(copy), true);
    return raw;
}

}  // namespace platform
