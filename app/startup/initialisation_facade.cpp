/*
 * Runs the startup jobs of InitialisationObjects and tells subscribers when all have finished.
 * Start() queues the objects found on the children, and addToQueue() takes others. Each object's
 * job goes to the job manager together with its dependencies, and Update() drives the manager
 * every frame. With ordering by number prefix on, the names' numbers are turned into dependencies,
 * so numbered objects run one after another. init() must have made the manager before jobs can be
 * registered.
 */
#include "app/startup/initialisation_facade.h"

#include <algorithm>
#include <climits>

#include "app/startup/initialisation_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

// Without a manager there is nothing to wait for, so this reads as finished before init() too.
bool InitialisationFacade::_pHasFinished() const { return !_jobManager || _jobManager->_pHasAllJobsFinished(); }

void InitialisationFacade::OnInitialise() {
    VexloMonoSingleton::OnInitialise();
    init();
}

void InitialisationFacade::init() {
    _jobManager = std::make_unique<JobManager>(this);
    if constexpr (DO_DEBUG) {
        _jobManager->_pOnJobStarting().Add([this](JobManager::IJob* job) { Log("Starting job '" + job->_pName() + "'"); });
        _jobManager->_pOnJobStarted().Add([this](JobManager::IJob* job) { Log("Job '" + job->_pName() + "' started"); });
        _jobManager->_pOnJobFinished().Add(
            [this](JobManager::IJob* job) { Log("Job '" + job->_pName() + "' finished"); });
    }
    _jobManager->_pOnAllJobsFinished().Add([this] { OnAllJobsFinished(); });
    _objects.clear();
}

void InitialisationFacade::addToQueue(InitialisationObject* obj) {
    if (!obj || !obj->CanBeQueued()) return;
    if (std::find(_objects.begin(), _objects.end(), obj) == _objects.end()) {
        _objects.emplace_back(obj);
        // Sorting comes before the dependency loop below, so a predecessor it adds to obj is
        // passed to the manager with the rest.
        if (_orderByNumberPrefix) DoOrderByNumberPrefix();
    }
    if (!_jobManager) return;
    if constexpr (DO_DEBUG) Log("Added new init job [" + obj->GetSceneObject()->Name() + "]", obj);
    const std::shared_ptr<JobManager::IJob>& job = obj->_pJob();
    // The job is enabled last, when its dependencies are already in place.
    _jobManager->RegisterJob(job, false);
    for (const platform::Ref<InitialisationObject>& dep : obj->_initDepends)
        if (dep) _jobManager->AddDependency(job, dep->_pJob());
    _jobManager->EnableJob(job.get());
}

void InitialisationFacade::removeFromQueue(InitialisationObject* obj) {
    if (!obj) return;
    if (_jobManager) _jobManager->UnregisterJob(obj->_pJob().get());
    std::erase_if(_objects, [&](const platform::Ref<InitialisationObject>& o) { return o.Get() == obj; });
}

void InitialisationFacade::Start() {
    _queueStartTime = platform::Time::RealtimeSinceStartup();
    for (platform::Transform* child : GetTransform()->Children())
        if (auto* obj = child->GetSceneObject()->GetComponent<InitialisationObject>()) addToQueue(obj);
}

void InitialisationFacade::Update() {
    if (_jobManager) _jobManager->Update();
}

void InitialisationFacade::OnAllJobsFinished() {
    if constexpr (DO_DEBUG)
        Log("All jobs finished. Time taken: [" +
            platform::text::ToString(platform::Time::RealtimeSinceStartup() - _queueStartTime) + "] secs.");
    if (!_onFinished.HasSubscribers()) return;
    _onFinished.Raise();
    // Subscribers are dropped after one call, so jobs queued and finished later do not call them
    // again.
    _onFinished.Clear();
}

void InitialisationFacade::Log(std::string_view message, const platform::Object* context) const {
    if constexpr (DO_DEBUG) platform::Log::Info(message, context);
}

namespace {

bool IsNumbered(std::string_view name) { return !name.empty() && name.front() >= '0' && name.front() <= '9'; }

// The run of digits at pos (saturating at the int range); an empty run reads 0.
int ReadNumber(std::string_view name, std::size_t& pos) {
    int value = 0;
    for (; pos < name.size() && name[pos] >= '0' && name[pos] <= '9'; ++pos) {
        const int digit = name[pos] - '0';
        // The limit is tested before multiplying, so the int cannot overflow: 214748364 followed
        // by 7 gives INT_MAX exactly, followed by 8 it saturates there, and further digits leave
        // it so.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    return value;
}

}  // namespace

// Unnumbered names sort before numbered ones. Numbers are compared part by part as values, not
// text: "1.2" comes before "1.10" because 2 < 10. A missing part reads 0, so "1" and "1.0" are
// equal, and text after the numbers is ignored.
int InitialisationFacade::CompareByNumberPrefix(std::string_view a, std::string_view b) {
    const bool aNumbered = IsNumbered(a);
    const bool bNumbered = IsNumbered(b);
    if (!aNumbered) return bNumbered ? -1 : 0;
    if (!bNumbered) return 1;
    std::size_t ia = 0, ib = 0;
    while (true) {
        const int na = ReadNumber(a, ia);
        const int nb = ReadNumber(b, ib);
        if (na != nb) return na < nb ? -1 : 1;
        // Every further round steps over at least one dot, so this ends.
        if (ia < a.size() && a[ia] == '.') {
            ++ia;
            if (ib < b.size() && b[ib] == '.') ++ib;
        } else if (ib < b.size() && b[ib] == '.') {
            ++ib;
        } else {
            return 0;
        }
    }
}

void InitialisationFacade::DoOrderByNumberPrefix() {
    // Destroyed objects go first, since the sort and the loop below dereference every entry.
    std::erase_if(_objects, [](const platform::Ref<InitialisationObject>& o) { return !o; });
    // Stable, so names that compare equal keep their registration order.
    std::stable_sort(_objects.begin(), _objects.end(), [](const auto& x, const auto& y) {
        return CompareByNumberPrefix(x->GetSceneObject()->Name(), y->GetSceneObject()->Name()) < 0;
    });
    // Links each numbered object to the one before it: for "Logo", "1 A", "2 B", "3 C", B depends
    // on A and C on B, while Logo and A gain nothing. Objects with equal numbers are chained as
    // well.
    InitialisationObject* previous = nullptr;
    for (const platform::Ref<InitialisationObject>& obj : _objects) {
        if (previous) {
            auto& depends = obj->_initDepends;
            // This runs again with each object added, so a dependency already present is not added
            // twice.
            if (std::find(depends.begin(), depends.end(), previous) == depends.end()) depends.emplace_back(previous);
            previous = obj.Get();
        } else if (IsNumbered(obj->GetSceneObject()->Name())) {
            previous = obj.Get();
        }
    }
}

void InitialisationFacade::RegisterType() {
    VexloMonoSingleton::RegisterType("InitialisationFacade");
    platform::Types::Class<InitialisationFacade, VexloMonoSingleton>("VexloEngine.InitialisationFacade")
        .Field("_orderByNumberPrefix", &InitialisationFacade::_orderByNumberPrefix);
}

}  // namespace VexloEngine
