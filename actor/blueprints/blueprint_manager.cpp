/*
 * Owns the single set of blueprints and hands out pointers into it. The first access builds the
 * instance from the resource, while LoadFromText builds a replacement from given text; both parse
 * first and call OnEnable afterwards, since that step links the blueprints already in the list.
 * Replacing or resetting the instance destroys its blueprints, so pointers obtained earlier must
 * not be kept across either.
 */
#include "actor/blueprints/blueprint_manager.h"

#include "app/statics_reset.h"
#include "platform/core/resources.h"

namespace VexloActor::DataBlueprints {

BlueprintManager* BlueprintManager::_pInstance() {
    if (_instance) return _instance.get();
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    _instance = std::make_unique<BlueprintManager>();
    if (platform::Resources::Exists(JSON_ASSET_RESOURCE_NAME)) {
        if (auto text = platform::Resources::LoadText(JSON_ASSET_RESOURCE_NAME))
            _instance->_blueprintList.LoadJson(*text);
    }
    _instance->OnEnable();
    return _instance.get();
}

DataBlueprint* BlueprintManager::GetBlueprint(std::string_view name) {
    DataBlueprintList* list = _pBlueprintsReadOnly();
    return list ? list->GetBlueprint(name) : nullptr;
}

DataBlueprintList* BlueprintManager::_pBlueprintsReadOnly() {
    BlueprintManager* manager = _pInstance();
    return manager ? &manager->_blueprintList : nullptr;
}

bool BlueprintManager::LoadFromText(std::string_view text) {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    auto manager = std::make_unique<BlueprintManager>();
    const bool loaded = manager->_blueprintList.LoadJson(text);
    manager->OnEnable();
    // The manager lives on the heap, so the list address that OnEnable stored in each blueprint
    // stays valid when ownership moves. The swap happens even when loading failed, which leaves a
    // manager without blueprints.
    _instance = std::move(manager);
    return loaded;
}

void BlueprintManager::ResetStatics() { _instance.reset(); }

}  // namespace VexloActor::DataBlueprints
