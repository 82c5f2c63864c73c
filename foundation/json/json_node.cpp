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

JsonArena* JsonArena::Begin() { return new JsonArena(); }

JsonArena::~JsonArena() {
    for (void* block : _blocks) ::operator delete(block);
}

void* JsonArena::AllocateInNewBlock(std::size_t bytes) {
    // A large piece gets a block of its own, and the current block stays in use.
    if (bytes > kBlockSize / 4) {
        _blocks.push_back(::operator new(bytes));
        return _blocks.back();
    }
    _blocks.push_back(::operator new(kBlockSize));
    _block = static_cast<std::byte*>(_blocks.back());
    _blockSize = kBlockSize;
    _used = bytes;
    return _block;
}

void JsonArena::Release() {
    if (_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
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

JsonNode::~JsonNode() {
    if (!_children) return;
    JsonAllocator<Children> allocator(_string.get_allocator());
    std::destroy_at(_children);
    allocator.deallocate(_children, 1);
}

JsonNode::Children& JsonNode::OwnChildren() {
    if (!_children) {
        JsonAllocator<Children> allocator(_string.get_allocator());
        _children = std::construct_at(allocator.allocate(1), _string.get_allocator());
    }
    return *_children;
}

const JsonNode::MemberList& JsonNode::Members() const {
    static const MemberList& none = *new MemberList();  // immortal: statics may read it at exit
    return _children ? _children->members : none;
}

const JsonNode::ElementList& JsonNode::Elements() const {
    static const ElementList& none = *new ElementList();
    return _children ? _children->elements : none;
}

std::size_t JsonNode::Count() const {
    if (_type == JsonType::Object) return Members().size();
    if (_type == JsonType::Array) return Elements().size();
    return 0;
}

long JsonNode::IndexOf(std::string_view key) const {
    if (_type != JsonType::Object || !_children) return -1;
    const MemberList& members = _children->members;
    const auto& index = _children->index;
    if (!index.empty()) {
        const std::size_t mask = index.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>{}(key) & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = index[slot];
            if (entry == 0) return -1;
            if (members[entry - 1].first == key) return static_cast<long>(entry - 1);
        }
    }
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].first == key) return static_cast<long>(i);
    return -1;
}

JsonNodePtr JsonNode::Get(std::string_view key) const {
    const long index = IndexOf(key);
    return index < 0 ? nullptr : _children->members[static_cast<std::size_t>(index)].second;
}

bool JsonNode::BecomeObject(const char* operation) {
    if (_type == JsonType::None) _type = JsonType::Object;
    if (_type == JsonType::Object) return true;
    platform::Log::Error(std::string("[JsonNode] ") + operation + ": the node is not an object but " +
                         JsonTypeName(_type));
    return false;
}

bool JsonNode::Set(std::string_view key, JsonNodePtr value) {
    if (!BecomeObject("Set")) return false;
    const long index = IndexOf(key);
    if (index >= 0)
        _children->members[static_cast<std::size_t>(index)].second = std::move(value);
    else
        Append(key, std::move(value));
    return true;
}

bool JsonNode::SetAll(std::span<Member> members) {
    if (members.empty()) return true;
    if (!BecomeObject("Set")) return false;
    MemberList& own = OwnChildren().members;
    own.reserve(own.size() + members.size());
    for (Member& member : members) {
        const long index = IndexOf(member.first);
        if (index >= 0)
            own[static_cast<std::size_t>(index)].second = std::move(member.second);
        else
            Append(std::move(member.first), std::move(member.second));
    }
    return true;
}

// The key is made with this node's allocator: a key from another arena is copied.
template <typename Key>
void JsonNode::Append(Key&& key, JsonNodePtr value) {
    Children& children = OwnChildren();
    MemberList& members = children.members;
    members.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key), members.get_allocator()),
                         std::forward_as_tuple(std::move(value)));
    if (members.size() > kIndexThreshold) {
        if (members.size() * 2 > children.index.size())
            RebuildIndex();
        else
            IndexMember(members.size() - 1);
    }
}

void JsonNode::IndexMember(std::size_t position) {
    auto& index = _children->index;
    const std::size_t mask = index.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(_children->members[position].first) & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = static_cast<uint32_t>(position + 1);
}

void JsonNode::RebuildIndex() {
    auto& index = _children->index;
    const std::size_t count = _children->members.size();
    index.clear();
    if (count <= kIndexThreshold) return;
    std::size_t slots = 64;
    while (slots < count * 4) slots *= 2;
    index.resize(slots, 0);
    for (std::size_t i = 0; i < count; ++i) IndexMember(i);
}

bool JsonNode::Remove(std::string_view key) {
    const long index = IndexOf(key);
    if (index < 0) return false;
    _children->members.erase(_children->members.begin() + index);
    RebuildIndex();
    return true;
}

bool JsonNode::RemoveValue(const JsonNode* value) {
    if (_type != JsonType::Object || !_children) return false;
    MemberList& members = _children->members;
    auto it = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.second.get() == value; });
    if (it == members.end()) return false;
    members.erase(it);
    RebuildIndex();
    return true;
}

JsonNodePtr JsonNode::At(std::size_t index) const {
    const ElementList& elements = Elements();
    return _type == JsonType::Array && index < elements.size() ? elements[index] : nullptr;
}

bool JsonNode::BecomeArray() {
    if (_type == JsonType::None) _type = JsonType::Array;
    if (_type == JsonType::Array) return true;
    platform::Log::Error(std::string("[JsonNode] Add: the node is not an array but ") + JsonTypeName(_type));
    return false;
}

bool JsonNode::Add(JsonNodePtr element) {
    if (!BecomeArray()) return false;
    OwnChildren().elements.push_back(std::move(element));
    return true;
}

bool JsonNode::AddAll(std::span<JsonNodePtr> elements) {
    if (elements.empty()) return true;
    if (!BecomeArray()) return false;
    ElementList& own = OwnChildren().elements;
    own.insert(own.end(), std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
    return true;
}

void JsonNode::SetArray() {
    _type = JsonType::Array;
    _string.clear();
    if (!_children) return;
    _children->members.clear();
    _children->index.clear();
    _children->elements.clear();
}

bool JsonNode::RemoveElement(const JsonNode* element) {
    if (_type != JsonType::Array || !_children) return false;
    ElementList& elements = _children->elements;
    auto it = std::find_if(elements.begin(), elements.end(), [&](const JsonNodePtr& e) { return e.get() == element; });
    if (it == elements.end()) return false;
    elements.erase(it);
    return true;
}

}  // namespace VexloEngine
