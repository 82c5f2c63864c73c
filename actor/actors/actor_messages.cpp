/*
 * Forwards move requests to the movement system owned by the visual component on the same object,
 * and takes the actor's id from the logic component. Awake looks the sibling components up once,
 * and the other methods test those references before use, so a missing sibling gives a default or
 * no action.
 */
#include "actor/actors/actor_messages.h"

#include "actor/actors/actor_data.h"
#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_visual.h"
#include "actor/movement/movement_system.h"

namespace VexloActor {

// Every actor is local and hosted here, with or without multiplayer support.
bool ActorMessagesBase::_pIsLocalActor() const { return true; }
bool ActorMessagesBase::_pIsOnHostMachine() const { return true; }

// Real ids count up from 0, so -1 can stand for no actor.
int32_t ActorMessagesBase::_pIdActor() const { return _actorLogic ? _actorLogic->_pIdActor() : -1; }

void ActorMessagesBase::RequestMove(uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise) {
    PlayMove(hashId, abortCurrentIfPoss, queueOtherwise);
}

void ActorMessagesBase::PlayMove(uint32_t hashId, bool abortCurrentIfPoss, bool queueOtherwise) {
    if (_actorVis && _actorVis->_pMovementSystem())
        _actorVis->_pMovementSystem()->PlayMove(hashId, abortCurrentIfPoss, queueOtherwise, {});
}

void ActorMessagesBase::Awake() {
    _actorVis = GetComponent<ActorVisualBase>();
    _actorData = GetComponent<ActorDataBase>();
    _actorLogic = GetComponent<ActorLogicBase>();
}

void ActorMessagesBase::RegisterType() {
    platform::Types::Class<ActorMessagesBase, platform::Behaviour>("VexloActor.ActorMessagesBase");
}

}  // namespace VexloActor
