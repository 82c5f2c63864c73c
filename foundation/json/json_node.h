#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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

enum class JsonType : std::uint8_t { None, Object, Array, String, Int, Long, Double, Boolean };

// "None", "Object", "Array", "String", "Int", "Long", "Double", "Boolean".
const char* JsonTypeName(JsonType type);

// One node of a JSON tree. A fresh node has kind None; it becomes an object when a key is first
// set on it and an array when an element is first added. Objects keep their members in
// insertion order; setting an existing key replaces the value in place. Lookups of the wrong
// kind (a key on an array or value, an index on an object or value) find nothing; writes of the
// wrong kind are refused with a log line.
class JsonNode {
public:
    using Member = std::pair<std::string, JsonNodePtr>;

    JsonNode() = default;
    explicit JsonNode(std::string value) : _type(JsonType::String), _string(std::move(value)) {}
    explicit JsonNode(const char* value) : JsonNode(std::string(value ? value : "")) {}
    explicit JsonNode(int32_t value) : _type(JsonType::Int), _long(value) {}
    explicit JsonNode(int64_t value) : _type(JsonType::Long), _long(value) {}
    explicit JsonNode(double value) : _type(JsonType::Double), _double(value) {}
    explicit JsonNode(bool value) : _type(JsonType::Boolean), _bool(value) {}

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
    const std::string& GetString() const;
    int32_t GetInt() const { return _type == JsonType::Int ? static_cast<int32_t>(_long) : 0; }
    int64_t GetLong() const { return _type == JsonType::Int || _type == JsonType::Long ? _long : 0; }
    double GetDouble() const { return _type == JsonType::Double ? _double : 0.0; }
    bool GetBoolean() const { return _type == JsonType::Boolean && _bool; }

    // Members of an object or elements of an array; 0 for other kinds.
    std::size_t Count() const;

    // Objects.
    const std::vector<Member>& Members() const { return _members; }
    bool ContainsKey(std::string_view key) const { return IndexOf(key) >= 0; }
    // Null when absent or when this is not an object.
    JsonNodePtr Get(std::string_view key) const;
    bool Set(std::string key, JsonNodePtr value);
    bool Remove(std::string_view key);
    // Removes the first member whose value is that very node.
    bool RemoveValue(const JsonNode* value);

    // Arrays.
    const std::vector<JsonNodePtr>& Elements() const { return _elements; }
    // Null when out of range or when this is not an array.
    JsonNodePtr At(std::size_t index) const;
    bool Add(JsonNodePtr element);
    // Makes this node an empty array, dropping what it held.
    void SetArray();
    // Removes the first element that is that very node.
    bool RemoveElement(const JsonNode* element);

private:
    // Objects above this many members keep a key index.
    static constexpr std::size_t kIndexThreshold = 16;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    long IndexOf(std::string_view key) const;
    bool BecomeObject(const char* operation);
    void RebuildIndex();

    JsonType _type = JsonType::None;
    bool _bool = false;
    int64_t _long = 0;
    double _double = 0.0;
    std::string _string;
    std::vector<Member> _members;
    std::vector<JsonNodePtr> _elements;
    std::unique_ptr<std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>>> _index;
};

}  // namespace VexloEngine
