#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/singletons/vexlo_mono_singleton.h"
#include "app/startup/job_manager.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace VexloEngine {

class InitialisationObject;

// The start-up queue of a scene: runs its start-up objects as jobs of a JobManager, each starting
// once the objects it depends on have finished, none before the queue's first frame, and raises a
// one-shot event when all of them have finished.
class InitialisationFacade : public VexloMonoSingleton<InitialisationFacade>, public JobManager::IOwner {
public:
    static constexpr bool DO_DEBUG = false;

    // Setting: chain the registered objects by the dotted number at the front of their names.
    bool _orderByNumberPrefix = false;

    // One-shot: handlers run at the next all-finished transition and are then dropped.
    platform::Event<>& _pOnFinished() { return _onFinished; }
    // True before the queue has a JobManager, else when every registered job has finished.
    bool _pHasFinished() const;

    void addToQueue(InitialisationObject* obj);
    void removeFromQueue(InitialisationObject* obj);

    std::string _pName() const override { return "InitialisationFacade"; }
    bool _pCanStartJobs() const override { return _queueStartTime > 0.0f; }

    // Sorts the registered objects by their names' number prefixes and chains the numbered ones.
    void DoOrderByNumberPrefix();
    // "2" before "2.1", "2.9" before "2.10", unnumbered first; anything after a number other than
    // a dot ends the comparison.
    static int CompareByNumberPrefix(std::string_view a, std::string_view b);

    // Debug trace; writes nothing while DO_DEBUG is off.
    void Log(std::string_view message, const platform::Object* context = nullptr) const;

    static void RegisterType();

protected:
    void OnInitialise() override;
    void Start() override;
    void Update() override;

private:
    void init();
    void OnAllJobsFinished();

    float _queueStartTime = 0.0f;
    std::unique_ptr<JobManager> _jobManager;
    std::vector<platform::Ref<InitialisationObject>> _objects;
    platform::Event<> _onFinished;
};

}  // namespace VexloEngine
