#include "foundation/json/json_node.h"

#include <algorithm>

#include "platform/core/log.h"

namespace VexloEngine {

const char* JsonTypeName(JsonType type) {
    switch (type) {
        case JsonType::None: return "None";
        case JsonType::Object: return "Object";
        case JsonType::Array: return "Array";
        case JsonType::String: return "String";
        case JsonType::Int: return "Int";
        case JsonType::Long: return "Long";
        case JsonType::Double: return "Double";
        case JsonType::Boolean: return "Boolean";
    }
    return "None";
}

JsonNodePtr JsonNode::MakeObject() {
    auto node = std::make_shared<JsonNode>();
    node->_type = JsonType::Object;
    return node;
}

JsonNodePtr JsonNode::MakeArray() {
    auto node = std::make_shared<JsonNode>();
    node->_type = JsonType::Array;
    return node;
}

const std::string& JsonNode::GetString() const {
    static const std::string empty;
    return _type == JsonType::String ? _string : empty;
}

std::size_t JsonNode::Count() const {
    if (_type == JsonType::Object) return _members.size();
    if (_type == JsonType::Array) return _elements.size();
    return 0;
}

long JsonNode::IndexOf(std::string_view key) const {
    if (_type != JsonType::Object) return -1;
    if (_index) {
        auto it = _index->find(key);
        return it == _index->end() ? -1 : static_cast<long>(it->second);
    }
    for (std::size_t i = 0; i < _members.size(); ++i)
        if (_members[i].first == key) return static_cast<long>(i);
    return -1;
}

JsonNodePtr JsonNode::Get(std::string_view key) const {
    const long index = IndexOf(key);
    return index < 0 ? nullptr : _members[static_cast<std::size_t>(index)].second;
}

bool JsonNode::BecomeObject(const char* operation) {
    if (_type == JsonType::None) _type = JsonType::Object;
    if (_type == JsonType::Object) return true;
    platform::Log::Error(std::string("[JsonNode] ") + operation + ": the node is not an object but " +
                         JsonTypeName(_type));
    return false;
}

bool JsonNode::Set(std::string key, JsonNodePtr value) {
    if (!BecomeObject("Set")) return false;
    const long index = IndexOf(key);
    if (index >= 0) {
        _members[static_cast<std::size_t>(index)].second = std::move(value);
        return true;
    }
    if (_index) _index->emplace(key, _members.size());
    _members.emplace_back(std::move(key), std::move(value));
    if (!_index && _members.size() > kIndexThreshold) RebuildIndex();
    return true;
}

void JsonNode::RebuildIndex() {
    if (_members.size() <= kIndexThreshold) {
        _index.reset();
        return;
    }
    if (!_index) _index = std::make_unique<std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>>();
    _index->clear();
    _index->reserve(_members.size() * 2);
    for (std::size_t i = 0; i < _members.size(); ++i) _index->emplace(_members[i].first, i);
}

bool JsonNode::Remove(std::string_view key) {
    const long index = IndexOf(key);
    if (index < 0) return false;
    _members.erase(_members.begin() + index);
    if (_index) RebuildIndex();
    return true;
}

bool JsonNode::RemoveValue(const JsonNode* value) {
    if (_type != JsonType::Object) return false;
    auto it = std::find_if(_members.begin(), _members.end(), [&](const Member& m) { return m.second.get() == value; });
    if (it == _members.end()) return false;
    _members.erase(it);
    if (_index) RebuildIndex();
    return true;
}

JsonNodePtr JsonNode::At(std::size_t index) const {
    return _type == JsonType::Array && index < _elements.size() ? _elements[index] : nullptr;
}

bool JsonNode::Add(JsonNodePtr element) {
    if (_type == JsonType::None) _type = JsonType::Array;
    if (_type != JsonType::Array) {
        platform::Log::Error(std::string("[JsonNode] Add: the node is not an array but ") + JsonTypeName(_type));
        return false;
    }
    _elements.push_back(std::move(element));
    return true;
}

void JsonNode::SetArray() {
    _type = JsonType::Array;
    _string.clear();
    _members.clear();
    _index.reset();
    _elements.clear();
}

bool JsonNode::RemoveElement(const JsonNode* element) {
    if (_type != JsonType::Array) return false;
    auto it = std::find_if(_elements.begin(), _elements.end(), [&](const JsonNodePtr& e) { return e.get() == element; });
    if (it == _elements.end()) return false;
    _elements.erase(it);
    return true;
}

}  // namespace VexloEngine
