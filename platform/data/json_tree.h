#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::data {

// A small read-only JSON tree for the asset loaders of the animation and audio systems
// (controllers, clips, mixers). Built from the token reader, so its depth is bounded there.
struct JsonTree {
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<JsonTree> items;                            // Array
    std::vector<std::pair<std::string, JsonTree>> members;  // Object, in text order

    // Out of line: the members hold JsonTree values before the type is complete.
    JsonTree();
    JsonTree(const JsonTree&);
    JsonTree(JsonTree&&) noexcept;
    JsonTree& operator=(const JsonTree&);
    JsonTree& operator=(JsonTree&&) noexcept;
    ~JsonTree();

    bool IsObject() const { return kind == Kind::Object; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsNumber() const { return kind == Kind::Number; }
    bool IsString() const { return kind == Kind::String; }

    // The first member of that name, or null (also when this is not an object).
    const JsonTree* Find(std::string_view key) const;
    // Typed member reads with a fallback for a missing member or one of another kind.
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    double GetNumber(std::string_view key, double fallback) const;
    float GetFloat(std::string_view key, float fallback) const;
    bool GetBool(std::string_view key, bool fallback) const;
    // The member's items, or an empty list when it is missing or not an array.
    const std::vector<JsonTree>& GetArray(std::string_view key) const;

    // Parses a whole text; false with `error` set on malformed text.
    static bool Parse(std::string_view text, JsonTree& out, std::string& error);
};

}  // namespace platform::data
