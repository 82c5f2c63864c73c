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

bool JsonMapperLite::Next(JsonReader& reader) {
    if (!reader.Read()) return false;
    if (DO_DEBUG) platform::Log::Info(std::string("[JsonMapperLite] Token: ") + TokenName(reader.Token()));
    return true;
}

// The arena of one load, and the finished children of the containers still open: each
// container takes its own at its end, so that its list is made once at its final size.
struct JsonMapperLite::Load {
    JsonArena& arena;
    std::vector<std::pair<std::string_view, JsonNode*>> members;
    std::vector<JsonNode*> elements;
};

JsonNode* JsonMapperLite::ReadValue(const JsonReader& reader, JsonArena& arena) {
    switch (reader.Token()) {
        case JsonToken::Int: return arena.New(reader.IntValue());
        case JsonToken::Long: return arena.New(reader.LongValue());
        case JsonToken::Double: return arena.New(reader.DoubleValue());
        case JsonToken::String: return arena.New(reader.StringValue());
        case JsonToken::Boolean: return arena.New(reader.BoolValue());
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
        switch (reader.Token()) {
            case JsonToken::ObjectStart: root = ReadObject(reader, load); break;
            case JsonToken::ArrayStart:
                if (!root) root = load.arena.New();
                ReadArray(reader, *root, load);
                break;
            case JsonToken::ObjectEnd: break;
            default: platform::Log::Error("Unexpected Token when reading JSONData"); return nullptr;
        }
    }
    if (reader.HasError()) return nullptr;
    return _loadedAnything ? root : nullptr;
}

JsonNode* JsonMapperLite::ReadObject(JsonReader& reader, Load& load) {
    JsonNode* node = load.arena.New();
    const std::size_t first = load.members.size();
    // Values follow their names, which wait on the list.
    const auto add = [&](JsonNode* value) {
        load.members.back().second = value;
        _loadedAnything = true;
    };
    while (Next(reader) && reader.Token() != JsonToken::ObjectEnd) {
        const JsonToken token = reader.Token();
        switch (token) {
            case JsonToken::PropertyName: load.members.emplace_back(node->CopyText(reader.StringValue()), nullptr); break;
            case JsonToken::ObjectStart: add(ReadObject(reader, load)); break;
            case JsonToken::ArrayStart: {
                JsonNode* array = load.arena.New();
                ReadArray(reader, *array, load);
                add(array);
                break;
            }
            case JsonToken::Int:
            case JsonToken::Long:
            case JsonToken::Double:
            case JsonToken::String:
            case JsonToken::Boolean: add(ReadValue(reader, load.arena)); break;
            case JsonToken::Null: add(load.arena.New(std::string_view("Null"))); break;
            default: platform::Log::Warning(std::string("Unhandled Token: ") + TokenName(token)); break;
        }
    }
    node->AdoptMembers(std::span(load.members).subspan(first));
    load.members.resize(first);
    return node;
}

void JsonMapperLite::ReadArray(JsonReader& reader, JsonNode& node, Load& load) {
    node.SetArray();
    const std::size_t first = load.elements.size();
    while (Next(reader) && reader.Token() != JsonToken::ArrayEnd) {
        switch (reader.Token()) {
            case JsonToken::ObjectStart: load.elements.push_back(ReadObject(reader, load)); break;
            case JsonToken::ArrayStart: {
                JsonNode* array = load.arena.New();
                ReadArray(reader, *array, load);
                load.elements.push_back(array);
                break;
            }
            case JsonToken::Int:
            case JsonToken::Long:
            case JsonToken::Double:
            case JsonToken::String:
            case JsonToken::Boolean: load.elements.push_back(ReadValue(reader, load.arena)); break;
            default: continue;  // nulls are dropped from arrays
        }
        _loadedAnything = true;
    }
    node.AdoptElements(std::span(load.elements).subspan(first));
    load.elements.resize(first);
}

}  // namespace VexloEngine
