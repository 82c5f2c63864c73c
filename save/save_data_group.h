#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lifecycle/auto_event.h"
#include "foundation/core/job_counter.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/text/date_time.h"
#include "save/save_data_backend.h"
#include "save/simple_data_serializer.h"

namespace VexloEngine {

// A named set of typed keys bound to one backend. It records every key it sees, with its type,
// in a key list stored beside the values, so that it can count, delete, copy and migrate them.
// Keys of a prefixed group are stored as "<group id>_<key>". Groups are shared: the save facade
// holds the registered ones, and callers may hold them too.
class SaveDataGroup : public std::enable_shared_from_this<SaveDataGroup> {
public:
    using Text = std::optional<std::string>;
    using DateTime = platform::text::DateTime;

    // NULL is a macro in C++, so the "no type" member carries a trailing underscore.
    enum class EValueType { UNKNOWN = -1, NULL_ = 0, INT = 1, FLOAT = 2, STRING = 3, BOOL = 4, LONG = 5, ULONG = 6,
                            DOUBLE = 7, DATE_TIME = 8 };

    // Which backend a group uses. With _useDefaultBackend, every use first copies the facade's
    // current default backend into _backend, so the record remembers the default it last used.
    struct BackendParams {
        std::shared_ptr<ISaveDataBackend> _backend;
        bool _useDefaultBackend = false;
        bool _isPrefixKeys = false;

        static const BackendParams DEFAULT_GLOBAL;
        static const BackendParams DEFAULT_GROUP;
        static const BackendParams NO_BACKEND;
        static const BackendParams NULL_;

        static BackendParams DefaultBackend(bool isPrefixKeys) { return {nullptr, true, isPrefixKeys}; }
        static BackendParams NonDefaultBackend(std::shared_ptr<ISaveDataBackend> backend, bool isPrefixKeys) {
            return {std::move(backend), false, isPrefixKeys};
        }

        // Resolves the default into this record.
        const std::shared_ptr<ISaveDataBackend>& _pBackend();
        void _pBackend(std::shared_ptr<ISaveDataBackend> backend);
        bool _pUseDefaultBackend() const { return _useDefaultBackend; }
        void _pUseDefaultBackend(bool useDefault);
        bool _pIsPrefixKeys() const { return _isPrefixKeys; }
        void SetDefaultBackend();
        void SetToNonDefaultBackend() { _useDefaultBackend = false; }
        BackendParams ToNonDefaultBackend() const { return {_backend, false, _isPrefixKeys}; }
        // The same backend object and prefix flag, both resolved.
        static bool Equals(BackendParams& a, BackendParams& b);
        std::string ToString() const;
    };

    struct ValueTypeData {
        EValueType _valueType;
        std::string_view _serializedTypeId;
    };

    struct KeyData {
        std::string _key;
        std::string _fullKey;  // as stored in the backend, fixed when the entry is made
        EValueType _valueType = EValueType::UNKNOWN;
    };

    class KeyList;

    static constexpr std::string_view S_LOG_TAG = "[SaveDataGroup] ";
    static constexpr std::string_view KEY_LIST_KEY = "SDGKLK";
    static constexpr char16_t KEY_LIST_KEY_SEPARATOR = u';';
    static constexpr char16_t KEY_LIST_TYPE_SEPARATOR = u':';

    // Makes the group and binds it: without a history it switches to backendParams at once; with
    // one, every history entry and then backendParams are queued and applied in order.
    static std::shared_ptr<SaveDataGroup> Create(std::string groupId, BackendParams backendParams,
                                                 const std::vector<BackendParams>* backendHistory = nullptr);
    ~SaveDataGroup();
    SaveDataGroup(const SaveDataGroup&) = delete;
    SaveDataGroup& operator=(const SaveDataGroup&) = delete;

    static const ValueTypeData* GetValueTypeData(EValueType valueType);
    static const ValueTypeData* GetValueTypeData(std::string_view serializedTypeId);
    static std::string_view ValueTypeName(EValueType valueType);
    // Keys holding ':' or ';' would break the stored key list: logged and refused.
    bool ValidateKey(std::string_view key) const;

    bool GetBool(std::string_view key, bool defaultValue) { return Get(key, defaultValue); }
    int32_t GetInt(std::string_view key, int32_t defaultValue) { return Get(key, defaultValue); }
    int64_t GetLong(std::string_view key, int64_t defaultValue) { return Get(key, defaultValue); }
    uint64_t GetULong(std::string_view key, uint64_t defaultValue) { return Get(key, defaultValue); }
    float GetFloat(std::string_view key, float defaultValue) { return Get(key, defaultValue); }
    double GetDouble(std::string_view key, double defaultValue) { return Get(key, defaultValue); }
    Text GetString(std::string_view key, Text defaultValue) { return Get(key, std::move(defaultValue)); }
    DateTime GetDateTime(std::string_view key, DateTime defaultValue) { return Get(key, defaultValue); }
    void SetBool(std::string_view key, bool value) { Set(key, value); }
    void SetInt(std::string_view key, int32_t value) { Set(key, value); }
    void SetLong(std::string_view key, int64_t value) { Set(key, value); }
    void SetULong(std::string_view key, uint64_t value) { Set(key, value); }
    void SetFloat(std::string_view key, float value) { Set(key, value); }
    void SetDouble(std::string_view key, double value) { Set(key, value); }
    void SetString(std::string_view key, const Text& value) { Set(key, value); }
    void SetDateTime(std::string_view key, DateTime value) { Set(key, value); }

    // The stored value, or the default (also with no backend or an unknown key).
    template <typename T>
    T Get(std::string_view key, T defaultValue);
    // Records the key with the value's type and writes it; durable at the backend's next save.
    template <typename T>
    void Set(std::string_view key, const T& value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    void CountKeys(int& countOut);
    void Save(DOnLoadSaveResult onResult = {});
    void Load(DOnLoadSaveResult onResult = {});

    // Backend switching: now, or queued while the group loads or other switches wait. A new
    // backend that holds none of the group's keys receives them from the old one.
    void SetBackend(BackendParams backendParams);
    void SetBackendNow(BackendParams backendParams);
    void SetBackendLater(BackendParams backendParams);
    void SetBackendsLater(const std::vector<BackendParams>& list);
    void CheckSetNextBackend();
    void MigrateFrom(std::shared_ptr<KeyList> migrateFromKeyList, BackendParams migrateFromBackendParams,
                     DOnLoadSaveResult onResult);
    void OnDefaultBackendChanged();

    // Typed copies of every listed value, exact and whole, into or out of another backend.
    // They answer how many values arrived.
    int CopyTo(std::shared_ptr<ISaveDataBackend> copyToBackend, bool isPrefixKeysInCopyToBackend);
    int CopyFrom(std::shared_ptr<ISaveDataBackend> copyFromBackend, bool isPrefixKeysInCopyFromBackend);
    int CopyTo(std::shared_ptr<KeyList> copyToKeyList, BackendParams copyToBackendParams);
    int CopyFrom(std::shared_ptr<KeyList> copyFromKeyList, BackendParams copyFromBackendParams);
    void DeleteAllFromBackend(const KeyList& keyList, BackendParams backendParams);

    // The text dump of the group: one "key|TYPE|value" line per value, values in the current
    // culture; line breaks and backslashes in texts are escaped so a value stays on its line.
    std::string Serialize();
    void Deserialize(std::string_view serialized);
    Text SerializeEntry(std::string_view key);
    bool DeserializeEntry(std::string_view serialized);
    Text GetValue(std::string_view key, const ValueTypeData& valueTypeData);
    bool SetValue(std::string_view key, std::string_view valueStr, const ValueTypeData& valueTypeData);
    static bool DeserializeEntry(std::string_view serialized, std::string& keyOut,
                                 const ValueTypeData*& valueTypeDataOut, std::string& valueStrOut);

    // Server sharing is not offered by this store: each answers at once.
    void UploadToServer(std::string_view tag, const std::function<void(bool)>& onComplete);
    void SearchServer(std::string_view deviceID, std::string_view userID, std::string_view tag, int resultsPerPage,
                      int pageIdx, const std::function<void(bool)>& onResult);
    void DownloadFromServer(std::string_view saveDataId, const std::function<void(bool)>& onComplete);

    const std::string& _pGroupId() const { return _groupId; }
    const BackendParams& _pBackendParams() const { return _backendParams; }
    std::shared_ptr<ISaveDataBackend> _pBackend() { return _backendParams._pBackend(); }
    bool _pHasLoaded() const { return _hasLoaded; }
    bool _pIsLoading() const { return _isLoading; }
    bool _pIsSaving() const { return _isSaving; }
    bool _pIsMigrating() const { return _isMigrating; }
    const std::string& _pLogTag() const { return _logTag; }
    const KeyList& _pKeyList() const { return *_keyList; }
    std::string ToString() const { return "SaveDataGroup:" + _groupId; }

    std::string GetFullKey(std::string_view key, const BackendParams& backendParams) const;

    platform::Event<> _OnSave;
    platform::Event<bool> _OnSaveResult;
    platform::Event<> _OnLoaded;
    OneShotEvent<> _OnNextLoaded;

private:
    explicit SaveDataGroup(std::string groupId);

    std::shared_ptr<KeyList> NewOwnKeyList();
    void InitKeyData();
    bool TryReadKeyList(KeyList& keyList, BackendParams& backendParams);
    // Writes a key list (registering its own key first) into the record's backend.
    void WriteKeyList(KeyList& keyList, BackendParams& record);
    void BeginMigration() { _isMigrating = true; }
    void EndMigration(bool) { _isMigrating = false; }
    void MoveFrom(const std::shared_ptr<KeyList>& oldKeyList, BackendParams oldRecord, DOnLoadSaveResult onResult);
    // Copies each listed key of a known type from one side to the other; the keys that arrived.
    std::vector<std::string> CopyValues(const KeyList& sourceList, BackendParams& source, BackendParams& target,
                                        const std::shared_ptr<KeyList>& targetList);
    void CompleteSwitch();

    BackendParams& RecordForGetting() { return _copyFromBackendParams ? *_copyFromBackendParams : _backendParams; }
    BackendParams& RecordForSetting() { return _copyToBackendParams ? *_copyToBackendParams : _backendParams; }
    KeyList& KeyListForGetting() { return _copyFromKeyList ? *_copyFromKeyList : *_keyList; }
    KeyList& KeyListForSetting() { return _copyToKeyList ? *_copyToKeyList : *_keyList; }

    std::string _groupId;
    std::string _logTag;
    BackendParams _backendParams;
    std::deque<BackendParams> _backendParamsQueue;
    std::shared_ptr<KeyList> _keyList;
    JobCounter _loadJobs;
    std::optional<BackendParams> _copyFromBackendParams;
    std::optional<BackendParams> _copyToBackendParams;
    std::shared_ptr<KeyList> _copyFromKeyList;
    std::shared_ptr<KeyList> _copyToKeyList;
    bool _isLoading = false;
    bool _isSaving = false;
    bool _hasLoaded = false;
    bool _isMigrating = false;
    bool _isWritingKeyList = false;
};

}  // namespace VexloEngine

#include "save/save_data_group_key_list.h"
#include "save/save_data_value_traits.h"

namespace VexloEngine {

template <typename T>
T SaveDataGroup::Get(std::string_view key, T defaultValue) {
    if (!ValidateKey(key)) return defaultValue;
    BackendParams& record = RecordForGetting();
    const std::shared_ptr<ISaveDataBackend>& backend = record._pBackend();
    if (!backend) return defaultValue;
    const KeyData* entry = KeyListForGetting().FindKeyData(key, record);
    if (!entry) return defaultValue;
    return SaveValueTraits<T>::Get(*backend, GetFullKey(entry->_key, record), std::move(defaultValue));
}

template <typename T>
void SaveDataGroup::Set(std::string_view key, const T& value) {
    if (!ValidateKey(key)) return;
    BackendParams& record = RecordForSetting();
    const std::shared_ptr<ISaveDataBackend> backend = record._pBackend();
    if (!backend) {
        platform::Log::Error(_logTag + "Set" + std::string(SaveValueTraits<T>::NAME) + "( " + std::string(key) +
                             " ): No backend");
        return;
    }
    KeyListForSetting().EnsureKeyData(key, SaveValueTraits<T>::TYPE, record);
    SaveValueTraits<T>::Set(*backend, GetFullKey(key, record), value);
}

}  // namespace VexloEngine
