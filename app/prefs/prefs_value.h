#pragma once
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/prefs/prefs.h"

namespace VexloEngine {

// One stored preference: key, getter and setter, default, an in-memory cache, and an optional
// flush of the storage on every change. A value record: each copy has a cache of its own, so
// keep it in one field and always work on that field.
template <typename ValueT>
class PrefsValue {
public:
    static constexpr std::string_view LOG_TAG = "[PrefsValue] ";

    using DGetValue = std::function<ValueT(const std::string& key, ValueT defaultValue)>;
    using DSetValue = std::function<void(const std::string& key, ValueT value)>;
    using DGetDefaultValue = std::function<ValueT()>;

    // A fixed default. (Constrained so that a default getter never reads as a value.)
    template <typename D>
        requires(!std::is_invocable_v<D> && std::convertible_to<D, ValueT>)
    PrefsValue(std::string key, DGetValue getValue, DSetValue setValue, D defaultValue, bool saveOnSet)
        : _defaultValue(std::move(defaultValue)),
          _key(std::move(key)),
          _getValue(std::move(getValue)),
          _setValue(std::move(setValue)),
          _saveOnSet(saveOnSet) {}

    // A default computed each time it is needed.
    PrefsValue(std::string key, DGetValue getValue, DSetValue setValue, DGetDefaultValue getDefaultValue,
               bool saveOnSet)
        : _key(std::move(key)),
          _getValue(std::move(getValue)),
          _setValue(std::move(setValue)),
          _getDefaultValue(std::move(getDefaultValue)),
          _saveOnSet(saveOnSet) {}

    ValueT _pDefaultValue() const { return _getDefaultValue ? _getDefaultValue() : _defaultValue; }

    // Read once from the storage (or the default when the key is absent), then from the cache.
    const ValueT& _pValue() {
        if (!_hasValue) {
            _value = platform::Prefs::HasKey(_key) ? _getValue(_key, _pDefaultValue()) : _pDefaultValue();
            _hasValue = true;
        }
        return _value;
    }

    // Writes only a change; with an empty cache every write goes through.
    void _pValue(ValueT value) {
        if (_hasValue && _value == value) return;
        _value = value;
        _hasValue = true;
        _setValue(_key, std::move(value));
        if (_saveOnSet) platform::Prefs::Save();
    }

    void Delete() {
        _value = ValueT{};
        _hasValue = false;
        platform::Prefs::DeleteKey(_key);
        if (_saveOnSet) platform::Prefs::Save();
    }

private:
    ValueT _value{};
    ValueT _defaultValue{};
    std::string _key;
    DGetValue _getValue;
    DSetValue _setValue;
    DGetDefaultValue _getDefaultValue;
    bool _hasValue = false;
    bool _saveOnSet = false;
};

}  // namespace VexloEngine
