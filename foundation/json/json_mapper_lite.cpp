/*
 * Builds a tree of nodes from the token stream of a reader, with the nodes made in one arena per
 * load. The outer ToObject starts the arena and returns a handle on the root; the inner one walks
 * the top level, and ReadValue, ReadObject and ReadArray call each other down the nesting.
 * Finished children wait on two lists shared by the whole load until their container closes. The
 * flag _loadedAnything, reset at the start of a load, tells a document that stored something from
 * an empty one.
 */
#include "foundation/json/json_mapper_lite.h"

#include <string>

#include "platform/core/log.h"

namespace VexloEngine {

using platform::data::JsonReader;
using platform::data::JsonToken;

namespace {

const char* TokenName(JsonToken token) {
    switch (token) {
        case JsonToken::None: return "None";
        case JsonToken::ObjectStart: return "ObjectStart";
        case JsonToken::ObjectEnd: return "ObjectEnd";
        case JsonToken::ArrayStart: return "ArrayStart";
        case JsonToken::ArrayEnd: return "ArrayEnd";
        case JsonToken::PropertyName: return "PropertyName";
        case JsonToken::Int: return "Int";
        case JsonToken::Long: return "Long";
        case JsonToken::Double: return "Double";
        case JsonToken::String: return "String";
        case JsonToken::Boolean: return "Boolean";
        case JsonToken::Null: return "Null";
    }
    return "None";
}

}  // namespace

void JsonMapperLite::LogToken(const JsonReader& reader) {
    platform::Log::Info(std::string("[JsonMapperLite] Token: ") + TokenName(reader.Token()));
}

// False means the end of the input or an error alike; the inner ToObject tells them apart
// afterwards through HasError.
inline bool JsonMapperLite::Next(JsonReader& reader) {
    if (!reader.Read()) return false;
    if (DO_DEBUG) [[unlikely]] LogToken(reader);
    return true;
}

// The arena of one load, and the finished children of the containers still open: each
// container takes its own at its end, so that its list is made once at its final size.
struct JsonMapperLite::Load {
    JsonArena& arena;
    std::vector<std::pair<std::string_view, JsonNode*>> members;
    std::vector<JsonNode*> elements;
};

// The reader must stand on the first token of the value. Null comes back for a null token and for
// tokens that start no value, and the callers decide what that means.
JsonNode* JsonMapperLite::ReadValue(JsonReader& reader, Load& load) {
    switch (reader.Token()) {
        case JsonToken::ObjectStart: return ReadObject(reader, load);
        case JsonToken::ArrayStart: return ReadArray(reader, load);
        case JsonToken::Int: return load.arena.New(reader.IntValue());
        case JsonToken::Long: return load.arena.New(reader.LongValue());
        case JsonToken::Double: return load.arena.New(reader.DoubleValue());
        case JsonToken::String: return load.arena.New(reader.StringValue());
        case JsonToken::Boolean: return load.arena.New(reader.BoolValue());
        default: return nullptr;
    }
}

JsonNodePtr JsonMapperLite::ToObject(JsonReader& reader) {
    const std::shared_ptr<JsonArena> arena = JsonArena::Begin();
    Load load{*arena, {}, {}};
    JsonNode* root = ToObject(reader, load);
    return root ? arena->Handle(root) : nullptr;
}

JsonNode* JsonMapperLite::ToObject(JsonReader& reader, Load& load) {
    _loadedAnything = false;
    JsonNode* root = nullptr;
    while (Next(reader)) {
        const JsonToken token = reader.Token();
        if (token != JsonToken::ObjectStart && token != JsonToken::ArrayStart) {
            platform::Log::Error("Unexpected Token when reading JSONData");
            return nullptr;
        }
        root = ReadValue(reader, load);
    }
    // An error inside a container merely ends its loop, so a half-built tree can arrive here and
    // has to be dropped.
    if (reader.HasError()) return nullptr;
    return _loadedAnything ? root : nullptr;
}

JsonNode* JsonMapperLite::ReadObject(JsonReader& reader, Load& load) {
    JsonNode* node = load.arena.New();
    // Entries before this mark belong to outer objects. In {"a":1,"b":{"c":2}} the inner object
    // starts at 2, adopts only c and cuts the list back to 2.
    const std::size_t first = load.members.size();
    // Values follow their names, which wait on the list.
    while (Next(reader) && reader.Token() != JsonToken::ObjectEnd) {
        const JsonToken token = reader.Token();
        if (token == JsonToken::PropertyName) {
            load.members.emplace_back(node->CopyText(reader.StringValue()), nullptr);
            continue;
        }
        JsonNode* value = token == JsonToken::Null ? load.arena.New(std::string_view("Null")) : ReadValue(reader, load);
        if (!value) {
            platform::Log::Warning(std::string("Unhandled Token: ") + TokenName(token));
            continue;
        }
        // The last entry is this value's own name, because a nested object has already taken its
        // members off the list.
        load.members.back().second = value;
        _loadedAnything = true;
    }
    // Repeated names are still in this range; sorting them out is left to the node.
    node->AdoptMembers(std::span(load.members).subspan(first));
    load.members.resize(first);
    return node;
}

JsonNode* JsonMapperLite::ReadArray(JsonReader& reader, Load& load) {
    JsonNode* node = load.arena.New();
    const std::size_t first = load.elements.size();
    while (Next(reader) && reader.Token() != JsonToken::ArrayEnd) {
        JsonNode* element = ReadValue(reader, load);
        if (!element) continue;  // nulls are dropped from arrays
        load.elements.push_back(element);
        _loadedAnything = true;
    }
    node->AdoptElements(std::span(load.elements).subspan(first));
    // Cutting the list back restores it for the enclosing array, which goes on adding its own
    // elements.
    load.elements.resize(first);
    return node;
}

}  // namespace VexloEngine
