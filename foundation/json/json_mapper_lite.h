#pragma once
#include "foundation/json/json_node.h"
#include "platform/data/json_reader.h"

namespace VexloEngine {

// Builds a JsonNode tree from the tokens of a JSON reader.
class JsonMapperLite {
public:
    inline static bool DO_DEBUG = false;
    // Set false at the start of each load and true whenever the load stores a value.
    inline static bool _loadedAnything = false;

    // The tree, or null: for a document that stores nothing ({} or []), for a top-level plain
    // value (logged), and when the reader faults (its HasError()/Error() tell why). The reader
    // refuses nesting deeper than JsonReader::MaxDepth, which bounds the recursion here.
    // The nodes live in one arena of their own.
    static JsonNodePtr ToObject(platform::data::JsonReader& reader);

private:
    struct Load;

    static JsonNode* ToObject(platform::data::JsonReader& reader, Load& load);
    static bool Next(platform::data::JsonReader& reader);
    static void LogToken(const platform::data::JsonReader& reader);
    // A node for the value the reader is on, a container read to its end; null for a null.
    static JsonNode* ReadValue(platform::data::JsonReader& reader, Load& load);
    static JsonNode* ReadObject(platform::data::JsonReader& reader, Load& load);
    static JsonNode* ReadArray(platform::data::JsonReader& reader, Load& load);
};

}  // namespace VexloEngine
