/*
 * Parses blueprints from JSON, stores their properties by value type and answers typed reads that
 * follow the parent chain. LoadJson builds blueprints, each of which builds its properties; a
 * later OnBlueprintManagerInitialise pass gives blueprints their list and properties their owner,
 * and parent lookup needs that pass. A typed read finds the nearest definition, checks its type,
 * takes the raw stored value and transforms it into a bool or an engine object where the type asks
 * for it. Failures are reported through the log and a fallback, not by exceptions.
 */
#include "actor/blueprints/data_blueprint.h"

#include <algorithm>

#include "actor/blueprints/blueprint_manager.h"
#include "foundation/core/global_defines.h"
#include "foundation/json/extensions_json.h"
#include "foundation/reflection/extensions_reflection.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/texture.h"
#include "platform/text/number_format.h"

namespace VexloActor::DataBlueprints {

using platform::Log;
using platform::Value;
using GameDefines::GlobalDefines;

namespace {
// These three helpers decide which of a property's lists holds its values. Prefabs, textures,
// audio clips and blueprints are stored by name as strings, and a bool is stored as an int. A new
// value type must be added to one of them, or it counts as unknown and is refused.
bool IsTextStored(ValueType type) {
    return type == ValueType::String || type == ValueType::Prefab || type == ValueType::Texture ||
           type == ValueType::AudioClip || type == ValueType::Blueprint;
}
bool IsIntStored(ValueType type) { return type == ValueType::Int || type == ValueType::Bool; }
bool IsKnownType(ValueType type) { return IsTextStored(type) || IsIntStored(type) || type == ValueType::Float; }
std::string TypeText(ValueType type) { return platform::ToString(type); }
}  // namespace

// ---- CachedObjectList ---------------------------------------------------------------------

Value CachedObjectList::At(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _listImpl.size()) return {};
    return _listImpl[static_cast<std::size_t>(index)];
}

int CachedObjectList::IndexOf(const Value& value) const {
    for (std::size_t i = 0; i < _listImpl.size(); ++i) {
        const Value& v = _listImpl[i];
        if (v.Type() != value.Type()) continue;
        // Both types are equal at this point, so two empty values match each other.
        if (v.IsEmpty() && value.IsEmpty()) return static_cast<int>(i);
        // References are compared by the object they point to, not by its contents. Two null
        // references of the same type therefore match.
        if (v.Type() && v.Type()->IsReference() ? v.AsObject() == value.AsObject() : false) return static_cast<int>(i);
        if (auto* s = v.Get<std::string>(); s && value.Get<std::string>() && *s == *value.Get<std::string>())
            return static_cast<int>(i);
        if (auto* f = v.Get<float>(); f && value.Get<float>() && *f == *value.Get<float>()) return static_cast<int>(i);
        if (auto* n = v.Get<int32_t>(); n && value.Get<int32_t>() && *n == *value.Get<int32_t>())
            return static_cast<int>(i);
        if (auto* b = v.Get<bool>(); b && value.Get<bool>() && *b == *value.Get<bool>()) return static_cast<int>(i);
    }
    return -1;
}

// ---- DataBlueprintProperty ----------------------------------------------------------------

DataBlueprintProperty::DataBlueprintProperty(std::string name, ValueType type, std::string objectMemberName)
    : _name(std::move(name)), _objectMemberName(std::move(objectMemberName)), _valueType(type) {}

// Gives the type a value has after the transform, not the type it is stored as: a Bool maps to
// bool although it is kept as an int, and a Texture maps to a reference although it is kept as a
// name. Blueprint stays a string, because its value remains the blueprint's name. Other values
// give null.
const platform::TypeInfo* DataBlueprintProperty::_valueTypeToSystemType(ValueType type) {
    using platform::TypeInfo;
    switch (type) {
        case ValueType::String:
        case ValueType::Blueprint: return &TypeInfo::Of<std::string>();
        case ValueType::Int: return &TypeInfo::Of<int32_t>();
        case ValueType::Float: return &TypeInfo::Of<float>();
        case ValueType::Bool: return &TypeInfo::Of<bool>();
        case ValueType::Prefab: return &TypeInfo::Of<platform::Ref<platform::SceneObject>>();
        case ValueType::Texture: return &TypeInfo::Of<platform::Ref<platform::Texture2D>>();
        case ValueType::AudioClip: return &TypeInfo::Of<platform::Ref<platform::AudioClip>>();
    }
    return nullptr;
}

// Any non-zero int is true, so 1 and -3 both are. A value that does not hold an int becomes false.
Value DataBlueprintProperty::_valueTransformToBool(const Value& value) {
    if (const auto* n = value.Get<int32_t>()) return Value(*n != 0);
    return Value(false);
}

Value DataBlueprintProperty::TransformToEngineObject(ValueType type, const Value& value) {
    const std::string* name = value.Get<std::string>();
    // Gives a null reference of the matching type instead of an empty Value, so the result still
    // has the type that _valueTypeToSystemType promises.
    auto none = [type]() -> Value {
        if (type == ValueType::Texture) return Value(platform::Ref<platform::Texture2D>());
        if (type == ValueType::AudioClip) return Value(platform::Ref<platform::AudioClip>());
        return Value(platform::Ref<platform::SceneObject>());
    };
    if (!name || name->empty()) return none();
    // Names come from the JSON text, so one that would leave the resource folder is refused here,
    // before any load is tried.
    if (!platform::Resources::IsValidName(*name)) {
        Log::Warning("[Blueprints] Refused resource name outside the resource folder: " + *name);
        return none();
    }
    switch (type) {
        case ValueType::Prefab: return Value(platform::Ref<platform::SceneObject>(platform::Resources::LoadTemplate(*name)));
        case ValueType::Texture:
            return Value(platform::Ref<platform::Texture2D>(platform::Resources::Load<platform::Texture2D>(*name)));
        case ValueType::AudioClip:
            return Value(platform::Ref<platform::AudioClip>(platform::Resources::Load<platform::AudioClip>(*name)));
        default: return none();
    }
}

// The returned function captures the type by value, so it can be kept after this call returns.
// Types that need no conversion get _valueTransformNull.
DataBlueprintProperty::ValueTransform DataBlueprintProperty::GetValueTransformTo(ValueType type) {
    if (type == ValueType::Bool) return &_valueTransformToBool;
    if (type == ValueType::Prefab || type == ValueType::Texture || type == ValueType::AudioClip)
        return [type](const Value& v) { return TransformToEngineObject(type, v); };
    return &_valueTransformNull;
}

// Just one of the three lists is used for a given type, so its size is the number of values. An
// unknown type counts as 0, which makes every index out of range.
std::size_t DataBlueprintProperty::StoredCount() const {
    if (IsTextStored(_valueType)) return _valuesString.size();
    if (IsIntStored(_valueType)) return _valuesInt.size();
    if (_valueType == ValueType::Float) return _valuesFloat.size();
    return 0;
}

Value DataBlueprintProperty::GetDefaultValue(ValueType type, bool isTransformValue) {
    Value raw;
    if (IsTextStored(type)) raw = Value(std::string());
    else if (IsIntStored(type)) raw = Value(int32_t{0});
    else if (type == ValueType::Float) raw = Value(0.0f);
    else return {};
    // The default goes through the same transform as a stored value: int 0 becomes false for a
    // Bool, and an empty name becomes a null reference for a Texture.
    return isTransformValue ? GetValueTransformTo(type)(raw) : raw;
}

Value DataBlueprintProperty::GetValue(int index, bool isTransformValue) const {
    // This check has to come first, because the last branch below takes whatever is neither text
    // nor int to be a Float.
    if (!IsKnownType(_valueType)) {
        Log::Error("[Blueprints] No value list for type: " + TypeText(_valueType));
        return GetDefaultValue(_valueType, isTransformValue);
    }
    // A missing value gives an empty Value, not the type's default, so that callers can tell it
    // from a stored 0. A property parsed without a value has a count of 0 and ends up here even
    // for index 0.
    if (index < 0 || static_cast<std::size_t>(index) >= StoredCount()) {
        Log::Error("[Blueprints] Property " + _name + " has no value at index " + platform::text::ToString(index));
        return {};
    }
    const auto i = static_cast<std::size_t>(index);
    Value raw;
    if (IsTextStored(_valueType)) raw = Value(_valuesString[i]);
    else if (IsIntStored(_valueType)) raw = Value(_valuesInt[i]);
    else raw = Value(_valuesFloat[i]);
    return isTransformValue ? GetValueTransformTo(_valueType)(raw) : raw;
}

Value DataBlueprintProperty::_pValue() const {
    if (_isArray) {
        Log::Error("[DataBlueprintPropery] Using _pValue when property is array.  Use _pValues instead");
        return {};
    }
    // Index 0 is the only value of a property that is not an array. If nothing was stored,
    // GetValue logs the error and the empty Value is passed on.
    return GetValue(0, true);
}

const CachedObjectList* DataBlueprintProperty::_pValues() const {
    if (!_isArray) {
        Log::Error("[DataBlueprintPropery] Using _pValues when property is not array.  Use _pValue instead");
        return nullptr;
    }
    // Points into this property, so the list is usable only as long as the property itself exists
    // and stays where it is.
    return &_cachedValues;
}

void DataBlueprintProperty::GetValues(std::vector<Value>& dstValues, bool isTransformValue) const {
    if (!IsKnownType(_valueType)) {
        Log::Error("[Blueprint] No value list for type: " + TypeText(_valueType));
        return;
    }
    const std::size_t count = StoredCount();
    for (std::size_t i = 0; i < count; ++i) {
        Value v = GetValue(static_cast<int>(i), isTransformValue);
        // Existing slots are overwritten and more are appended as needed; the resize at the end
        // cuts off leftovers. With five old entries and two values, slots 0 and 1 are replaced and
        // the last three removed. An unknown type returns earlier and leaves the vector as it was.
        if (i < dstValues.size()) dstValues[i] = std::move(v);
        else dstValues.push_back(std::move(v));
    }
    dstValues.resize(count);
}

DataBlueprint* DataBlueprintProperty::TransformValueToBlueprint(const Value& value) const {
    // The name is looked up in the list that owns this property's blueprint, so there is no result
    // until both links have been set by the initialise pass.
    if (!_blueprint || !_blueprint->_pBlueprintList()) return nullptr;
    const std::string* name = value.Get<std::string>();
    return name ? _blueprint->_pBlueprintList()->GetBlueprint(*name) : nullptr;
}

bool DataBlueprintProperty::DoesMatchSystemType(const platform::TypeInfo& systemType) const {
    const platform::TypeInfo* compared = &systemType;
    // For an array property the element type is what counts, so a string array matches a list of
    // strings but not a single string. A type without an element type gives null and does not
    // match.
    if (_isArray) compared = VexloEngine::Extensions::GetArrayOrListElementType(&systemType);
    return compared && compared == _pSystemType();
}

void DataBlueprintProperty::Initialize(DataBlueprint* blueprint) {
    _blueprint = blueprint;
    InitialiseCachedValues();
}

// Fills a freshly constructed property. Values are appended to the lists, so calling it twice on
// one object would mix old and new ones. On false the object may be half filled and must be thrown
// away, as DataBlueprint::FromJson does.
bool DataBlueprintProperty::FromJson(const VexloEngine::JsonNode& node) {
    using VexloEngine::JsonType;
    if (!node.IsObject()) return false;
    auto text = [&node](const std::string& key) {
        auto v = node.Get(key);
        return v ? std::string(v->GetString()) : std::string();
    };
    _name = text(KEY_NAME);
    _description = text(KEY_DESCRIPTION);
    _objectMemberName = text(KEY_MEMBER_NAME);
    const auto type = node.Get(KEY_TYPE);
    // The order matters: TryParse writes _valueType, and only then can IsKnownType check it. A
    // type that is not a string fails without being parsed.
    if (!type || !(type->GetJsonType() == JsonType::String ? platform::TryParse(type->GetString(), _valueType)
                                                           : false) ||
        !IsKnownType(_valueType)) {
        Log::Error("[Blueprints] Property " + _name + " has no known type");
        return false;
    }
    const auto value = node.Get(KEY_VALUE);
    // Whether a property is an array depends on the JSON value alone, so a one-element array is
    // still read through _pValues. A missing value is no error here: the property is kept with
    // nothing stored, and reading it fails later.
    _isArray = value && value->IsArray();
    std::vector<VexloEngine::JsonNodePtr> values;
    if (_isArray) values.assign(value->Elements().begin(), value->Elements().end());
    else if (value) values.push_back(value);
    for (const auto& v : values) {
        if (!v) return false;
        const JsonType t = v->GetJsonType();
        if (IsTextStored(_valueType)) {
            // One element of the wrong kind rejects the whole property, not just that element.
            if (t != JsonType::String) return false;
            _valuesString.emplace_back(v->GetString());
        } else if (_valueType == ValueType::Float) {
            // Whole numbers are accepted for a Float, so 100 is stored as 100.0f. The reverse does
            // not hold: 2.5 is refused for an Int.
            if (t == JsonType::Double) _valuesFloat.push_back(static_cast<float>(v->GetDouble()));
            else if (t == JsonType::Int || t == JsonType::Long) _valuesFloat.push_back(static_cast<float>(v->GetLong()));
            else return false;
        } else if (t == JsonType::Boolean && _valueType == ValueType::Bool) {
            _valuesInt.push_back(v->GetBoolean() ? 1 : 0);
        } else if (t == JsonType::Int) {
            // Reached for Int and for Bool, so a Bool may be written as true or as 1. A number the
            // parser classes as Long is refused instead of being cut down to 32 bits.
            _valuesInt.push_back(v->GetInt());
        } else {
            return false;
        }
    }
    return !_name.empty();
}

// ---- DataBlueprint ------------------------------------------------------------------------

DataBlueprintProperty& DataBlueprint::AddProperty(DataBlueprintProperty property) {
    // The new property does not know its owner yet. That link is set when
    // OnBlueprintManagerInitialise runs over the blueprint.
    return _properties.emplace_back(std::move(property));
}

// The parent is looked up by name on each call and not stored, so a child may stand before its
// parent in the text. An unknown parent name gives null and simply ends the chain.
DataBlueprint* DataBlueprint::GetParent() const {
    if (!_blueprintList || _parentBlueprintName.empty()) return nullptr;
    return _blueprintList->GetBlueprint(_parentBlueprintName);
}

// Builds the chain from this blueprint up to its root, nearest first, and the lookups below rely
// on that order. A cycle is cut at the first repeat: for A with parent B, B with parent C and C
// with parent B, the result is A, B, C. The error is logged on each walk, so each lookup in a
// cycle reports it again.
std::vector<const DataBlueprint*> DataBlueprint::Lineage() const {
    std::vector<const DataBlueprint*> chain{this};
    for (const DataBlueprint* parent = GetParent(); parent; parent = parent->GetParent()) {
        if (std::find(chain.begin(), chain.end(), parent) != chain.end()) {
            Log::Error("[Blueprints] Blueprint " + _name + " has a parent cycle at " + parent->_name);
            break;
        }
        chain.push_back(parent);
    }
    return chain;
}

const DataBlueprintProperty* DataBlueprint::GetProperty(std::string_view name, bool includeAncestors) const {
    for (const DataBlueprint* bp : Lineage()) {
        for (const DataBlueprintProperty& p : bp->_properties)
            if (p._pName() == name) return &p;
        // The chain starts with this blueprint, so stopping after one round limits the search to
        // its own properties.
        if (!includeAncestors) break;
    }
    return nullptr;
}

const DataBlueprintProperty* DataBlueprint::GetPropertyByObjectMemberName(std::string_view objectMemberName,
                                                                          bool includeAncestors) const {
    // Properties without a member name hold an empty string, so an empty search text would
    // otherwise match the first of them.
    if (objectMemberName.empty()) return nullptr;
    for (const DataBlueprint* bp : Lineage()) {
        for (const DataBlueprintProperty& p : bp->_properties)
            if (p._pObjectMemberName() == objectMemberName) return &p;
        if (!includeAncestors) break;
    }
    return nullptr;
}

std::vector<const DataBlueprintProperty*> DataBlueprint::GetAllProperties(bool includeInheritedDuplicates) const {
    const std::vector<const DataBlueprint*> chain = Lineage();
    std::vector<const DataBlueprintProperty*> all;
    // Root first; a nearer blueprint's definition hides the same name further up.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const DataBlueprintProperty& p : (*it)->_properties) {
            if (!includeInheritedDuplicates) {
                // it.base() points one past the current blueprint, so the range up to base() - 1
                // holds just the nearer ones. For the chain Child, Root, the pass over Root looks
                // in Child and drops a Health that Child redefines; the pass over Child has an
                // empty range and keeps all its properties.
                const bool overridden = std::any_of(chain.begin(), it.base() - 1, [&p](const DataBlueprint* nearer) {
                    return std::any_of(nearer->_properties.begin(), nearer->_properties.end(),
                                       [&p](const DataBlueprintProperty& q) { return q._pName() == p._pName(); });
                });
                if (overridden) continue;
            }
            all.push_back(&p);
        }
    }
    return all;
}

const DataBlueprint* DataBlueprint::GetRootPropertyOwner(std::string_view propertyName) const {
    const DataBlueprint* owner = this;
    // There is no early exit on purpose of the order: the chain runs from nearest to root, so the
    // last match is the one furthest up. If no blueprint defines the name, the result is this
    // blueprint and not null.
    for (const DataBlueprint* bp : Lineage())
        if (bp->GetProperty(propertyName, false)) owner = bp;
    return owner;
}

bool DataBlueprint::HasBlueprintAsAncestor(const DataBlueprint* blueprint) const {
    if (!blueprint) return false;
    // The chain includes this blueprint, so asking about itself gives true.
    const auto chain = Lineage();
    return std::find(chain.begin(), chain.end(), blueprint) != chain.end();
}

bool DataBlueprint::TryGetTyped(std::string_view name, ValueType type, Value& value) const {
    const DataBlueprintProperty* p = GetProperty(name, true);
    // Only the nearest definition is considered. If a child redefines a name with another type,
    // the read fails even when an ancestor has the requested type.
    if (!p || p->_pValueType() != type) return false;
    // An array property or one with nothing stored logs an error here and gives an empty value,
    // which the next line turns into false.
    value = p->_pValue();
    return !value.IsEmpty();
}

bool DataBlueprint::TryGetInt(std::string_view name, int32_t& value) const {
    Value v;
    // The fallback is written before the lookup, so the caller's variable is set on every path.
    // The other TryGet methods follow the same pattern.
    value = GlobalDefines::INVALID_INT;
    if (!TryGetTyped(name, ValueType::Int, v)) return false;
    // TryGetTyped has already checked the type and that a value exists, and GetValue builds an Int
    // from the int list, so the pointer is not null.
    value = *v.Get<int32_t>();
    return true;
}

bool DataBlueprint::TryGetFloat(std::string_view name, float& value) const {
    Value v;
    value = GlobalDefines::INVALID_FLOAT;
    if (!TryGetTyped(name, ValueType::Float, v)) return false;
    value = *v.Get<float>();
    return true;
}

bool DataBlueprint::TryGetString(std::string_view name, std::string& value) const {
    Value v;
    value = GlobalDefines::INVALID_STRING;
    if (!TryGetTyped(name, ValueType::String, v)) return false;
    value = *v.Get<std::string>();
    return true;
}

bool DataBlueprint::TryGetBool(std::string_view name, bool& value) const {
    Value v;
    // The fallback equals a valid value, so GetBool cannot tell a missing property from a stored
    // false. Callers who need the difference must use the result of TryGetBool.
    value = false;
    if (!TryGetTyped(name, ValueType::Bool, v)) return false;
    value = *v.Get<bool>();
    return true;
}

bool DataBlueprint::TryGetBlueprint(std::string_view name, DataBlueprint*& blueprint) const {
    Value v;
    blueprint = nullptr;
    if (!TryGetTyped(name, ValueType::Blueprint, v)) return false;
    // The stored value is just a name, so the property can exist while the blueprint does not. The
    // result then is false with a null pointer.
    blueprint = BlueprintManager::GetBlueprint(*v.Get<std::string>());
    return blueprint != nullptr;
}

namespace {
// The value a TryGet read leaves: the found value or the fallback.
template <typename T>
T ReadOrFallback(const DataBlueprint& bp, std::string_view name, bool (DataBlueprint::*tryGet)(std::string_view, T&) const) {
    // This initial value is never what the caller gets, since each TryGet method writes its own
    // fallback first. That is also why the returned bool can be ignored.
    T value{};
    (bp.*tryGet)(name, value);
    return value;
}
}  // namespace

int32_t DataBlueprint::GetInt(std::string_view name) const { return ReadOrFallback(*this, name, &DataBlueprint::TryGetInt); }
float DataBlueprint::GetFloat(std::string_view name) const {
    return ReadOrFallback(*this, name, &DataBlueprint::TryGetFloat);
}
std::string DataBlueprint::GetString(std::string_view name) const {
    return ReadOrFallback(*this, name, &DataBlueprint::TryGetString);
}
bool DataBlueprint::GetBool(std::string_view name) const { return ReadOrFallback(*this, name, &DataBlueprint::TryGetBool); }
DataBlueprint* DataBlueprint::GetBlueprint(std::string_view name) const {
    return ReadOrFallback(*this, name, &DataBlueprint::TryGetBlueprint);
}

void DataBlueprint::OnBlueprintManagerInitialise(DataBlueprintList* list) {
    // The list is set before the properties are visited, so a property can already reach it
    // through its owner.
    _blueprintList = list;
    for (DataBlueprintProperty& p : _properties) p.OnBlueprintManagerInitialise(this);
}

bool DataBlueprint::FromJson(const VexloEngine::JsonNode& node) {
    if (!node.IsObject()) return false;
    auto name = node.Get(DataBlueprintProperty::KEY_NAME);
    _name = name ? std::string(name->GetString()) : std::string();
    auto parent = node.Get(KEY_PARENT_BLUEPRINT);
    _parentBlueprintName = parent ? std::string(parent->GetString()) : std::string();
    // The text NONE means the same as no parent. Clearing it keeps GetParent from searching for a
    // blueprint of that name.
    if (_parentBlueprintName == NONE) _parentBlueprintName.clear();
    if (_name.empty()) return false;
    if (auto properties = node.Get(KEY_PROPERTIES); properties && properties->IsArray()) {
        for (const auto& p : properties->Elements()) {
            DataBlueprintProperty property;
            if (!p || !property.FromJson(*p)) {
                // A bad property costs only itself: the blueprint keeps the others and still
                // loads. Only a missing name makes the whole blueprint fail.
                Log::Error("[Blueprints] Blueprint " + _name + ": a property is malformed and was skipped");
                continue;
            }
            _properties.push_back(std::move(property));
        }
    }
    return true;
}

// ---- DataBlueprintList --------------------------------------------------------------------

DataBlueprint* DataBlueprintList::operator[](int index) {
    // IndexOf returns -1 when nothing matches, and this check turns that into null. GetBlueprint
    // depends on it and passes the index on unchecked.
    if (index < 0 || index >= Count()) return nullptr;
    return _listInternal[static_cast<std::size_t>(index)].get();
}

int DataBlueprintList::IndexOf(const DataBlueprint* blueprint) const {
    return IndexOf([blueprint](const DataBlueprint& b) { return &b == blueprint; });
}

int DataBlueprintList::IndexOf(const std::function<bool(const DataBlueprint&)>& match) const {
    for (std::size_t i = 0; i < _listInternal.size(); ++i)
        if (match(*_listInternal[i])) return static_cast<int>(i);
    return -1;
}

int DataBlueprintList::IndexOf(std::string_view name) const {
    return IndexOf([name](const DataBlueprint& b) { return b._pName() == name; });
}

DataBlueprint* DataBlueprintList::GetBlueprint(std::string_view name) {
    if (name.empty()) return nullptr;
    return (*this)[IndexOf(name)];
}

DataBlueprint& DataBlueprintList::Add(DataBlueprint blueprint) {
    // Each blueprint has its own heap allocation, so its address stays the same when the list
    // grows. Pointers handed out earlier and the owner links in properties rely on that.
    return *_listInternal.emplace_back(std::make_unique<DataBlueprint>(std::move(blueprint)));
}

void DataBlueprintList::OnBlueprintManagerInitialise() {
    for (auto& bp : _listInternal) bp->OnBlueprintManagerInitialise(this);
}

// Adds to the blueprints already in the list and does not link them, so
// OnBlueprintManagerInitialise has to follow. Text without a "blueprints" array changes nothing
// and gives false. True means that the array was found, even if single entries were skipped.
bool DataBlueprintList::LoadJson(std::string_view text) {
    const VexloEngine::JsonNodePtr root = VexloEngine::Extensions::LoadJson(text);
    const VexloEngine::JsonNodePtr list = root ? root->Get("blueprints") : nullptr;
    if (!list || !list->IsArray()) {
        Log::Error(LOG_TAG + "LoadJson: no \"blueprints\" array");
        return false;
    }
    for (const auto& node : list->Elements()) {
        DataBlueprint bp;
        if (!node || !bp.FromJson(*node)) {
            Log::Error(LOG_TAG + "LoadJson: a blueprint without a name was skipped");
            continue;
        }
        // The first blueprint of a name wins. Lookups go by name and stop at the first match, so a
        // second one could never be reached that way.
        if (Contains(bp._pName())) {
            Log::Error(LOG_TAG + "LoadJson: duplicate blueprint " + bp._pName() + " was skipped");
            continue;
        }
        Add(std::move(bp));
    }
    return true;
}

}  // namespace VexloActor::DataBlueprints
