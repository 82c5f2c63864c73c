#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

// The type registry and reflection.
//
// Every class that scene data, templates, settings assets or the framework's reflection touch is
// registered once, from its library's explicit RegisterTypes() (no static-initialisation tricks).
// Register from a static member function of the class, so that private fields can be named:
//
//     void ScreenFacade::RegisterType() {
//         platform::Types::Class<ScreenFacade, platform::Behaviour>("VexloEngine.ScreenFacade")
//             .Field("_screens", &ScreenFacade::_screens)
//             .Property<int>("_pCount", &ScreenFacade::_pCount, &ScreenFacade::_pCount);
//     }
//
// - Class<T, Base>(fullName): an engine object type (T derives from Object). The short name is
//   the part after the last '.'. Base must be registered first (the platform registers Object,
//   SceneObject, Component, Behaviour, Transform, Asset and Texture2D). A class with a public
//   default constructor can be created by name.
// - Record<T, Base>(fullName): a plain copyable struct used as a field value ("nested record").
// - Enum<E>(fullName): gives an enumeration with a name table (enum_names.h) a full name and
//   makes it findable by name.
//
// Field types: bool, int32_t, uint32_t, int64_t, uint64_t, float, double, std::string, named
// enumerations, Vector2/3/4, Quaternion, Color, Rect, Ref<T> (a scene object, a component, an
// asset or a template), registered records, and std::array / std::vector of any of these
// (not std::vector<bool>); the target of a Ref must be a complete type where the field is
// registered. Fields are state: scene files fill them and Instantiate copies them. Secret()
// after a field marks it as one no tool may show (keys, tokens, personal ids).
// Properties are getter/setter pairs seen by reflection and by scene files (Instantiate does not
// copy them). Registering the same class again under the same name does nothing; registrations
// last for the whole process (the test fixture does not undo them).

namespace platform {

class Asset;
class TypeInfo;
class Value;

enum class ValueKind : std::uint8_t {
    None,
    Bool,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    ObjectRef,  // Ref<T> to a scene object or component (or template)
    AssetRef,   // Ref<T> with T an Asset
    Record,     // a registered plain struct, held by value
    Class,      // an engine object type: never a value, reached through references
    Array,      // std::array<E, N>
    List,       // std::vector<E>
};

namespace detail {
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <typename T>
struct IsStdArray : std::false_type {};
template <typename E, std::size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {
    using Element = E;
    static constexpr std::size_t Length = N;
};
template <typename T>
struct IsStdVector : std::false_type {};
template <typename E>
struct IsStdVector<std::vector<E>> : std::true_type {
    using Element = E;
};

template <typename T>
constexpr bool IsScalar = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
                          std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> || std::is_same_v<T, float> ||
                          std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                          std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                          std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> || std::is_same_v<T, Rect>;

template <typename T>
constexpr bool IsValueType() {
    if constexpr (std::is_same_v<T, Value>) {
        return false;
    } else if constexpr (IsScalar<T> || std::is_enum_v<T> || IsRef<T>::value) {
        return true;
    } else if constexpr (IsStdArray<T>::value) {
        return IsValueType<typename IsStdArray<T>::Element>();
    } else if constexpr (IsStdVector<T>::value) {
        using E = typename IsStdVector<T>::Element;
        return !std::is_same_v<E, bool> && IsValueType<E>();
    } else if constexpr (std::is_class_v<T>) {
        return !std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> &&
               std::is_copy_assignable_v<T> && std::is_copy_constructible_v<T>;
    } else {
        return false;
    }
}

template <typename T>
TypeInfo MakeTypeInfo();
template <typename T>
TypeInfo& TypeSlot();
}  // namespace detail

// A type a field, property, Value or container element can have.
template <typename T>
concept ReflectedValue = detail::IsValueType<T>();

class MemberInfo;

// One type: a scalar, an enumeration, a maths value, a reference, a container, a record or an
// engine object class. Every C++ type has exactly one TypeInfo (compare by address).
class TypeInfo {
public:
    template <typename T>
    static const TypeInfo& Of() {
        return detail::TypeSlot<std::remove_cv_t<T>>();
    }

    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;
    // Out of line: MemberInfo is complete only further down.
    TypeInfo(TypeInfo&&) noexcept;
    ~TypeInfo();

    ValueKind Kind() const { return _kind; }
    // References carry their target's names; containers are named after their elements
    // ("Int32[3]", "List<Int32>"). Empty for a class or record that was never registered.
    const std::string& ShortName() const;
    const std::string& FullName() const;
    // Registered through Types (or one of the built-in value types).
    bool IsRegistered() const { return _registered; }

    const TypeInfo* Base() const { return _base; }
    // Strictly derived from `other`.
    bool IsSubclassOf(const TypeInfo& other) const;
    // The same type or derived from it.
    bool Is(const TypeInfo& other) const { return this == &other || IsSubclassOf(other); }
    // Can be held in a Value (everything but engine object classes).
    bool IsValueType() const { return _kind != ValueKind::Class && _kind != ValueKind::None; }
    bool IsReference() const { return _kind == ValueKind::ObjectRef || _kind == ValueKind::AssetRef; }
    bool IsContainer() const { return _kind == ValueKind::Array || _kind == ValueKind::List; }

    // Members this type itself declares, in registration order.
    const std::vector<MemberInfo>& Fields() const { return _fields; }
    const std::vector<MemberInfo>& Properties() const { return _properties; }
    const MemberInfo* FindDeclaredField(std::string_view name) const;
    const MemberInfo* FindDeclaredProperty(std::string_view name) const;
    // This type's field or property of that name, else its base's, and so on.
    const MemberInfo* FindMember(std::string_view name) const;

    // Creation by name: a registered class with a public default constructor, or a record.
    bool CanCreate() const { return _ops.create != nullptr && _kind != ValueKind::None; }
    // `instance` (of this type) as a pointer to `base`: null when `base` is not this type or a base.
    void* CastTo(void* instance, const TypeInfo& base) const;
    const void* CastTo(const void* instance, const TypeInfo& base) const {
        return CastTo(const_cast<void*>(instance), base);
    }
    // Engine object classes: the object as this type, or null when it is not one.
    void* CastFromObject(Object* object) const { return _ops.fromObject ? _ops.fromObject(object) : nullptr; }
    // The same for an object known to be of this type (or derived from it), without a check.
    void* DowncastObject(Object* object) const { return _ops.downcast ? _ops.downcast(object) : nullptr; }

    // Enumerations: the name table (null when none was registered).
    const EnumTable* Enum() const { return _ops.enumTable ? _ops.enumTable() : nullptr; }

    // References: the target type, and reading or writing a Ref at `ref`. Setting takes the
    // object itself when it is a target; else, for a component target and a scene object, the
    // object's first component of the target type; else, for a scene object target and a
    // component, the component's object. False (the Ref untouched) when none of these fit.
    const TypeInfo* Target() const { return _target; }
    Object* GetReference(const void* ref) const;
    bool SetReference(void* ref, Object* object) const;
    // Points a Ref at an object known to be of the target type, without matching or a check.
    void SetReferenceToTarget(void* ref, Object* target) const { _ops.setTarget(ref, target); }
    // The object (or one of its components, or its owner) a Ref of this type would take; null if none.
    Object* MatchReference(Object* object) const;

    // Arrays and lists. Lists grow and shrink; arrays keep their length.
    const TypeInfo* ElementType() const { return _element; }
    std::size_t FixedLength() const { return _fixedLength; }
    std::size_t Count(const void* container) const;
    // Null when out of range.
    void* ElementAt(void* container, std::size_t index) const;
    const void* ElementAt(const void* container, std::size_t index) const {
        return ElementAt(const_cast<void*>(container), index);
    }
    bool Resize(void* container, std::size_t count) const;
    bool GetElement(const void* container, std::size_t index, Value& out) const;
    bool SetElement(void* container, std::size_t index, const Value& value) const;
    bool Append(void* container, const Value& value) const;
    bool Clear(void* container) const;

    // Copies a value of this type (false for engine object classes).
    bool Assign(void* destination, const void* source) const;
    // Writes a value of type `from` into `destination` (of this type), converting: numbers
    // between each other while the value fits (a fraction does not fit an integer), numbers,
    // bools and enumerations to and from text, enumerations to and from integers, vectors
    // between sizes, colours from Vector4 and "#RRGGBB[AA]", references to any object that
    // matches, containers element by element. Writes nothing and returns false when the value
    // does not convert. Does not log.
    bool ConvertFrom(void* destination, const TypeInfo& from, const void* source) const;

private:
    template <typename T>
    friend TypeInfo detail::MakeTypeInfo();
    friend class Types;
    friend class Value;
    template <typename T>
    friend class TypeBuilder;

    struct Ops {
        void* (*create)() = nullptr;
        void* (*clone)(const void*) = nullptr;
        void (*destroy)(void*) = nullptr;
        void (*assign)(void*, const void*) = nullptr;
        void* (*fromObject)(Object*) = nullptr;
        void* (*downcast)(Object*) = nullptr;
        const EnumTable* (*enumTable)() = nullptr;
        Object* (*getRef)(const void*) = nullptr;
        void (*setRef)(void*, Object*) = nullptr;
        void (*setTarget)(void*, Object*) = nullptr;
        std::size_t (*count)(const void*) = nullptr;
        void* (*at)(void*, std::size_t) = nullptr;
        bool (*resize)(void*, std::size_t) = nullptr;
    };

    TypeInfo() = default;
    void SetBuiltin(ValueKind kind, const char* shortName, const char* fullName) {
        _kind = kind;
        _shortName = shortName;
        _fullName = fullName;
        _registered = true;
    }
    void* Create() const { return _ops.create ? _ops.create() : nullptr; }
    void* Clone(const void* source) const { return _ops.clone(source); }
    void Destroy(void* instance) const { _ops.destroy(instance); }
    bool ReadEnum(const void* source, int64_t& out) const;
    bool WriteEnum(void* destination, int64_t value) const;

    ValueKind _kind = ValueKind::None;
    bool _registered = false;
    std::uint8_t _enumSize = 0;
    bool _enumSigned = false;
    mutable std::string _shortName;
    mutable std::string _fullName;
    const TypeInfo* _base = nullptr;
    void* (*_toBase)(void*) = nullptr;
    const TypeInfo* _target = nullptr;
    const TypeInfo* _element = nullptr;
    std::size_t _fixedLength = 0;
    Ops _ops;
    std::vector<MemberInfo> _fields;
    std::vector<MemberInfo> _properties;
};

namespace detail {
template <typename T>
TypeInfo& TypeSlot() {
    static TypeInfo info = MakeTypeInfo<T>();
    return info;
}
}  // namespace detail

// A type-erased value: a copy of something of a value type (scalar, enumeration, maths value,
// reference, container or record), or empty.
class Value {
public:
    Value() = default;
    template <typename T>
        requires(!std::is_same_v<std::remove_cvref_t<T>, Value> && ReflectedValue<std::remove_cvref_t<T>>)
    Value(T&& value) : _type(&TypeInfo::Of<std::remove_cvref_t<T>>()) {
        _data = new std::remove_cvref_t<T>(std::forward<T>(value));
    }
    Value(const char* text) : Value(std::string(text ? text : "")) {}
    // A null reference.
    Value(std::nullptr_t) : Value(Ref<Object>()) {}
    // A reference to the object.
    Value(Object* object) : Value(Ref<Object>(object)) {}
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    // A default-made value of the type (empty for a type that is not a value type).
    static Value Default(const TypeInfo& type);
    // A copy of the value of type `type` at `source`.
    static Value Copy(const TypeInfo& type, const void* source);

    const TypeInfo* Type() const { return _type; }
    bool IsEmpty() const { return _data == nullptr; }
    void* Data() { return _data; }
    const void* Data() const { return _data; }

    // The value itself when it is exactly a T.
    template <typename T>
    const T* Get() const {
        return _type == &TypeInfo::Of<T>() ? static_cast<const T*>(_data) : nullptr;
    }
    // Converted to T (see TypeInfo::ConvertFrom); logged when it does not convert.
    bool ConvertTo(const TypeInfo& type, void* out) const;
    template <typename T>
    bool To(T& out) const {
        return ConvertTo(TypeInfo::Of<T>(), &out);
    }
    template <typename T>
    std::optional<T> As() const {
        T out{};
        if (!To(out)) return std::nullopt;
        return out;
    }
    // A reference value's object (null for a null reference and for values of other kinds).
    Object* AsObject() const;
    template <typename T>
    T* AsObject() const {
        return dynamic_cast<T*>(AsObject());
    }

    // Arrays and lists (see TypeInfo); false for other kinds.
    std::size_t Count() const;
    bool GetElement(std::size_t index, Value& out) const;
    bool SetElement(std::size_t index, const Value& value);
    bool Append(const Value& value);
    bool Clear();

private:
    void Release();
    const TypeInfo* _type = nullptr;
    void* _data = nullptr;
};

// A field or property of a type.
class MemberInfo {
public:
    const std::string& Name() const { return _name; }
    const TypeInfo& Type() const { return *_type; }
    const TypeInfo& DeclaringType() const { return *_declaring; }
    bool IsProperty() const { return _property; }
    // A secret (a user id, a token, a key): tools that show values show it hidden.
    bool IsSecret() const { return _secret; }
    bool CanWrite() const { return !_property || static_cast<bool>(_set); }

    // `instance` points at an object of the declaring type (see Instance for the dynamic type).
    Value Get(const void* instance) const;
    // Converts the value to the member's type; logs and returns false when it does not convert
    // or the property has no setter.
    bool Set(void* instance, const Value& value) const;
    // Where a field lives in the instance (null for properties).
    void* Address(void* instance) const { return _address ? _address(instance) : nullptr; }
    const void* Address(const void* instance) const { return Address(const_cast<void*>(instance)); }
    // Copies a field's value from one instance of the declaring type to another (false for properties).
    bool CopyValue(void* destination, const void* source) const {
        if (!_copy) return false;
        _copy(destination, source);
        return true;
    }

private:
    template <typename T>
    friend class TypeBuilder;
    std::string _name;
    const TypeInfo* _type = nullptr;
    const TypeInfo* _declaring = nullptr;
    bool _property = false;
    bool _secret = false;
    std::function<void*(void*)> _address;
    std::function<void(void*, const void*)> _copy;
    std::function<Value(const void*)> _get;
    std::function<bool(void*, const Value&)> _set;
};

// A pointer to a live instance together with its type.
class Instance {
public:
    Instance() = default;
    Instance(void* pointer, const TypeInfo& type) : _pointer(pointer), _type(pointer ? &type : nullptr) {}
    // The object as its dynamic type; empty when that type is not registered.
    static Instance Of(Object& object);
    template <typename T>
        requires(!std::is_base_of_v<Object, T>)
    static Instance Of(T& record) {
        return Instance(&record, TypeInfo::Of<T>());
    }

    void* Pointer() const { return _pointer; }
    const TypeInfo* Type() const { return _type; }
    explicit operator bool() const { return _pointer != nullptr; }

    // This instance seen as `base`; empty when `base` is not its type or a base of it.
    Instance As(const TypeInfo& base) const;
    // The field or property of that name on this type or a base, and this instance seen as the
    // member's declaring type.
    const MemberInfo* FindMember(std::string_view name, void*& owner) const;
    // By member name; log and fail when there is no such member.
    bool Get(std::string_view name, Value& out) const;
    bool Set(std::string_view name, const Value& value) const;

private:
    void* _pointer = nullptr;
    const TypeInfo* _type = nullptr;
};

// Adds fields and properties to a type being registered; does nothing when the registration
// was refused or repeated.
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo* info) : _info(info) {}

    template <typename M, typename C>
        requires(std::is_base_of_v<C, T> && !std::is_function_v<M>)
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(ReflectedValue<M>, "unsupported field type");
        MemberInfo* m = Add(std::move(name), TypeInfo::Of<M>(), false);
        if (!m) return *this;
        m->_address = [member](void* instance) -> void* { return &(static_cast<T*>(instance)->*member); };
        m->_copy = [member](void* destination, const void* source) {
            static_cast<T*>(destination)->*member = static_cast<const T*>(source)->*member;
        };
        return *this;
    }

    // Marks the field registered last as a secret.
    TypeBuilder& Secret() {
        if (_info && !_info->_fields.empty()) _info->_fields.back()._secret = true;
        return *this;
    }

    // Getter and setter as member functions; give V when the names are overloaded
    // (`Property<int>("_pCount", &T::_pCount, &T::_pCount)`).
    template <typename V, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Property(std::string name, V (C::*get)() const, void (C::*set)(V)) {
        return AddProperty<V>(std::move(name), get, set);
    }
    template <typename V, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Property(std::string name, const V& (C::*get)() const, void (C::*set)(const V&)) {
        return AddProperty<V>(std::move(name), get, set);
    }
    template <typename V, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Property(std::string name, V (C::*get)() const) {
        return AddProperty<V>(std::move(name), get, nullptr);
    }
    template <typename V, typename C>
        requires std::is_base_of_v<C, T>
    TypeBuilder& Property(std::string name, const V& (C::*get)() const) {
        return AddProperty<V>(std::move(name), get, nullptr);
    }
    // Getter and setter as callables: `V get(const T&)` and `void set(T&, V)`.
    template <typename Get, typename Set>
        requires std::is_invocable_v<Get, const T&>
    TypeBuilder& Property(std::string name, Get get, Set set) {
        using V = std::remove_cvref_t<std::invoke_result_t<Get, const T&>>;
        return AddProperty<V>(std::move(name), std::move(get), std::move(set));
    }

private:
    MemberInfo* Add(std::string name, const TypeInfo& type, bool property);

    template <typename V, typename Get, typename Set>
    TypeBuilder& AddProperty(std::string name, Get get, Set set) {
        static_assert(ReflectedValue<V>, "unsupported property type");
        MemberInfo* m = Add(std::move(name), TypeInfo::Of<V>(), true);
        if (!m) return *this;
        m->_get = [get](const void* instance) {
            return Value(V(std::invoke(get, *static_cast<const T*>(instance))));
        };
        if constexpr (!std::is_null_pointer_v<Set>) {
            m->_set = [set](void* instance, const Value& value) {
                V converted{};
                if (!value.To(converted)) return false;
                std::invoke(set, *static_cast<T*>(instance), std::move(converted));
                return true;
            };
        }
        return *this;
    }

    TypeInfo* _info;
};

// The registry of types by name.
class Types {
public:
    // An engine object class (see the top of this file).
    template <typename T, typename Base = void>
    static TypeBuilder<T> Class(std::string fullName) {
        static_assert(std::is_base_of_v<Object, T>, "Class is for engine objects; use Record for plain structs");
        return Register<T, Base>(std::move(fullName));
    }
    // A plain struct held by value in fields, containers and Values.
    template <typename T, typename Base = void>
    static TypeBuilder<T> Record(std::string fullName) {
        static_assert(!std::is_base_of_v<Object, T> && ReflectedValue<T>,
                      "a record is default-constructible, copyable and not an engine object");
        return Register<T, Base>(std::move(fullName));
    }
    // Names an enumeration (its members come from its name table).
    template <NamedEnum E>
    static void Enum(std::string fullName) {
        Add(detail::TypeSlot<E>(), std::move(fullName), nullptr, nullptr, typeid(E));
    }

    // By full name, else by short name (the first type registered with it); null when unknown.
    static const TypeInfo* Find(std::string_view name);
    // The registered dynamic type of an object (null when that exact type is not registered).
    static const TypeInfo* TypeOf(const Object& object);

    // Makes a registered type by name as a Base. Null, with a log line, when the name is unknown,
    // the type is not Base or derived from it, or it cannot be made.
    template <typename Base>
    static std::unique_ptr<Base> Create(std::string_view name) {
        static_assert(std::has_virtual_destructor_v<Base>, "created types are deleted through Base");
        return std::unique_ptr<Base>(static_cast<Base*>(CreateAs(name, TypeInfo::Of<Base>())));
    }
    template <typename Base>
    static std::unique_ptr<Base> Create(const TypeInfo& type) {
        static_assert(std::has_virtual_destructor_v<Base>, "created types are deleted through Base");
        return std::unique_ptr<Base>(static_cast<Base*>(CreateAs(type, TypeInfo::Of<Base>())));
    }
    // The same with a type; the result points at an instance of `type` (delete it through a
    // Base with a virtual destructor, or Destroy it through the type).
    static void* CreateAs(std::string_view name, const TypeInfo& base);
    static void* CreateAs(const TypeInfo& type, const TypeInfo& base);

    // Calls `visit(ref, refType)` for every Ref held in the fields of the instance (through its
    // bases, records, arrays and lists).
    static void ForEachReference(void* instance, const TypeInfo& type,
                                 const std::function<void(void* ref, const TypeInfo& refType)>& visit);

private:
    template <typename T, typename Base>
    static TypeBuilder<T> Register(std::string fullName) {
        static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base must be a base of T");
        const TypeInfo* base = nullptr;
        void* (*toBase)(void*) = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            base = &detail::TypeSlot<Base>();
            toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        TypeInfo& info = detail::TypeSlot<T>();
        return TypeBuilder<T>(Add(info, std::move(fullName), base, toBase, typeid(T)) ? &info : nullptr);
    }
    // False when the registration is refused (logged) or repeated.
    static bool Add(TypeInfo& info, std::string fullName, const TypeInfo* base, void* (*toBase)(void*),
                    std::type_index id);
    template <typename T>
    friend class TypeBuilder;
    static bool CheckMemberName(const TypeInfo& type, const std::string& name);
};

template <typename T>
MemberInfo* TypeBuilder<T>::Add(std::string name, const TypeInfo& type, bool property) {
    if (!_info || !Types::CheckMemberName(*_info, name)) return nullptr;
    auto& list = property ? _info->_properties : _info->_fields;
    MemberInfo& m = list.emplace_back();
    m._name = std::move(name);
    m._type = &type;
    m._declaring = _info;
    m._property = property;
    return &m;
}

namespace detail {

template <typename T>
TypeInfo MakeTypeInfo() {
    TypeInfo t;
    if constexpr (std::is_same_v<T, bool>) t.SetBuiltin(ValueKind::Bool, "Boolean", "System.Boolean");
    else if constexpr (std::is_same_v<T, int32_t>) t.SetBuiltin(ValueKind::Int32, "Int32", "System.Int32");
    else if constexpr (std::is_same_v<T, uint32_t>) t.SetBuiltin(ValueKind::UInt32, "UInt32", "System.UInt32");
    else if constexpr (std::is_same_v<T, int64_t>) t.SetBuiltin(ValueKind::Int64, "Int64", "System.Int64");
    else if constexpr (std::is_same_v<T, uint64_t>) t.SetBuiltin(ValueKind::UInt64, "UInt64", "System.UInt64");
    else if constexpr (std::is_same_v<T, float>) t.SetBuiltin(ValueKind::Float, "Single", "System.Single");
    else if constexpr (std::is_same_v<T, double>) t.SetBuiltin(ValueKind::Double, "Double", "System.Double");
    else if constexpr (std::is_same_v<T, std::string>) t.SetBuiltin(ValueKind::String, "String", "System.String");
    else if constexpr (std::is_same_v<T, Vector2>) t.SetBuiltin(ValueKind::Vector2, "Vector2", "platform.Vector2");
    else if constexpr (std::is_same_v<T, Vector3>) t.SetBuiltin(ValueKind::Vector3, "Vector3", "platform.Vector3");
    else if constexpr (std::is_same_v<T, Vector4>) t.SetBuiltin(ValueKind::Vector4, "Vector4", "platform.Vector4");
    else if constexpr (std::is_same_v<T, Quaternion>)
        t.SetBuiltin(ValueKind::Quaternion, "Quaternion", "platform.Quaternion");
    else if constexpr (std::is_same_v<T, Color>) t.SetBuiltin(ValueKind::Color, "Color", "platform.Color");
    else if constexpr (std::is_same_v<T, Rect>) t.SetBuiltin(ValueKind::Rect, "Rect", "platform.Rect");
    else if constexpr (std::is_enum_v<T>) {
        t._kind = ValueKind::Enum;
        t._enumSize = sizeof(T);
        t._enumSigned = std::is_signed_v<std::underlying_type_t<T>>;
        t._ops.enumTable = [] { return FindEnumTable<T>(); };
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        t._kind = std::is_base_of_v<Asset, Target> ? ValueKind::AssetRef : ValueKind::ObjectRef;
        t._target = &TypeSlot<Target>();
        t._ops.getRef = [](const void* ref) -> Object* { return static_cast<const T*>(ref)->Get(); };
        t._ops.setRef = [](void* ref, Object* object) { *static_cast<T*>(ref) = dynamic_cast<Target*>(object); };
        t._ops.setTarget = [](void* ref, Object* target) { *static_cast<T*>(ref) = static_cast<Target*>(target); };
    } else if constexpr (IsStdArray<T>::value) {
        t._kind = ValueKind::Array;
        t._element = &TypeSlot<typename IsStdArray<T>::Element>();
        t._fixedLength = IsStdArray<T>::Length;
        t._ops.count = [](const void*) { return IsStdArray<T>::Length; };
        t._ops.at = [](void* c, std::size_t i) -> void* { return &(*static_cast<T*>(c))[i]; };
        t._ops.resize = [](void*, std::size_t n) { return n == IsStdArray<T>::Length; };
    } else if constexpr (IsStdVector<T>::value) {
        t._kind = ValueKind::List;
        t._element = &TypeSlot<typename IsStdVector<T>::Element>();
        t._ops.count = [](const void* c) { return static_cast<const T*>(c)->size(); };
        t._ops.at = [](void* c, std::size_t i) -> void* { return &(*static_cast<T*>(c))[i]; };
        t._ops.resize = [](void* c, std::size_t n) {
            static_cast<T*>(c)->resize(n);
            return true;
        };
    } else if constexpr (std::is_base_of_v<Object, T>) {
        t._kind = ValueKind::Class;
        t._ops.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        t._ops.downcast = [](Object* o) -> void* { return static_cast<T*>(o); };
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t._ops.create = []() -> void* { return new T(); };
        if constexpr (std::is_destructible_v<T>) t._ops.destroy = [](void* p) { delete static_cast<T*>(p); };
    } else {
        t._kind = ValueKind::Record;
    }
    if constexpr (ReflectedValue<T>) {
        t._ops.create = []() -> void* { return new T(); };
        t._ops.clone = [](const void* p) -> void* { return new T(*static_cast<const T*>(p)); };
        t._ops.destroy = [](void* p) { delete static_cast<T*>(p); };
        t._ops.assign = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    }
    return t;
}

}  // namespace detail
}  // namespace platform
