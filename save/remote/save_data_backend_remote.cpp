/*
 * Keeps one user's values in memory and moves them to and from a remote store as a single text.
 * Value accesses, saves and loads first check who is signed in, so a change of user is noticed
 * even when no event announces it. Save takes the buffer's text, writes the local copy if enabled,
 * then asks for a remote save; Load asks for the remote text and fills the buffer from it.
 * Requests start at once or are noted as waiting, and the end of an operation or a sign-in event
 * starts what waits. Save is refused until a Load has succeeded for the current user.
 */
#include "save/remote/save_data_backend_remote.h"

#include "foundation/core/utils.h"
#include "online/identity/user_tracking_facade.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

namespace VexloEngine::SaveData {

using platform::Prefs;

namespace {

// The default is the empty string, so a key that was never written reads like a cleared one, and
// the local copy treats both as absent.
PrefsValue<std::string> StoredText(std::string key) {
    return PrefsValue<std::string>(
        std::move(key), [](const std::string& k, std::string d) { return Prefs::GetString(k, d); },
        [](const std::string& k, std::string v) { Prefs::SetString(k, v); }, std::string(), true);
}

template <typename Callback, typename... Args>
void CallAll(std::vector<Callback>& list, const Args&... args) {
    std::vector<Callback> taken;
    // Emptying the list before the first call means a callback is heard once. A callback that
    // makes a new request adds to the fresh list and does not disturb this loop.
    taken.swap(list);
    for (const Callback& callback : taken)
        if (callback) callback(args...);
}

}  // namespace

// Members are initialized in declaration order, the id first, so the buffer and both preference
// keys can use _saveDataBackendId. The parameter has been moved from by then and must not be used
// for them.
SaveDataBackend_RemoteSaveSerializedBase::SaveDataBackend_RemoteSaveSerializedBase(
    std::string backendId, IReadOnlySignInService* signInService, bool doLocalCaching)
    : _saveDataBackendId(std::move(backendId)),
      _signInService(signInService),
      _saveDataBuffer(_saveDataBackendId, this),
      _isLocalCacheEnabled(doLocalCaching),
      _localCache(StoredText("SDBRSSLC_" + Utils::MakeSafeIDStr(_saveDataBackendId, -1))),
      _localCacheOwner(StoredText("SDBRSSLC_" + Utils::MakeSafeIDStr(_saveDataBackendId, -1) + "_OWNER")) {
    // The handler captures this, which is why the destructor has to take the subscription back.
    if (_signInService) _accessibleToken = _signInService->AddOnSignInStateChanged([this] { OnAccessibleChanged(); });
}

SaveDataBackend_RemoteSaveSerializedBase::~SaveDataBackend_RemoteSaveSerializedBase() {
    // The service is used here through a plain pointer, so it must outlive the backend.
    if (_signInService) _signInService->RemoveOnSignInStateChanged(_accessibleToken);
}

// Empty text means no copy. A real one is never empty, since Serialize puts a header before the
// pairs even when there are none.
std::optional<std::string> SaveDataBackend_RemoteSaveSerializedBase::_pLocalCache() {
    const std::string& text = _localCache._pValue();
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Text and owner are written together, and the owner is the last noted user, so CheckCurrentUserId
// has to run before a save gets here. Passing none clears both.
void SaveDataBackend_RemoteSaveSerializedBase::_pLocalCache(const std::optional<std::string>& text) {
    _localCache._pValue(text.value_or(""));
    _localCacheOwner._pValue(text ? _currUserId.value_or("") : std::string());
}

std::optional<std::string> SaveDataBackend_RemoteSaveSerializedBase::_pCurrentUserId() {
    CheckCurrentUserId();
    return _currUserId;
}

bool SaveDataBackend_RemoteSaveSerializedBase::_pIsAccessible() const {
    return !_signInService || _signInService->_pIsSignedIn();
}

platform::Subscription SaveDataBackend_RemoteSaveSerializedBase::AddOnAccessibleStateChanged(
    std::function<void()> handler) {
    if (_signInService) return _signInService->AddOnSignInStateChanged(std::move(handler));
    // Without a service the state cannot change, so the handler is dropped and an empty
    // subscription is returned.
    platform::Log::Error(std::string(LOG_TAG) + "Not implemented: " + _saveDataBackendId + " is always accessible");
    return {};
}

void SaveDataBackend_RemoteSaveSerializedBase::RemoveOnAccessibleStateChanged(platform::Subscription token) {
    if (_signInService) return _signInService->RemoveOnSignInStateChanged(token);
    platform::Log::Error(std::string(LOG_TAG) + "Not implemented: " + _saveDataBackendId + " is always accessible");
}

// Compares the signed-in user with the one noted last and drops data that belongs to somebody
// else. It runs at the start of the public operations, so it must stay cheap when nothing has
// changed.
void SaveDataBackend_RemoteSaveSerializedBase::CheckCurrentUserId() {
    std::optional<std::string> id;
    if (_signInService) {
        // Signed out gives no id, and that counts as a change too: after alice signs out her data
        // is cleared, just as when bob takes her place.
        if (_signInService->_pIsSignedIn()) id = _signInService->_pUserId();
    } else {
        id = UserTrackingFacade::_pUserID();
    }
    if (!_hasCheckedUser) {
        // After a restart the local copy stays only when it belongs to this user.
        _hasCheckedUser = true;
        _currUserId = id;
        if (_pLocalCache() && _localCacheOwner._pValue() != id.value_or("")) ClearCache();
        return;
    }
    if (id == _currUserId) return;
    // The new id is noted before any callback runs, so a nested call finds the check settled and a
    // nested Save is refused, because the buffer was loaded for the former user.
    _currUserId = id;
    if (_isRemoteSaveQueued) {  // another user's text is never sent
        _isRemoteSaveQueued = false;
        _queuedRemoteSaveData.reset();
        _queuedRemoteSaveUser.reset();
        // While a save runs, this list also holds the callers of that save, who still wait for its
        // answer, so it is left alone then.
        if (_currOp != ELoadSaveOp::SAVE) CallAll(_onRemoteSaveResult, false);
    }
    ClearCache();
}

void SaveDataBackend_RemoteSaveSerializedBase::ClearCache() {
    _saveDataBuffer.Clear();
    _localCache._pValue(std::string());
    _localCacheOwner._pValue(std::string());
    // With this flag down Save refuses to send, so the emptied buffer cannot replace the remote
    // data before the next successful load.
    _isLoadedForUser = false;
    OnClearCache();
}

// A failed remote save still counts as local success when caching is on, because Save writes the
// local copy before it asks the remote side.
SaveDataBackend_RemoteSaveSerializedBase::ELoadSaveResult SaveDataBackend_RemoteSaveSerializedBase::Outcome(
    bool remoteSuccess) const {
    if (remoteSuccess) return ELoadSaveResult::SUCCESS_REMOTE;
    return _isLocalCacheEnabled ? ELoadSaveResult::SUCCESS_LOCAL : ELoadSaveResult::FAIL;
}

void SaveDataBackend_RemoteSaveSerializedBase::Save(DOnResult onResult) {
    CheckCurrentUserId();
    if (!_isLoadedForUser || _loadedForUserId != _currUserId) {
        platform::Log::Warning(std::string(LOG_TAG) + "Save: " + _saveDataBackendId +
                               " has not been loaded for the current user; nothing is sent");
        if (onResult) onResult(ELoadSaveResult::FAIL);
        return;
    }
    // The text is fixed at this moment. Values set later do not change a save that is running or
    // waiting.
    const std::string text = _saveDataBuffer.Serialize();
    if (_isLocalCacheEnabled) LocalSave(text);
    RequestRemoteSave(text, [this, onResult](bool success) {
        if (onResult) onResult(Outcome(success));
    });
}

// Each caller brings its own callback, so two loads that share one remote answer both read the
// text into the buffer and each report their own result.
void SaveDataBackend_RemoteSaveSerializedBase::Load(DOnResult onResult) {
    CheckCurrentUserId();
    // The local copy and the user are taken when the load is asked for; the answer may come much
    // later and is checked against that user.
    const std::optional<std::string> fallback = _isLocalCacheEnabled ? LocalLoad() : std::nullopt;
    const std::optional<std::string> user = _currUserId;
    RequestRemoteLoad([this, fallback, user, onResult](bool success, const std::optional<std::string>& data) {
        auto answer = [&](ELoadSaveResult result) {
            // A failure leaves the mark as it was, so a buffer loaded earlier for this user can
            // still be saved.
            if (result != ELoadSaveResult::FAIL) {
                _isLoadedForUser = true;
                _loadedForUserId = user;
            }
            if (onResult) onResult(result);
        };
        if (user != _currUserId) return answer(ELoadSaveResult::FAIL);  // the user changed meanwhile
        if (success) {
            // Success without data means the remote side holds nothing yet. The buffer becomes
            // empty but counts as loaded, which lets a new user make a first save.
            if (!data) {
                _saveDataBuffer.Clear();
                return answer(ELoadSaveResult::SUCCESS_REMOTE);
            }
            // A text that does not read leaves the buffer as it was.
            return answer(_saveDataBuffer.Deserialize(*data) ? ELoadSaveResult::SUCCESS_REMOTE : ELoadSaveResult::FAIL);
        }
        if (_isLocalCacheEnabled && fallback)
            return answer(_saveDataBuffer.Deserialize(*fallback) ? ELoadSaveResult::SUCCESS_LOCAL : ELoadSaveResult::FAIL);
        answer(ELoadSaveResult::FAIL);
    });
}

// Callers gather in one list whether their text is sent, waits or is replaced by a newer one. A
// null callback is used when a waiting save is asked for again, as its callers are already in the
// list.
void SaveDataBackend_RemoteSaveSerializedBase::RequestRemoteSave(const std::string& data,
                                                                 DOnRemoteSaveImplResult onResult) {
    if (onResult) _onRemoteSaveResult.push_back(std::move(onResult));
    if (!_pIsAccessible() || _currOp != ELoadSaveOp::NONE) {
        _isRemoteSaveQueued = true;
        _queuedRemoteSaveData = data;  // only the newest waits
        _queuedRemoteSaveUser = _currUserId;
        return;
    }
    StartRemoteSave(data);
}

std::optional<std::string> SaveDataBackend_RemoteSaveSerializedBase::TakeWaitingSave() {
    // The flag goes down before the user check; otherwise CheckCurrentUserId would drop the queued
    // save itself when the user has changed.
    _isRemoteSaveQueued = false;
    std::optional<std::string> data = std::move(_queuedRemoteSaveData);
    const std::optional<std::string> user = std::move(_queuedRemoteSaveUser);
    // A moved-from optional still holds a value, so both are reset to be truly empty.
    _queuedRemoteSaveData.reset();
    _queuedRemoteSaveUser.reset();
    CheckCurrentUserId();
    if (user == _currUserId) return data.value_or("");
    platform::Log::Warning(std::string(LOG_TAG) + "a save waiting for " + _saveDataBackendId +
                           " belongs to a user who is no longer signed in; it is not sent");
    CallAll(_onRemoteSaveResult, false);
    return std::nullopt;
}

void SaveDataBackend_RemoteSaveSerializedBase::StartRemoteSave(const std::string& data) {
    // Set before the call, because a subclass may answer from inside RemoteSaveImpl. Set
    // afterwards, it would stay at SAVE with nothing running.
    _currOp = ELoadSaveOp::SAVE;
    RemoteSaveImpl(data, [this](bool success) {
        _currOp = ELoadSaveOp::NONE;
        CheckRemoteLoadSaveQueue(success, std::nullopt, std::nullopt);
    });
}

// A flag is enough for a waiting load since it has no data of its own; its callers wait in the
// list. It waits while a save runs or access is missing.
void SaveDataBackend_RemoteSaveSerializedBase::RequestRemoteLoad(DOnRemoteLoadImplResult onResult) {
    if (onResult) _onRemoteLoadResult.push_back(std::move(onResult));
    if (_pIsAccessible() && _currOp == ELoadSaveOp::LOAD) return;  // shares the running load
    if (_pIsAccessible() && _currOp == ELoadSaveOp::NONE) return StartRemoteLoad();
    _isRemoteLoadQueued = true;
}

void SaveDataBackend_RemoteSaveSerializedBase::StartRemoteLoad() {
    _currOp = ELoadSaveOp::LOAD;
    RemoteLoadImpl([this](bool success, const std::optional<std::string>& data) {
        // The operation is marked as ended before the callers hear of it, so a save they ask for
        // does not queue behind a load that is over.
        _currOp = ELoadSaveOp::NONE;
        CallAll(_onRemoteLoadResult, success, data);
        CheckRemoteLoadSaveQueue(std::nullopt, success, data);
    });
}

// Exactly one of the two results is given and tells which operation ended. A waiting save goes
// before a waiting load. For example, with a save and a load waiting behind a running save, the
// waiting save is sent, and the load starts when that one ends.
void SaveDataBackend_RemoteSaveSerializedBase::CheckRemoteLoadSaveQueue(std::optional<bool> saveResult,
                                                                        std::optional<bool> loadResult,
                                                                        const std::optional<std::string>& loadData) {
    // The newer save takes over the callers; dropped (another user's), the waiting load goes on.
    auto runWaitingSave = [this] {
        const std::optional<std::string> data = TakeWaitingSave();
        if (data) RequestRemoteSave(*data, nullptr);
        return data.has_value();
    };
    auto runWaitingLoad = [this] {
        if (!_isRemoteLoadQueued) return false;
        // Lowered first, because RequestRemoteLoad raises it again if access has been lost
        // meanwhile.
        _isRemoteLoadQueued = false;
        RequestRemoteLoad(nullptr);
        return true;
    };
    if (saveResult) {
        if (!_isRemoteSaveQueued) CallAll(_onRemoteSaveResult, *saveResult);
        else if (runWaitingSave()) return;
        runWaitingLoad();
    } else if (loadResult) {
        if (_isRemoteSaveQueued) {
            if (!_isRemoteLoadQueued) CallAll(_onRemoteLoadResult, *loadResult, loadData);
            if (!runWaitingSave()) runWaitingLoad();
            return;
        }
        if (runWaitingLoad()) return;
        CallAll(_onRemoteLoadResult, *loadResult, loadData);
    } else {
        platform::Log::Error(std::string(LOG_TAG) + "CheckRemoteLoadSaveQueue: Must be either load or save!");
    }
}

void SaveDataBackend_RemoteSaveSerializedBase::OnAccessibleChanged() {
    // Becoming accessible starts what waited for it.
    if (!_pIsAccessible() || _currOp != ELoadSaveOp::NONE) return;
    if (_isRemoteSaveQueued) {
        // A load that also waits stays queued here and is started when this save ends.
        if (const std::optional<std::string> data = TakeWaitingSave()) return StartRemoteSave(*data);
    }
    if (_isRemoteLoadQueued) {
        _isRemoteLoadQueued = false;
        StartRemoteLoad();
    }
}

// The check comes first so that a value of the former user is neither read nor overwritten.
// Returning a void expression is legal, which lets setters share the macro.
#define VEXLO_FORWARD(Ret, Name, Type)                                                     \
    Ret SaveDataBackend_RemoteSaveSerializedBase::Name(std::string_view key, Type value) { \
        CheckCurrentUserId();                                                              \
        return _saveDataBuffer.Name(key, value);                                           \
    }
VEXLO_FORWARD(bool, GetBool, bool)
VEXLO_FORWARD(int32_t, GetInt, int32_t)
VEXLO_FORWARD(int64_t, GetLong, int64_t)
VEXLO_FORWARD(uint64_t, GetULong, uint64_t)
VEXLO_FORWARD(float, GetFloat, float)
VEXLO_FORWARD(double, GetDouble, double)
VEXLO_FORWARD(ISaveDataBackend::Text, GetString, const Text&)
VEXLO_FORWARD(void, SetBool, bool)
VEXLO_FORWARD(void, SetInt, int32_t)
VEXLO_FORWARD(void, SetLong, int64_t)
VEXLO_FORWARD(void, SetULong, uint64_t)
VEXLO_FORWARD(void, SetFloat, float)
VEXLO_FORWARD(void, SetDouble, double)
VEXLO_FORWARD(void, SetString, const Text&)
#undef VEXLO_FORWARD

bool SaveDataBackend_RemoteSaveSerializedBase::HasKey(std::string_view key) {
    CheckCurrentUserId();
    return _saveDataBuffer.HasKey(key);
}

void SaveDataBackend_RemoteSaveSerializedBase::DeleteKey(std::string_view key) {
    CheckCurrentUserId();
    _saveDataBuffer.DeleteKey(key);
}

// The call goes through the buffer, which hands it to its load-save handler. That is this object,
// so it comes back in the overload that takes a SaveDataBuffer and from there reaches the one with
// the three-way result.
void SaveDataBackend_RemoteSaveSerializedBase::Load(DOnLoadSaveResult onResult) {
    CheckCurrentUserId();
    _saveDataBuffer.Load(std::move(onResult));
}

void SaveDataBackend_RemoteSaveSerializedBase::Save(DOnLoadSaveResult onResult) {
    CheckCurrentUserId();
    _saveDataBuffer.Save(std::move(onResult));
}

void SaveDataBackend_RemoteSaveSerializedBase::Load(SaveDataBuffer&, DOnLoadSaveResult onResult) {
    // The explicit DOnResult selects the overload with the three-way result. Local and remote
    // success both become true.
    Load(DOnResult([onResult](ELoadSaveResult result) {
        if (onResult) onResult(result != ELoadSaveResult::FAIL);
    }));
}

void SaveDataBackend_RemoteSaveSerializedBase::Save(SaveDataBuffer&, DOnLoadSaveResult onResult) {
    Save(DOnResult([onResult](ELoadSaveResult result) {
        if (onResult) onResult(result != ELoadSaveResult::FAIL);
    }));
}

}  // namespace VexloEngine::SaveData
