/*
 * Keeps an ordered list and a dictionary over the same shared entries, together with the text form
 * that is saved for them. Adding an entry extends that text in place while it is valid; removals
 * and type changes mark it stale, and Serialize rebuilds it on demand. Changes run between
 * BeginChange and EndChange, which nest, so a caller can wrap many of them into one. Looking up a
 * key the backend holds can append an entry, so even a read may change the list.
 */
#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "save/save_data_group.h"

namespace VexloEngine {

namespace {

// Pair separator ';', key-value separator ':', null text "null".
SimpleDataSerializer& KeyListSerializer() {
    static SimpleDataSerializer serializer(SaveDataGroup::KEY_LIST_KEY_SEPARATOR,
                                           SaveDataGroup::KEY_LIST_TYPE_SEPARATOR, std::string("null"));
    return serializer;
}

}  // namespace

SaveDataGroup::KeyList::KeyList(SaveDataGroup* group, OnChanged onChanged)
    : _group(group), _keyListChanges(std::move(onChanged)) {}

SaveDataGroup::KeyList::KeyList(SaveDataGroup* group, const KeyList* copyList, OnChanged onChanged)
    : KeyList(group, std::move(onChanged)) {
    if (copyList) CopyList(*copyList);
}

std::string SaveDataGroup::KeyList::GetFullKey(std::string_view key, const BackendParams& backendParams) const {
    return _group->GetFullKey(key, backendParams);
}

SaveDataGroup::KeyData* SaveDataGroup::KeyList::FindKeyData(std::string_view key, BackendParams& backendParams) {
    if (auto found = _keyDataDict.find(key); found != _keyDataDict.end()) return found->second.get();
    const std::shared_ptr<ISaveDataBackend>& backend = backendParams._pBackend();
    if (!backend) return nullptr;
    // HasKey tells presence but not type, so the new entry starts as UNKNOWN until EnsureKeyData
    // is called with a real type.
    if (!backend->HasKey(GetFullKey(key, backendParams))) return nullptr;
    return CreateKeyData(key, EValueType::UNKNOWN, backendParams);
}

SaveDataGroup::KeyData* SaveDataGroup::KeyList::EnsureKeyData(std::string_view key, EValueType valueType,
                                                              BackendParams& backendParams) {
    if (auto found = _keyDataDict.find(key); found != _keyDataDict.end() && found->second->_valueType == valueType)
        return found->second.get();  // the common path: no change, no write
    // The outer bracket joins the changes made by the look-up, the removal and the creation below
    // into one.
    BeginChange();
    KeyData* entry = FindKeyData(key, backendParams);
    if (entry && entry->_valueType == EValueType::UNKNOWN) {
        entry->_valueType = valueType;
        // The cached text may already name the old type, and appending cannot correct that.
        Invalidate();
    } else if (entry && entry->_valueType != valueType) {
        platform::Log::Error(_group->_pLogTag() + "EnsureKeyData: Value type mismatch for key: " + std::string(key) +
                             "(" + std::string(ValueTypeName(entry->_valueType)) +
                             " != " + std::string(ValueTypeName(valueType)) + ")");
        // The message above reads entry, so it comes before this removal, which may free it. The
        // replacement goes to the end: asking for a as STRING turns "a:INT;b:BOOL" into
        // "b:BOOL;a:STRING".
        RemoveKeyData(key);
        entry = nullptr;
    }
    if (!entry) entry = CreateKeyData(key, valueType, backendParams);
    EndChange();
    return entry;
}

std::shared_ptr<SaveDataGroup::KeyData> SaveDataGroup::KeyList::NewKeyData(std::string_view key,
                                                                           EValueType valueType,
                                                                           const BackendParams& backendParams) const {
    return std::make_shared<KeyData>(KeyData{std::string(key), GetFullKey(key, backendParams), valueType});
}

void SaveDataGroup::KeyList::AddKeyData(std::shared_ptr<KeyData> entry) {
    BeginChange();
    if (_keyDataDict.contains(entry->_key)) {
        Invalidate();
    } else if (_textIsValid) {
        // The list does not hold the new entry yet, so an empty list means no separator: first
        // "a:INT", then "a:INT;b:BOOL". Stale text is left for Serialize to rebuild.
        if (!_keyDataList.empty()) SimpleDataSerializer::AppendSeparator(_text, KEY_LIST_KEY_SEPARATOR);
        SimpleDataSerializer::SerializeKeyValue(entry->_key, std::string(ValueTypeName(entry->_valueType)),
                                                KEY_LIST_TYPE_SEPARATOR, std::nullopt, _text);
    }
    _keyDataDict[entry->_key] = entry;
    _keyDataList.push_back(std::move(entry));
    EndChange();
}

SaveDataGroup::KeyData* SaveDataGroup::KeyList::CreateKeyData(std::string_view key, EValueType valueType,
                                                              const BackendParams& backendParams) {
    std::shared_ptr<KeyData> entry = NewKeyData(key, valueType, backendParams);
    // Taken before the move empties entry; the pointer is valid only as long as some list still
    // owns the object.
    KeyData* raw = entry.get();
    AddKeyData(std::move(entry));
    return raw;
}

void SaveDataGroup::KeyList::RemoveKeyData(std::string_view key) {
    auto found = _keyDataDict.find(key);
    if (found == _keyDataDict.end()) return;
    BeginChange();
    auto at = std::find_if(_keyDataList.begin(), _keyDataList.end(),
                           [&](const std::shared_ptr<KeyData>& entry) { return entry->_key == key; });
    if (at != _keyDataList.end()) _keyDataList.erase(at);
    _keyDataDict.erase(found);
    Invalidate();
    EndChange();
}

void SaveDataGroup::KeyList::RemoveKeyData(int index) {
    if (index < 0 || index >= Count()) return;
    BeginChange();
    // A copy, because the two erases below may release the last owner of the entry and its string
    // with it.
    const std::string key = _keyDataList[static_cast<size_t>(index)]->_key;
    _keyDataList.erase(_keyDataList.begin() + index);
    _keyDataDict.erase(key);
    Invalidate();
    EndChange();
}

void SaveDataGroup::KeyList::RemoveAllKeyData() {
    if (_keyDataList.empty() && _keyDataDict.empty()) return;
    BeginChange();
    _keyDataList.clear();
    _keyDataDict.clear();
    // With no entries left the empty text is already right, so it is marked valid and the next
    // AddKeyData can append to it.
    _text.clear();
    _textIsValid = true;
    EndChange();
}

int SaveDataGroup::KeyList::GetKeyCount(BackendParams& backendParams) {
    // The look-up may itself add the list key's entry when the backend holds the stored list.
    return FindKeyData(KEY_LIST_KEY, backendParams) ? Count() - 1 : Count();
}

std::string SaveDataGroup::KeyList::Serialize() const {
    if (_textIsValid) return _text;
    _textIsValid = true;
    return _text = KeyListSerializer().SerializePairs(
        Count(), [&](int i) -> Text { return (*this)[i]._key; },
        [&](int i) -> Text { return std::string(ValueTypeName((*this)[i]._valueType)); });
}

// Merges into the list instead of replacing it: entries already there stay unless a pair gives
// their key another type. A pair with a missing or unrecognised type is logged and skipped, and
// the remaining pairs are still read.
void SaveDataGroup::KeyList::Deserialize(const std::optional<std::string>& serialized, BackendParams& backendParams) {
    BeginChange();
    KeyListSerializer().DeserializePairs(serialized, nullptr, [&](int, const std::string& key, const Text& typeName) {
        const ValueTypeData* type = typeName ? GetValueTypeData(*typeName) : nullptr;
        if (!type) {
            platform::Log::Error(_group->_pLogTag() +
                                 "DeserializeKeyList: Failed to find value type data for deserialized value type: " +
                                 typeName.value_or(""));
            return;
        }
        EnsureKeyData(key, type->_valueType, backendParams);
    });
    EndChange();
}

void SaveDataGroup::KeyList::Validate(BackendParams& backendParams) {
    const std::shared_ptr<ISaveDataBackend>& backend = backendParams._pBackend();
    if (!backend) return;
    BeginChange();
    // Walks backwards because a removal shifts the later entries down: dropping index 1 of 3 moves
    // entry 2 to index 1, and that one has already been checked.
    for (int i = Count() - 1; i >= 0; --i) {
        if (!backend->HasKey(GetFullKey((*this)[i]._key, backendParams))) RemoveKeyData(i);
    }
    EndChange();
}

// otherList must be a different list, since AddKeyData grows the vector that would be walked. The
// shared entries keep the full key they were created with.
void SaveDataGroup::KeyList::CopyList(const KeyList& otherList) {
    BeginChange();
    for (const std::shared_ptr<KeyData>& entry : otherList._keyDataList) AddKeyData(entry);
    EndChange();
}

}  // namespace VexloEngine
