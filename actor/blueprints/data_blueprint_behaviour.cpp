/*
 * Copies the values of a blueprint into the members of an object, matching each property to a
 * member by name and type. The component keeps only the blueprint's name and resolves it through
 * BlueprintManager on each use, then passes itself to SetValuesFromBlueprint from Awake, from
 * Start, on a rename during play or on a direct call. The free functions walk
 * GetAllProperties(false), so a property name comes up once, and FindMember decides whether the
 * target can take it.
 */
#include "actor/blueprints/data_blueprint_behaviour.h"

#include "actor/blueprints/blueprint_manager.h"
#include "foundation/reflection/extensions_reflection.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/text/composite_format.h"

namespace VexloActor::DataBlueprints {

using platform::Log;

// An empty name passes the check and clears the binding. During play an accepted name is applied
// at once, whatever _initialisationType says.
void DataBlueprintBehaviour::_pBlueprintName(const std::string& name) {
    if (!BlueprintManager::GetBlueprint(name) && !name.empty()) {
        Log::Error("Blueprint \"" + name + "\" not found!");
        return;
    }
    // Stored before the call below, because initialisation finds the blueprint through this field.
    _blueprintName = name;
    if (platform::Application::IsPlaying()) InitialiseBlueprintBehaviour();
}

DataBlueprint* DataBlueprintBehaviour::_pBlueprint() const { return BlueprintManager::GetBlueprint(_blueprintName); }

void DataBlueprintBehaviour::InitialiseBlueprintBehaviour() {
    DataBlueprint* blueprint = _pBlueprint();
    if (!blueprint) return;
    BlueprintExtensions::SetValuesFromBlueprint(platform::Instance::Of(*this), blueprint);
    // Reached only when the name resolved, so a failed lookup leaves the flag as it was and a
    // later call can still succeed.
    _hasBlueprintBehaviourInitialised = true;
}

void DataBlueprintBehaviour::Awake() {
    // With MANUAL neither Awake nor Start acts, and the values wait for an explicit call or a
    // rename during play.
    if (_initialisationType == VexloEngine::EInitializeType::AWAKE) InitialiseBlueprintBehaviour();
}

void DataBlueprintBehaviour::Start() {
    if (_initialisationType == VexloEngine::EInitializeType::START) InitialiseBlueprintBehaviour();
}

void DataBlueprintBehaviour::RegisterType() {
    platform::Types::Class<DataBlueprintBehaviour, platform::Behaviour>("VexloActor.DataBlueprints.DataBlueprintBehaviour")
        .Field("_initialisationType", &DataBlueprintBehaviour::_initialisationType)
        .Field("_blueprintName", &DataBlueprintBehaviour::_blueprintName);
}

namespace BlueprintExtensions {

namespace {
// The member the property names, with the target seen as the member's declaring type.
const platform::MemberInfo* FindMember(const platform::Instance& target, const DataBlueprintProperty& property,
                                       bool ignoreType, void*& owner) {
    // A property without a member name matches nothing, even when ignoreType is set.
    if (!target || property._pObjectMemberName().empty()) return nullptr;
    const platform::MemberInfo* member = target.FindMember(property._pObjectMemberName(), owner);
    if (!member) return nullptr;
    if (!ignoreType && !property.DoesMatchSystemType(member->Type())) return nullptr;
    return member;
}

// The member's container refilled with the property's values.
bool SetContainer(const platform::MemberInfo& member, void* owner, const CachedObjectList& values) {
    platform::Value container = member.Get(owner);
    const platform::TypeInfo& type = member.Type();
    // A list takes on the length of the values. Other containers keep their own length: five
    // values into three elements write the first three, and two values leave the third element as
    // it was.
    if (type.Kind() == platform::ValueKind::List) {
        container.Clear();
        for (const platform::Value& v : values) container.Append(v);
    } else {
        const std::size_t n = std::min(container.Count(), values.Count());
        for (std::size_t i = 0; i < n; ++i) container.SetElement(i, values.At(static_cast<int>(i)));
    }
    return member.Set(owner, container);
}
}  // namespace

bool HasDataBlueprintProperty(const platform::Instance& target, const DataBlueprintProperty& property, bool ignoreType) {
    void* owner = nullptr;
    return FindMember(target, property, ignoreType, owner) != nullptr;
}

void SetValuesFromBlueprint(const platform::Instance& target, const DataBlueprint* blueprint) {
    if (!blueprint) {
        Log::Error("Blueprint is null!");
        return;
    }
    // Values are written in list order, so when two properties name the same member, the later one
    // stands.
    for (const DataBlueprintProperty* property : blueprint->GetAllProperties(false)) {
        void* owner = nullptr;
        const platform::MemberInfo* member = FindMember(target, *property, false, owner);
        if (!member) continue;
        if (property->_pIsArray()) {
            if (const CachedObjectList* values = property->_pValues()) SetContainer(*member, owner, *values);
        } else if (platform::Value value = property->_pValue(); !value.IsEmpty()) {
            // An empty value is skipped above, so the member keeps what it already holds.
            member->Set(owner, value);
        }
    }
}

std::vector<const DataBlueprintProperty*> GetPropertiesThatMatchBlueprint(const platform::Instance& target,
                                                                          const DataBlueprint* blueprint) {
    std::vector<const DataBlueprintProperty*> matching;
    if (!blueprint) return matching;
    // This is the same type-checked match that SetValuesFromBlueprint uses, so the result lists
    // the properties it would try to write.
    for (const DataBlueprintProperty* property : blueprint->GetAllProperties(false))
        if (HasDataBlueprintProperty(target, *property, false)) matching.push_back(property);
    return matching;
}

bool HasAllPropertiesOfBlueprint(const platform::Instance& target, const DataBlueprint* blueprint) {
    if (!blueprint) {
        Log::Error("Blueprint is null!");
        return false;
    }
    // The matches are a filtered copy of the same list, so equal sizes mean that nothing was
    // dropped. A blueprint without properties gives 0 == 0 and therefore true.
    return GetPropertiesThatMatchBlueprint(target, blueprint).size() == blueprint->GetAllProperties(false).size();
}

bool HasPropertiesThatMatchBlueprint(const platform::Instance& target, const DataBlueprint* blueprint) {
    // A null blueprint yields an empty list and so false, without the error that
    // HasAllPropertiesOfBlueprint logs.
    return !GetPropertiesThatMatchBlueprint(target, blueprint).empty();
}

}  // namespace BlueprintExtensions
}  // namespace VexloActor::DataBlueprints
