/*
 * Works on JSON trees: parses and prints them, walks to a node by key or path, reads values,
 * copies and merges, and writes single properties. WriteJsonData is the one recursive serializer,
 * and PrettyPrint, SafeToJson and the text form of containers go through it. BeginJson and EndJson
 * share one writer held by the namespace, so only one such text can be open at once, and
 * SafeToJson needs that same slot. Of the typed reads, TryGetString and its siblings want the
 * exact stored type, while the Value functions convert, partly under flags, and zero their result
 * on failure.
 */
#include "foundation/json/extensions_json.h"

#include <cmath>
#include <limits>
#include <memory>

#include "foundation/json/json_mapper_lite.h"
#include "platform/core/log.h"
#include "platform/data/json_reader.h"
#include "platform/text/composite_format.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

namespace VexloEngine::Extensions {

namespace {

// The current text of BeginJson/EndJson; the writer holds its own text buffer, so a writer
// present marks the text as begun.
std::unique_ptr<JsonTextWriter> _jsonWriter;
// Tells EndJson whether there is an object to close. Like the writer it has no lock, so a begin
// and end pair must not overlap with one on another thread.
bool _jsonIsBeginObject = false;

std::string Tagged(std::string_view message) { return std::string(LOG_TAG) + std::string(message); }

// The text form of a node: a value as text (numbers in the current culture), a container as
// its compact JSON, a fresh node as the empty text.
std::string TextForm(const JsonNodePtr& node) {
    switch (node->GetJsonType()) {
        case JsonType::String: return std::string(node->GetString());
        case JsonType::Int:
        case JsonType::Long: return platform::text::ToString(node->GetLong());
        case JsonType::Double: return platform::text::ToString(node->GetDouble());
        case JsonType::Boolean: return platform::text::ToString(node->GetBoolean());
        case JsonType::Object:
        case JsonType::Array: {
            JsonTextWriter writer;
            // With no error handler, a null or fresh node anywhere inside stops the writing, and
            // the whole container then gives the empty text, not a partial one.
            return WriteJsonData(writer, node, nullptr) ? writer.Text() : std::string();
        }
        case JsonType::None: break;
    }
    return {};
}

}  // namespace

// ---- Loading and printing ----------------------------------------------------------------

JsonNodePtr LoadJson(std::string_view json) {
    if (json.empty()) return nullptr;
    platform::data::JsonReader reader(json);
    JsonNodePtr root = JsonMapperLite::ToObject(reader);
    // The error is kept in the reader, so it is checked after the mapping; a root built before the
    // error is dropped.
    if (reader.HasError()) {
        platform::Log::Error(Tagged("LoadJson: Exception:\n") + reader.Error());
        return nullptr;
    }
    return root;
}

std::string PrettyPrint(const JsonNodePtr& data) {
    JsonTextWriter writer(true);
    // A local writer keeps this independent of an open BeginJson. The result is not checked, so a
    // null or fresh node ends the writing early without a message.
    WriteJsonData(writer, data, nullptr);
    return writer.Text();
}

// Lists the types in the tree, parents before children, one per line; keys and values are left
// out. The type name is right-aligned to 14 characters, so a null node gives ten spaces and
// "null".
void DebugJson(const JsonNodePtr& node, std::string& textWriter, int depth) {
    textWriter += platform::text::Format("{0,14}", node ? JsonTypeName(node->GetJsonType()) : "null");
    textWriter += '\n';
    if (!node) return;
    if (node->IsArray())
        for (const JsonNodePtr& element : node->Elements()) DebugJson(element, textWriter, depth + 1);
    else if (node->IsObject())
        for (const JsonNode::Member& member : node->Members()) DebugJson(member.second, textWriter, depth + 1);
}

std::string ToDebug(const JsonNodePtr& data, const char* title) {
    std::string text;
    if (title) {
        text += title;
        text += ":\n";
    }
    DebugJson(data, text, 0);
    return text;
}

// The returned writer stays owned by this namespace and is gone after EndJson, so callers must
// neither delete it nor keep it. Null means that a text is already open.
JsonTextWriter* BeginJson(bool isBeginObject, bool /*isWantValidate*/) {
    if (_jsonWriter) {
        platform::Log::Error("BeginJson: need to EndJson() first!");
        return nullptr;
    }
    _jsonWriter = std::make_unique<JsonTextWriter>();
    _jsonIsBeginObject = isBeginObject;
    if (isBeginObject) _jsonWriter->WriteObjectStart();
    return _jsonWriter.get();
}

// nullopt tells a missing BeginJson apart from a text that is merely empty.
std::optional<std::string> EndJson() {
    if (!_jsonWriter) {
        platform::Log::Error("EndJson: need to BeginJson() first!");
        return std::nullopt;
    }
    if (_jsonIsBeginObject) _jsonWriter->WriteObjectEnd();
    std::string text = _jsonWriter->Text();
    _jsonWriter.reset();
    _jsonIsBeginObject = false;
    return text;
}

// Null input gives empty text without a call to errorHandler. A bad node gives two calls: [null],
// for example, reports "Null array element" and then "Failed to write json".
std::string SafeToJson(const JsonNodePtr& jd, const std::function<void(const std::string&)>& errorHandler) {
    if (!jd) return {};
    JsonTextWriter* writer = BeginJson(false, false);
    if (!writer) {
        if (errorHandler) errorHandler("Cannot write json");
        return {};
    }
    const bool written = WriteJsonData(*writer, jd, [&](const JsonNodePtr&, const std::string& message) {
        if (errorHandler) errorHandler(message);
        return false;
    });
    // EndJson must run after a failed write too; otherwise the shared writer would stay open and
    // later BeginJson calls would be refused.
    std::optional<std::string> text = EndJson();
    if (written) return text.value_or(std::string());
    if (errorHandler) errorHandler("Failed to write json");
    return {};
}

// Writes jd and what lies below it, depth first. A null member or element is reported with the
// container that holds it, a fresh node with itself. The handler's answer becomes the return value
// at that point, and no handler counts as false. After a false the containers already started are
// not closed, so the writer's text must not be used as complete JSON.
bool WriteJsonData(JsonTextWriter& writer, const JsonNodePtr& jd, const JsonErrorHandler& errorHandler) {
    const auto report = [&](const std::string& message) { return errorHandler ? errorHandler(jd, message) : false; };
    if (!jd) return report("Null JsonData");
    switch (jd->GetJsonType()) {
        case JsonType::Object:
            writer.WriteObjectStart();
            for (const JsonNode::Member& member : jd->Members()) {
                if (!member.second) return report("Null or invalid object value");
                writer.WritePropertyName(member.first);
                // A false from below is passed up as it is, so the error is reported once and not
                // again by each enclosing container.
                if (!WriteJsonData(writer, member.second, errorHandler)) return false;
            }
            writer.WriteObjectEnd();
            return true;
        case JsonType::Array:
            writer.WriteArrayStart();
            for (const JsonNodePtr& element : jd->Elements()) {
                if (!element) return report("Null array element");
                if (!WriteJsonData(writer, element, errorHandler)) return false;
            }
            writer.WriteArrayEnd();
            return true;
        case JsonType::String: writer.Write(jd->GetString()); return true;
        case JsonType::Int: writer.Write(jd->GetInt()); return true;
        case JsonType::Long: writer.Write(jd->GetLong()); return true;
        case JsonType::Double: writer.Write(jd->GetDouble()); return true;
        case JsonType::Boolean: writer.Write(jd->GetBoolean()); return true;
        case JsonType::None: break;
    }
    return report("Invalid JsonData");
}

// ---- Navigation --------------------------------------------------------------------------

JsonNodePtr TryGet(const JsonNodePtr& data, std::string_view key) { return data ? data->Get(key) : nullptr; }

// The type must match exactly: a member stored as Int is not found when Long is asked for.
JsonNodePtr TryGet(const JsonNodePtr& data, std::string_view key, JsonType type) {
    JsonNodePtr member = TryGet(data, key);
    return member && member->GetJsonType() == type ? member : nullptr;
}

JsonNodePtr TryGet(const JsonNodePtr& data, const IDataPathReadOnly& path) {
    // The two lists run in parallel: a set index makes the step an array access, and the name at
    // that position is then not used. With elements {"items", ""} and indices {none, 2} the walk
    // takes the member items and then its element 2. An empty path returns data itself.
    const auto& elements = path._pElements();
    const auto& indices = path._pIndices();
    JsonNodePtr current = data;
    for (std::size_t i = 0; i < elements.size() && current; ++i) {
        // A step past the end of indices counts as a key step.
        const std::optional<int32_t> index = i < indices.size() ? indices[i] : std::nullopt;
        if (index) {
            // A step of the wrong kind is logged, whereas a negative index gives null quietly.
            if (!current->IsArray()) {
                platform::Log::Error(Tagged("TryGet: Current data is not array: ") + JsonTypeName(current->GetJsonType()));
                return nullptr;
            }
            current = *index < 0 ? nullptr : current->At(static_cast<std::size_t>(*index));
        } else {
            if (!current->IsObject()) {
                platform::Log::Error(Tagged("TryGet: Current data is not object: ") + JsonTypeName(current->GetJsonType()));
                return nullptr;
            }
            current = TryGet(current, elements[i]);
        }
    }
    return current;
}

JsonNodePtr TryGet(const JsonNodePtr& data, const IDataPathReadOnly& path, JsonType type) {
    JsonNodePtr node = TryGet(data, path);
    return node && node->GetJsonType() == type ? node : nullptr;
}

// Goes by member keys and treats "/" and "." alike, so "a/b.c" takes a, b and c. A key that itself
// contains one of them needs the overload with a list of nodes. An empty path still does one
// lookup, with the empty key, and does not return root.
JsonNodePtr JsonAtPath(const JsonNodePtr& root, std::string_view path) {
    JsonNodePtr current = root;
    std::size_t start = 0;
    while (current) {
        const std::size_t end = path.find_first_of("/.", start);
        current = TryGet(current, path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return current;
}

// Follows nodes from startIndex on: {"a", "b", "c"} with 1 takes b and then c. A negative start
// counts as 0, and a start at or past the end returns root unchanged.
JsonNodePtr JsonAtPath(const JsonNodePtr& root, std::span<const std::string> nodes, int startIndex) {
    JsonNodePtr current = root;
    for (std::size_t i = startIndex < 0 ? 0 : static_cast<std::size_t>(startIndex); i < nodes.size() && current; ++i)
        current = TryGet(current, nodes[i]);
    return current;
}

// ---- Typed reads -------------------------------------------------------------------------

std::string TryGetString(const JsonNodePtr& data, std::string_view key, std::string defaultValue) {
    JsonNodePtr member = TryGet(data, key, JsonType::String);
    return member ? std::string(member->GetString()) : defaultValue;
}

// Takes an Int member only; the same number stored as Long or Double gives defaultValue.
// TryGetIntChildValue is the reading that converts.
int32_t TryGetInt(const JsonNodePtr& data, std::string_view key, int32_t defaultValue) {
    JsonNodePtr member = TryGet(data, key, JsonType::Int);
    return member ? member->GetInt() : defaultValue;
}

double TryGetDouble(const JsonNodePtr& data, std::string_view key, double defaultValue) {
    JsonNodePtr member = TryGet(data, key, JsonType::Double);
    return member ? member->GetDouble() : defaultValue;
}

bool TryGetBool(const JsonNodePtr& data, std::string_view key, bool defaultValue) {
    JsonNodePtr member = TryGet(data, key, JsonType::Boolean);
    return member ? member->GetBoolean() : defaultValue;
}

namespace {

// The result is reset to zero on every failure.
template <typename T>
bool Fail(T& result) {
    result = T{};
    return false;
}

}  // namespace

// With allowNonString every non-null node succeeds, even a fresh node or a container that cannot
// be written; result is then empty.
bool TryGetStringValue(const JsonNodePtr& data, std::string& result, bool allowNonString) {
    if (!data || (data->GetJsonType() != JsonType::String && !allowNonString)) return Fail(result);
    result = TextForm(data);
    return true;
}

// Numbers count as true unless zero, and each source type other than Boolean needs its flag. A
// Double is never accepted.
bool TryGetBoolValue(const JsonNodePtr& data, bool& result, bool allowString, bool allowInt) {
    if (!data) return Fail(result);
    switch (data->GetJsonType()) {
        case JsonType::Boolean: result = data->GetBoolean(); return true;
        case JsonType::Int:
        case JsonType::Long:
            if (!allowInt) break;
            result = data->GetLong() != 0;
            return true;
        case JsonType::String: {
            // A string is tried as a boolean first and as an integer next, each under its own
            // flag: with allowInt "2" ends as true and "0" as false.
            if (allowString && platform::text::TryParseBool(data->GetString(), result)) return true;
            int64_t number = 0;
            if (allowInt && platform::text::TryParseInt64(data->GetString(), number)) {
                result = number != 0;
                return true;
            }
            break;
        }
        default: break;
    }
    return Fail(result);
}

namespace {

// A double truncated towards zero when it lies in [low, high]; a value at high itself (which
// the integer type cannot hold) gives the type's maximum.
template <typename T>
bool TruncateInRange(double value, double low, double high, T& result) {
    // Written as a negated test so that NaN, for which both comparisons are false, fails as well.
    if (!(value >= low && value <= high)) return Fail(result);
    // Casting a double that the type cannot hold is undefined, so the top value skips the cast.
    // For int32_t, 2147483646.9 gives 2147483646, 2147483647.0 gives the maximum, and 2147483647.5
    // has already failed above.
    result = value >= high ? std::numeric_limits<T>::max() : static_cast<T>(std::trunc(value));
    return true;
}

}  // namespace

// A disallowed or failed conversion leaves the switch and ends in Fail, so result is zero and
// never keeps the caller's earlier value. Callers that want a default must set it after a false
// return.
bool TryGetIntValue(const JsonNodePtr& data, int32_t& result, bool allowDouble, bool allowString, bool allowBool) {
    if (!data) return Fail(result);
    switch (data->GetJsonType()) {
        case JsonType::Int: result = data->GetInt(); return true;
        case JsonType::Long: {
            const int64_t value = data->GetLong();
            // A Long is narrowed only if it fits: 3000000000 gives false and zero rather than a
            // wrapped number.
            if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) break;
            result = static_cast<int32_t>(value);
            return true;
        }
        case JsonType::Double:
            if (allowDouble) return TruncateInRange(data->GetDouble(), -2147483648.0, 2147483647.0, result);
            break;
        case JsonType::String:
            if (allowString && platform::text::TryParseInt32(data->GetString(), result)) return true;
            break;
        case JsonType::Boolean:
            if (!allowBool) break;
            result = data->GetBoolean() ? 1 : 0;
            return true;
        default: break;
    }
    return Fail(result);
}

bool TryGetLongValue(const JsonNodePtr& data, int64_t& result, bool allowDouble, bool allowString, bool allowBool) {
    if (!data) return Fail(result);
    switch (data->GetJsonType()) {
        case JsonType::Int:
        case JsonType::Long: result = data->GetLong(); return true;
        case JsonType::Double:
            // The upper bound is 2^63, one above the int64_t maximum, which no double represents
            // exactly. A value equal to the bound gives 9223372036854775807, and larger ones fail.
            if (allowDouble) return TruncateInRange(data->GetDouble(), -9223372036854775808.0, 9223372036854775808.0, result);
            break;
        case JsonType::String:
            if (allowString && platform::text::TryParseInt64(data->GetString(), result)) return true;
            break;
        case JsonType::Boolean:
            if (!allowBool) break;
            result = data->GetBoolean() ? 1 : 0;
            return true;
        default: break;
    }
    return Fail(result);
}

bool TryGetULongValue(const JsonNodePtr& data, uint64_t& result, bool allowDouble, bool allowString, bool allowBool) {
    if (!data) return Fail(result);
    switch (data->GetJsonType()) {
        case JsonType::Int:
        // The cast works modulo 2^64, so a stored -1 reads as 18446744073709551615, while a Double
        // below zero is refused by its range test.
        case JsonType::Long: result = static_cast<uint64_t>(data->GetLong()); return true;
        case JsonType::Double:
            if (allowDouble) return TruncateInRange(data->GetDouble(), 0.0, 18446744073709551616.0, result);
            break;
        case JsonType::String:
            if (allowString && platform::text::TryParseUInt64(data->GetString(), result)) return true;
            break;
        case JsonType::Boolean:
            if (!allowBool) break;
            result = data->GetBoolean() ? 1 : 0;
            return true;
        default: break;
    }
    return Fail(result);
}

bool TryGetFloatValue(const JsonNodePtr& data, float& result, bool allowString) {
    if (!data) return Fail(result);
    // The largest finite float. A Double beyond it, an infinity or a NaN is refused, though
    // TryGetDoubleValue returns these as stored. Ordinary loss of precision is accepted.
    constexpr double kMax = 3.4028234663852886e+38;
    switch (data->GetJsonType()) {
        case JsonType::Int:
        case JsonType::Long: result = static_cast<float>(data->GetLong()); return true;
        case JsonType::Double: {
            const double value = data->GetDouble();
            if (!(value >= -kMax && value <= kMax)) break;
            result = static_cast<float>(value);
            return true;
        }
        case JsonType::String:
            if (allowString && platform::text::TryParseFloat(data->GetString(), result)) return true;
            break;
        default: break;
    }
    return Fail(result);
}

bool TryGetDoubleValue(const JsonNodePtr& data, double& result, bool allowString) {
    if (!data) return Fail(result);
    switch (data->GetJsonType()) {
        case JsonType::Int:
        // Above 2^53 a Long may be rounded: 9007199254740993 gives 9007199254740992.
        case JsonType::Long: result = static_cast<double>(data->GetLong()); return true;
        case JsonType::Double: result = data->GetDouble(); return true;
        case JsonType::String:
            if (allowString && platform::text::TryParseDouble(data->GetString(), result)) return true;
            break;
        default: break;
    }
    return Fail(result);
}

namespace {

// The non-null member of an object parent, or null.
JsonNodePtr Child(const JsonNodePtr& parent, std::string_view key) {
    return parent && parent->IsObject() ? parent->Get(key) : nullptr;
}

}  // namespace

// Child gives null for a null or non-object parent, a missing key and a null member, so these
// cases look alike to the caller: false and an emptied result. The other ChildValue functions work
// the same way.
bool TryGetStringChildValue(const JsonNodePtr& parent, std::string_view key, std::string& result, bool allowNonString) {
    return TryGetStringValue(Child(parent, key), result, allowNonString);
}

bool TryGetBoolChildValue(const JsonNodePtr& parent, std::string_view key, bool& result, bool allowString,
                          bool allowInt) {
    return TryGetBoolValue(Child(parent, key), result, allowString, allowInt);
}

bool TryGetIntChildValue(const JsonNodePtr& parent, std::string_view key, int32_t& result, bool allowDouble,
                         bool allowString, bool allowBool) {
    return TryGetIntValue(Child(parent, key), result, allowDouble, allowString, allowBool);
}

bool TryGetLongChildValue(const JsonNodePtr& parent, std::string_view key, int64_t& result, bool allowDouble,
                          bool allowString, bool allowBool) {
    return TryGetLongValue(Child(parent, key), result, allowDouble, allowString, allowBool);
}

bool TryGetULongChildValue(const JsonNodePtr& parent, std::string_view key, uint64_t& result, bool allowDouble,
                           bool allowString, bool allowBool) {
    return TryGetULongValue(Child(parent, key), result, allowDouble, allowString, allowBool);
}

bool TryGetFloatChildValue(const JsonNodePtr& parent, std::string_view key, float& result, bool allowString) {
    return TryGetFloatValue(Child(parent, key), result, allowString);
}

bool TryGetDoubleChildValue(const JsonNodePtr& parent, std::string_view key, double& result, bool allowString) {
    return TryGetDoubleValue(Child(parent, key), result, allowString);
}

// ---- Tree operations ---------------------------------------------------------------------

JsonNodePtr DeepCopyJson(const JsonNodePtr& src) {
    // Null is copied as null. The recursion follows every member and element, so the tree must not
    // contain itself, and a node reachable twice becomes two copies.
    if (!src) return nullptr;
    switch (src->GetJsonType()) {
        case JsonType::Object: {
            JsonNodePtr copy = JsonNode::MakeObject();
            for (const JsonNode::Member& member : src->Members()) copy->Set(member.first, DeepCopyJson(member.second));
            return copy;
        }
        case JsonType::Array: {
            JsonNodePtr copy = JsonNode::MakeArray();
            for (const JsonNodePtr& element : src->Elements()) copy->Add(DeepCopyJson(element));
            return copy;
        }
        case JsonType::String: return JsonNode::Make(src->GetString());
        case JsonType::Int: return JsonNode::Make(src->GetInt());
        case JsonType::Long: return JsonNode::Make(src->GetLong());
        case JsonType::Double: return JsonNode::Make(src->GetDouble());
        case JsonType::Boolean: return JsonNode::Make(src->GetBoolean());
        case JsonType::None: break;
    }
    return JsonNode::Make();
}

// Builds a new object and leaves both inputs as they are: {"x":1,"o":{"p":1}} merged with
// {"x":2,"o":{"q":3}} gives {"x":2,"o":{"p":1,"q":3}}. An input that is null or not an object is
// ignored, so the result is always an object, empty if neither input is one.
JsonNodePtr MergeJsonObjects(const JsonNodePtr& objA, const JsonNodePtr& objB) {
    const bool aIsObject = objA && objA->IsObject();
    const bool bIsObject = objB && objB->IsObject();
    if (aIsObject) {
        JsonNodePtr merged = DeepCopyJson(objA);
        if (bIsObject) MergeJsonObjectChildren(merged, objB);
        return merged;
    }
    return bIsObject ? DeepCopyJson(objB) : JsonNode::MakeObject();
}

bool MergeJsonObjectChildren(const JsonNodePtr& objA, const JsonNodePtr& objB) {
    if (!objA || !objB || !objA->IsObject() || !objB->IsObject()) return false;
    for (const JsonNode::Member& member : objB->Members()) {
        const JsonNodePtr& valueB = member.second;
        JsonNodePtr valueA = objA->Get(member.first);
        // Only two objects are merged deeper. Otherwise objB's value replaces the old one, an
        // array as a whole, and it is copied so that later changes to one tree do not reach the
        // other.
        if (valueB && valueB->IsObject() && valueA && valueA->IsObject())
            MergeJsonObjectChildren(valueA, valueB);
        else
            objA->Set(member.first, DeepCopyJson(valueB));
    }
    return true;
}

void AddChildren(const JsonNodePtr& data, const JsonNodePtr& root) {
    if (!data || !root || !root->IsObject() || data == root) return;
    // Hands over root's own nodes, without the copy that MergeJsonObjectChildren makes, and sets
    // objects under the same key anew instead of merging them.
    for (const JsonNode::Member& member : root->Members()) data->Set(member.first, member.second);
}

// The action runs during the walk over the members, so it should not add or remove any on data;
// the values it gets may be null.
void Enumerate(const JsonNodePtr& data, const std::function<void(std::string_view, const JsonNodePtr&)>& action) {
    if (!data || !data->IsObject() || !action) return;
    for (const JsonNode::Member& member : data->Members()) action(member.first, member.second);
}

void TryRemove(const JsonNodePtr& thisData, std::string_view key) {
    if (thisData) thisData->Remove(key);
}

// The child is given by its node pointer and not by its content, so pass the node taken from this
// tree rather than an equal copy.
void TryRemove(const JsonNodePtr& thisData, const JsonNodePtr& childData) {
    if (!thisData) return;
    if (thisData->IsArray())
        thisData->RemoveElement(childData.get());
    else
        thisData->RemoveValue(childData.get());
}

// Null elements are passed on as well, so matchElement must be ready for them. The first match
// wins.
JsonNodePtr FindArrayElement(const JsonNodePtr& arrayData, const std::function<bool(const JsonNodePtr&)>& matchElement) {
    if (!arrayData || !arrayData->IsArray() || !matchElement) return nullptr;
    for (const JsonNodePtr& element : arrayData->Elements())
        if (matchElement(element)) return element;
    return nullptr;
}

JsonNodePtr FindObjectArrayElement(const JsonNodePtr& arrayData, std::string_view elementIdKey,
                                   const std::function<bool(const JsonNodePtr&)>& matchElementId) {
    // The lambda below is never null, so FindArrayElement could not notice a missing predicate,
    // and calling it would throw std::bad_function_call.
    if (!matchElementId) return nullptr;
    return FindArrayElement(arrayData, [&](const JsonNodePtr& element) {
        if (!element || !element->IsObject() || !element->ContainsKey(elementIdKey)) return false;
        return matchElementId(element->Get(elementIdKey));
    });
}

// Only a string id can match: an element whose id is the number 7 is not found with "7".
JsonNodePtr FindObjectArrayElement(const JsonNodePtr& arrayData, std::string_view elementIdKey,
                                   std::string_view elementId) {
    return FindObjectArrayElement(arrayData, elementIdKey, [&](const JsonNodePtr& id) {
        return id && id->GetJsonType() == JsonType::String && id->GetString() == elementId;
    });
}

// Converts the id first, so 7, 7.9 and the string "7" all match elementId 7, while a Boolean does
// not. An element without the id makes the read return false, so its zeroed value cannot pass for
// elementId 0.
JsonNodePtr FindObjectArrayElement(const JsonNodePtr& arrayData, std::string_view elementIdKey, int32_t elementId) {
    return FindArrayElement(arrayData, [&](const JsonNodePtr& element) {
        int32_t id = 0;
        return TryGetIntChildValue(element, elementIdKey, id, true, true, false) && id == elementId;
    });
}

// ---- Writing single values ---------------------------------------------------------------

void WriteValue(JsonTextWriter& writer, std::string_view propertyName, bool value) {
    // The name must come first, as the value written next belongs to it; the writer has to be
    // inside an open object.
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}

void WriteValue(JsonTextWriter& writer, std::string_view propertyName, double value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}

void WriteValue(JsonTextWriter& writer, std::string_view propertyName, int32_t value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}

void WriteValue(JsonTextWriter& writer, std::string_view propertyName, int64_t value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}

void WriteValue(JsonTextWriter& writer, std::string_view propertyName, uint64_t value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}

// Text must arrive as a std::string_view: a bare string literal would choose the bool overload,
// since pointer to bool is a built-in conversion.
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, std::string_view value) {
    writer.WritePropertyName(propertyName);
    writer.Write(value);
}

void WriteValue(JsonTextWriter& writer, std::string_view propertyName, const platform::Value& value) {
    using platform::ValueKind;
    const platform::TypeInfo* type = value.Type();
    // Kinds with an overload of their own keep their JSON type; the rest end as a string, the
    // type's full name if the conversion fails. A value without a type takes the None branch and
    // is written as the empty string.
    switch (type ? type->Kind() : ValueKind::None) {
        case ValueKind::Bool: return WriteValue(writer, propertyName, *value.Get<bool>());
        case ValueKind::Double: return WriteValue(writer, propertyName, *value.Get<double>());
        case ValueKind::Int32: return WriteValue(writer, propertyName, *value.Get<int32_t>());
        case ValueKind::Int64: return WriteValue(writer, propertyName, *value.Get<int64_t>());
        case ValueKind::UInt64: return WriteValue(writer, propertyName, *value.Get<uint64_t>());
        default: break;
    }
    std::string text;
    if (type && !platform::TypeInfo::Of<std::string>().ConvertFrom(&text, *type, value.Data())) text = type->FullName();
    WriteValue(writer, propertyName, std::string_view(text));
}

void WriteArray(JsonTextWriter& writer, std::string_view propertyName, std::span<const int32_t> array) {
    writer.WritePropertyName(propertyName);
    writer.WriteArrayStart();
    for (int32_t element : array) writer.Write(element);
    writer.WriteArrayEnd();
}

void WriteArray(JsonTextWriter& writer, std::string_view propertyName, std::span<const std::string> array) {
    writer.WritePropertyName(propertyName);
    writer.WriteArrayStart();
    for (const std::string& element : array) writer.Write(std::string_view(element));
    writer.WriteArrayEnd();
}

void WriteArray(JsonTextWriter& writer, std::string_view propertyName, std::span<const bool> array) {
    writer.WritePropertyName(propertyName);
    writer.WriteArrayStart();
    for (bool element : array) writer.Write(element);
    writer.WriteArrayEnd();
}

void WriteList(JsonTextWriter& writer, std::string_view propertyName, const std::vector<int32_t>& list) {
    WriteArray(writer, propertyName, std::span<const int32_t>(list));
}

// std::vector<bool> may pack its elements as bits and offers no contiguous bool storage, so it
// cannot be passed on as a span like the int32_t list and is written element by element here.
void WriteList(JsonTextWriter& writer, std::string_view propertyName, const std::vector<bool>& list) {
    writer.WritePropertyName(propertyName);
    writer.WriteArrayStart();
    for (bool element : list) writer.Write(element);
    writer.WriteArrayEnd();
}

}  // namespace VexloEngine::Extensions
