#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "actor/blueprints/data_blueprint.h"

namespace VexloActor::DataBlueprints {

// Holds every blueprint of the application, loaded once from the resource "DataBlueprints".
class BlueprintManager {
public:
    inline static const std::string JSON_ASSET_RESOURCE_NAME = "DataBlueprints";
    inline static const std::string DEFAULT_JSON_ASSET_RESOURCE_DIR = "Assets/DataBlueprints/Resources";
    inline static const std::string NEW_BLUEPRINT_NAME = "New Blueprint";

    // Loaded on first use; an instance without blueprints when the resource is missing.
    static BlueprintManager* _pInstance();
    static DataBlueprint* GetBlueprint(std::string_view name);
    static DataBlueprintList* _pBlueprintsReadOnly();
    // Replaces the blueprints with those of the text (tests and tools).
    static bool LoadFromText(std::string_view text);
    static void ResetStatics();

    DataBlueprintList& _pBlueprintList() { return _blueprintList; }

private:
    void OnEnable() { _blueprintList.OnBlueprintManagerInitialise(); }

    inline static std::unique_ptr<BlueprintManager> _instance;
    inline static bool _resetHookInstalled = false;
    DataBlueprintList _blueprintList;
};

}  // namespace VexloActor::DataBlueprints
