// Backend switching, migration, typed copies and the text dump of a save group.
#include <string>

#include "platform/core/log.h"
#include "platform/text/culture.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "save/save_data_group.h"

namespace VexloEngine {

using platform::text::Culture;
using platform::text::NumberStyles;

namespace {

// Texts keep to one dump line: backslash, line feed and carriage return are escaped.
std::string EscapeLine(std::string_view text) {
    // Doubling the backslash keeps the mapping reversible: a line feed becomes a backslash and n,
    // while text that already holds a backslash followed by n becomes two backslashes and n.
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::string UnescapeLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it stands.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

template <typename T>
void CopyTyped(ISaveDataBackend& from, const std::string& fromKey, ISaveDataBackend& to, const std::string& toKey) {
    SaveValueTraits<T>::Set(to, toKey, SaveValueTraits<T>::Get(from, fromKey, T{}));
}

}  // namespace

void SaveDataGroup::SetBackend(BackendParams backendParams) {
    // A request made while others wait must join the queue even if nothing is loading, otherwise
    // it would overtake them.
    if (_isLoading || !_backendParamsQueue.empty()) {
        SetBackendLater(std::move(backendParams));
    } else {
        SetBackendNow(std::move(backendParams));
    }
}

void SaveDataGroup::SetBackendLater(BackendParams backendParams) {
    if (!_backendParamsQueue.empty() && BackendParams::Equals(_backendParamsQueue.front(), backendParams)) return;
    // Each queued request holds one load job until CheckSetNextBackend takes it off the queue; a
    // request dropped above takes none, which keeps the count balanced.
    _loadJobs.BeginJob();
    _backendParamsQueue.push_back(std::move(backendParams));
}

void SaveDataGroup::SetBackendsLater(const std::vector<BackendParams>& list) {
    for (const BackendParams& backendParams : list) SetBackendLater(backendParams);
}

void SaveDataGroup::CheckSetNextBackend() {
    if (_isLoading || _backendParamsQueue.empty()) return;
    BackendParams next = std::move(_backendParamsQueue.front());
    _backendParamsQueue.pop_front();
    SetBackendNow(std::move(next));
    // Releases the job taken when the request was queued. It comes after SetBackendNow, which
    // takes a job of its own for a real switch, so the count does not touch zero between the two.
    _loadJobs.EndJob();
}

void SaveDataGroup::CompleteSwitch() {
    // The next queued switch starts before this one gives up the job taken in SetBackendNow, so a
    // chain of switches counts as one continuous load.
    CheckSetNextBackend();
    _loadJobs.EndJob();
}

void SaveDataGroup::SetBackendNow(BackendParams backendParams) {
    if (BackendParams::Equals(_backendParams, backendParams)) return;
    _loadJobs.BeginJob();
    std::optional<BackendParams> oldRecord;
    std::shared_ptr<KeyList> oldKeyList;
    if (const std::shared_ptr<ISaveDataBackend> oldBackend = _backendParams._pBackend()) {
        // Both halves of the old side are captured before _backendParams is replaced: a record
        // that names this backend itself rather than the default, and a copy of the key list with
        // no change action.
        oldRecord = BackendParams::NonDefaultBackend(oldBackend, _backendParams._isPrefixKeys);
        oldKeyList = std::make_shared<KeyList>(this, _keyList.get(), nullptr);
    }
    _backendParams = std::move(backendParams);
    // The callback keeps the group alive through shared_from_this, so the group must be owned by a
    // shared_ptr. Each way out of the callback reaches CompleteSwitch, directly or through the
    // migration result, and that returns the job taken above.
    Load([self = shared_from_this(), oldRecord, oldKeyList](bool success) mutable {
        if (!success) {
            platform::Log::Error(self->_logTag + "SetBackend.OnLoadResult: False");
            self->CompleteSwitch();
            return;
        }
        int count = 0;
        self->CountKeys(count);
        // Values move only when the new side counted no keys, so data already there takes
        // precedence. The old list must hold more than its own key: "a:INT;SDGKLK:STRING" gives 1
        // and migrates, "SDGKLK:STRING" alone gives 0 and does not. oldKeyList is set whenever
        // oldRecord is, so testing the record first also guards the pointer.
        const bool migrate = count == 0 && self->_backendParams._pBackend() && oldRecord && oldRecord->_pBackend() &&
                             oldKeyList->GetKeyCount(*oldRecord) > 0;
        if (!migrate) {
            self->CompleteSwitch();
            return;
        }
        self->MigrateFrom(oldKeyList, *oldRecord, [self](bool migrated) {
            if (!migrated) platform::Log::Error(self->_logTag + "SetBackend.OnMigrateResult: False");
            self->CompleteSwitch();
        });
    });
}

void SaveDataGroup::MigrateFrom(std::shared_ptr<KeyList> migrateFromKeyList, BackendParams migrateFromBackendParams,
                                DOnLoadSaveResult onResult) {
    if (_isMigrating) {
        platform::Log::Error(_logTag + "MigrateFrom: Already migrating");
        if (onResult) onResult(false);
        return;
    }
    BeginMigration();
    const std::shared_ptr<ISaveDataBackend> oldBackend = migrateFromBackendParams._pBackend();
    if (!oldBackend || oldBackend->_pIsAccessible()) {
        MoveFrom(migrateFromKeyList, std::move(migrateFromBackendParams), std::move(onResult));
        return;
    }
    // The handler is built before AddOnAccessibleStateChanged returns its subscription, so it
    // reaches the token through a shared cell that this assignment fills. Until the backend
    // becomes accessible the migration stays begun and onResult waits.
    auto token = std::make_shared<platform::Subscription>();
    *token = oldBackend->AddOnAccessibleStateChanged(
        [self = shared_from_this(), weakBackend = std::weak_ptr<ISaveDataBackend>(oldBackend), token,
         migrateFromKeyList, migrateFromBackendParams, onResult]() {
            const std::shared_ptr<ISaveDataBackend> backend = weakBackend.lock();
            if (!backend || !backend->_pIsAccessible()) return;
            // Unsubscribing comes before the move so that a further state change does not start a
            // second one.
            backend->RemoveOnAccessibleStateChanged(*token);
            self->MoveFrom(migrateFromKeyList, migrateFromBackendParams, onResult);
        });
}

void SaveDataGroup::MoveFrom(const std::shared_ptr<KeyList>& oldKeyList, BackendParams oldRecord,
                             DOnLoadSaveResult onResult) {
    auto finish = [self = shared_from_this(), onResult](bool success) {
        // The migration is closed before the result goes out, since onResult can complete the
        // switch and start the next queued one, which may call MigrateFrom again.
        self->EndMigration(success);
        if (onResult) onResult(success);
    };
    // The order is copy, save the group, delete from the old backend, save the old backend. A
    // failed group save returns before the deletes, so the old backend still has its values.
    const std::vector<std::string> arrived = CopyValues(*oldKeyList, oldRecord, _backendParams, _keyList);
    Save([self = shared_from_this(), oldKeyList, oldRecord, arrived, finish](bool saved) mutable {
        if (!saved) {
            finish(false);
            return;
        }
        const std::shared_ptr<ISaveDataBackend> oldBackend = oldRecord._pBackend();
        if (!oldBackend) {
            finish(true);
            return;
        }
        // Only what arrived leaves the old backend; the old list goes once nothing is left behind.
        for (const std::string& key : arrived) oldBackend->DeleteKey(self->GetFullKey(key, oldRecord));
        // The added 1 stands for the entry of SDGKLK, which CopyValues skips. With a, b and SDGKLK
        // listed the count is 3: two arrivals give 3 and the old list goes, one arrival gives 2
        // and it stays.
        if (arrived.size() + 1 >= static_cast<size_t>(oldKeyList->Count()))
            oldBackend->DeleteKey(self->GetFullKey(KEY_LIST_KEY, oldRecord));
        oldBackend->Save(finish);
    });
}

// The source list decides which keys are tried. The returned names are those written to the
// target, and MoveFrom relies on them to choose what it may delete.
std::vector<std::string> SaveDataGroup::CopyValues(const KeyList& sourceList, BackendParams& source,
                                                   BackendParams& target, const std::shared_ptr<KeyList>& targetList) {
    std::vector<std::string> arrived;
    const std::shared_ptr<ISaveDataBackend> from = source._pBackend();
    const std::shared_ptr<ISaveDataBackend> to = target._pBackend();
    if (!from || !to) return arrived;
    KeyList& list = targetList ? *targetList : *_keyList;
    // The vector is copied because source and target can be the same list, as in CopyFrom without
    // a key list, and EnsureKeyData may replace or append entries during the loop. The copied
    // pointers also keep each key reference alive.
    const std::vector<std::shared_ptr<KeyData>> entries = sourceList.Entries();
    list.BeginChange();
    for (const std::shared_ptr<KeyData>& entry : entries) {
        const std::string& key = entry->_key;
        if (key == KEY_LIST_KEY) continue;  // each side keeps its own list
        const std::string fromKey = GetFullKey(key, source);
        // The type selects the getter and setter, so a value without one cannot be carried over.
        // Its key stays out of the result, and MoveFrom therefore leaves it in the old backend.
        if (entry->_valueType == EValueType::UNKNOWN) {
            platform::Log::Warning(_logTag + "Copy: Value of unknown type not copied: " + key);
            continue;
        }
        // A listed key whose value is gone is neither copied nor recorded; reading it would yield
        // only the T{} fallback.
        if (!from->HasKey(fromKey)) continue;
        const std::string toKey = GetFullKey(key, target);
        switch (entry->_valueType) {
            case EValueType::BOOL: CopyTyped<bool>(*from, fromKey, *to, toKey); break;
            case EValueType::INT: CopyTyped<int32_t>(*from, fromKey, *to, toKey); break;
            case EValueType::LONG: CopyTyped<int64_t>(*from, fromKey, *to, toKey); break;
            case EValueType::ULONG: CopyTyped<uint64_t>(*from, fromKey, *to, toKey); break;
            case EValueType::FLOAT: CopyTyped<float>(*from, fromKey, *to, toKey); break;
            case EValueType::DOUBLE: CopyTyped<double>(*from, fromKey, *to, toKey); break;
            // Date-times move as their stored text, which is exactly what a read would parse.
            case EValueType::STRING:
            case EValueType::DATE_TIME: CopyTyped<Text>(*from, fromKey, *to, toKey); break;
            default: continue;
        }
        list.EnsureKeyData(key, entry->_valueType, target);
        arrived.push_back(key);
    }
    list.EndChange();
    return arrived;
}

int SaveDataGroup::CopyTo(std::shared_ptr<ISaveDataBackend> copyToBackend, bool isPrefixKeysInCopyToBackend) {
    return CopyTo(nullptr, BackendParams::NonDefaultBackend(std::move(copyToBackend), isPrefixKeysInCopyToBackend));
}

int SaveDataGroup::CopyFrom(std::shared_ptr<ISaveDataBackend> copyFromBackend, bool isPrefixKeysInCopyFromBackend) {
    return CopyFrom(nullptr,
                    BackendParams::NonDefaultBackend(std::move(copyFromBackend), isPrefixKeysInCopyFromBackend));
}

int SaveDataGroup::CopyTo(std::shared_ptr<KeyList> copyToKeyList, BackendParams copyToBackendParams) {
    // CopyValues and WriteKeyList work on a reference to this member, so the resets have to come
    // after both. The count leaves out SDGKLK, entries of unknown type and keys with no stored
    // value.
    _copyToBackendParams = std::move(copyToBackendParams);
    _copyToKeyList = copyToKeyList;
    const size_t count = CopyValues(*_keyList, _backendParams, *_copyToBackendParams, copyToKeyList).size();
    if (copyToKeyList) WriteKeyList(*copyToKeyList, *_copyToBackendParams);  // a copy has no change action
    _copyToBackendParams.reset();
    _copyToKeyList.reset();
    return static_cast<int>(count);
}

int SaveDataGroup::CopyFrom(std::shared_ptr<KeyList> copyFromKeyList, BackendParams copyFromBackendParams) {
    _copyFromBackendParams = std::move(copyFromBackendParams);
    _copyFromKeyList = copyFromKeyList;
    // Without a source list the group's own is used, so only keys the group already knows can be
    // copied; the other backend is not searched for more.
    const size_t count =
        CopyValues(copyFromKeyList ? *copyFromKeyList : *_keyList, *_copyFromBackendParams, _backendParams, nullptr)
            .size();
    _copyFromBackendParams.reset();
    _copyFromKeyList.reset();
    return static_cast<int>(count);
}

void SaveDataGroup::DeleteAllFromBackend(const KeyList& keyList, BackendParams backendParams) {
    const std::shared_ptr<ISaveDataBackend> backend = backendParams._pBackend();
    if (!backend) return;
    // Full keys are worked out from backendParams and not read from the entries, because an entry
    // keeps the full key of the record it was made for. The list itself is not changed, and no
    // Save is called here.
    for (const std::shared_ptr<KeyData>& entry : keyList.Entries())
        backend->DeleteKey(GetFullKey(entry->_key, backendParams));
}

void SaveDataGroup::OnDefaultBackendChanged() {
    if (!_backendParams._useDefaultBackend) return;
    // The record keeps naming the previous default, so the switch sees a new backend.
    _backendParams.SetToNonDefaultBackend();
    SetBackend(BackendParams::DefaultBackend(_backendParams._isPrefixKeys));
}

std::string SaveDataGroup::Serialize() {
    std::string out;
    KeyList& list = KeyListForGetting();
    // SerializeEntry looks keys up with FindKeyData, which may append to the list, so the loop
    // walks a copy of the entries.
    const std::vector<std::shared_ptr<KeyData>> entries = list.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const Text line = SerializeEntry(entries[i]->_key);
        if (line && !line->empty()) {
            out += *line;
            out += '\n';
        } else {
            platform::Log::Error(_logTag + "Serialize: Failed to serialize entry: " +
                                 platform::text::ToString(static_cast<int>(i)) + ": " + entries[i]->_key);
        }
    }
    return out;
}

SaveDataGroup::Text SaveDataGroup::SerializeEntry(std::string_view key) {
    if (!_backendParams._pBackend()) return std::nullopt;
    const KeyData* entry = KeyListForGetting().FindKeyData(key, RecordForGetting());
    if (!entry) {
        platform::Log::Info(_logTag + "SerializeEntry: Failed to find key: " + std::string(key));
        return std::nullopt;
    }
    const ValueTypeData* type = GetValueTypeData(entry->_valueType);
    if (!type) {
        platform::Log::Info(_logTag + "SerializeEntry: Failed to find value type data for type: " +
                            std::string(ValueTypeName(entry->_valueType)));
        return std::nullopt;
    }
    // A null string produces no line, whereas an empty one is written with nothing after the
    // second bar.
    const Text value = GetValue(key, *type);
    if (!value) {
        platform::Log::Info(_logTag + "SerializeEntry: Failed to get value string for key: " + std::string(key));
        return std::nullopt;
    }
    // The value may contain '|' because parsing splits on the first two bars only; a key must not
    // contain one.
    return std::string(key) + "|" + std::string(type->_serializedTypeId) + "|" + *value;
}

SaveDataGroup::Text SaveDataGroup::GetValue(std::string_view key, const ValueTypeData& valueTypeData) {
    using platform::text::ToString;
    switch (valueTypeData._valueType) {
        case EValueType::INT: return ToString(GetInt(key, 0));
        case EValueType::FLOAT: return ToString(GetFloat(key, 0.0f));
        case EValueType::BOOL: return std::string(GetBool(key, false) ? "True" : "False");
        case EValueType::LONG: return ToString(GetLong(key, 0));
        case EValueType::ULONG: return ToString(GetULong(key, 0));
        case EValueType::DOUBLE: return ToString(GetDouble(key, 0.0));
        case EValueType::DATE_TIME: return GetDateTime(key, DateTime::MinValue()).ToString("G");
        case EValueType::STRING: {
            const Text text = GetString(key, std::nullopt);
            if (!text) return std::nullopt;
            return EscapeLine(*text);
        }
        default:
            platform::Log::Error(_logTag + "GetValue: Unexpected value type: " +
                                 std::string(valueTypeData._serializedTypeId));
            return std::nullopt;
    }
}

void SaveDataGroup::Deserialize(std::string_view serialized) {
    KeyList& list = KeyListForSetting();
    // One bracket around the whole text makes all new keys a single list change. Keys that the
    // text does not name are left as they are.
    list.BeginChange();
    size_t start = 0;
    while (start < serialized.size()) {
        // A CR LF pair ends one line and then yields an empty one, which is skipped below.
        size_t end = serialized.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = serialized.size();
        const std::string_view line = serialized.substr(start, end - start);
        if (!line.empty() && !DeserializeEntry(line))
            platform::Log::Error(_logTag + "Deserialize: Failed to deserialize entry: " + std::string(line));
        start = end + 1;
    }
    list.EndChange();
    if (&list != _keyList.get()) WriteKeyList(list, RecordForSetting());  // a copy has no change action
}

bool SaveDataGroup::DeserializeEntry(std::string_view serialized) {
    std::string key;
    const ValueTypeData* type = nullptr;
    std::string value;
    if (!DeserializeEntry(serialized, key, type, value)) {
        platform::Log::Error(_logTag + "DeserializeEntry: Failed to deserialize entry: " + std::string(serialized));
        return false;
    }
    return SetValue(key, value, *type);
}

bool SaveDataGroup::DeserializeEntry(std::string_view serialized, std::string& keyOut,
                                     const ValueTypeData*& valueTypeDataOut, std::string& valueStrOut) {
    const std::string tag(S_LOG_TAG);
    const size_t first = serialized.find('|');
    if (first == std::string_view::npos || first == 0) {
        platform::Log::Error(tag + "DeserializeEntry: Failed to find key string in entry: " + std::string(serialized));
        return false;
    }
    // For "k|t|5|6" the first bar is at 1 and the search starts at 3, so the type is "t" and the
    // value is all of "5|6". Starting two past the first bar demands a type of at least one
    // character: "k||5" finds no second bar and fails.
    const size_t second = serialized.find('|', first + 2);
    if (second == std::string_view::npos) {
        platform::Log::Error(tag + "DeserializeEntry: Failed to find value type string in entry: " +
                             std::string(serialized));
        return false;
    }
    const std::string_view typeName = serialized.substr(first + 1, second - first - 1);
    const ValueTypeData* type = GetValueTypeData(typeName);
    if (!type) {
        platform::Log::Error(tag + "DeserializeEntry: Failed to find value type: '" + std::string(typeName) +
                             "' for entry '" + std::string(serialized) + "'");
        return false;
    }
    // The outputs are written only once all parts are known, so a failure leaves the caller's
    // variables untouched.
    keyOut = std::string(serialized.substr(0, first));
    valueTypeDataOut = type;
    valueStrOut = std::string(serialized.substr(second + 1));
    return true;
}

bool SaveDataGroup::SetValue(std::string_view key, std::string_view valueStr, const ValueTypeData& valueTypeData) {
    // Numbers and dates must be in the form the current culture expects. Each setter runs only
    // after its parse has succeeded, so refused text leaves the stored value as it was.
    const Culture& culture = Culture::Current();
    auto fail = [&](std::string_view what) {
        platform::Log::Error(_logTag + "SetValue: Failed to parse value as " + std::string(what) + ": " +
                             std::string(valueStr));
        return false;
    };
    switch (valueTypeData._valueType) {
        case EValueType::INT: {
            int32_t value = 0;
            if (!platform::text::TryParseInt32(valueStr, value, NumberStyles::Integer, culture)) return fail("int");
            SetInt(key, value);
            return true;
        }
        case EValueType::FLOAT: {
            float value = 0;
            if (!platform::text::TryParseFloat(valueStr, value, NumberStyles::Float | NumberStyles::AllowThousands,
                                               culture))
                return fail("float");
            SetFloat(key, value);
            return true;
        }
        case EValueType::BOOL: {
            bool value = false;
            if (!platform::text::TryParseBool(valueStr, value)) return fail("bool");
            SetBool(key, value);
            return true;
        }
        case EValueType::LONG: {
            int64_t value = 0;
            if (!platform::text::TryParseInt64(valueStr, value, NumberStyles::Integer, culture)) return fail("long");
            SetLong(key, value);
            return true;
        }
        case EValueType::ULONG: {
            uint64_t value = 0;
            if (!platform::text::TryParseUInt64(valueStr, value, NumberStyles::Integer, culture)) return fail("ulong");
            SetULong(key, value);
            return true;
        }
        case EValueType::DOUBLE: {
            double value = 0;
            if (!platform::text::TryParseDouble(valueStr, value, NumberStyles::Float | NumberStyles::AllowThousands,
                                                culture))
                return fail("double");
            SetDouble(key, value);
            return true;
        }
        case EValueType::DATE_TIME: {
            DateTime value;
            if (!DateTime::TryParse(valueStr, value, culture)) return fail("DateTime");
            SetDateTime(key, value);
            return true;
        }
        // Undoes the EscapeLine applied in GetValue; a string has no parse step that could fail.
        case EValueType::STRING: SetString(key, UnescapeLine(valueStr)); return true;
        default:
            platform::Log::Error(_logTag + "SetValue: Unexpected value type: " +
                                 std::string(valueTypeData._serializedTypeId));
            return false;
    }
}

}  // namespace VexloEngine
