/*
 * Declares an actor's presentation component and a project-level subclass, along with the free
 * function that measures velocity. LateUpdate writes the motion values and the getters only read
 * them, so code that runs earlier in a frame sees the motion of the frame before. The component
 * owns its movement system and hands out a raw pointer to it, which is null while there is none
 * and dangles once the system is replaced.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace VexloActor {

class ActorDataBase;
class ActorDataProject;
class ActorLogicBase;
class ActorMessagesBase;
class MovementSystemBase;

// The actor's presentation side: measures its motion and owns the movement system.
class ActorVisualBase : public platform::Behaviour {
public:
    inline static const std::string DEBUG_LOG_PREFIX = "ActorVisualBase - ";

    ActorVisualBase();
    ~ActorVisualBase() override;

    int32_t _pIdActor() const;
    virtual bool _pIsMoving() const;
    virtual float _pSpeed() const { return _speedCurrent; }
    virtual platform::Vector3 _pVelocity() const { return _actorVelocity; }
    virtual platform::Vector3 _pDirMove() const { return _actorMoveDir; }
    bool _pIsInCameraViewPart() const { return _isInCameraViewPart; }
    bool _pIsInCameraViewFull() const { return _isInCameraViewFull; }
    virtual platform::Vector3 _pLookOrigin() const;
    virtual platform::Vector3 _pPosition() const;
    virtual platform::Vector3 _pForward() const;
    virtual platform::Vector3 _pRight() const;
    virtual platform::Vector3 _pUp() const;
    virtual bool _pIsAlive() const;
    bool _pIsInUse() const;
    platform::Vector3 _pTargetPos() const;
    platform::Quaternion _pTargetRot() const;
    platform::Transform* _pTargetTrans() const;
    bool _pIsLocalActor() const { return true; }
    bool _pIsOnHostMachine() const { return true; }
    bool _pHasHandledFirstNetworkUpdate() const { return true; }
    ActorLogicBase* _pActorLogic() const;
    MovementSystemBase* _pMovementSystem() const { return _movementSystem.get(); }

    // Keeps an existing movement system, whereas CreateMovementSystemForActorTypeClass always
    // replaces it and is the one a subclass can override.
    void CreateMovementSystem();
    virtual void InitialiseActorVisual();
    virtual void TakeDamage(float amount, platform::Vector3 pos, platform::Vector3 normal, int32_t damageType,
                            int32_t damagerId);
    virtual void OnDeath(bool quiet, int32_t damageType, int32_t killerId);
    virtual void ReturnActor();
    // Update calls this hook before it updates the movement system. The two camera-view flags stay
    // true unless an override changes them.
    virtual void UpdateInCameraView() {}
    virtual void CreateMovementSystemForActorTypeClass();

    static void RegisterType();

    // Settings.
    bool _renderDebugInfoMoves = false;
    // Each entry that is set is spawned at the actor's position with no rotation; empty entries
    // are skipped.
    std::vector<platform::Ref<platform::SceneObject>> _prefabsOnDeath;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // InitialiseActorVisual sets this again, so that an actor put back into use gets a new
    // position snapshot.
    bool _firstUpdate = true;
    bool _isInCameraViewPart = true;
    bool _isInCameraViewFull = true;
    // The length of _actorVelocity, in units per second.
    float _speedCurrent = 0.0f;
    platform::Vector3 _actorLastForward;
    platform::Vector3 _actorLastPos;
    platform::Vector3 _actorVelocity;
    platform::Vector3 _actorMoveDir;
    platform::Ref<ActorDataBase> _actorData;
    platform::Ref<ActorLogicBase> _actorLogic;
    platform::Ref<ActorMessagesBase> _actorMsgs;
    // ReturnActor and OnDestroy only shut the system down; the object itself lives until it is
    // replaced or this component is destroyed.
    std::unique_ptr<MovementSystemBase> _movementSystem;
};

class ActorVisualProject : public ActorVisualBase {
public:
    // Hides the base constant of the same name without overriding it, so methods of the base class
    // still log with the base prefix.
    inline static const std::string DEBUG_LOG_PREFIX = "ActorVisualProject - ";
    static constexpr float VIEWPORT_BUFFER = 0.15f;
    static void RegisterType();

protected:
    void Awake() override;

private:
    platform::Ref<ActorDataProject> _actorDataProject;
};

// Motion over one frame: zero when no time passed.
platform::Vector3 MeasuredVelocity(platform::Vector3 position, platform::Vector3 lastPosition, float deltaTime);

}  // namespace VexloActor
