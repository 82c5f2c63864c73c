#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "app/startup/initialisation_state.h"
#include "app/startup/job_manager.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace VexloEngine {

// Base of a start-up step: registers itself with the start-up queue when it is created.
// Subclasses override startInitialising and write _currentState.
class InitialisationObject : public platform::Behaviour {
public:
    // Setting: the start-up objects this one waits for; empty entries are skipped.
    std::vector<platform::Ref<InitialisationObject>> _initDepends;

    InitialisationState _pInitialisationState() const { return _currentState; }
    // Reaches the scheduler the next time this object is queued.
    void AddInitialisationDependency(InitialisationObject* newDep);

    // How the queue's JobManager sees this object.
    const std::shared_ptr<JobManager::IJob>& _pJob() const { return _job; }
    // The queue takes only objects that can run (a proxy needs a target implementing ITarget).
    virtual bool CanBeQueued() const { return true; }

    InitialisationObject();

    static void RegisterType();

protected:
    virtual void startInitialising() {}
    virtual InitialisationState updateInitialisation() { return _currentState; }

    // Subclasses that override these call the base.
    void Awake() override;
    void OnDestroy() override;

    InitialisationState _currentState = InitialisationState::WAITING_TO_START;

private:
    class Job;
    std::shared_ptr<JobManager::IJob> _job;
};

// A start-up step that runs the start-up of another component, one implementing ITarget.
class InitialisationProxy : public InitialisationObject {
public:
    static constexpr std::string_view LOG_TAG = "[InitialisationProxy] ";

    class ITarget {
    public:
        virtual ~ITarget() = default;
        virtual InitialisationState _pInitialisationState() const = 0;
        virtual void _pInitialisationState(InitialisationState state) = 0;
        // Must leave the state at INITIALISING or FINISHED to count as started.
        virtual void OnStartInitialising() = 0;
        virtual InitialisationState OnUpdateInitialising() = 0;
    };

    // An ITarget that keeps its state in _initState and is done once OnStartInitialising says so.
    class StateTarget : public ITarget {
    public:
        InitialisationState _pInitialisationState() const override { return _initState; }
        void _pInitialisationState(InitialisationState state) override { _initState = state; }
        InitialisationState OnUpdateInitialising() override { return _initState; }

    protected:
        InitialisationState _initState = InitialisationState::WAITING_TO_START;
    };

    // Setting: the component whose start-up this proxy runs.
    platform::Ref<platform::Component> _targetScript;

    // Some proxy on the same scene object targets script.
    static bool IsProxied(const platform::Component* script);

    bool CanBeQueued() const override { return Target() != nullptr; }

    static void RegisterType();

protected:
    void Awake() override;
    void OnDestroy() override;
    void startInitialising() override;
    InitialisationState updateInitialisation() override;

private:
    // _targetScript seen through ITarget; null when it is not set, is gone or does not implement it.
    ITarget* Target() const;
};

}  // namespace VexloEngine
