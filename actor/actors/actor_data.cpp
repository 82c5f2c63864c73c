/*
 * Creates actors from templates and keeps the table that maps integer ids to actors. Creation
 * copies a template while it is inactive, sets position, facing and blueprint, then activates the
 * copy. On waking, the data component takes the next id and enters the table, and its destruction
 * takes it out again. The id list handed to callers is a cache over that table, refreshed when a
 * dirty flag says the table has changed.
 */
#include "actor/actors/actor_data.h"

#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_messages.h"
#include "app/statics_reset.h"
#include "platform/core/instantiate.h"
#include "platform/core/resources.h"

namespace VexloActor {

using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

namespace {
// A copy of the template that stays inactive until the caller has set it up.
SceneObject* InstantiateInactive(const SceneObject* objectTemplate, Vector3 position, Quaternion rotation) {
    auto* original = const_cast<SceneObject*>(objectTemplate);
    const bool wasActive = original->ActiveSelf();
    // The copy takes over the template's active state, so switching the template off first keeps
    // the copy from waking before its blueprint is set.
    if (wasActive) original->SetActive(false);
    SceneObject* copy = platform::Instantiate(original, position, rotation);
    if (wasActive) original->SetActive(true);
    return copy;
}

ActorLogicBase* SetUpActor(SceneObject* object, Vector3 position, Quaternion rotation,
                           DataBlueprints::DataBlueprint* bp) {
    if (!object) return nullptr;
    auto* logic = object->GetComponent<ActorLogicBase>();
    if (!logic) {
        // A template without actor logic is no actor, so the copy is removed rather than left
        // inactive in the scene.
        platform::Object::DestroyImmediate(object);
        return nullptr;
    }
    logic->_pPosition(position);
    logic->_pForward(rotation * Vector3::Forward());
    // Has to precede activation, because ActorLogicBase::Awake reads the blueprint to choose the
    // brain. A null bp leaves the copy's own blueprint setting in place.
    if (bp) logic->_pDataBlueprint(bp);
    object->SetActive(true);
    return logic;
}
}  // namespace

ActorLogicBase* ActorDataBase::CreateActor(const std::string& prefabName, Vector3 position,
                                           DataBlueprints::DataBlueprint* bp) {
    return CreateActor(prefabName, position, Quaternion::Identity(), bp);
}

ActorLogicBase* ActorDataBase::CreateActor(const std::string& prefabName, Vector3 position, Quaternion rotation,
                                           DataBlueprints::DataBlueprint* bp) {
    if (prefabName.empty()) return nullptr;
    SceneObject* objectTemplate = platform::Resources::LoadTemplate(prefabName);
    if (!objectTemplate) return nullptr;
    return SetUpActor(InstantiateInactive(objectTemplate, position, rotation), position, rotation, bp);
}

ActorLogicBase* ActorDataBase::CreateActor(const SceneObject* objectTemplate, Vector3 position, Quaternion rotation,
                                           DataBlueprints::DataBlueprint* bp) {
    if (!objectTemplate) return nullptr;
    return SetUpActor(InstantiateInactive(objectTemplate, position, rotation), position, rotation, bp);
}

bool ActorDataBase::FindActor(int32_t idActor, ActorLogicBase*& found) {
    found = nullptr;
    auto it = _actorsDict.find(idActor);
    if (it == _actorsDict.end()) return false;
    // The table can hold an id whose Ref is null, for instance for data on an object without
    // logic. That counts as not found here, while ActorExists still reports true.
    found = it->second.Get();
    return found != nullptr;
}

bool ActorDataBase::ActorExists(int32_t idActor) { return _actorsDict.count(idActor) != 0; }

void ActorDataBase::DestroyActor(int32_t idActor) {
    ActorLogicBase* dummyActor = nullptr;
    if (FindActor(idActor, dummyActor)) platform::Object::Destroy(dummyActor->GetSceneObject());
}

const std::vector<int32_t>& ActorDataBase::_pActorIds() {
    // ResetStatics drops the list but also clears the flag, so the empty optional has to trigger a
    // rebuild too.
    if (_actorListDirty || !_actorsIds) {
        if (!_actorsIds) _actorsIds.emplace();
        _actorsIds->clear();
        for (const auto& entry : _actorsDict) _actorsIds->push_back(entry.first);
        _actorListDirty = false;
    }
    return *_actorsIds;
}

void ActorDataBase::InstallReset() { VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

void ActorDataBase::ResetStatics() {
    _nextIdActor = 0;
    _actorListDirty = false;
    _actorsIds.reset();
    _actorsDict.clear();
}

void ActorDataBase::Awake() {
    // Defaults go in before the base Awake, since resetting afterwards would wipe out values the
    // blueprint had filled in.
    _healthMaxBase = -1.0f;
    _moveSystType.clear();
    DataBlueprintBehaviour::Awake();
    _actorLogicBase = GetComponent<ActorLogicBase>();
    _actorMsgBase = GetComponent<ActorMessagesBase>();
    if (_idActor == -1) {
        InstallReset();
        // Ids count up from 0 and are not reused before a reset: with 0, 1 and 2 handed out and 1
        // destroyed, the next actor gets 3.
        _idActor = _nextIdActor++;
        _actorsDict[_idActor] = _actorLogicBase;
        _actorListDirty = true;
    }
}

void ActorDataBase::Start() { DataBlueprintBehaviour::Start(); }

void ActorDataBase::OnDestroy() {
    // -1 means this component never registered or has already left, so a second call does nothing.
    if (_idActor == -1) return;
    _actorsDict.erase(_idActor);
    _idActor = -1;
    _actorListDirty = true;
}

void ActorDataBase::RegisterType() {
    platform::Types::Class<ActorDataBase, DataBlueprints::DataBlueprintBehaviour>("VexloActor.ActorDataBase")
        .Field("_healthMaxBase", &ActorDataBase::_healthMaxBase)
        .Field("_moveSystType", &ActorDataBase::_moveSystType);
}

void ActorDataProject::Awake() {
    ActorDataBase::Awake();
    _actorLogicProject = GetComponent<ActorLogicProject>();
}

void ActorDataProject::RegisterType() {
    platform::Types::Class<ActorDataProject, ActorDataBase>("VexloActor.ActorDataProject")
        .Field("_name", &ActorDataProject::_name)
        .Field("_prefabName", &ActorDataProject::_prefabName);
}

}  // namespace VexloActor
