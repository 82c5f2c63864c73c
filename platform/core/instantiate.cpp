#include "platform/core/instantiate.h"

#include <string>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"

namespace platform {
namespace {

using CopyMap = std::unordered_map<const Object*, Object*>;

// Every registered field of `type` and its bases, from one instance to another of that type.
void CopyFields(const TypeInfo& type, const Object& from, Object& to) {
    void* source = type.CastFromObject(const_cast<Object*>(&from));
    void* destination = type.CastFromObject(&to);
    for (const TypeInfo* t = &type; t && source && destination; t = t->Base()) {
        void* s = type.CastTo(source, *t);
        void* d = type.CastTo(destination, *t);
        if (!s || !d) return;
        for (const MemberInfo& field : t->Fields()) field.Type().Assign(field.Address(d), field.Address(s));
    }
}

// A made component of the same registered type as `original`, or null (with a warning).
std::unique_ptr<Component> MakeLike(const Component& original, const TypeInfo*& type) {
    type = Types::TypeOf(original);
    if (!type || !type->CanCreate()) {
        Log::Warning("[Instantiate] Instantiate: a component of '" + original.GetSceneObject()->Name() +
                     "' is of a type that is not registered to be made by name; it is not copied");
        return nullptr;
    }
    return Types::Create<Component>(type->FullName());
}

SceneObject* CopyObject(const SceneObject& original, const std::string& name, Scene* scene, Transform* parent,
                        CopyMap& copies) {
    SceneObject* copy = parent ? SceneObject::Create(name, parent) : SceneObject::Create(name, scene);
    copies[&original] = copy;
    copy->SetTag(original.Tag());
    copy->SetLayer(original.Layer());
    copy->SetActive(original.ActiveSelf());
    const Transform* from = original.GetTransform();
    for (const auto& component : original.Components()) {
        if (component->IsDestroyRequested()) continue;
        const TypeInfo* type = nullptr;
        if (component.get() == from) {
            // A derived transform (a rect transform) replaces the plain one first.
            if (Types::TypeOf(*from) != &TypeInfo::Of<Transform>())
                if (std::unique_ptr<Component> made = MakeLike(*from, type)) copy->AddComponent(std::move(made));
            Transform* to = copy->GetTransform();
            to->SetLocalPosition(from->LocalPosition());
            to->SetLocalRotation(from->LocalRotation());
            to->SetLocalScale(from->LocalScale());
            if (const TypeInfo* t = Types::TypeOf(*to); t && t == Types::TypeOf(*from)) CopyFields(*t, *from, *to);
            copies[from] = to;
            continue;
        }
        std::unique_ptr<Component> made = MakeLike(*component, type);
        if (!made) continue;
        auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
        if (behaviour) static_cast<Behaviour*>(made.get())->SetEnabled(behaviour->Enabled());
        Component* added = copy->AddComponent(std::move(made));
        CopyFields(*type, *component, *added);
        copies[component.get()] = added;
    }
    for (Transform* child : from->Children()) {
        const SceneObject& childObject = *child->GetSceneObject();
        if (!childObject.IsDestroyRequested())
            CopyObject(childObject, childObject.Name(), nullptr, copy->GetTransform(), copies);
    }
    return copy;
}

// References to anything inside the original tree now point at the copies.
void Remap(const CopyMap& copies) {
    for (const auto& [original, copy] : copies) {
        if (!dynamic_cast<Component*>(copy)) continue;
        Instance instance = Instance::Of(*copy);
        if (!instance) continue;
        Types::ForEachReference(instance.Pointer(), *instance.Type(), [&](void* ref, const TypeInfo& type) {
            auto it = copies.find(type.GetReference(ref));
            if (it != copies.end()) type.SetReference(ref, it->second);
        });
    }
}

}  // namespace

namespace detail {

SceneObject* InstantiateTree(const SceneObject* original, const Placement& placement, const Object* find,
                             Object** found) {
    if (!original) {
        Log::Error("[Instantiate] Instantiate: the object to copy is null");
        return nullptr;
    }
    CopyMap copies;
    SceneObject* root = nullptr;
    {
        CreationBatch batch;
        const Transform* from = original->GetTransform();
        // Keeping the world placement under a parent: made as a root, then moved under it.
        const bool keepWorld = !placement.hasPose && (placement.worldPositionStays || !placement.parent);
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
                to->SetLocalScale(from->LossyScale());
                to->SetParent(placement.parent, true);
            }
        }
        Remap(copies);
        if (found) {
            auto it = copies.find(find);
            *found = it == copies.end() ? nullptr : it->second;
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

SceneObject* Instantiate(const SceneObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    return detail::InstantiateTree(original, detail::Placement{parent, false, true, position, rotation}, nullptr,
                                   nullptr);
}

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
    std::unique_ptr<Asset> copy = Types::Create<Asset>(type->FullName());
    Asset* raw = copy.get();
    CopyFields(*type, *original, *raw);
    raw->SetName(original->Name() + "(Clone)");
    Asset::Adopt(std::move(copy), true);
    return raw;
}

}  // namespace platform
