/*
 * Connects start-up components to the scheduler. On waking, an object that can run is queued with
 * the facade and put in WAITING_TO_START; from then on the scheduler reaches it through a small
 * Job adapter, which forwards starts and updates and reads _currentState to learn the result. The
 * proxy variant passes the same calls to another component and copies that component's state back.
 * Destruction marks the object finished before taking it out of the queue.
 */
#include "app/startup/initialisation_object.h"

#include <algorithm>
#include <string>

#include "app/startup/initialisation_facade.h"
#include "foundation/core/text_of.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"

namespace VexloEngine {

// The JobManager's view of a start-up object. Held by the manager as well; once the object is
// gone it reads as finished.
class InitialisationObject::Job final : public JobManager::IJob {
public:
    explicit Job(InitialisationObject* owner) : _owner(owner) {}
    std::string _pName() const override { return _owner ? _owner->GetSceneObject()->Name() : std::string(); }
    // The state left behind by startInitialising is the answer: still WAITING_TO_START means
    // refused, and the scheduler asks again on its next pass. A missing owner counts as an
    // accepted start, so the job can go on to finish.
    bool Start() override {
        if (!_owner) return true;
        _owner->startInitialising();
        return _owner->_currentState != InitialisationState::WAITING_TO_START;
    }
    void Update() override {
        if (_owner) _owner->_currentState = _owner->updateInitialisation();
    }
    bool _pIsFinished() const override { return !_owner || _owner->_currentState == InitialisationState::FINISHED; }

private:
    platform::Ref<InitialisationObject> _owner;
};

InitialisationObject::InitialisationObject() : _job(std::make_shared<Job>(this)) {}

// The warning does not stop the add: the entry is stored even after FINISHED. A dependency already
// listed is not added twice.
void InitialisationObject::AddInitialisationDependency(InitialisationObject* newDep) {
    if (_currentState == InitialisationState::FINISHED)
        platform::Log::Warning(
            "[InitialisationObject] Adding dependency: New dependency will have no effect because initialisaion has "
            "already finished");
    if (std::find(_initDepends.begin(), _initDepends.end(), newDep) == _initDepends.end())
        _initDepends.emplace_back(newDep);
}

void InitialisationObject::Awake() {
    if (InitialisationFacade* facade = InitialisationFacade::_pInstance()) {
        facade->addToQueue(this);
        _currentState = InitialisationState::WAITING_TO_START;
    }
}

void InitialisationObject::OnDestroy() {
    _currentState = InitialisationState::FINISHED;
    // _pInstance can create a facade on demand, so existence is checked first; otherwise teardown
    // could make a new one.
    if (InitialisationFacade::_pExists()) InitialisationFacade::_pInstance()->removeFromQueue(this);
}

void InitialisationObject::RegisterType() {
    platform::Types::Class<InitialisationObject, platform::Behaviour>("VexloEngine.InitialisationObject")
        .Field("_initDepends", &InitialisationObject::_initDepends);
}

// Looks only at proxies on script's own scene object; a proxy elsewhere that targets it is not
// found.
bool InitialisationProxy::IsProxied(const platform::Component* script) {
    if (!script || !script->GetSceneObject()) return false;
    for (InitialisationProxy* proxy : script->GetComponents<InitialisationProxy>())
        if (proxy->_targetScript.Get() == script) return true;
    return false;
}

InitialisationProxy::ITarget* InitialisationProxy::Target() const {
    return dynamic_cast<ITarget*>(_targetScript.Get());
}

void InitialisationProxy::Awake() {
    if (!_targetScript) {
        // Queued without a target it would never start and hold up the whole start-up.
        platform::Log::Error(std::string(LOG_TAG) + "Proxy '" + GetSceneObject()->Name() +
                             "' has no target script; it is not queued");
        return;
    }
    ITarget* target = Target();
    if (!target) {
        platform::Log::Error(std::string(LOG_TAG) + "Target script '" + TextOf(_targetScript.Get()) +
                             "' does not implement ITarget interface");
        return;
    }
    // Set before queueing because startInitialising reads the state back: a target left at
    // FINISHED that refused its start would pass as done.
    target->_pInitialisationState(InitialisationState::WAITING_TO_START);
    InitialisationObject::Awake();
}

void InitialisationProxy::OnDestroy() {
    if (ITarget* target = Target()) target->_pInitialisationState(InitialisationState::FINISHED);
    InitialisationObject::OnDestroy();
}

void InitialisationProxy::startInitialising() {
    if (ITarget* target = Target()) {
        target->OnStartInitialising();
        // A target that stays at WAITING_TO_START has refused, and Job::Start then reports false.
        // With two refusals OnStartInitialising runs three times.
        _currentState = target->_pInitialisationState();
    }
}

InitialisationState InitialisationProxy::updateInitialisation() {
    ITarget* target = Target();
    if (!target) return _currentState;
    _currentState = target->OnUpdateInitialising();
    return _currentState;
}

void InitialisationProxy::RegisterType() {
    platform::Types::Class<InitialisationProxy, InitialisationObject>("VexloEngine.InitialisationProxy")
        .Field("_targetScript", &InitialisationProxy::_targetScript);
}

}  // namespace VexloEngine
