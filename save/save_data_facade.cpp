/*
 * Runs operations over the global save group and the extra groups, and holds their shared static
 * state: the default backend, the group list, a one-entry lookup cache and the exclusive lock.
 * Startup creates the default backend and then the global group, loads on the first app open and
 * saves on app close. A whole-store load or save starts each group's work and combines the answers
 * in one Pass, which reports when the last job ends. While an accessor holds the lock, the
 * ordinary load, save, delete and group creation calls are refused, and the overloads taking an
 * accessor do the work for its holder.
 */
#include "save/save_data_facade.h"

#include <algorithm>
#include <string>

#include "app/lifecycle/app_open_close_events.h"
#include "app/statics_reset.h"
#include "foundation/core/job_counter.h"
#include "platform/core/log.h"
#include "save/save_data_backend_prefs.h"

namespace VexloEngine {

namespace {

// One whole-store pass: the combined result and the jobs still out. Shared by the callbacks,
// which may answer inside the call or frames later.
struct Pass {
    // Starts true so that a pass in which no group has work counts as a success.
    bool allSuccess = true;
    JobCounter jobs;
    explicit Pass(JobCounter::Action onEnd) : jobs(std::move(onEnd)) {}
};

}  // namespace

// May be called repeatedly, since each part is made only if absent. The backend comes first
// because the global group binds to it on creation.
void SaveDataFacade::InitOnLoad() {
    EnsureResetHook();
    if (!_defaultBackend) _defaultBackend = std::make_shared<SaveDataBackend_Prefs>();
    if (!_globalData) _globalData = SaveDataGroup::Create(std::string(GLOBAL_GROUP_ID), BackendParams::DEFAULT_GLOBAL);
}

void SaveDataFacade::RuntimeInitOnLoad() {
    InitOnLoad();
    if (AppOpenCloseEvents::_pHasHandledAppOpen()) {
        platform::Log::Error(std::string(LOG_TAG) + "RuntimeInitOnLoad: Unexpected already handled app open");
        Load();
    } else {
        // Normal start: loading waits for the app open event. The branch above covers an open that
        // has already happened, for which this handler would come too late.
        _onAppOpenToken = AppOpenCloseEvents::_pOnAppOpen().Add([] { OnFirstAppOpen(); });
    }
    _onAppCloseToken = AppOpenCloseEvents::_pOnAppClose().Add([] { Save(); });
}

void SaveDataFacade::OnFirstAppOpen() {
    // Removes itself first, so later app opens do not load again over values changed since.
    AppOpenCloseEvents::_pOnAppOpen().Remove(_onAppOpenToken);
    _onAppOpenToken = {};
    Load();
}

const SaveDataFacade::Group& SaveDataFacade::_pGlobalData() {
    // Lets the groups be used before the startup hook has run, and again after ResetStatics.
    if (!_globalData) InitOnLoad();
    return _globalData;
}

void SaveDataFacade::LogLocked(const std::string& operation) {
    platform::Log::Error(std::string(LOG_TAG) + operation + ": Save data is locked!");
}

void SaveDataFacade::ForEachGroup(const std::function<void(const Group&)>& action) {
    action(_pGlobalData());
    // A copy: an action may create or delete groups.
    const std::vector<Group> groups = _extGroups;
    // The copied pointers keep each group alive through its turn. A group created by an action is
    // not visited in this round, and one deleted by an action still is.
    for (const Group& group : groups) action(group);
}

bool SaveDataFacade::HasKey(std::string_view key, const Group& group) { return Resolve(group).HasKey(key); }

void SaveDataFacade::DeleteKey(std::string_view key, const Group& group) {
    if (_pIsLocked()) return LogLocked("DeleteKey");
    Resolve(group).DeleteKey(key);
}

void SaveDataFacade::DeleteAll(const Group& group) {
    if (_pIsLocked()) return LogLocked("DeleteAll");
    // A null group means the whole store: the global group and the extra ones.
    if (group) {
        group->DeleteAll();
    } else {
        ForEachGroup([](const Group& each) { each->DeleteAll(); });
    }
}

void SaveDataFacade::DeleteAll(const void* exclusiveAccessor, const Group& group) {
    // The reverse of the ordinary check: the lock must be held, and by this very accessor,
    // compared by address.
    if (!_pIsLocked()) {
        platform::Log::Error(std::string(LOG_TAG) + "DeleteAll: Save data is not locked!");
        return;
    }
    if (_exclusiveAccessor != exclusiveAccessor) {
        platform::Log::Error(std::string(LOG_TAG) + "DeleteAll: Save data is locked to another accessor");
        return;
    }
    if (group) {
        group->DeleteAll();
    } else {
        ForEachGroup([](const Group& each) { each->DeleteAll(); });
    }
}

void SaveDataFacade::CountKeys(int& countOut, const Group& group) {
    if (group) {
        group->CountKeys(countOut);
        return;
    }
    // Each group reports into its own count, so the sum is built here: groups with 3, 0 and 4 keys
    // give 7. The caller's variable is written once, at the end.
    int total = 0;
    ForEachGroup([&](const Group& each) {
        int count = 0;
        each->CountKeys(count);
        total += count;
    });
    countOut = total;
}

void SaveDataFacade::CopyTo(std::shared_ptr<ISaveDataBackend> copyToBackend, bool isPrefixKeysInCopyToBackend,
                            const Group& group) {
    if (group) {
        group->CopyTo(copyToBackend, isPrefixKeysInCopyToBackend);
    } else {
        ForEachGroup([&](const Group& each) { each->CopyTo(copyToBackend, isPrefixKeysInCopyToBackend); });
    }
}

void SaveDataFacade::Save(DOnLoadSaveResult onResult) {
    if (_pIsLocked()) {
        LogLocked("Save");
        // A refused call still answers, so a caller waiting on the callback is not left hanging.
        if (onResult) onResult(false);
        return;
    }
    _Save(std::move(onResult));
}

void SaveDataFacade::_Save(DOnLoadSaveResult onResult) {
    EnsureResetHook();
    // Raised before any group is written, so values that listeners set now are part of this save.
    _OnSave.Raise();
    // The end action has to hold the pass, which does not exist until make_shared returns. The
    // counter therefore starts without an action and gets it with the first job.
    auto pass = std::make_shared<Pass>(nullptr);
    pass->jobs.BeginJob([pass, onResult = std::move(onResult)] {
        if (onResult) onResult(pass->allSuccess);
    });
    ForEachGroup([&](const Group& group) {
        // A group bound to no backend on purpose has nothing to write.
        if (!group->_pBackend() && !group->_pBackendParams()._useDefaultBackend) return;
        // Counted before the call because the group may answer inside it. With the pass's own job
        // open, two groups answering at once take the count 1, 2, 1, 2, 1, and the end action
        // cannot run between them.
        pass->jobs.BeginJob();
        group->Save([pass](bool success) {
            // A failure sticks: answers of true, false, true leave false. The result is merged
            // before EndJob, since ending the last job reports it.
            pass->allSuccess = pass->allSuccess && success;
            pass->jobs.EndJob();
        });
    });
    // Closes the pass's own job. If the groups have already answered, onResult runs inside this
    // call, otherwise with the last answer.
    pass->jobs.EndJob();
}

void SaveDataFacade::Load(DOnLoadSaveResult onResult) {
    if (_pIsLocked()) {
        LogLocked("Load");
        if (onResult) onResult(false);
        return;
    }
    _Load(std::move(onResult));
}

void SaveDataFacade::Load(const void* exclusiveAccessor, DOnLoadSaveResult onResult) {
    if (!_pIsLocked()) {
        platform::Log::Error(std::string(LOG_TAG) + "Load: Save data is not locked!");
        if (onResult) onResult(false);
        return;
    }
    if (_exclusiveAccessor != exclusiveAccessor) {
        platform::Log::Error(std::string(LOG_TAG) + "Load: Save data is locked to another accessor");
        if (onResult) onResult(false);
        return;
    }
    _Load(std::move(onResult));
}

void SaveDataFacade::_Load(DOnLoadSaveResult onResult) {
    EnsureResetHook();
    auto pass = std::make_shared<Pass>(nullptr);
    pass->jobs.BeginJob([pass, onResult = std::move(onResult)] {
        // One failed group is enough to leave the loaded flag as it was and the event unraised. On
        // success the flag is set first, so listeners already see it, and onResult comes last.
        if (pass->allSuccess) {
            _hasLoaded = true;
            _OnLoaded.Raise();
        }
        if (onResult) onResult(pass->allSuccess);
    });
    // Unlike _Save, this also asks groups that are bound to no backend.
    ForEachGroup([&](const Group& group) {
        pass->jobs.BeginJob();
        group->Load([pass](bool success) {
            pass->allSuccess = pass->allSuccess && success;
            pass->jobs.EndJob();
        });
    });
    pass->jobs.EndJob();
}

platform::Event<>& SaveDataFacade::_pOnSave() {
    // Installed before a handler can be added, so that the reset will clear it.
    EnsureResetHook();
    return _OnSave;
}

platform::Event<>& SaveDataFacade::_pOnLoaded() {
    EnsureResetHook();
    return _OnLoaded;
}

SaveDataFacade::Group SaveDataFacade::FindSaveDataGroup(std::string_view groupID) {
    // Repeated lookups of the same group skip the search. The pointer test matters: with an empty
    // cache the cached id is empty too and would equal an empty groupID.
    if (_cachedGroup && _cachedGroupID == groupID) return _cachedGroup;
    // Searches the extra groups alone, so the global group is not found by its id here.
    const auto found = std::find_if(_extGroups.begin(), _extGroups.end(),
                                    [&](const Group& group) { return group->_pGroupId() == groupID; });
    if (found == _extGroups.end()) return nullptr;
    _cachedGroupID = std::string(groupID);
    _cachedGroup = *found;
    return _cachedGroup;
}

SaveDataFacade::Group SaveDataFacade::CreateSaveDataGroup(std::string_view groupID) {
    return CreateSaveDataGroup(groupID, BackendParams::DEFAULT_GROUP, nullptr);
}

SaveDataFacade::Group SaveDataFacade::CreateSaveDataGroup(std::string_view groupID, BackendParams backendParams,
                                                          const std::vector<BackendParams>* backendHistory) {
    if (_pIsLocked()) {
        LogLocked("CreateSaveDataGroup");
        return nullptr;
    }
    if (Group existing = FindSaveDataGroup(groupID)) {
        platform::Log::Error(std::string(LOG_TAG) + "CreateSaveDataGroup: Group already exists:" + std::string(groupID));
        // The existing group is returned as it is; the parameters passed in are not applied to it.
        return existing;
    }
    _pGlobalData();  // the default backend exists before any group binds to it
    Group group = SaveDataGroup::Create(std::string(groupID), std::move(backendParams), backendHistory);
    _extGroups.push_back(group);
    return group;
}

void SaveDataFacade::DeleteSaveDataGroup(std::string_view groupID) {
    if (_pIsLocked()) {
        platform::Log::Error(std::string(LOG_TAG) + "Save data is locked!");
        return;
    }
    // This copy keeps the group alive while it leaves the list and the cache.
    const Group group = FindSaveDataGroup(groupID);
    if (!group) return;
    group->DeleteAll();
    std::erase(_extGroups, group);
    // The lookup above has just cached this group; left there, the next find would return a
    // deleted group.
    if (_cachedGroup == group) {
        _cachedGroup.reset();
        _cachedGroupID.clear();
    }
}

SaveDataFacade::Group SaveDataFacade::FindOrCreateSaveDataGroup(std::string_view groupID,
                                                                const std::function<void(const Group&)>& onCreate) {
    // The default parameters apply to an existing group too: one bound differently is switched to
    // them.
    return FindOrCreateSaveDataGroup(groupID, BackendParams::DEFAULT_GROUP, nullptr, onCreate);
}

SaveDataFacade::Group SaveDataFacade::FindOrCreateSaveDataGroup(std::string_view groupID,
                                                                BackendParams backendParams,
                                                                const std::vector<BackendParams>* backendHistory,
                                                                const std::function<void(const Group&)>& onCreate) {
    if (Group existing = FindSaveDataGroup(groupID)) {
        BackendParams current = existing->_pBackendParams();
        // Rebinds only on a real difference. An existing group gets neither the history nor the
        // onCreate call.
        if (!BackendParams::Equals(current, backendParams)) existing->SetBackend(std::move(backendParams));
        return existing;
    }
    Group group = CreateSaveDataGroup(groupID, std::move(backendParams), backendHistory);
    // The group is null when creation was refused by the lock.
    if (group && onCreate) onCreate(group);
    return group;
}

void SaveDataFacade::SetDefaultBackend(std::shared_ptr<ISaveDataBackend> backend) {
    EnsureResetHook();
    if (backend == _defaultBackend) return;
    // Stored before the groups are told, so they find the new backend when they look it up. Extra
    // groups are never created without the global one, so returning below skips none.
    _defaultBackend = std::move(backend);
    if (!_globalData) return;  // groups made later bind to it
    ForEachGroup([](const Group& group) { group->OnDefaultBackendChanged(); });
}

void SaveDataFacade::SetGlobalBackend(BackendParams backendParams) {
    _pGlobalData()->SetBackend(std::move(backendParams));
}

bool SaveDataFacade::RequestExclusiveAccess(const void* accessor) {
    if (!accessor) {
        platform::Log::Error(std::string(LOG_TAG) + "RequestExclusiveAccess: Null accessor");
        return false;
    }
    EnsureResetHook();
    // The first accessor wins and may ask again with success. Requests are not counted, so a
    // single release frees the lock.
    if (!_exclusiveAccessor) _exclusiveAccessor = accessor;
    return _exclusiveAccessor == accessor;
}

bool SaveDataFacade::ReleaseExclusiveAccess(const void* accessor) {
    if (!accessor) {
        platform::Log::Error(std::string(LOG_TAG) + "ReleaseExclusiveAccess: Null accessor");
        return false;
    }
    if (_exclusiveAccessor == accessor) {
        _exclusiveAccessor = nullptr;
        return true;
    }
    // Releasing a lock nobody holds counts as success; false means that another accessor has it.
    return _exclusiveAccessor == nullptr;
}

// Returns the shared state to its unstarted form; the next use of the global group builds the
// backend and group anew. The installed flag is left alone, so the hook is not installed a second
// time.
void SaveDataFacade::ResetStatics() {
    _OnSave.Clear();
    _OnLoaded.Clear();
    _exclusiveAccessor = nullptr;
    _hasLoaded = false;
    _cachedGroup.reset();
    _cachedGroupID.clear();
    _extGroups.clear();
    _globalData.reset();
    _defaultBackend.reset();
    _onAppOpenToken = {};
    _onAppCloseToken = {};
}

void SaveDataFacade::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

}  // namespace VexloEngine
