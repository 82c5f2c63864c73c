#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data/data_path.h"
#include "foundation/json/json_node.h"
#include "platform/core/enum_names.h"
#include "platform/core/types.h"

// The JSON share of the framework's general helpers: loading text into JsonNode trees, path
// walks, typed reads, copy and merge, search and removal, and writing to a JsonTextWriter.
namespace VexloEngine::Extensions {

inline constexpr const char* LOG_TAG = "[JsonExtensions] ";

// Loading and printing.
// Null for null or empty text, for a document that stores nothing and for malformed text (logged,
// nesting deeper than JsonReader::MaxDepth included).
JsonNodePtr LoadJson(std::string_view json);
std::string PrettyPrint(const JsonNodePtr& data);
// One line per node, depth first: its kind name right-aligned in 14 characters; title (when
// given) and ":" first.
std::string ToDebug(const JsonNodePtr& data, const char* title);
void DebugJson(const JsonNodePtr& node, std::string& textWriter, int depth);

// The one current text of the program: BeginJson returns its writer (null, logged, when one is
// already begun); EndJson returns the text and makes the slot idle again. The writer always
// checks its structure, so isWantValidate changes nothing.
JsonTextWriter* BeginJson(bool isBeginObject, bool isWantValidate);
std::optional<std::string> EndJson();
// Compact text, or the empty text after telling errorHandler why.
std::string SafeToJson(const JsonNodePtr& jd, const std::function<void(const std::string&)>& errorHandler);
using JsonErrorHandler = std::function<bool(const JsonNodePtr&, const std::string&)>;
// True when the whole tree was written; a problem goes to errorHandler, whose answer (false
// without one) is returned at once.
bool WriteJsonData(JsonTextWriter& writer, const JsonNodePtr& jd, const JsonErrorHandler& errorHandler);

// Navigation.
JsonNodePtr TryGet(const JsonNodePtr& data, std::string_view key);
JsonNodePtr TryGet(const JsonNodePtr& data, std::string_view key, JsonType type);
// An index step must meet an array and lie inside it, a member step an object; a node of the
// wrong kind is logged, and every failed step gives null.
JsonNodePtr TryGet(const JsonNodePtr& data, const IDataPathReadOnly& path);
JsonNodePtr TryGet(const JsonNodePtr& data, const IDataPathReadOnly& path, JsonType type);
// Pieces of the path are separated by "/" or "."; empty pieces look up the empty key.
JsonNodePtr JsonAtPath(const JsonNodePtr& root, std::string_view path);
JsonNodePtr JsonAtPath(const JsonNodePtr& root, std::span<const std::string> nodes, int startIndex);

// Typed reads with a default: the member must have exactly that kind.
std::string TryGetString(const JsonNodePtr& data, std::string_view key, std::string defaultValue);
int32_t TryGetInt(const JsonNodePtr& data, std::string_view key, int32_t defaultValue);
double TryGetDouble(const JsonNodePtr& data, std::string_view key, double defaultValue);
bool TryGetBool(const JsonNodePtr& data, std::string_view key, bool defaultValue);

// Typed reads with conversion rules: true and the value, or false and 0 / false / the empty
// text. Texts parse in the current culture; doubles are truncated towards zero and must lie in
// the target's range. A null node gives false.
bool TryGetStringValue(const JsonNodePtr& data, std::string& result, bool allowNonString);
bool TryGetBoolValue(const JsonNodePtr& data, bool& result, bool allowString, bool allowInt);
bool TryGetIntValue(const JsonNodePtr& data, int32_t& result, bool allowDouble, bool allowString, bool allowBool);
bool TryGetLongValue(const JsonNodePtr& data, int64_t& result, bool allowDouble, bool allowString, bool allowBool);
bool TryGetULongValue(const JsonNodePtr& data, uint64_t& result, bool allowDouble, bool allowString, bool allowBool);
bool TryGetFloatValue(const JsonNodePtr& data, float& result, bool allowString);
bool TryGetDoubleValue(const JsonNodePtr& data, double& result, bool allowString);
// The same on the non-null member `key` of an object parent.
bool TryGetStringChildValue(const JsonNodePtr& parent, std::string_view key, std::string& result, bool allowNonString);
bool TryGetBoolChildValue(const JsonNodePtr& parent, std::string_view key, bool& result, bool allowString,
                          bool allowInt);
bool TryGetIntChildValue(const JsonNodePtr& parent, std::string_view key, int32_t& result, bool allowDouble,
                         bool allowString, bool allowBool);
bool TryGetLongChildValue(const JsonNodePtr& parent, std::string_view key, int64_t& result, bool allowDouble,
                          bool allowString, bool allowBool);
bool TryGetULongChildValue(const JsonNodePtr& parent, std::string_view key, uint64_t& result, bool allowDouble,
                           bool allowString, bool allowBool);
bool TryGetFloatChildValue(const JsonNodePtr& parent, std::string_view key, float& result, bool allowString);
bool TryGetDoubleChildValue(const JsonNodePtr& parent, std::string_view key, double& result, bool allowString);

// Tree operations.
JsonNodePtr DeepCopyJson(const JsonNodePtr& src);
// A new object: a copy of A with B merged in (objects merge, everything else is replaced).
JsonNodePtr MergeJsonObjects(const JsonNodePtr& objA, const JsonNodePtr& objB);
bool MergeJsonObjectChildren(const JsonNodePtr& objA, const JsonNodePtr& objB);
// Sets every member of root on data; the member nodes are shared, not copied.
void AddChildren(const JsonNodePtr& data, const JsonNodePtr& root);
void Enumerate(const JsonNodePtr& data, const std::function<void(std::string_view, const JsonNodePtr&)>& action);
void TryRemove(const JsonNodePtr& thisData, std::string_view key);
void TryRemove(const JsonNodePtr& thisData, const JsonNodePtr& childData);
JsonNodePtr FindArrayElement(const JsonNodePtr& arrayData, const std::function<bool(const JsonNodePtr&)>& matchElement);
JsonNodePtr FindObjectArrayElement(const JsonNodePtr& arrayData, std::string_view elementIdKey,
                                   const std::function<bool(const JsonNodePtr&)>& matchElementId);
JsonNodePtr FindObjectArrayElement(const JsonNodePtr& arrayData, std::string_view elementIdKey,
                                   std::string_view elementId);
JsonNodePtr FindObjectArrayElement(const JsonNodePtr& arrayData, std::string_view elementIdKey, int32_t elementId);

// Single values, each after its property name (inside an open object).
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, bool value);
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, double value);
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, int32_t value);
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, int64_t value);
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, uint64_t value);
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, std::string_view value);
inline void WriteValue(JsonTextWriter& writer, std::string_view propertyName, const char* value) {
    WriteValue(writer, propertyName, std::string_view(value ? value : ""));
}
inline void WriteValue(JsonTextWriter& writer, std::string_view propertyName, const std::string& value) {
    WriteValue(writer, propertyName, std::string_view(value));
}
// An enumeration by its member name.
template <platform::NamedEnum E>
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, E value) {
    WriteValue(writer, propertyName, std::string_view(platform::ToString(value)));
}
// By the value's type: bool, double and 32- and 64-bit integers as themselves, every other
// type (floats included) as its text in a string.
void WriteValue(JsonTextWriter& writer, std::string_view propertyName, const platform::Value& value);
void WriteArray(JsonTextWriter& writer, std::string_view propertyName, std::span<const int32_t> array);
void WriteArray(JsonTextWriter& writer, std::string_view propertyName, std::span<const std::string> array);
void WriteArray(JsonTextWriter& writer, std::string_view propertyName, std::span<const bool> array);
void WriteList(JsonTextWriter& writer, std::string_view propertyName, const std::vector<int32_t>& list);
void WriteList(JsonTextWriter& writer, std::string_view propertyName, const std::vector<bool>& list);

}  // namespace VexloEngine::Extensions
