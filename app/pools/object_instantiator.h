#pragma once
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"

namespace VexloEngine {

// How the object spawner obtains and gives back its objects.
class IObjectInstantiator {
public:
    virtual ~IObjectInstantiator() = default;
    // The new or reused instance, or null.
    virtual platform::Object* CreateInstance() = 0;
    virtual void DestroyInstance(platform::Object* instance) = 0;
    // May hand out an instance that is still in use.
    virtual bool _pCanReuseInstances() const = 0;
};

// Makes a fresh copy of its template for every instance and destroys it when given back.
class BasicPrefabInstantiator : public platform::Behaviour, public IObjectInstantiator {
public:
    static constexpr std::string_view LOG_TAG = "[BasicPrefabInstantiator] ";

    // Setting: the template.
    platform::Ref<platform::SceneObject> _prefab;

    platform::Object* CreateInstance() override;
    void DestroyInstance(platform::Object* instance) override;
    bool _pCanReuseInstances() const override { return false; }

    static void RegisterType();
};

}  // namespace VexloEngine
