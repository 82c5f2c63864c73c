#pragma once
#include <atomic>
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

// The memory of one loaded document: its nodes, their texts and their member lists. Each node
// made in it holds it, so it lives until the last of them is gone, and it is freed as a whole.
// Growing a loaded node (new members, longer texts) takes more of it; nothing is given back
// before the end.
class JsonArena {
public:
    // Held by the loader until it is done.
    static JsonArena* Begin();
    void Hold() { _holders.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    void* Allocate(std::size_t bytes, std::size_t alignment) {
        const std::size_t start = (_used + alignment - 1) & ~(alignment - 1);
        if (start + bytes > _blockSize) return AllocateInNewBlock(bytes);
        _used = start + bytes;
        return _block + start;
    }

private:
    // Blocks stay below the size at which the heap maps fresh pages for each one.
    static constexpr std::size_t kBlockSize = 64 * 1024;

    JsonArena() = default;
    ~JsonArena();
    void* AllocateInNewBlock(std::size_t bytes);

    std::vector<void*> _blocks;
    std::byte* _block = nullptr;
    std::size_t _used = 0;
    std::size_t _blockSize = 0;
    std::atomic<std::size_t> _holders{1};
};

// Takes memory from an arena, or from the heap when there is none.
template <typename T>
struct JsonAllocator {
    using value_type = T;

    JsonArena* arena = nullptr;

    JsonAllocator() = default;
    explicit JsonAllocator(JsonArena* arena) : arena(arena) {}
    template <typename U>
    JsonAllocator(const JsonAllocator<U>& other) : arena(other.arena) {}

    T* allocate(std::size_t n) {
        if (!arena) return std::allocator<T>().allocate(n);
        return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (!arena) std::allocator<T>().deallocate(p, n);
    }
    // A copy of a text or list does not hold the arena, so it goes to the heap.
    JsonAllocator select_on_container_copy_construction() const { return JsonAllocator(); }
    template <typename U>
    bool operator==(const JsonAllocator<U>& other) const {
        return arena == other.arena;
    }
};

// The allocator of the nodes themselves (and their reference counts): each one holds its arena.
template <typename T>
struct JsonNodeAllocator : JsonAllocator<T> {
    using JsonAllocator<T>::JsonAllocator;
    template <typename U>
    struct rebind {
        using other = JsonNodeAllocator<U>;
    };
    template <typename U>
    JsonNodeAllocator(const JsonNodeAllocator<U>& other) : JsonAllocator<T>(other.arena) {}

    T* allocate(std::size_t n) {
        this->arena->Hold();
        return JsonAllocator<T>::allocate(n);
    }
    void deallocate(T*, std::size_t) { this->arena->Release(); }
};

using JsonString = std::basic_string<char, std::char_traits<char>, JsonAllocator<char>>;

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
    using Member = std::pair<JsonString, JsonNodePtr>;
    using MemberList = std::vector<Member, JsonAllocator<Member>>;
    using ElementList = std::vector<JsonNodePtr, JsonAllocator<JsonNodePtr>>;

    JsonNode() = default;
    explicit JsonNode(JsonArena* arena) : _string(JsonAllocator<char>(arena)) {}
    ~JsonNode();
    explicit JsonNode(std::string_view value) : JsonNode(nullptr, value) {}
    explicit JsonNode(const char* value) : JsonNode(std::string_view(value ? value : "")) {}
    explicit JsonNode(int32_t value) : _type(JsonType::Int), _long(value) {}
    explicit JsonNode(int64_t value) : _type(JsonType::Long), _long(value) {}
    explicit JsonNode(double value) : _type(JsonType::Double), _double(value) {}
    explicit JsonNode(bool value) : _type(JsonType::Boolean), _bool(value) {}
    JsonNode(JsonArena* arena, std::string_view value) : JsonNode(arena) {
        _type = JsonType::String;
        _string.assign(value);
    }
    JsonNode(JsonArena*, int32_t value) : JsonNode(value) {}
    JsonNode(JsonArena*, int64_t value) : JsonNode(value) {}
    JsonNode(JsonArena*, double value) : JsonNode(value) {}
    JsonNode(JsonArena*, bool value) : JsonNode(value) {}
    // A copy would share the memory of the arena without holding it.
    JsonNode(const JsonNode&) = delete;
    JsonNode& operator=(const JsonNode&) = delete;

    template <typename... Args>
    static JsonNodePtr Make(Args&&... args) {
        return std::make_shared<JsonNode>(std::forward<Args>(args)...);
    }
    // A node in a document's arena.
    template <typename... Args>
    static JsonNodePtr MakeIn(JsonArena* arena, Args&&... args) {
        return std::allocate_shared<JsonNode>(JsonNodeAllocator<JsonNode>(arena), arena, std::forward<Args>(args)...);
    }
    static JsonNodePtr MakeObject();
    static JsonNodePtr MakeArray();

    JsonType GetJsonType() const { return _type; }
    bool IsObject() const { return _type == JsonType::Object; }
    bool IsArray() const { return _type == JsonType::Array; }

    // The value of a value node; the empty text, 0 or false for other kinds. GetLong also reads
    // an int node.
    std::string_view GetString() const { return _type == JsonType::String ? std::string_view(_string) : std::string_view(); }
    int32_t GetInt() const { return _type == JsonType::Int ? static_cast<int32_t>(_long) : 0; }
    int64_t GetLong() const { return _type == JsonType::Int || _type == JsonType::Long ? _long : 0; }
    double GetDouble() const { return _type == JsonType::Double ? _double : 0.0; }
    bool GetBoolean() const { return _type == JsonType::Boolean && _bool; }

    // Members of an object or elements of an array; 0 for other kinds.
    std::size_t Count() const;

    // Objects.
    const MemberList& Members() const;
    bool ContainsKey(std::string_view key) const { return IndexOf(key) >= 0; }
    // Null when absent or when this is not an object.
    JsonNodePtr Get(std::string_view key) const;
    bool Set(std::string_view key, JsonNodePtr value);
    // Sets each member in turn as Set does, taking the keys and values out of the list (an
    // empty list changes nothing).
    bool SetAll(std::span<Member> members);
    bool Remove(std::string_view key);
    // Removes the first member whose value is that very node.
    bool RemoveValue(const JsonNode* value);

    // Arrays.
    const ElementList& Elements() const;
    // Null when out of range or when this is not an array.
    JsonNodePtr At(std::size_t index) const;
    bool Add(JsonNodePtr element);
    // Adds each element in turn, taking them out of the list (an empty list changes nothing).
    bool AddAll(std::span<JsonNodePtr> elements);
    // Makes this node an empty array, dropping what it held.
    void SetArray();
    // Removes the first element that is that very node.
    bool RemoveElement(const JsonNode* element);

private:
    // Objects above this many members keep a key index.
    static constexpr std::size_t kIndexThreshold = 16;

    // Only containers have them; they come from the node's arena.
    struct Children {
        explicit Children(const JsonAllocator<char>& allocator)
            : members(allocator), elements(allocator), index(allocator) {}
        MemberList members;
        ElementList elements;
        // The key index: open addressing over member positions + 1 (0 is a free slot), at most
        // half full.
        std::vector<uint32_t, JsonAllocator<uint32_t>> index;
    };

    Children& OwnChildren();
    long IndexOf(std::string_view key) const;
    bool BecomeObject(const char* operation);
    bool BecomeArray();
    template <typename Key>
    void Append(Key&& key, JsonNodePtr value);
    void RebuildIndex();
    void IndexMember(std::size_t position);

    JsonType _type = JsonType::None;
    bool _bool = false;
    union {
        int64_t _long = 0;
        double _double;
    };
    JsonString _string;
    Children* _children = nullptr;
};

}  // namespace VexloEngine
