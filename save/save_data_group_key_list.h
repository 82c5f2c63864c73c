#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/core/job_counter.h"

// Part of save/save_data_group.h, which includes it after the group class: include that one.

namespace VexloEngine {

// The keys a group knows, in order of first appearance, each with its type and full key. Stored
// in the group's backend as one text under "SDGKLK" ("a:INT;SDGKLK:STRING;b:BOOL"), rewritten
// once when the outermost change ends. A backend can say whether it has a key but not list them;
// this list is what lets a group count, delete, copy and migrate its keys.
class SaveDataGroup::KeyList {
public:
    using OnChanged = std::function<void()>;

    KeyList(SaveDataGroup* group, OnChanged onChanged);
    // Shares copyList's entries (the same objects, in the same order); empty when it is null.
    KeyList(SaveDataGroup* group, const KeyList* copyList, OnChanged onChanged);

    int Count() const { return static_cast<int>(_keyDataList.size()); }
    const KeyData& operator[](int index) const { return *_keyDataList[static_cast<size_t>(index)]; }
    const std::vector<std::shared_ptr<KeyData>>& Entries() const { return _keyDataList; }
    bool Contains(std::string_view key) const { return _keyDataDict.find(key) != _keyDataDict.end(); }

    void BeginChange() { _keyListChanges.BeginJob(); }
    void EndChange() { _keyListChanges.EndJob(); }

    // An entry of the list or, when the backend has the full key, a new UNKNOWN entry added to it.
    KeyData* FindKeyData(std::string_view key, BackendParams& backendParams);
    // The entry for a key of this type; an entry of another type is replaced (logged).
    KeyData* EnsureKeyData(std::string_view key, EValueType valueType, BackendParams& backendParams);
    std::shared_ptr<KeyData> NewKeyData(std::string_view key, EValueType valueType,
                                        const BackendParams& backendParams) const;
    void AddKeyData(std::shared_ptr<KeyData> entry);
    KeyData* CreateKeyData(std::string_view key, EValueType valueType, const BackendParams& backendParams);
    void RemoveKeyData(std::string_view key);
    void RemoveKeyData(int index);
    void RemoveAllKeyData();
    // Entries less the list's own key.
    int GetKeyCount(BackendParams& backendParams);
    std::string GetFullKey(std::string_view key, const BackendParams& backendParams) const;
    std::string Serialize() const;
    void Deserialize(const std::optional<std::string>& serialized, BackendParams& backendParams);
    // Drops entries whose full key the backend does not have.
    void Validate(BackendParams& backendParams);
    void CopyList(const KeyList& otherList);

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    void Invalidate() { _textIsValid = false; }

    SaveDataGroup* _group;
    // The stored text, kept up to date as entries are appended (the common change) so that a
    // write after each new key does not rebuild it. Entries shared with a switch's copy change
    // type only through the list that made them.
    mutable std::string _text;
    mutable bool _textIsValid = true;
    std::vector<std::shared_ptr<KeyData>> _keyDataList;
    std::unordered_map<std::string, std::shared_ptr<KeyData>, TextHash, std::equal_to<>> _keyDataDict;
    JobCounter _keyListChanges;
};

}  // namespace VexloEngine
