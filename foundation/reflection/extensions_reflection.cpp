#include "foundation/reflection/extensions_reflection.h"

#include <cstdint>
#include <limits>

#include "foundation/core/text_of.h"
#include "foundation/scene/extensions_scene.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

namespace VexloEngine::Extensions {

using platform::Instance;
using platform::MemberInfo;
using platform::TypeInfo;
using platform::Value;
using platform::ValueKind;

namespace {

// An engine object as "name (Type)", a record by its type's name.
std::string TargetText(const Instance& target) {
    if (!target) return "null";
    if (target.Type()->Kind() == ValueKind::Class) {
        auto* object = static_cast<platform::Object*>(target.Type()->CastTo(target.Pointer(), TypeInfo::Of<platform::Object>()));
        if (object) return TextOf(object);
    }
    return target.Type()->FullName();
}

std::string NotFoundOn(std::string_view name, const std::string& on) {
    return "Property \"" + std::string(name) + "\" not found on " + on + "!";
}

bool IsContainerOf(const TypeInfo* targetType, const Value& target) {
    return targetType && targetType->IsContainer() && target.Type() == targetType;
}

}  // namespace

namespace detail {

const MemberInfo* FindFieldOrProperty(const TypeInfo& type, std::string_view name) {
    if (const MemberInfo* field = GetFieldInfo(type, name)) return field;
    return GetPropertyInfo(type, name);
}

void* OwnerOf(const Instance& target, const MemberInfo& member) {
    return target.Type()->CastTo(target.Pointer(), member.DeclaringType());
}

}  // namespace detail

const MemberInfo* GetFieldInfo(const TypeInfo& classType, std::string_view fieldName) {
    if (classType.Base())
        if (const MemberInfo* inherited = GetFieldInfo(*classType.Base(), fieldName)) return inherited;
    return classType.FindDeclaredField(fieldName);
}

const MemberInfo* GetPropertyInfo(const TypeInfo& classType, std::string_view propertyName) {
    if (classType.Base())
        if (const MemberInfo* inherited = GetPropertyInfo(*classType.Base(), propertyName)) return inherited;
    return classType.FindDeclaredProperty(propertyName);
}

bool HasFieldOrProperty(const TypeInfo* targetType, std::string_view name, const MemberMatch& isMatchField,
                        const MemberMatch& isMatchProperty) {
    if (!targetType) return false;
    if (const MemberInfo* field = GetFieldInfo(*targetType, name); field && (!isMatchField || isMatchField(*field)))
        return true;
    const MemberInfo* property = GetPropertyInfo(*targetType, name);
    return property && (!isMatchProperty || isMatchProperty(*property));
}

bool HasFieldOrProperty(const Instance& target, std::string_view name, const MemberMatch& isMatchField,
                        const MemberMatch& isMatchProperty) {
    return HasFieldOrProperty(target.Type(), name, isMatchField, isMatchProperty);
}

bool HasFieldOrProperty(const TypeInfo* targetType, std::string_view name, const TypeInfo* type) {
    const MemberMatch exact = [type](const MemberInfo& member) { return !type || &member.Type() == type; };
    return HasFieldOrProperty(targetType, name, exact, exact);
}

bool HasFieldOrProperty(const Instance& target, std::string_view name, const TypeInfo* type) {
    return HasFieldOrProperty(target.Type(), name, type);
}

Value GetFieldOrProperty(const Instance& target, std::string_view name, bool logErrorIfNotFound) {
    const MemberInfo* member = target ? detail::FindFieldOrProperty(*target.Type(), name) : nullptr;
    if (!member) {
        if (logErrorIfNotFound) platform::Log::Error(NotFoundOn(name, TargetText(target)));
        return {};
    }
    return member->Get(detail::OwnerOf(target, *member));
}

const TypeInfo* GetFieldOrPropertyType(const TypeInfo* targetType, std::string_view name, bool logErrorIfNotFound) {
    const MemberInfo* member = targetType ? detail::FindFieldOrProperty(*targetType, name) : nullptr;
    if (!member) {
        if (logErrorIfNotFound)
            platform::Log::Error(NotFoundOn(name, "type " + (targetType ? targetType->ShortName() : std::string("null"))));
        return nullptr;
    }
    return &member->Type();
}

const TypeInfo* GetFieldOrPropertyType(const Instance& target, std::string_view name, bool logErrorIfNotFound) {
    return GetFieldOrPropertyType(target.Type(), name, logErrorIfNotFound);
}

void SetFieldOrProperty(const Instance& target, std::string_view name, const Value& value, bool logErrorIfNotFound) {
    const MemberInfo* member = target ? detail::FindFieldOrProperty(*target.Type(), name) : nullptr;
    if (!member) {
        if (logErrorIfNotFound) platform::Log::Error(NotFoundOn(name, TargetText(target)));
        return;
    }
    void* owner = detail::OwnerOf(target, *member);
    SetMember(
        member->Type(), member->Get(owner), [&](const Value& v) { return member->Set(owner, v); }, value,
        [&](const std::string& error) {
            if (logErrorIfNotFound)
                platform::Log::Error(error + (member->IsProperty() ? ", Property=" : ", Field=") + std::string(name) +
                                     ", Target=" + TargetText(target));
        });
}

void SetMember(const TypeInfo& memberType, const Value& memberCurr, const std::function<bool(const Value&)>& setMember,
               const Value& value, const std::function<void(const std::string&)>& onError) {
    if (value.IsEmpty() || !value.Type()->IsContainer()) {
        setMember(value);
        return;
    }
    if (memberType.Kind() == ValueKind::Array) {
        setMember(value);  // converted element by element into a new array
        return;
    }
    if (memberType.Kind() != ValueKind::List) {
        if (onError) onError("Member is not array/list!");
        return;
    }
    Value list = memberCurr.Type() == &memberType ? memberCurr : Value::Default(memberType);
    list.Clear();
    Value element;
    for (std::size_t i = 0; i < value.Count(); ++i)
        if (!value.GetElement(i, element) || !list.Append(element)) return;
    setMember(list);
}

bool Is(const TypeInfo& target, const TypeInfo& type) { return target.IsSubclassOf(type); }

bool IsArrayOrList(const TypeInfo* targetType) { return targetType && targetType->IsContainer(); }

bool IsArrayOrList(const Value& target) { return IsArrayOrList(target.Type()); }

int GetArrayOrListSize(const TypeInfo* targetType, const Value& target) {
    if (!IsContainerOf(targetType, target)) return 0;
    const std::size_t count = target.Count();
    return count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                              : static_cast<int>(count);
}

int GetArrayOrListSize(const Value& target) { return GetArrayOrListSize(target.Type(), target); }

Value GetArrayOrListElement(const TypeInfo* targetType, const Value& target, int index) {
    Value element;
    if (IsContainerOf(targetType, target) && index >= 0) target.GetElement(static_cast<std::size_t>(index), element);
    return element;
}

Value GetArrayOrListElement(const Value& target, int index) { return GetArrayOrListElement(target.Type(), target, index); }

void SetArrayOrListElement(const TypeInfo* targetType, Value& target, int index, const Value& value) {
    if (!IsContainerOf(targetType, target)) return;
    if (index < 0) {
        platform::Log::Error("[Extensions] SetArrayOrListElement: index out of range");
        return;
    }
    target.SetElement(static_cast<std::size_t>(index), value);
}

void SetArrayOrListElement(Value& target, int index, const Value& value) {
    SetArrayOrListElement(target.Type(), target, index, value);
}

const TypeInfo* GetArrayOrListElementType(const TypeInfo* arrayListType) {
    return IsArrayOrList(arrayListType) ? arrayListType->ElementType() : nullptr;
}

void Invoke(platform::Behaviour* mb, const DInvokedFunction& method, float time) {
    if (!mb) return detail::LogMissing("Invoke", "mb");
    mb->Invoke(method.name, method.function, time);
}

void InvokeRepeating(platform::Behaviour* mb, const DInvokedFunction& method, float time, float repeatRate) {
    if (!mb) return detail::LogMissing("InvokeRepeating", "mb");
    mb->InvokeRepeating(method.name, method.function, time, repeatRate);
}

void InvokeRepeating(platform::Behaviour* mb, const DInvokedFunction& method, float interval) {
    InvokeRepeating(mb, method, interval, interval);
}

void CancelInvoke(platform::Behaviour* mb, const DInvokedFunction& method) {
    if (!mb) return detail::LogMissing("CancelInvoke", "mb");
    mb->CancelInvoke(method.name);
}

void Invoke_TimeScaleIndependent(platform::Behaviour* mb, DInvokedFunction method, float time) {
    if (!mb) return detail::LogMissing("Invoke_TimeScaleIndependent", "mb");
    mb->StartCoroutine(_Invoke_TimeScaleIndependent(std::move(method), time));
}

platform::Coroutine _Invoke_TimeScaleIndependent(DInvokedFunction method, float time) {
    const double start = platform::Time::RealtimeSinceStartupAsDouble();
    while (platform::Time::RealtimeSinceStartupAsDouble() < start + time) co_await platform::NextFrame();
    if (method.function) method.function();
}

void Invoke_AfterFrames(platform::Behaviour* mb, DInvokedFunction method, int32_t frames) {
    if (!mb) return detail::LogMissing("Invoke_AfterFrames", "mb");
    mb->StartCoroutine(_Invoke_AfterFrames(std::move(method), frames));
}

platform::Coroutine _Invoke_AfterFrames(DInvokedFunction method, int32_t frames) {
    // 64-bit, so that a huge count cannot wrap around.
    const int64_t end = static_cast<int64_t>(platform::Time::FrameCount()) + frames;
    while (platform::Time::FrameCount() < end) co_await platform::NextFrame();
    if (method.function) method.function();
}

std::shared_ptr<platform::WebRequest> HttpPost(std::string url, const platform::NameValueList& post) {
    return platform::WebRequest::Post(std::move(url), post);
}

}  // namespace VexloEngine::Extensions
