#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data/json_writer.h"

namespace VexloEngine {

class JsonNode;
// Nodes are shared: the same node may sit in several trees (see Extensions::AddChildren), and
// a member value or array element may be null.
using JsonNodePtr = std::shared_ptr<JsonNode>;
// The streaming writer trees and values are written to.
using JsonTextWriter = platform::data::JsonWriter;

// The memory of one loaded document: its nodes, their texts and their member lists, freed as a
// whole. Its nodes have no reference counts of their own: a handle on one of them holds the
// document, and the links between them hold nothing, so a document keeps no cycle on itself.
// Growing a loaded node (new members, longer lists) takes more of it; nothing is given back
// before the end. A node of another document or of the heap set into it is held by the node
// it sits in (sharing nodes both ways between two documents keeps both alive).
class JsonArena {
public:
    // The holder of a new arena; the handles on its nodes share it.
    static std::shared_ptr<JsonArena> Begin();
    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    void* Allocate(std::size_t bytes, std::size_t alignment) {
        const std::size_t start = (_used + alignment - 1) & ~(alignment - 1);
        if (start + bytes > _blockSize) return AllocateInNewBlock(bytes);
        _used = start + bytes;
        return _block + start;
    }
    template <typename... Args>
    JsonNode* New(Args&&... args);
    // A handle on one of its nodes.
    JsonNodePtr Handle(JsonNode* node) const { return JsonNodePtr(_self.lock(), node); }
    // A node of it now holds nodes outside it, which the end must let go of.
    void AddHolder(JsonNode* node) { _holders.push_back(node); }

private:
    // Blocks stay below the size at which the heap maps fresh pages for each one. A document
    // that outgrows kSmallBlocks of them goes on in large blocks the kernel may back with huge
    // pages: faulting in a big document's fresh pages one by one would cost more than reading it.
    static constexpr std::size_t kBlockSize = 64 * 1024;
    static constexpr std::size_t kSmallBlocks = 4;
    static constexpr std::size_t kLargeBlockSize = 2 * 1024 * 1024;

    JsonArena() = default;
    ~JsonArena();
    void* AllocateInNewBlock(std::size_t bytes);
    static void* MapLargeBlock();

    std::vector<void*> _blocks;       // from the heap
    std::vector<void*> _largeBlocks;  // mapped, kLargeBlockSize each
    std::byte* _block = nullptr;
    std::size_t _used = 0;
    std::size_t _blockSize = 0;
    std::weak_ptr<JsonArena> _self;
    std::vector<JsonNode*> _holders;
};

enum class JsonType : std::uint8_t { None, Object, Array, String, Int, Long, Double, Boolean };

// "None", "Object", "Array", "String", "Int", "Long", "Double", "Boolean".
const char* JsonTypeName(JsonType type);

// One node of a JSON tree. A fresh node has kind None; it becomes an object when a key is first
// set on it and an array when an element is first added. Objects keep their members in
// insertion order; setting an existing key replaces the value in place. Lookups of the wrong
// kind (a key on an array or value, an index on an object or value) find nothing; writes of the
// wrong kind are refused with a log line. A loaded node lives in its document's arena; two
// threads must not change nodes of one document at the same time.
class JsonNode {
public:
    // A member as it is read: the key stays valid while the node holds the member.
    using Member = std::pair<std::string_view, JsonNodePtr>;

    // The members or elements of a node, read in place: each step hands out a handle.
    template <typename Item, typename Read>
    class Range {
    public:
        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = Item;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Item;
            iterator() = default;
            iterator(const JsonNode* node, std::size_t at) : _node(node), _at(at) {}
            Item operator*() const { return Read()(*_node, _at); }
            iterator& operator++() {
                ++_at;
                return *this;
            }
            iterator operator++(int) { return iterator(_node, _at++); }
            bool operator==(const iterator& other) const { return _at == other._at; }

        private:
            const JsonNode* _node = nullptr;
            std::size_t _at = 0;
        };

        Range(const JsonNode* node, std::size_t size) : _node(node), _size(size) {}
        std::size_t size() const { return _size; }
        bool empty() const { return _size == 0; }
        Item operator[](std::size_t at) const { return Read()(*_node, at); }
        Item back() const { return Read()(*_node, _size - 1); }
        iterator begin() const { return iterator(_node, 0); }
        iterator end() const { return iterator(_node, _size); }

    private:
        const JsonNode* _node;
        std::size_t _size;
    };
    struct ReadMember {
        Member operator()(const JsonNode& node, std::size_t at) const;
    };
    struct ReadElement {
        JsonNodePtr operator()(const JsonNode& node, std::size_t at) const;
    };
    using MemberRange = Range<Member, ReadMember>;
    using ElementRange = Range<JsonNodePtr, ReadElement>;

    JsonNode() = default;
    explicit JsonNode(JsonArena* arena) : _arena(arena) {}
    ~JsonNode();
    explicit JsonNode(std::string_view value) : JsonNode(nullptr, value) {}
    explicit JsonNode(const char* value) : JsonNode(std::string_view(value ? value : "")) {}
    explicit JsonNode(int32_t value) : _type(JsonType::Int), _long(value) {}
    explicit JsonNode(int64_t value) : _type(JsonType::Long), _long(value) {}
    explicit JsonNode(double value) : _type(JsonType::Double), _double(value) {}
    explicit JsonNode(bool value) : _type(JsonType::Boolean), _bool(value) {}
    JsonNode(JsonArena* arena, std::string_view value) : _type(JsonType::String), _arena(arena) { SetText(value); }
    JsonNode(JsonArena* arena, int32_t value) : JsonNode(value) { _arena = arena; }
    JsonNode(JsonArena* arena, int64_t value) : JsonNode(value) { _arena = arena; }
    JsonNode(JsonArena* arena, double value) : JsonNode(value) { _arena = arena; }
    JsonNode(JsonArena* arena, bool value) : JsonNode(value) { _arena = arena; }
    // A copy would share the memory of the arena without holding it.
    JsonNode(const JsonNode&) = delete;
    JsonNode& operator=(const JsonNode&) = delete;

    template <typename... Args>
    static JsonNodePtr Make(Args&&... args) {
        return std::make_shared<JsonNode>(std::forward<Args>(args)...);
    }
    static JsonNodePtr MakeObject();
    static JsonNodePtr MakeArray();

    JsonType GetJsonType() const { return _type; }
    bool IsObject() const { return _type == JsonType::Object; }
    bool IsArray() const { return _type == JsonType::Array; }

    // The value of a value node; the empty text, 0 or false for other kinds. GetLong also reads
    // an int node.
    std::string_view GetString() const {
        return _type == JsonType::String ? std::string_view(_text, _length) : std::string_view();
    }
    int32_t GetInt() const { return _type == JsonType::Int ? static_cast<int32_t>(_long) : 0; }
    int64_t GetLong() const { return _type == JsonType::Int || _type == JsonType::Long ? _long : 0; }
    double GetDouble() const { return _type == JsonType::Double ? _double : 0.0; }
    bool GetBoolean() const { return _type == JsonType::Boolean && _bool; }

    // Members of an object or elements of an array; 0 for other kinds.
    std::size_t Count() const { return _type == JsonType::Object || _type == JsonType::Array ? _count : 0; }

    // Objects.
    MemberRange Members() const { return MemberRange(this, _type == JsonType::Object ? _count : 0); }
    bool ContainsKey(std::string_view key) const { return IndexOf(key) >= 0; }
    // Null when absent or when this is not an object.
    JsonNodePtr Get(std::string_view key) const;
    bool Set(std::string_view key, JsonNodePtr value);
    bool Remove(std::string_view key);
    // Removes the first member whose value is that very node.
    bool RemoveValue(const JsonNode* value);

    // Arrays.
    ElementRange Elements() const { return ElementRange(this, _type == JsonType::Array ? _count : 0); }
    // Null when out of range or when this is not an array.
    JsonNodePtr At(std::size_t index) const;
    bool Add(JsonNodePtr element);
    // Makes this node an empty array, dropping what it held.
    void SetArray();
    // Removes the first element that is that very node.
    bool RemoveElement(const JsonNode* element);

private:
    friend class JsonArena;
    friend class JsonMapperLite;

    // Objects above this many members keep a key index.
    static constexpr std::size_t kIndexThreshold = 16;

    struct Slot {
        std::string_view key;
        JsonNodePtr value;
    };

    void* Allocate(std::size_t bytes, std::size_t alignment);
    void Free(void* memory, std::size_t bytes);
    std::string_view CopyText(std::string_view text);
    void FreeText(std::string_view text);
    // The text of a string node, copied into the node's memory.
    void SetText(std::string_view value);
    // Drops the text or the children, whichever the node's kind has.
    void DropContents();
    // How a node is kept in this one: a node of this arena unheld, any other one held.
    JsonNodePtr Keep(JsonNodePtr value);
    // How a kept node is handed out.
    JsonNodePtr Give(const JsonNodePtr& kept) const;
    // The loader's way in: children of this arena, the keys already in it.
    void AdoptMembers(std::span<const std::pair<std::string_view, JsonNode*>> members);
    void AdoptElements(std::span<JsonNode* const> elements);

    long IndexOf(std::string_view key) const;
    bool BecomeObject(const char* operation);
    bool BecomeArray();
    void Reserve(std::size_t capacity);
    void AppendMember(std::string_view key, JsonNodePtr value);
    void RemoveMember(std::size_t index);
    uint32_t* Index() const { return reinterpret_cast<uint32_t*>(_members + _lists.capacity); }
    void RebuildIndex();
    void IndexMember(std::size_t position);

    // Kept small: a loaded document is mostly nodes.
    JsonType _type = JsonType::None;
    bool _bool = false;
    bool _holdsOthers = false;  // an arena node on its arena's list of holders
    uint32_t _count = 0;         // members or elements
    union {
        int64_t _long = 0;
        double _double;
        char* _text;
        Slot* _members;  // then the key index, when there is one
        JsonNodePtr* _elements;
    };
    struct ListSizes {
        uint32_t capacity;
        uint32_t indexSlots;
    };
    union {
        ListSizes _lists{0, 0};
        std::size_t _length;  // of the text
    };
    JsonArena* _arena = nullptr;
};

template <typename... Args>
JsonNode* JsonArena::New(Args&&... args) {
    return std::construct_at(static_cast<JsonNode*>(Allocate(sizeof(JsonNode), alignof(JsonNode))), this,
                             std::forward<Args>(args)...);
}

}  // namespace VexloEngine
