/*
 * Binds a group of keys to a backend and keeps the list that names those keys in step with what is
 * stored. A backend record is resolved on use, so a group on the default backend follows the
 * facade's current one. Load asks the backend first and then rebuilds the key list from its stored
 * text, while changes to the list are written back through a callback. Save and Load keep the
 * group alive until the backend answers.
 */
#include "save/save_data_group.h"

#include <array>
#include <string>

#include "platform/core/log.h"
#include "save/save_data_facade.h"

namespace VexloEngine {

namespace {

// The stored type names, in table order; NULL has no row.
constexpr std::array<SaveDataGroup::ValueTypeData, 9> s_valueTypeData{{
    {SaveDataGroup::EValueType::UNKNOWN, "UNKNOWN"},
    {SaveDataGroup::EValueType::INT, "INT"},
    {SaveDataGroup::EValueType::FLOAT, "FLOAT"},
    {SaveDataGroup::EValueType::STRING, "STRING"},
    {SaveDataGroup::EValueType::BOOL, "BOOL"},
    {SaveDataGroup::EValueType::LONG, "LONG"},
    {SaveDataGroup::EValueType::ULONG, "ULONG"},
    {SaveDataGroup::EValueType::DOUBLE, "DOUBLE"},
    {SaveDataGroup::EValueType::DATE_TIME, "DATE_TIME"},
}};

}  // namespace

// The fields are backend, use-default flag and prefix flag. With the prefix on, key "D" of group
// "TEC" is stored as "TEC_D"; the global record stores it as "D".
const SaveDataGroup::BackendParams SaveDataGroup::BackendParams::DEFAULT_GLOBAL{nullptr, true, false};
const SaveDataGroup::BackendParams SaveDataGroup::BackendParams::DEFAULT_GROUP{nullptr, true, true};
const SaveDataGroup::BackendParams SaveDataGroup::BackendParams::NO_BACKEND{nullptr, false, false};
const SaveDataGroup::BackendParams SaveDataGroup::BackendParams::NULL_{nullptr, false, false};

// The returned reference is to the record's own field, which a later call may reassign, so take a
// copy when the backend must stay alive across other calls.
const std::shared_ptr<ISaveDataBackend>& SaveDataGroup::BackendParams::_pBackend() {
    if (_useDefaultBackend) SetDefaultBackend();
    return _backend;
}

// Default mode has to end here, or the next read would overwrite the backend just given.
void SaveDataGroup::BackendParams::_pBackend(std::shared_ptr<ISaveDataBackend> backend) {
    _backend = std::move(backend);
    _useDefaultBackend = false;
}

// Turning the flag off keeps the backend last resolved.
void SaveDataGroup::BackendParams::_pUseDefaultBackend(bool useDefault) {
    _useDefaultBackend = useDefault;
    if (useDefault) SetDefaultBackend();
}

void SaveDataGroup::BackendParams::SetDefaultBackend() { _backend = SaveDataFacade::_pDefaultBackend(); }

// Takes non-const records because reading a backend may refresh it. A default record equals an
// explicit one that names the same object with the same prefix flag.
bool SaveDataGroup::BackendParams::Equals(BackendParams& a, BackendParams& b) {
    return a._pBackend() == b._pBackend() && a._isPrefixKeys == b._isPrefixKeys;
}

std::string SaveDataGroup::BackendParams::ToString() const {
    if (_useDefaultBackend) return "default";
    return _backend ? _backend->_pSaveDataBackendId() : "null";
}

const SaveDataGroup::ValueTypeData* SaveDataGroup::GetValueTypeData(EValueType valueType) {
    for (const ValueTypeData& row : s_valueTypeData)
        if (row._valueType == valueType) return &row;
    return nullptr;
}

// The match is exact and case-sensitive, and null means no such name. The text "UNKNOWN" does have
// a row, so it gives a non-null result.
const SaveDataGroup::ValueTypeData* SaveDataGroup::GetValueTypeData(std::string_view serializedTypeId) {
    for (const ValueTypeData& row : s_valueTypeData)
        if (row._serializedTypeId == serializedTypeId) return &row;
    return nullptr;
}

std::string_view SaveDataGroup::ValueTypeName(EValueType valueType) {
    if (valueType == EValueType::NULL_) return "NULL";
    const ValueTypeData* row = GetValueTypeData(valueType);
    return row ? row->_serializedTypeId : "UNKNOWN";
}

SaveDataGroup::SaveDataGroup(std::string groupId)
    : _groupId(std::move(groupId)),
      _logTag("[SaveDataGroup(" + _groupId + ")] "),
      _backendParams(BackendParams::NULL_),
      _keyList(NewOwnKeyList()),
      _loadJobs([this] { _hasLoaded = false; },
                [this] {
                    // Set before the events, so that handlers already see the group as loaded.
                    // One-time handlers run ahead of the lasting ones.
                    _hasLoaded = true;
                    _OnNextLoaded.RaiseAndClear();
                    _OnLoaded.Raise();
                }) {}

SaveDataGroup::~SaveDataGroup() = default;

std::shared_ptr<SaveDataGroup> SaveDataGroup::Create(std::string groupId, BackendParams backendParams,
                                                     const std::vector<BackendParams>* backendHistory) {
    // The constructor is private, which rules out make_shared. A shared owner must exist before
    // any switch, because Save and Load call shared_from_this.
    std::shared_ptr<SaveDataGroup> group(new SaveDataGroup(std::move(groupId)));
    if (!backendHistory || backendHistory->empty()) {
        group->SetBackendNow(std::move(backendParams));
    } else {
        // The history goes in ahead of the target: with history A, B and target C the queue is A,
        // B, C.
        group->SetBackendsLater(*backendHistory);
        group->SetBackendLater(std::move(backendParams));
        group->CheckSetNextBackend();
    }
    return group;
}

std::shared_ptr<SaveDataGroup::KeyList> SaveDataGroup::NewOwnKeyList() {
    // The callback looks up _keyList when it runs, so it writes the list the group holds at that
    // moment.
    return std::make_shared<KeyList>(this, [this] { WriteKeyList(*_keyList, RecordForSetting()); });
}

bool SaveDataGroup::ValidateKey(std::string_view key) const {
    if (key.find_first_of(":;") == std::string_view::npos) return true;
    platform::Log::Error(_logTag + "Invalid save data key: " + std::string(key));
    return false;
}

// The name depends on the record passed in, not on the group's current one, so during a move one
// key can be "d" on one side and "TEC_d" on the other.
std::string SaveDataGroup::GetFullKey(std::string_view key, const BackendParams& backendParams) const {
    if (!backendParams._isPrefixKeys) return std::string(key);
    std::string fullKey;
    fullKey.reserve(_groupId.size() + 1 + key.size());
    fullKey.append(_groupId).append("_").append(key);
    return fullKey;
}

bool SaveDataGroup::HasKey(std::string_view key) {
    if (!ValidateKey(key)) return false;
    return _keyList->FindKeyData(key, _backendParams) != nullptr;
}

void SaveDataGroup::DeleteKey(std::string_view key) {
    if (!ValidateKey(key)) return;
    const std::shared_ptr<ISaveDataBackend> backend = _backendParams._pBackend();
    if (!backend) return;
    const KeyData* entry = _keyList->FindKeyData(key, _backendParams);
    if (!entry) return;
    // The entry belongs to the key list, so its full key is used before the removal below can end
    // its life.
    backend->DeleteKey(entry->_fullKey);
    _keyList->RemoveKeyData(key);
}

void SaveDataGroup::DeleteAll() {
    // Values go first because the list is what names them. With no backend the list is still
    // emptied, whereas DeleteKey leaves its entry in place.
    if (const std::shared_ptr<ISaveDataBackend> backend = _backendParams._pBackend()) {
        for (const std::shared_ptr<KeyData>& entry : _keyList->Entries())
            backend->DeleteKey(GetFullKey(entry->_key, _backendParams));
    }
    _keyList->RemoveAllKeyData();
}

void SaveDataGroup::CountKeys(int& countOut) { countOut = _keyList->GetKeyCount(_backendParams); }

void SaveDataGroup::Save(DOnLoadSaveResult onResult) {
    const std::shared_ptr<ISaveDataBackend> backend = _backendParams._pBackend();
    // A missing backend counts as a failed save, and _OnSave is not raised. Load treats the same
    // case as success with an empty list.
    if (!backend) {
        if (onResult) onResult(false);
        _OnSaveResult.Raise(false);
        return;
    }
    _OnSave.Raise();
    // Set before the call, since a backend may answer inside Save; set afterwards, the flag would
    // stay on.
    _isSaving = true;
    backend->Save([self = shared_from_this(), onResult = std::move(onResult)](bool success) {
        self->_isSaving = false;
        if (onResult) onResult(success);
        self->_OnSaveResult.Raise(success);
    });
}

void SaveDataGroup::Load(DOnLoadSaveResult onResult) {
    const std::shared_ptr<ISaveDataBackend> backend = _backendParams._pBackend();
    if (!backend) {
        _keyList = NewOwnKeyList();
        if (onResult) onResult(true);
        return;
    }
    _isLoading = true;
    backend->Load([self = shared_from_this(), onResult = std::move(onResult)](bool success) {
        self->_isLoading = false;
        if (success) {
            // The list is rebuilt before onResult runs, so the callback sees the loaded keys. A
            // failed load keeps the previous list.
            self->InitKeyData();
        } else {
            platform::Log::Error(self->_logTag + "Load.OnResult: False");
        }
        if (onResult) onResult(success);
    });
}

void SaveDataGroup::InitKeyData() {
    // Replaced before reading, so missing or empty text leaves no keys from the earlier list.
    _keyList = NewOwnKeyList();
    if (_backendParams._pBackend()) TryReadKeyList(*_keyList, _backendParams);
}

bool SaveDataGroup::TryReadKeyList(KeyList& keyList, BackendParams& backendParams) {
    const std::shared_ptr<ISaveDataBackend>& backend = backendParams._pBackend();
    if (!backend) return false;
    // The list is stored like any other value, for example as "TEC_SDGKLK" in a prefixed group
    // "TEC".
    const Text text = backend->GetString(GetFullKey(KEY_LIST_KEY, backendParams), std::nullopt);
    if (!text || text->empty()) return false;
    keyList.BeginChange();
    keyList.Deserialize(text, backendParams);
    keyList.Validate(backendParams);
    keyList.EndChange();
    return true;
}

void SaveDataGroup::WriteKeyList(KeyList& keyList, BackendParams& record) {
    // An emptied list leaves the stored text as it was; the registration below re-enters.
    if (_isWritingKeyList || keyList.Count() == 0) return;
    const std::shared_ptr<ISaveDataBackend> backend = record._pBackend();
    if (!backend) return;
    // Raised after the early returns, so none of them can leave it on and block every later write.
    _isWritingKeyList = true;
    // The list's own key is registered before the text is made, so every stored text has it.
    if (!keyList.Contains(KEY_LIST_KEY)) keyList.AddKeyData(keyList.NewKeyData(KEY_LIST_KEY, EValueType::STRING, record));
    backend->SetString(GetFullKey(KEY_LIST_KEY, record), keyList.Serialize());
    _isWritingKeyList = false;
}

// The callback gets false before this call returns, so the caller must be ready for it; an empty
// one is skipped.
void SaveDataGroup::UploadToServer(std::string_view, const std::function<void(bool)>& onComplete) {
    if (onComplete) onComplete(false);
}

void SaveDataGroup::SearchServer(std::string_view, std::string_view, std::string_view, int, int,
                                 const std::function<void(bool)>& onResult) {
    if (onResult) onResult(false);
}

// Keys and values of the group stay as they are.
void SaveDataGroup::DownloadFromServer(std::string_view, const std::function<void(bool)>& onComplete) {
    if (onComplete) onComplete(false);
}

}  // namespace VexloEngine
