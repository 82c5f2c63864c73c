#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/prefs/prefs_value.h"
#include "online/identity/sign_in_service.h"
#include "save/remote/save_data_buffer.h"

namespace VexloEngine::SaveData {

// Base of a save backend whose data lives on a remote service as one buffer text. Values are
// answered from an in-memory buffer; load and save move the whole text through the subclass's
// RemoteLoadImpl and RemoteSaveImpl, one at a time (a queue of one save, the newest, and one
// load). A local copy in the preference storage stands in when the remote side fails. The data
// belongs to one user: it is dropped on a real change of user, and a buffer that has not been
// loaded for the current user is never sent.
class SaveDataBackend_RemoteSaveSerializedBase : public ISaveDataBackend, public SaveDataBuffer::ILoadSaveHandler {
public:
    enum class ELoadSaveResult { FAIL = 0, SUCCESS_LOCAL = 1, SUCCESS_REMOTE = 2 };
    enum class ELoadSaveOp { NONE = 0, LOAD = 1, SAVE = 2 };
    using DOnResult = std::function<void(ELoadSaveResult result)>;
    using DOnRemoteSaveImplResult = std::function<void(bool success)>;
    using DOnRemoteLoadImplResult = std::function<void(bool success, const std::optional<std::string>& data)>;

    static constexpr std::string_view LOG_TAG = "[SaveDataBackend_RemoteSaveSerializedBase] ";

    SaveDataBackend_RemoteSaveSerializedBase(std::string backendId, IReadOnlySignInService* signInService,
                                             bool doLocalCaching);
    ~SaveDataBackend_RemoteSaveSerializedBase() override;

    IReadOnlySignInService* _pSignInService() const { return _signInService; }
    std::optional<std::string> _pLocalCache();
    void _pLocalCache(const std::optional<std::string>& text);
    std::optional<std::string> _pCurrentUserId();
    ELoadSaveOp _pCurrentOp() const { return _currOp; }

    void Save(DOnResult onResult);
    void Load(DOnResult onResult);

    std::string _pSaveDataBackendId() const override { return _saveDataBackendId; }
    bool _pIsAccessible() const override;
    platform::Subscription AddOnAccessibleStateChanged(std::function<void()> handler) override;
    void RemoveOnAccessibleStateChanged(platform::Subscription token) override;
    bool HasKey(std::string_view key) override;
    bool GetBool(std::string_view key, bool d) override;
    int32_t GetInt(std::string_view key, int32_t d) override;
    int64_t GetLong(std::string_view key, int64_t d) override;
    uint64_t GetULong(std::string_view key, uint64_t d) override;
    float GetFloat(std::string_view key, float d) override;
    double GetDouble(std::string_view key, double d) override;
    Text GetString(std::string_view key, const Text& d) override;
    void SetBool(std::string_view key, bool v) override;
    void SetInt(std::string_view key, int32_t v) override;
    void SetLong(std::string_view key, int64_t v) override;
    void SetULong(std::string_view key, uint64_t v) override;
    void SetFloat(std::string_view key, float v) override;
    void SetDouble(std::string_view key, double v) override;
    void SetString(std::string_view key, const Text& v) override;
    void DeleteKey(std::string_view key) override;
    void Load(DOnLoadSaveResult onResult) override;
    void Save(DOnLoadSaveResult onResult) override;

    // As the buffer's load-save handler.
    void Load(SaveDataBuffer& buffer, DOnLoadSaveResult onResult) override;
    void Save(SaveDataBuffer& buffer, DOnLoadSaveResult onResult) override;

protected:
    virtual void RemoteSaveImpl(const std::string& data, DOnRemoteSaveImplResult onResult) = 0;
    virtual void RemoteLoadImpl(DOnRemoteLoadImplResult onResult) = 0;
    virtual void OnClearCache() {}

    void LocalSave(const std::string& text) { _pLocalCache(text); }
    std::optional<std::string> LocalLoad() { return _pLocalCache(); }
    void ClearCache();

private:
    void CheckCurrentUserId();
    void RequestRemoteSave(const std::string& data, DOnRemoteSaveImplResult onResult);
    void RequestRemoteLoad(DOnRemoteLoadImplResult onResult);
    void StartRemoteSave(const std::string& data);
    // Ends the wait of the queued save: its text while its user is still the signed-in one;
    // otherwise nothing, and its callers hear that it failed.
    std::optional<std::string> TakeWaitingSave();
    void StartRemoteLoad();
    void CheckRemoteLoadSaveQueue(std::optional<bool> saveResult, std::optional<bool> loadResult,
                                  const std::optional<std::string>& loadData);
    void OnAccessibleChanged();
    ELoadSaveResult Outcome(bool remoteSuccess) const;

    std::string _saveDataBackendId;
    IReadOnlySignInService* _signInService = nullptr;
    std::optional<std::string> _currUserId;
    bool _hasCheckedUser = false;
    // The user for whom the buffer was last loaded; only that user's buffer is sent.
    std::optional<std::string> _loadedForUserId;
    bool _isLoadedForUser = false;
    SaveDataBuffer _saveDataBuffer;
    ELoadSaveOp _currOp = ELoadSaveOp::NONE;
    bool _isRemoteLoadQueued = false;
    bool _isRemoteSaveQueued = false;
    std::optional<std::string> _queuedRemoteSaveData;
    std::optional<std::string> _queuedRemoteSaveUser;
    std::vector<DOnRemoteSaveImplResult> _onRemoteSaveResult;
    std::vector<DOnRemoteLoadImplResult> _onRemoteLoadResult;
    bool _isLocalCacheEnabled;
    PrefsValue<std::string> _localCache;
    // The local copy's owner, so a restart does not take it for another user's.
    PrefsValue<std::string> _localCacheOwner;
    platform::Subscription _accessibleToken;
};

}  // namespace VexloEngine::SaveData
