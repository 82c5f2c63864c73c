/*
 * Copies a template scene object for each request, giving null when no template is set, and
 * destroys a copy when it is given back.
 */
#include "app/pools/object_instantiator.h"

#include "platform/core/instantiate.h"
#include "platform/core/types.h"

namespace VexloEngine {

platform::Object* BasicPrefabInstantiator::CreateInstance() {
    return _prefab ? platform::Instantiate(_prefab.Get()) : nullptr;
}

void BasicPrefabInstantiator::DestroyInstance(platform::Object* instance) {
    // The instance may already have been destroyed elsewhere, so only a live one is destroyed.
    if (instance && instance->IsAlive()) platform::Object::Destroy(instance);
}

void BasicPrefabInstantiator::RegisterType() {
    platform::Types::Class<BasicPrefabInstantiator, platform::Behaviour>("VexloEngine.BasicPrefabInstantiator")
        .Field("_prefab", &BasicPrefabInstantiator::_prefab);
}

}  // namespace VexloEngine
