#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/json_node.h"
#include "platform/core/enum_names.h"
#include "platform/core/types.h"

namespace VexloActor::DataBlueprints {

class DataBlueprint;
class DataBlueprintList;
class DataBlueprintProperty;

PLATFORM_ENUM(ValueType, String = 3, Int = 4, Float = 6, Bool = 7, Prefab = 8, Texture = 9, AudioClip = 10,
              Blueprint = 11);

// How an editing tool deletes a property from a blueprint with descendants.
PLATFORM_ENUM(EDeletePropertyType, UntilOverride = 0, MoveToChildren = 1, All = 2);

// The converted values of an array property; writes are ignored.
class CachedObjectList {
public:
    std::size_t Count() const { return _listImpl.size(); }
    // Empty for an index outside the list.
    platform::Value At(int index) const;
    bool Contains(const platform::Value& value) const { return IndexOf(value) >= 0; }
    int IndexOf(const platform::Value& value) const;
    void CopyTo(std::vector<platform::Value>& destination) const { destination = _listImpl; }
    auto begin() const { return _listImpl.begin(); }
    auto end() const { return _listImpl.end(); }

    void Set(int, const platform::Value&) {}
    int Add(const platform::Value&) { return -1; }
    void Clear() {}
    void Insert(int, const platform::Value&) {}
    bool Remove(const platform::Value&) { return false; }
    void RemoveAt(int) {}

private:
    friend class DataBlueprintProperty;
    std::vector<platform::Value> _listImpl;
};

// One named, typed value (or array of values) of a blueprint.
class DataBlueprintProperty {
public:
    inline static const std::string KEY_NAME = "name";
    inline static const std::string KEY_DESCRIPTION = "description";
    inline static const std::string KEY_MEMBER_NAME = "objectMemberName";
    inline static const std::string KEY_VALUE = "value";
    inline static const std::string KEY_TYPE = "type";

    using ValueTransform = std::function<platform::Value(const platform::Value&)>;

    DataBlueprintProperty() = default;
    DataBlueprintProperty(std::string name, ValueType type, std::string objectMemberName = {});

    const std::string& _pName() const { return _name; }
    const std::string& _pDescription() const { return _description; }
    const std::string& _pObjectMemberName() const { return _objectMemberName; }
    ValueType _pValueType() const { return _valueType; }
    bool _pIsArray() const { return _isArray; }
    // The member type a target needs for this property's values.
    const platform::TypeInfo* _pSystemType() const { return _valueTypeToSystemType(_valueType); }
    DataBlueprint* _pBlueprint() const { return _blueprint; }

    // The converted single value; empty for an array property (logged) and for a property
    // without a stored value (logged).
    platform::Value _pValue() const;
    // The converted values of an array property; null for a single-value property (logged).
    const CachedObjectList* _pValues() const;

    // Storage for editing and loading.
    std::vector<std::string>& ValuesString() { return _valuesString; }
    std::vector<float>& ValuesFloat() { return _valuesFloat; }
    std::vector<int32_t>& ValuesInt() { return _valuesInt; }
    void SetIsArray(bool isArray) { _isArray = isArray; }
    void SetDescription(std::string description) { _description = std::move(description); }

    // The number of stored values of the property's type (0 without a storage list).
    std::size_t StoredCount() const;
    platform::Value GetValue(int index, bool isTransformValue) const;
    static platform::Value GetDefaultValue(ValueType type, bool isTransformValue);
    static ValueTransform GetValueTransformTo(ValueType type);
    // Makes destination equal to the storage list, converted when isTransformValue.
    void GetValues(std::vector<platform::Value>& dstValues, bool isTransformValue) const;
    // The blueprint named by a text value, in the owner's list; null without owner or list.
    DataBlueprint* TransformValueToBlueprint(const platform::Value& value) const;
    // For an array property the element type of an array or list type is compared.
    bool DoesMatchSystemType(const platform::TypeInfo& systemType) const;

    void Initialize(DataBlueprint* blueprint);
    void OnBlueprintManagerInitialise(DataBlueprint* blueprint) { Initialize(blueprint); }
    void InitialiseCachedValues() { GetValues(_cachedValues._listImpl, true); }

    static const platform::TypeInfo* _valueTypeToSystemType(ValueType type);
    static platform::Value _valueTransformNull(const platform::Value& value) { return value; }
    static platform::Value _valueTransformToNull(const platform::Value&) { return {}; }
    static platform::Value _valueTransformToBool(const platform::Value& value);
    // Loads the named object for the type; refuses names that leave the resource folder.
    static platform::Value TransformToEngineObject(ValueType type, const platform::Value& value);

    // From one entry of a blueprint's "properties"; false (logged) when malformed.
    bool FromJson(const VexloEngine::JsonNode& node);

private:
    DataBlueprint* _blueprint = nullptr;
    std::string _name;
    std::string _description;
    std::string _objectMemberName;
    ValueType _valueType = ValueType::String;
    bool _isArray = false;
    std::vector<std::string> _valuesString;
    std::vector<float> _valuesFloat;
    std::vector<int32_t> _valuesInt;
    CachedObjectList _cachedValues;
};

// A named set of typed properties with an optional parent.
class DataBlueprint {
public:
    inline static const std::string KEY_PARENT_BLUEPRINT = "parentBlueprint";
    inline static const std::string KEY_PROPERTIES = "properties";
    inline static const std::string NONE = "[None]";
    inline static const std::string NEW_PROPERTY_NAME = "Property";

    DataBlueprint() = default;
    DataBlueprint(std::string name, std::string parentBlueprintName = {})
        : _name(std::move(name)), _parentBlueprintName(std::move(parentBlueprintName)) {}

    DataBlueprintList* _pBlueprintList() const { return _blueprintList; }
    const std::string& _pName() const { return _name; }
    const std::string& _pParentBlueprintName() const { return _parentBlueprintName; }
    const std::vector<DataBlueprintProperty>& _pPropertiesReadOnly() const { return _properties; }
    DataBlueprintProperty& AddProperty(DataBlueprintProperty property);

    DataBlueprint* GetParent() const;
    // The nearest definition, this blueprint first. A parent chain that comes back on itself
    // stops at the first repeat (logged).
    const DataBlueprintProperty* GetProperty(std::string_view name, bool includeAncestors) const;
    const DataBlueprintProperty* GetPropertyByObjectMemberName(std::string_view objectMemberName,
                                                               bool includeAncestors) const;
    // Root properties first; each name once (the nearest definition) unless
    // includeInheritedDuplicates.
    std::vector<const DataBlueprintProperty*> GetAllProperties(bool includeInheritedDuplicates) const;
    const DataBlueprint* GetRootPropertyOwner(std::string_view propertyName) const;
    bool HasBlueprintAsAncestor(const DataBlueprint* blueprint) const;

    int32_t GetInt(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    std::string GetString(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    DataBlueprint* GetBlueprint(std::string_view name) const;
    bool TryGetInt(std::string_view name, int32_t& value) const;
    bool TryGetFloat(std::string_view name, float& value) const;
    bool TryGetString(std::string_view name, std::string& value) const;
    bool TryGetBool(std::string_view name, bool& value) const;
    bool TryGetBlueprint(std::string_view name, DataBlueprint*& blueprint) const;

    void OnBlueprintManagerInitialise(DataBlueprintList* list);
    bool FromJson(const VexloEngine::JsonNode& node);

private:
    // This blueprint and its ancestors, nearest first, each once.
    std::vector<const DataBlueprint*> Lineage() const;
    // The typed single value of a property that exists with that type; false otherwise.
    bool TryGetTyped(std::string_view name, ValueType type, platform::Value& value) const;

    DataBlueprintList* _blueprintList = nullptr;
    std::string _name;
    std::string _parentBlueprintName;
    std::vector<DataBlueprintProperty> _properties;
};

// Every blueprint of the application, in asset order.
class DataBlueprintList {
public:
    inline static const std::string LOG_TAG = "[DataBlueprintList] ";

    DataBlueprint* operator[](int index);
    int Count() const { return static_cast<int>(_listInternal.size()); }
    bool Contains(const DataBlueprint* blueprint) const { return IndexOf(blueprint) >= 0; }
    bool Contains(std::string_view name) const { return IndexOf(name) >= 0; }
    int IndexOf(const DataBlueprint* blueprint) const;
    int IndexOf(const std::function<bool(const DataBlueprint&)>& match) const;
    int IndexOf(std::string_view name) const;
    DataBlueprint* GetBlueprint(std::string_view name);
    auto begin() const { return _listInternal.begin(); }
    auto end() const { return _listInternal.end(); }

    DataBlueprint& Add(DataBlueprint blueprint);
    void OnBlueprintManagerInitialise();
    // {"blueprints": [{"name", "parentBlueprint", "properties": [...]}]}; malformed entries are
    // skipped with an error.
    bool LoadJson(std::string_view text);
    void Clear() { _listInternal.clear(); }

private:
    // Stable addresses: properties and actors keep pointers to blueprints.
    std::vector<std::unique_ptr<DataBlueprint>> _listInternal;
};

}  // namespace VexloActor::DataBlueprints
