/*
 * Collects analytics events and global data from static calls and passes them to the backends
 * below one facade instance. Initialisation starts every willing backend, and ends when all have
 * answered or the wait runs out. Events sent through SendOrQueueCustomEvent in the meantime wait
 * in a static queue, which the start-up sequence then drains step by step through
 * OnUpdateInitialising. Global data may be set at any time, even before a facade exists, and
 * reaches each backend in the way its handling mode asks for.
 */
#include "online/analytics/analytics_facade.h"

#include <algorithm>

#include "app/statics_reset.h"
#include "foundation/core/job_counter.h"
#include "online/identity/user_tracking_facade.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace VexloEngine::Analytics {

namespace {

bool s_resetHookInstalled = false;

std::optional<bool> ConsentFlag() { return UserConsentStateExtensions::ToBool(UserTrackingFacade::_pUserConsent()); }

}  // namespace

// Held through a shared pointer by the facade, the job counter and each backend's callback, so a
// late answer still finds valid memory. The last answer, the timeout or the facade's destruction
// sets finished, whichever comes first, and after that onDone is not run again.
struct AnalyticsFacade::InitPass {
    std::vector<IAnalyticsSystem*> pending;
    bool finished = false;
    double waited = 0.0;
    std::function<void()> onDone;

    // The pending list only supplies names for the give-up warning; the job counter decides when
    // the pass is over.
    void Complete(IAnalyticsSystem* system) {
        if (finished) return;  // given up: a late answer changes nothing
        std::erase(pending, system);
    }
};

AnalyticsFacade::StaticState& AnalyticsFacade::Statics() {
    static StaticState state;
    InstallResetHookOnce(s_resetHookInstalled, &ResetStatics);
    return state;
}

// The function-local state is never rebuilt, so its contents are emptied by hand. The instance is
// kept outside that state and needs its own line.
void AnalyticsFacade::ResetStatics() {
    StaticState& state = Statics();
    state._globalData = {};
    state._queue.clear();
    _instance = nullptr;
}

void AnalyticsFacade::LogNoInstance() {
    platform::Log::Error(std::string(LOG_TAG) + "CustomEvent: No AnalyticsFacade instance");
}

bool AnalyticsFacade::_pIsDisabled() { return !_instance || _instance->_disableAnalytics; }

bool AnalyticsFacade::_pIsInitialized() {
    return _instance && _instance->_isInitialized && !_instance->_disableAnalytics;
}

void AnalyticsFacade::Awake() {
    // Called for its side effect: it installs the reset hook even if no global data or queue is
    // ever used.
    Statics();
    if (_instance && _instance.Get() != this) {
        platform::Log::Error(std::string(LOG_TAG) + "Instance already exists");
        platform::Object::Destroy(GetSceneObject());
        return;
    }
    _instance = this;
}

void AnalyticsFacade::OnDestroy() {
    if (_initPass) _initPass->finished = true;  // late answers must not reach a destroyed facade
    // A duplicate rejected in Awake also ends up here, and must not clear the reference to the
    // first facade.
    if (_instance.Get() == this) _instance = nullptr;
}

void AnalyticsFacade::CustomEvent(std::string_view eventId, const AnalyticsEventData* eventData,
                                  IAnalyticsSystem* specificSystem) {
    if (!_instance) return LogNoInstance();
    _instance->_CustomEvent(eventId, eventData, specificSystem);
}

void AnalyticsFacade::SendOrQueueCustomEvent(std::string_view eventId, const AnalyticsEventData* eventData,
                                             IAnalyticsSystem* specificSystem) {
    // A missing facade counts as disabled, so events sent before its Awake are dropped, not
    // queued. Only those between Awake and the end of initialisation reach the queue.
    if (_pIsDisabled()) return;
    if (_pIsInitialized()) return CustomEvent(eventId, eventData, specificSystem);
    // The id and data are copied because the caller's may be gone by the time the event is sent.
    // The backend stays a plain pointer and must live until then.
    Statics()._queue.push_back({std::string(eventId), eventData ? *eventData : AnalyticsEventData{}, specificSystem});
}

// Returns whether the data changed, which lets callers skip needless forwarding. An empty optional
// removes the key, while a value holding monostate is stored like any other. Kinds matter:
// replacing integer 1 with double 1.0 counts as a change.
bool AnalyticsFacade::SetDictData(AnalyticsEventData& data, const std::string& key,
                                  const std::optional<AnalyticsValue>& value) {
    const AnalyticsValue* stored = data.Find(key);
    if (!stored) {
        if (!value) return false;
        data.Set(key, *value);
        return true;
    }
    if (!value) return data.Remove(key);
    if (*stored == *value) return false;
    data.Set(key, *value);
    return true;
}

void AnalyticsFacade::SetGlobalData(const std::string& key, const std::optional<AnalyticsValue>& value) {
    if (SetDictData(Statics()._globalData, key, value) && _instance) _instance->_SetGlobalData(key, value);
}

// Only SET_ONE backends are told at once. SET_ALL backends get the full set before each event, and
// for NONE the data is merged into the event. Before Init the list is empty, and
// SetGlobalDataInActiveSystems catches up later.
void AnalyticsFacade::_SetGlobalData(const std::string& key, const std::optional<AnalyticsValue>& value) {
    for (IAnalyticsSystem* system : _activeSystems)
        if (system->_pGlobalDataHandling() == EGlobalDataHandling::SET_ONE) system->SetGlobalData(key, value);
}

void AnalyticsFacade::OnStartInitialising() {
    // Both fields are set before Init because its callback may run before Init returns, when
    // analytics is disabled or every backend answers immediately.
    _isSendingQueuedEvents = false;
    _initQueueState = InitialisationState::INITIALISING;
    Init([this] {
        if (!Statics()._queue.empty()) {
            _isSendingQueuedEvents = true;
        } else {
            _initQueueState = InitialisationState::FINISHED;
        }
    });
}

// Sends at most one queued event per call. With a spacing of 0.5 s the first goes out at once and
// the next when the timer has run down; with 0, three events take three calls. The call that sends
// the last one also reports FINISHED.
InitialisationState AnalyticsFacade::OnUpdateInitialising() {
    if (!_isSendingQueuedEvents) return _initQueueState;
    if (_queuedEventTimer > 0.0f) _queuedEventTimer -= platform::Time::DeltaTime();
    if (_queuedEventTimer <= 0.0f && !Statics()._queue.empty()) {
        SendQueuedEvent();
        _queuedEventTimer = _queuedEventSpacingSecs;
    }
    if (Statics()._queue.empty()) _initQueueState = InitialisationState::FINISHED;
    return _initQueueState;
}

void AnalyticsFacade::SendQueuedEvent() {
    QueuedCustomEventData event = std::move(Statics()._queue.front());
    // Removed before sending, so an event that a backend fails to process is not tried again.
    Statics()._queue.pop_front();
    CustomEvent(event._eventId, &event._eventData, event._specificSystem);
}

void AnalyticsFacade::Init(std::function<void()> onComplete) {
    if (_disableAnalytics) {
        if (onComplete) onComplete();
        return;
    }
    FindActiveSystems();
    FindMainEventSystems();
    const std::optional<bool> consent = ConsentFlag();
    _consentSubscription =
        platform::ScopedSubscription(UserTrackingFacade::_OnUserConsentStateChanged(), [this] { SetUserConsent(); });

    auto pass = std::make_shared<InitPass>();
    _initPass = pass;
    // Captures the facade itself, which is why OnDestroy marks the pass finished before the object
    // goes.
    pass->onDone = [this, onComplete = std::move(onComplete)] {
        _isInitialized = true;
        if (onComplete) onComplete();
    };
    auto jobs = std::make_shared<JobCounter>([pass] {
        if (pass->finished) return;
        pass->finished = true;
        pass->onDone();
    });
    // An extra job that keeps the counter above zero while the loop runs. Without it, a first
    // backend answering inside Initialise would end the pass before the second was started. It
    // also completes the pass when there are no active backends.
    jobs->BeginJob();
    for (IAnalyticsSystem* system : _activeSystems) {
        jobs->BeginJob();
        // Listed before Initialise, because the answer may arrive during that call.
        pass->pending.push_back(system);
        const bool willAnswer = system->Initialise(consent, [pass, jobs, system] {
            if (pass->finished) return;
            pass->Complete(system);
            jobs->EndJob();
        });
        // False means the callback will not come, so the job is closed here. A backend must do one
        // or the other: returning false after answering would close its job twice.
        if (!willAnswer) {
            pass->Complete(system);
            jobs->EndJob();
        }
    }
    // Done before the extra job closes, so onDone cannot run until the global data is handed out.
    // Backends therefore receive it possibly before they have answered.
    SetGlobalDataInActiveSystems();
    jobs->EndJob();
}

void AnalyticsFacade::Update() {
    // The give-up of a backend that never answers its initialisation.
    const std::shared_ptr<InitPass> pass = _initPass;
    if (!pass || pass->finished || _initWaitTimeout <= 0.0f) return;
    // Unscaled time, so slowing or pausing the game clock does not stretch the wait.
    pass->waited += platform::Time::UnscaledDeltaTime();
    if (pass->waited < _initWaitTimeout) return;
    std::string names;
    for (IAnalyticsSystem* system : pass->pending) names += (names.empty() ? "" : ", ") + system->_pSystemID();
    platform::Log::Warning(std::string(LOG_TAG) + "Init: Gave up waiting for " + names + " after " +
                           platform::text::ToString(_initWaitTimeout) + " s");
    // Set before onDone so that answers still to come are ignored. The silent backends stay in the
    // lists, and the facade counts as initialised and sends them events like the others.
    pass->finished = true;
    pass->onDone();
}

void AnalyticsFacade::FindActiveSystems() {
    _activeSystems.clear();
    for (IAnalyticsSystem* system : GetSceneObject()->GetComponentsInChildren<IAnalyticsSystem>())
        if (system->_pWantActive()) _activeSystems.push_back(system);
}

void AnalyticsFacade::FindMainEventSystems() {
    _mainEventSystemsInt.clear();
    for (const platform::Ref<platform::SceneObject>& object : _mainEventSystems) {
        // Empty slots in the settings are skipped silently; only an object without a backend is
        // reported.
        if (!object) continue;
        if (IAnalyticsSystem* system = object->GetComponent<IAnalyticsSystem>()) {
            _mainEventSystemsInt.push_back(system);
        } else {
            platform::Log::Error(std::string(LOG_TAG) +
                                 "FindMainEventSystems: Failed to find IAnalyticsSystem script on WorldObject: " +
                                 object->Name());
        }
    }
}

void AnalyticsFacade::SetGlobalDataInActiveSystems() {
    const AnalyticsEventData& global = Statics()._globalData;
    for (IAnalyticsSystem* system : _activeSystems) {
        if (system->_pGlobalDataHandling() == EGlobalDataHandling::SET_ALL) {
            system->SetAllGlobalData(global);
        } else if (system->_pGlobalDataHandling() == EGlobalDataHandling::SET_ONE) {
            for (const auto& [key, value] : global.Entries()) system->SetGlobalData(key, value);
        }
    }
}

void AnalyticsFacade::SetUserConsent() {
    const std::optional<bool> consent = ConsentFlag();
    for (IAnalyticsSystem* system : _activeSystems) system->SetUserConsent(consent);
}

void AnalyticsFacade::_CustomEvent(std::string_view eventId, const AnalyticsEventData* eventData,
                                   IAnalyticsSystem* specificSystem) {
    if (_disableAnalytics) return;
    const std::string id(eventId);
    if (!_pIsInitialized()) {
        platform::Log::Error(std::string(LOG_TAG) + "CustomEvent: AnalyticsFacade is not initialized: " + id);
        return;
    }
    const AnalyticsEventData own = eventData ? *eventData : AnalyticsEventData{};
    AnalyticsEventData merged = own;
    // Global values win over the event's own: level 1 and source "shop" merged with a global level
    // 3 give level 3 and source "shop".
    for (const auto& [key, value] : Statics()._globalData.Entries()) SetDictData(merged, key, value);

    std::vector<IAnalyticsSystem*> receivers =
        specificSystem ? std::vector<IAnalyticsSystem*>{specificSystem} : _mainEventSystemsInt;
    int failures = 0;
    for (IAnalyticsSystem* system : receivers) {
        if (!system) continue;
        const EGlobalDataHandling handling = system->_pGlobalDataHandling();
        // Refreshed before each event, since _SetGlobalData does not forward single changes to
        // these backends.
        if (handling == EGlobalDataHandling::SET_ALL) system->SetAllGlobalData(Statics()._globalData);
        if (!system->CustomEvent(id, handling == EGlobalDataHandling::NONE ? merged : own)) ++failures;
        // Counts events handed over, including those the backend reported as not processed.
        CountEvent(system->_pSystemID());
    }
    if (failures > 0)
        platform::Log::Warning(std::string(LOG_TAG) + platform::text::ToString(failures) +
                               " analytics systems did not process the event: " + id);
}

void AnalyticsFacade::CountEvent(const std::string& systemId) {
    for (auto& [id, count] : _eventCounts)
        if (id == systemId) {
            ++count;
            return;
        }
    _eventCounts.emplace_back(systemId, 1);
}

void AnalyticsFacade::RegisterType() {
    platform::Types::Class<AnalyticsFacade, platform::Behaviour>("VexloEngine.Analytics.AnalyticsFacade")
        .Field("_mainEventSystems", &AnalyticsFacade::_mainEventSystems)
        .Field("_disableAnalytics", &AnalyticsFacade::_disableAnalytics)
        .Field("_queuedEventSpacingSecs", &AnalyticsFacade::_queuedEventSpacingSecs)
        .Field("_initWaitTimeout", &AnalyticsFacade::_initWaitTimeout);
}

}  // namespace VexloEngine::Analytics
