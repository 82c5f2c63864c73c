/*
 * Holds the data side of an actor: values filled from its blueprint, a set of bit flags, and the
 * id under which other code can look the actor up. The registry is static and shared by all
 * actors, while the flags and the health maximum belong to one. ActorLogicBase reads the maximum
 * and the id from here and mirrors its alive and in-use state into the flags.
 */
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "actor/blueprints/data_blueprint_behaviour.h"
#include "actor/core/actor_enums.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace VexloActor {

class ActorLogicBase;
class ActorMessagesBase;

// The actor's blueprint-bound data; registers the actor under an integer id.
class ActorDataBase : public DataBlueprints::DataBlueprintBehaviour {
public:
    static constexpr float HEALTH_MAX_DEFAULT = 100.0f;

    // Registry.
    static ActorLogicBase* CreateActor(const std::string& prefabName, platform::Vector3 position,
                                       DataBlueprints::DataBlueprint* bp = nullptr);
    static ActorLogicBase* CreateActor(const std::string& prefabName, platform::Vector3 position,
                                       platform::Quaternion rotation, DataBlueprints::DataBlueprint* bp);
    static ActorLogicBase* CreateActor(const platform::SceneObject* objectTemplate, platform::Vector3 position,
                                       platform::Quaternion rotation, DataBlueprints::DataBlueprint* bp);
    static bool FindActor(int32_t idActor, ActorLogicBase*& found);
    static bool ActorExists(int32_t idActor);
    static void DestroyActor(int32_t idActor);
    static const std::map<int32_t, platform::Ref<ActorLogicBase>>& _pActorDict() { return _actorsDict; }
    // Every registered id in key order; rebuilt only after a change.
    static const std::vector<int32_t>& _pActorIds();
    static void ResetStatics();

    // Flags.
    bool CheckFlag(eFlagsActorBase flag) const { return (static_cast<int>(_flags) & static_cast<int>(flag)) != 0; }
    // Flips the bit when it differs from the wanted state. Pass a single bit: from 01, setting 10
    // gives 11 and repeating it changes nothing, but for a mask of several bits CheckFlag is true
    // as soon as one is set.
    void SetFlag(eFlagsActorBase flag, bool set) {
        if (CheckFlag(flag) != set) ToggleFlag(flag);
    }
    void ToggleFlag(eFlagsActorBase flag) {
        _flags = static_cast<eFlagsActorBase>(static_cast<int>(_flags) ^ static_cast<int>(flag));
    }
    virtual void ClearFlags() { _flags = eFlagsActorBase::NONE; }
    eFlagsActorBase _pFlagsBase() const { return _flags; }
    void _pFlagsBase(eFlagsActorBase flags) { _flags = flags; }
    // -1 before Awake and after OnDestroy.
    int32_t _pIdActor() const { return _idActor; }
    // A negative maximum marks an actor that loses no health: the logic's TakeDamage stops after
    // the visual hook.
    virtual float _pHealthMaxBase() const { return _healthMaxBase; }
    const std::string& _pMoveSystClassName() const { return _moveSystType; }

    static void RegisterType();

    // Filled from the blueprint by member name.
    float _healthMaxBase = -1.0f;
    std::string _moveSystType;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Looked up on the same object in Awake; null when the component is absent.
    platform::Ref<ActorLogicBase> _actorLogicBase;
    platform::Ref<ActorMessagesBase> _actorMsgBase;

private:
    static void InstallReset();

    inline static int32_t _nextIdActor = 0;
    inline static bool _actorListDirty = false;
    inline static std::optional<std::vector<int32_t>> _actorsIds;
    // Ordered by key, which is what makes the id list come out ascending.
    inline static std::map<int32_t, platform::Ref<ActorLogicBase>> _actorsDict;
    inline static bool _resetHookInstalled = false;

    int32_t _idActor = -1;
    eFlagsActorBase _flags = eFlagsActorBase::NONE;
};

class ActorLogicProject;

// Adds a name and a prefab name, both registered as fields, and a link to the ActorLogicProject on
// the same object.
class ActorDataProject : public ActorDataBase {
public:
    const std::string& _pName() const { return _name; }
    static void RegisterType();

    std::string _name;
    std::string _prefabName;

protected:
    void Awake() override;

private:
    platform::Ref<ActorLogicProject> _actorLogicProject;
};

}  // namespace VexloActor
