#include "foundation/json/json_node.h"

#include <algorithm>
#include <mutex>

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

namespace {

// Blocks of finished arenas, kept for the next load so that the heap need not map fresh pages
// for each one. Never destroyed: trees held by statics may end after every other static.
struct SpareBlocks {
    static constexpr std::size_t kMaxCount = 64;
    std::mutex lock;
    std::vector<void*> blocks;
};

SpareBlocks& Spares() {
    static SpareBlocks* const spares = new SpareBlocks();
    return *spares;
}

}  // namespace

JsonArena* JsonArena::Begin() { return new JsonArena(); }

JsonArena::~JsonArena() {
    SpareBlocks& spares = Spares();
    std::lock_guard<std::mutex> guard(spares.lock);
    for (void* block : _blocks) {
        if (spares.blocks.size() < SpareBlocks::kMaxCount)
            spares.blocks.push_back(block);
        else
            ::operator delete(block);
    }
    for (void* block : _large) ::operator delete(block);
}

void* JsonArena::AllocateInNewBlock(std::size_t bytes) {
    // A large piece gets memory of its own, and the current block stays in use.
    if (bytes > kBlockSize / 4) {
        _large.push_back(::operator new(bytes));
        return _large.back();
    }
    void* block = nullptr;
    {
        SpareBlocks& spares = Spares();
        std::lock_guard<std::mutex> guard(spares.lock);
        if (!spares.blocks.empty()) {
            block = spares.blocks.back();
            spares.blocks.pop_back();
        }
    }
    _blocks.push_back(block ? block : ::operator new(kBlockSize));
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

std::size_t JsonNode::Count() const {
    if (_type == JsonType::Object) return _members.size();
    if (_type == JsonType::Array) return _elements.size();
    return 0;
}

long JsonNode::IndexOf(std::string_view key) const {
    if (_type != JsonType::Object) return -1;
    if (!_index.empty()) {
        const std::size_t mask = _index.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>{}(key) & mask;; slot = (slot + 1) & mask) {
            const uint32_t entry = _index[slot];
            if (entry == 0) return -1;
            if (_members[entry - 1].first == key) return static_cast<long>(entry - 1);
        }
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

bool JsonNode::Set(std::string_view key, JsonNodePtr value) {
    if (!BecomeObject("Set")) return false;
    const long index = IndexOf(key);
    if (index >= 0)
        _members[static_cast<std::size_t>(index)].second = std::move(value);
    else
        Append(key, std::move(value));
    return true;
}

bool JsonNode::SetAll(std::span<Member> members) {
    if (members.empty()) return true;
    if (!BecomeObject("Set")) return false;
    _members.reserve(_members.size() + members.size());
    for (Member& member : members) {
        const long index = IndexOf(member.first);
        if (index >= 0)
            _members[static_cast<std::size_t>(index)].second = std::move(member.second);
        else
            Append(std::move(member.first), std::move(member.second));
    }
    return true;
}

// The key is made with this node's allocator: a key from another arena is copied.
template <typename Key>
void JsonNode::Append(Key&& key, JsonNodePtr value) {
    _members.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key), _members.get_allocator()),
                          std::forward_as_tuple(std::move(value)));
    if (_members.size() > kIndexThreshold) {
        if (_members.size() * 2 > _index.size())
            RebuildIndex();
        else
            IndexMember(_members.size() - 1);
    }
}

void JsonNode::IndexMember(std::size_t position) {
    const std::size_t mask = _index.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(_members[position].first) & mask;
    while (_index[slot] != 0) slot = (slot + 1) & mask;
    _index[slot] = static_cast<uint32_t>(position + 1);
}

void JsonNode::RebuildIndex() {
    _index.clear();
    if (_members.size() <= kIndexThreshold) return;
    std::size_t slots = 64;
    while (slots < _members.size() * 4) slots *= 2;
    _index.resize(slots, 0);
    for (std::size_t i = 0; i < _members.size(); ++i) IndexMember(i);
}

bool JsonNode::Remove(std::string_view key) {
    const long index = IndexOf(key);
    if (index < 0) return false;
    _members.erase(_members.begin() + index);
    if (!_index.empty()) RebuildIndex();
    return true;
}

bool JsonNode::RemoveValue(const JsonNode* value) {
    if (_type != JsonType::Object) return false;
    auto it = std::find_if(_members.begin(), _members.end(), [&](const Member& m) { return m.second.get() == value; });
    if (it == _members.end()) return false;
    _members.erase(it);
    if (!_index.empty()) RebuildIndex();
    return true;
}

JsonNodePtr JsonNode::At(std::size_t index) const {
    return _type == JsonType::Array && index < _elements.size() ? _elements[index] : nullptr;
}

bool JsonNode::BecomeArray() {
    if (_type == JsonType::None) _type = JsonType::Array;
    if (_type == JsonType::Array) return true;
    platform::Log::Error(std::string("[JsonNode] Add: the node is not an array but ") + JsonTypeName(_type));
    return false;
}

bool JsonNode::Add(JsonNodePtr element) {
    if (!BecomeArray()) return false;
    _elements.push_back(std::move(element));
    return true;
}

bool JsonNode::AddAll(std::span<JsonNodePtr> elements) {
    if (elements.empty()) return true;
    if (!BecomeArray()) return false;
    _elements.insert(_elements.end(), std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
    return true;
}

void JsonNode::SetArray() {
    _type = JsonType::Array;
    _string.clear();
    _members.clear();
    _index.clear();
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
