#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/types.h"
#include "platform/net/web_request.h"

// The reflection, delayed-invoke and form-post share of the framework's general helpers.
// Objects are reached through the platform's type registry: a target is an Instance (an engine
// object through Instance::Of, or a registered record), values are platform::Value copies, and
// an empty Value stands for null. Member lookups see the registered fields and properties.
namespace VexloEngine::Extensions {

// A function to call later, with the name timed calls are keyed by.
struct DInvokedFunction {
    std::string name;
    std::function<void()> function;
};

using MemberMatch = std::function<bool(const platform::MemberInfo&)>;

// The member found by walking from the root of the inheritance chain down to classType: when a
// class and an ancestor both declare the name, the ancestor's member is found.
const platform::MemberInfo* GetFieldInfo(const platform::TypeInfo& classType, std::string_view fieldName);
const platform::MemberInfo* GetPropertyInfo(const platform::TypeInfo& classType, std::string_view propertyName);

// A field of that name that isMatchField accepts (any when absent), else such a property.
bool HasFieldOrProperty(const platform::TypeInfo* targetType, std::string_view name,
                        const MemberMatch& isMatchField = nullptr, const MemberMatch& isMatchProperty = nullptr);
bool HasFieldOrProperty(const platform::Instance& target, std::string_view name,
                        const MemberMatch& isMatchField = nullptr, const MemberMatch& isMatchProperty = nullptr);
// The same, accepting only a member declared exactly as `type` (any member when type is null).
bool HasFieldOrProperty(const platform::TypeInfo* targetType, std::string_view name, const platform::TypeInfo* type);
bool HasFieldOrProperty(const platform::Instance& target, std::string_view name, const platform::TypeInfo* type);

// The field's value, else the property's; empty (logged when asked) when there is neither.
platform::Value GetFieldOrProperty(const platform::Instance& target, std::string_view name, bool logErrorIfNotFound);
const platform::TypeInfo* GetFieldOrPropertyType(const platform::TypeInfo* targetType, std::string_view name,
                                                 bool logErrorIfNotFound);
const platform::TypeInfo* GetFieldOrPropertyType(const platform::Instance& target, std::string_view name,
                                                 bool logErrorIfNotFound);
// Stores the value in the field, else the property, through SetMember.
void SetFieldOrProperty(const platform::Instance& target, std::string_view name, const platform::Value& value,
                        bool logErrorIfNotFound);
// Stores value through setMember. An array or list value is never stored as it stands into a
// list member: the member's current list (a new one when it holds none) is cleared and refilled
// element by element; an array member gets the elements converted. A container value for a
// member that is no container is reported to onError as "Member is not array/list!".
void SetMember(const platform::TypeInfo& memberType, const platform::Value& memberCurr,
               const std::function<bool(const platform::Value&)>& setMember, const platform::Value& value,
               const std::function<void(const std::string&)>& onError = nullptr);
// `type` is a strict base of `target`.
bool Is(const platform::TypeInfo& target, const platform::TypeInfo& type);

// Arrays and lists. The explicit-type forms work on the target only when it is of that type.
bool IsArrayOrList(const platform::TypeInfo* targetType);
bool IsArrayOrList(const platform::Value& target);
int GetArrayOrListSize(const platform::TypeInfo* targetType, const platform::Value& target);
int GetArrayOrListSize(const platform::Value& target);
// Empty for a target that is no array or list, and for an index outside it.
platform::Value GetArrayOrListElement(const platform::TypeInfo* targetType, const platform::Value& target, int index);
platform::Value GetArrayOrListElement(const platform::Value& target, int index);
// Nothing happens for a target that is no array or list; an index outside it is logged.
void SetArrayOrListElement(const platform::TypeInfo* targetType, platform::Value& target, int index,
                           const platform::Value& value);
void SetArrayOrListElement(platform::Value& target, int index, const platform::Value& value);
const platform::TypeInfo* GetArrayOrListElementType(const platform::TypeInfo* arrayListType);

// Timed calls by method name on mb, in game time; CancelInvoke finds them by that name.
void Invoke(platform::Behaviour* mb, const DInvokedFunction& method, float time);
void InvokeRepeating(platform::Behaviour* mb, const DInvokedFunction& method, float time, float repeatRate);
void InvokeRepeating(platform::Behaviour* mb, const DInvokedFunction& method, float interval);
void CancelInvoke(platform::Behaviour* mb, const DInvokedFunction& method);
// Calls the function once `time` real seconds have passed, whatever the time scale; runs on mb
// (ended with it) and is not affected by CancelInvoke.
void Invoke_TimeScaleIndependent(platform::Behaviour* mb, DInvokedFunction method, float time);
platform::Coroutine _Invoke_TimeScaleIndependent(DInvokedFunction method, float time);
// Calls the function once `frames` frames have passed: at once for 0 or less.
void Invoke_AfterFrames(platform::Behaviour* mb, DInvokedFunction method, int32_t frames);
platform::Coroutine _Invoke_AfterFrames(DInvokedFunction method, int32_t frames);

// A form POST of the fields in the given order, built but not sent.
std::shared_ptr<platform::WebRequest> HttpPost(std::string url, const platform::NameValueList& post);
// Any map of texts, in its enumeration order.
template <typename Map>
    requires(!std::is_same_v<Map, platform::NameValueList>)
std::shared_ptr<platform::WebRequest> HttpPost(std::string url, const Map& post) {
    platform::NameValueList fields;
    for (const auto& [key, value] : post) fields.emplace_back(key, value);
    return HttpPost(std::move(url), fields);
}

namespace detail {
// The field of that name found base-first, else such a property.
const platform::MemberInfo* FindFieldOrProperty(const platform::TypeInfo& type, std::string_view name);
// The instance seen as the member's declaring type.
void* OwnerOf(const platform::Instance& target, const platform::MemberInfo& member);
}  // namespace detail

}  // namespace VexloEngine::Extensions
