/*
 * Registers the framework's classes in one pass: component types under their namespaced names,
 * then brains and knowledge systems under the plain class names that blueprints use to pick them.
 * A base such as ActorDataBase goes in before ActorDataProject, which derives from it.
 */
#include "actor/actor_types.h"

#include "actor/actors/actor_data.h"
#include "actor/actors/actor_logic.h"
#include "actor/actors/actor_messages.h"
#include "actor/actors/actor_visual.h"
#include "actor/blueprints/data_blueprint_behaviour.h"
#include "actor/brain/brain_actor.h"
#include "actor/demo/actor_demo.h"
#include "actor/knowledge/knowledge_system.h"
#include "actor/paths/path_node.h"
#include "actor/paths/path_spline.h"
#include "actor/squads/squad.h"

namespace VexloActor {

void RegisterTypes() {
    platform::Types::Enum<ePointControlMode>("VexloActor.ePointControlMode");
    DataBlueprints::DataBlueprintBehaviour::RegisterType();
    ActorDataBase::RegisterType();
    ActorDataProject::RegisterType();
    ActorLogicBase::RegisterType();
    ActorDummyTarget::RegisterType();
    ActorLogicProject::RegisterType();
    ActorVisualBase::RegisterType();
    ActorVisualProject::RegisterType();
    ActorMessagesBase::RegisterType();
    SquadBase::RegisterType();
    NodeLink::RegisterType();
    PathNode::RegisterType();
    PathNodeGroup::RegisterType();
    PathSpline::RegisterType();
    // A blueprint's BrainClassName is matched against this key at run time, so renaming it here
    // alone leaves those actors without a brain.
    BrainRegistry::Register<BrainActorBase>("BrainActorBase");
    BrainRegistry::Register<BrainProject>("BrainProject");
    KnowledgeSystem::KnowledgeSystemRegistry::Register<KnowledgeSystem::KnowledgeSystemProject>("KnowledgeSystemProject");
    Demo::RegisterDemoTypes();
}

}  // namespace VexloActor
