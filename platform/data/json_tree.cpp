/*
 * Turns JSON text into a tree in one pass over the token reader and answers typed lookups on it.
 * Parse() reads the first token, hands over to a recursive function that fills the node and its
 * children in place, then reads once more to make sure that nothing follows the root value. The
 * typed lookups share one search by name and fall back when the member is missing or of another
 * kind.
 */
#include "platform/data/json_tree.h"

#include "platform/data/json_reader.h"

namespace platform::data {

JsonTree::JsonTree() = default;
JsonTree::JsonTree(const JsonTree&) = default;
JsonTree::JsonTree(JsonTree&&) noexcept = default;
JsonTree& JsonTree::operator=(const JsonTree&) = default;
JsonTree& JsonTree::operator=(JsonTree&&) noexcept = default;
JsonTree::~JsonTree() = default;

namespace {

using data::JsonReader;
using data::JsonToken;

// Reads the value at the reader's current token. Recursion follows the reader's nesting,
// which the reader itself caps.
bool ReadValue(JsonReader& reader, JsonTree& out) {
    switch (reader.Token()) {
        case JsonToken::Null: out.kind = JsonTree::Kind::Null; return true;
        case JsonToken::Boolean:
            out.kind = JsonTree::Kind::Bool;
            out.boolean = reader.BoolValue();
            return true;
        // All three number tokens end up as a double, so whole numbers beyond 2^53 may be rounded:
        // 9007199254740993 is kept as 9007199254740992.
        case JsonToken::Int:
        case JsonToken::Long:
        case JsonToken::Double:
            out.kind = JsonTree::Kind::Number;
            out.number = reader.DoubleValue();
            return true;
        case JsonToken::String:
            out.kind = JsonTree::Kind::String;
            out.string = reader.StringValue();
            return true;
        case JsonToken::ArrayStart:
            out.kind = JsonTree::Kind::Array;
            // A nested call that succeeds returns with the reader on the last token of its value,
            // so the next Read() gives either a new element or this array's own end.
            while (reader.Read()) {
                if (reader.Token() == JsonToken::ArrayEnd) return true;
                out.items.emplace_back();
                if (!ReadValue(reader, out.items.back())) return false;
            }
            return false;
        case JsonToken::ObjectStart:
            out.kind = JsonTree::Kind::Object;
            while (reader.Read()) {
                if (reader.Token() == JsonToken::ObjectEnd) return true;
                if (reader.Token() != JsonToken::PropertyName) return false;
                // The name has to be stored before the next Read() moves on to the value. Repeated
                // names are kept side by side, and Find() then returns the earliest.
                out.members.emplace_back(reader.StringValue(), JsonTree{});
                if (!reader.Read() || !ReadValue(reader, out.members.back().second)) return false;
            }
            return false;
        default: return false;
    }
}

}  // namespace

const JsonTree* JsonTree::Find(std::string_view key) const {
    for (const auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

std::string JsonTree::GetString(std::string_view key, std::string_view fallback) const {
    const JsonTree* v = Find(key);
    return v && v->IsString() ? v->string : std::string(fallback);
}

double JsonTree::GetNumber(std::string_view key, double fallback) const {
    const JsonTree* v = Find(key);
    return v && v->IsNumber() ? v->number : fallback;
}

float JsonTree::GetFloat(std::string_view key, float fallback) const {
    return static_cast<float>(GetNumber(key, fallback));
}

bool JsonTree::GetBool(std::string_view key, bool fallback) const {
    const JsonTree* v = Find(key);
    return v && v->kind == Kind::Bool ? v->boolean : fallback;
}

const std::vector<JsonTree>& JsonTree::GetArray(std::string_view key) const {
    // One shared empty list, so that the returned reference stays valid when there is no member to
    // refer to.
    static const std::vector<JsonTree> none;
    const JsonTree* v = Find(key);
    return v && v->IsArray() ? v->items : none;
}

bool JsonTree::Parse(std::string_view text, JsonTree& out, std::string& error) {
    JsonReader reader(text);
    // Results of an earlier parse are dropped first. After a failure `out` may hold the part read
    // so far.
    out = JsonTree{};
    if (!reader.Read()) {
        error = reader.HasError() ? reader.Error() : "empty text";
        return false;
    }
    const bool ok = ReadValue(reader, out);
    // Asked before `ok`, because the reader's own message names the fault and its offset.
    if (reader.HasError()) {
        error = reader.Error();
        return false;
    }
    if (!ok) {
        error = "unexpected end of text";
        return false;
    }
    if (reader.Read() || reader.HasError()) {
        error = reader.HasError() ? reader.Error() : "text after the root value";
        return false;
    }
    return true;
}

}  // namespace platform::data
