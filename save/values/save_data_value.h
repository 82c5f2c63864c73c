#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "save/save_data_facade.h"

namespace VexloEngine::SaveData {

// One typed key of a save group with a cached copy of its value, so a component can keep "its"
// stored value like a field. Reads and writes go through the functions the owner gives (in
// practice the facade's typed getters and setters). The cache takes a value only once the store
// has accepted it, so a write refused while the store is locked is tried again next time.
template <typename ValueT>
class SaveDataValue {
public:
    using Group = std::shared_ptr<SaveDataGroup>;
    using DGetValue = std::function<ValueT(std::string_view key, ValueT defaultValue, const Group& group)>;
    // Answers whether the store accepted the value.
    using DSetValue = std::function<bool(std::string_view key, const ValueT& value, const Group& group)>;
    using DGetDefaultValue = std::function<ValueT()>;

    static constexpr std::string_view LOG_TAG = "[SaveDataValue] ";

    SaveDataValue(std::string key, ValueT defaultValue, Group group, DGetValue getValue, DSetValue setValue,
                  bool saveOnSet)
        : _group(std::move(group)), _defaultValue(std::move(defaultValue)), _key(std::move(key)),
          _getValue(std::move(getValue)), _setValue(std::move(setValue)), _saveOnSet(saveOnSet) {}
    SaveDataValue(std::string key, ValueT defaultValue, std::string groupID, DGetValue getValue, DSetValue setValue,
                  bool saveOnSet)
        : _groupID(std::move(groupID)), _defaultValue(std::move(defaultValue)), _key(std::move(key)),
          _getValue(std::move(getValue)), _setValue(std::move(setValue)), _saveOnSet(saveOnSet) {}
    SaveDataValue(std::string key, DGetDefaultValue getDefaultValue, Group group, DGetValue getValue,
                  DSetValue setValue, bool saveOnSet)
        : SaveDataValue(std::move(key), ValueT{}, std::move(group), std::move(getValue), std::move(setValue),
                        saveOnSet) {
        _getDefaultValue = std::move(getDefaultValue);
    }
    SaveDataValue(std::string key, DGetDefaultValue getDefaultValue, std::string groupID, DGetValue getValue,
                  DSetValue setValue, bool saveOnSet)
        : SaveDataValue(std::move(key), ValueT{}, std::move(groupID), std::move(getValue), std::move(setValue),
                        saveOnSet) {
        _getDefaultValue = std::move(getDefaultValue);
    }

    // The group given, or the one found (or made) by id on first use; none means "global".
    const Group& _pGroup() {
        if (!_group && _groupID && !_groupID->empty())
            _group = SaveDataFacade::FindOrCreateSaveDataGroup(*_groupID);
        return _group;
    }
    ValueT _pDefaultValue() const { return _getDefaultValue ? _getDefaultValue() : _defaultValue; }

    const ValueT& _pValue() {
        if (!_hasValue) {
            _value = SaveDataFacade::HasKey(_key, _pGroup()) ? _getValue(_key, _pDefaultValue(), _pGroup())
                                                             : _pDefaultValue();
            _hasValue = true;
        }
        return _value;
    }
    // Unchanged values write nothing; a refused write leaves the cache as it was.
    void _pValue(const ValueT& value) {
        if (_hasValue && _value == value) return;
        if (!_setValue(_key, value, _pGroup())) return;
        _value = value;
        _hasValue = true;
        CheckSaveOnSet();
    }
    bool _pHasValue() const { return _hasValue; }

    void Delete() {
        _value = ValueT{};
        _hasValue = false;
        SaveDataFacade::DeleteKey(_key, _pGroup());
        CheckSaveOnSet();
    }
    void CheckSaveOnSet() {
        if (_saveOnSet) SaveDataFacade::Save();
    }

private:
    std::optional<std::string> _groupID;
    Group _group;
    ValueT _value{};
    ValueT _defaultValue;
    std::string _key;
    DGetValue _getValue;
    DSetValue _setValue;
    DGetDefaultValue _getDefaultValue;
    bool _hasValue = false;
    bool _saveOnSet = false;
};

// The facade's typed access as a saved value's reader and writer.
template <typename ValueT>
SaveDataValue<ValueT> MakeFacadeValue(std::string key, ValueT defaultValue, std::string groupID,
                                      bool saveOnSet = false) {
    return SaveDataValue<ValueT>(
        std::move(key), std::move(defaultValue), std::move(groupID),
        [](std::string_view k, ValueT d, const std::shared_ptr<SaveDataGroup>& g) {
            return SaveDataFacade::Get<ValueT>(k, std::move(d), g);
        },
        [](std::string_view k, const ValueT& v, const std::shared_ptr<SaveDataGroup>& g) {
            return SaveDataFacade::Set<ValueT>(k, v, g);
        },
        saveOnSet);
}

}  // namespace VexloEngine::SaveData
