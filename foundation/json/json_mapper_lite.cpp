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
    JsonArena* arena;
    std::vector<JsonNode::Member> members;
    std::vector<JsonNodePtr> elements;
};

JsonNodePtr JsonMapperLite::ReadValue(const JsonReader& reader, JsonArena* arena) {
    switch (reader.Token()) {
        case JsonToken::Int: return JsonNode::MakeIn(arena, reader.IntValue());
        case JsonToken::Long: return JsonNode::MakeIn(arena, reader.LongValue());
        case JsonToken::Double: return JsonNode::MakeIn(arena, reader.DoubleValue());
        case JsonToken::String: return JsonNode::MakeIn(arena, reader.StringValue());
        case JsonToken::Boolean: return JsonNode::MakeIn(arena, reader.BoolValue());
        default: return nullptr;
    }
}

JsonNodePtr JsonMapperLite::ToObject(JsonReader& reader) {
    Load load{JsonArena::Begin(), {}, {}};
    JsonNodePtr root = ToObject(reader, load);
    load.arena->Release();  // the nodes hold it from here on
    return root;
}

JsonNodePtr JsonMapperLite::ToObject(JsonReader& reader, Load& load) {
    _loadedAnything = false;
    JsonNodePtr root;
    while (Next(reader)) {
        switch (reader.Token()) {
            case JsonToken::ObjectStart: root = ReadObject(reader, load); break;
            case JsonToken::ArrayStart:
                if (!root) root = JsonNode::MakeIn(load.arena);
                ReadArray(reader, *root, load);
                break;
            case JsonToken::ObjectEnd: break;
            default: platform::Log::Error("Unexpected Token when reading JSONData"); return nullptr;
        }
    }
    if (reader.HasError()) return nullptr;
    return _loadedAnything ? root : nullptr;
}

JsonNodePtr JsonMapperLite::ReadObject(JsonReader& reader, Load& load) {
    auto node = JsonNode::MakeIn(load.arena);
    const std::size_t first = load.members.size();
    // Values follow their names, which wait on the list.
    const auto add = [&](JsonNodePtr value) {
        load.members.back().second = std::move(value);
        _loadedAnything = true;
    };
    while (Next(reader) && reader.Token() != JsonToken::ObjectEnd) {
        const JsonToken token = reader.Token();
        switch (token) {
            case JsonToken::PropertyName:
                load.members.emplace_back(JsonString(reader.StringValue(), JsonAllocator<char>(load.arena)), nullptr);
                break;
            case JsonToken::ObjectStart: add(ReadObject(reader, load)); break;
            case JsonToken::ArrayStart: {
                auto array = JsonNode::MakeIn(load.arena);
                ReadArray(reader, *array, load);
                add(std::move(array));
                break;
            }
            case JsonToken::Int:
            case JsonToken::Long:
            case JsonToken::Double:
            case JsonToken::String:
            case JsonToken::Boolean: add(ReadValue(reader, load.arena)); break;
            case JsonToken::Null: add(JsonNode::MakeIn(load.arena, std::string_view("Null"))); break;
            default: platform::Log::Warning(std::string("Unhandled Token: ") + TokenName(token)); break;
        }
    }
    node->SetAll(std::span(load.members).subspan(first));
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
                auto array = JsonNode::MakeIn(load.arena);
                ReadArray(reader, *array, load);
                load.elements.push_back(std::move(array));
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
    node.AddAll(std::span(load.elements).subspan(first));
    load.elements.resize(first);
}

}  // namespace VexloEngine
