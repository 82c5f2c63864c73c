/*
 * Declares the component through which an actor's moves are requested. Its references to the
 * sibling components are filled in Awake, so a move requested earlier is dropped and the id reads
 * -1.
 */
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace VexloActor {

class ActorDataBase;
class ActorLogicBase;
class ActorVisualBase;

// Where a multiplayer layer would sit; here every actor is local.
class ActorMessagesBase : public platform::Behaviour {
public:
    bool _pIsLocalActor() const;
    bool _pIsOnHostMachine() const;
    std::string _pNickName() const { return {}; }
    virtual bool _pIsSceneOwnedObject() const { return false; }
    int32_t _pIdActor() const;
    // With no remote side, a request is played at once by passing it straight to PlayMove.
    void RequestMove(uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise);
    void PlayMove(uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise);

    static void RegisterType();

protected:
    void Awake() override;

private:
    platform::Ref<ActorDataBase> _actorData;
    platform::Ref<ActorVisualBase> _actorVis;
    platform::Ref<ActorLogicBase> _actorLogic;
};

}  // namespace VexloActor
