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
    JsonArena* arena = JsonArena::Begin();
    JsonNodePtr root = ToObject(reader, arena);
    arena->Release();
    return root;
}

JsonNodePtr JsonMapperLite::ToObject(JsonReader& reader, JsonArena* arena) {
    _loadedAnything = false;
    JsonNodePtr root;
    while (Next(reader)) {
        switch (reader.Token()) {
            case JsonToken::ObjectStart: root = ReadObject(reader, arena); break;
            case JsonToken::ArrayStart:
                if (!root) root = JsonNode::MakeIn(arena);
                ReadArray(reader, *root, arena);
                break;
            case JsonToken::ObjectEnd: break;
            default: platform::Log::Error("Unexpected Token when reading JSONData"); return nullptr;
        }
    }
    if (reader.HasError()) return nullptr;
    return _loadedAnything ? root : nullptr;
}

JsonNodePtr JsonMapperLite::ReadObject(JsonReader& reader, JsonArena* arena) {
    auto node = JsonNode::MakeIn(arena);
    std::string name;  // the reader's text is gone once the value is read
    while (Next(reader)) {
        const JsonToken token = reader.Token();
        switch (token) {
            case JsonToken::PropertyName: name = reader.StringValue(); break;
            case JsonToken::ObjectStart:
                node->Set(name, ReadObject(reader, arena));
                _loadedAnything = true;
                break;
            case JsonToken::ArrayStart: {
                auto array = JsonNode::MakeIn(arena);
                ReadArray(reader, *array, arena);
                node->Set(name, std::move(array));
                _loadedAnything = true;
                break;
            }
            case JsonToken::Int:
            case JsonToken::Long:
            case JsonToken::Double:
            case JsonToken::String:
            case JsonToken::Boolean:
                node->Set(name, ReadValue(reader, arena));
                _loadedAnything = true;
                break;
            case JsonToken::Null:
                node->Set(name, JsonNode::MakeIn(arena, std::string_view("Null")));
                _loadedAnything = true;
                break;
            case JsonToken::ObjectEnd: return node;
            default: platform::Log::Warning(std::string("Unhandled Token: ") + TokenName(token)); break;
        }
    }
    return node;
}

void JsonMapperLite::ReadArray(JsonReader& reader, JsonNode& node, JsonArena* arena) {
    node.SetArray();
    while (Next(reader)) {
        switch (reader.Token()) {
            case JsonToken::ObjectStart:
                node.Add(ReadObject(reader, arena));
                _loadedAnything = true;
                break;
            case JsonToken::ArrayStart: {
                auto array = JsonNode::MakeIn(arena);
                ReadArray(reader, *array, arena);
                node.Add(std::move(array));
                _loadedAnything = true;
                break;
            }
            case JsonToken::Int:
            case JsonToken::Long:
            case JsonToken::Double:
            case JsonToken::String:
            case JsonToken::Boolean:
                node.Add(ReadValue(reader, arena));
                _loadedAnything = true;
                break;
            case JsonToken::ArrayEnd: return;
            default: break;  // nulls are dropped from arrays
        }
    }
}

}  // namespace VexloEngine
