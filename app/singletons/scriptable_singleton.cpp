/*
 * Hands the referenced settings assets over to the static lookup cache, and empties that cache
 * when the live reference is destroyed or the statics are reset.
 */
#include "app/singletons/scriptable_singleton.h"

#include <utility>

namespace VexloEngine {

std::vector<platform::Ref<platform::Asset>> VexloScriptableObjectReference::GetAllScriptableObjects() {
    VexloScriptableObjectReference* instance = _pInstance();
    if (!instance) return {};
    // The swap leaves the instance's own list empty, so a second call returns nothing.
    return std::exchange(instance->_scriptableObjects, {});
}

void VexloScriptableObjectReference::OnDestroy() {
    // Only the live reference's going lets the next one's array be taken.
    const bool wasInstance = IsSingletonInstance();
    // The base call clears the instance, so the check above has to come first.
    VexloMonoSingleton::OnDestroy();
    if (wasInstance) _scriptableObjectsArray.reset();
}

void VexloScriptableObjectReference::ResetStatics() { _scriptableObjectsArray.reset(); }

void VexloScriptableObjectReference::RegisterType() {
    VexloMonoSingleton::RegisterType("VexloScriptableObjectReference");
    platform::Types::Class<VexloScriptableObjectReference, VexloMonoSingleton>(
        "VexloEngine.VexloScriptableObjectReference")
        .Field("_scriptableObjects", &VexloScriptableObjectReference::_scriptableObjects);
}

}  // namespace VexloEngine
