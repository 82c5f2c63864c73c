#pragma once
#include <string>
#include <vector>

#include "actor/blueprints/data_blueprint.h"
#include "app/startup/initialisation_state.h"
#include "platform/core/component.h"
#include "platform/core/types.h"

namespace VexloActor::DataBlueprints {

// A component bound to a blueprint by name, whose fields and properties take the blueprint's
// values by member name.
class DataBlueprintBehaviour : public platform::Behaviour {
public:
    bool _pHasBlueprintBehaviourInitialised() const { return _hasBlueprintBehaviourInitialised; }
    const std::string& _pBlueprintName() const { return _blueprintName; }
    // An unknown, non-empty name is refused (logged) and the old binding kept.
    void _pBlueprintName(const std::string& name);
    DataBlueprint* _pBlueprint() const;
    void _pBlueprint(const DataBlueprint* blueprint) { _pBlueprintName(blueprint ? blueprint->_pName() : std::string()); }

    virtual void InitialiseBlueprintBehaviour();

    static void RegisterType();

    // Setting.
    VexloEngine::EInitializeType _initialisationType = VexloEngine::EInitializeType::MANUAL;
    std::string _blueprintName;

protected:
    void Awake() override;
    void Start() override;

private:
    bool _hasBlueprintBehaviourInitialised = false;
};

// Copying blueprint values into any registered object by member name.
namespace BlueprintExtensions {
bool HasDataBlueprintProperty(const platform::Instance& target, const DataBlueprintProperty& property, bool ignoreType);
// Logs "Blueprint is null!" for a null blueprint; members the target lacks are skipped.
void SetValuesFromBlueprint(const platform::Instance& target, const DataBlueprint* blueprint);
bool HasAllPropertiesOfBlueprint(const platform::Instance& target, const DataBlueprint* blueprint);
std::vector<const DataBlueprintProperty*> GetPropertiesThatMatchBlueprint(const platform::Instance& target,
                                                                          const DataBlueprint* blueprint);
bool HasPropertiesThatMatchBlueprint(const platform::Instance& target, const DataBlueprint* blueprint);
}  // namespace BlueprintExtensions

}  // namespace VexloActor::DataBlueprints
