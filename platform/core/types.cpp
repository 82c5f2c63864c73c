/*
 * Describes types at run time and works on their values through untyped pointers, with the kind of
 * a TypeInfo deciding how the bytes are read, written and converted. A registry finds descriptions
 * by name or by C++ type, and a base has to be registered before the types derived from it. Access
 * by name runs from Instance, which finds the member and moves the pointer to the type that
 * declares it, to MemberInfo, and from there for fields to ConvertFrom. Value owns a single typed
 * copy and carries data between these calls. Failures come back as false, null or an empty result,
 * and the outer calls also log them.
 */
#include "platform/core/types.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"

namespace platform {

TypeInfo::TypeInfo(TypeInfo&&) noexcept = default;
TypeInfo::~TypeInfo() = default;

namespace {

// Together with std::equal_to<>, is_transparent lets find take a string_view directly, so a lookup
// by name builds no temporary std::string.
struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using NameMap = std::unordered_map<std::string, const TypeInfo*, StringHash, std::equal_to<>>;

// The maps hold plain pointers, so each TypeInfo put in here must stay at its address for as long
// as the registry is used.
struct Registry {
    NameMap byFullName;
    NameMap byShortName;
    // A type_index compares by type and not by address, so this map still finds a type when the
    // address lookup below has no entry for it yet.
    std::unordered_map<std::type_index, const TypeInfo*> byId;
    // Found by type_info address first: cheaper than hashing the type's name.
    std::unordered_map<const std::type_info*, const TypeInfo*> byTypeInfo;

    // Runs inside the first GetRegistry call. Nothing called from here may call GetRegistry again,
    // because re-entering the initialisation of a function-local static is undefined.
    Registry() {
        AddBuiltin<bool>();
        AddBuiltin<int32_t>();
        AddBuiltin<uint32_t>();
        AddBuiltin<int64_t>();
        AddBuiltin<uint64_t>();
        AddBuiltin<float>();
        AddBuiltin<double>();
        AddBuiltin<std::string>();
        AddBuiltin<Vector2>();
        AddBuiltin<Vector3>();
        AddBuiltin<Vector4>();
        AddBuiltin<Quaternion>();
        AddBuiltin<Color>();
        AddBuiltin<Rect>();
    }
    template <typename T>
    void AddBuiltin() {
        const TypeInfo& info = TypeInfo::Of<T>();
        byFullName.emplace(info.FullName(), &info);
        byShortName.emplace(info.ShortName(), &info);
        byId.emplace(typeid(T), &info);
    }
};

// Built on first use, so a type registered during static initialisation finds the built-in types
// in place whatever order the translation units start in.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

const TypeInfo* Lookup(const NameMap& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

// Numbers as read from any numeric or enumeration value.
struct Number {
    // Names the one field that holds the value; the helpers below leave the others zero. Signed
    // and unsigned are kept apart from double because a double cannot hold every 64-bit integer.
    enum class Kind { Signed, Unsigned, Real } kind = Kind::Signed;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0.0;
};

// Copies bytes instead of dereferencing a cast pointer, so p needs no particular alignment or
// declared type. T must be trivially copyable.
template <typename T>
T Load(const void* p) {
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

// Writes sizeof(T) bytes, and T is often deduced from the argument. The value passed must
// therefore have exactly the destination's type: an int64_t stored into an int32_t slot would
// overwrite its neighbour.
template <typename T>
void StoreAs(void* p, T value) {
    std::memcpy(p, &value, sizeof(T));
}

Number Signed(int64_t v) { return {Number::Kind::Signed, v, 0, 0.0}; }
Number Unsigned(uint64_t v) { return {Number::Kind::Unsigned, 0, v, 0.0}; }
Number Real(double v) { return {Number::Kind::Real, 0, 0, v}; }

// Bool and Enum yield false. Enumerations are read by ReadEnum instead, and a bool is deliberately
// no number in the conversions below.
bool ReadNumber(const TypeInfo& type, const void* p, Number& out) {
    switch (type.Kind()) {
        case ValueKind::Int32: out = Signed(Load<int32_t>(p)); return true;
        case ValueKind::UInt32: out = Unsigned(Load<uint32_t>(p)); return true;
        case ValueKind::Int64: out = Signed(Load<int64_t>(p)); return true;
        case ValueKind::UInt64: out = Unsigned(Load<uint64_t>(p)); return true;
        case ValueKind::Float: out = Real(Load<float>(p)); return true;
        case ValueKind::Double: out = Real(Load<double>(p)); return true;
        default: return false;
    }
}

// Powers of two are exact as doubles, whereas the largest int64_t is not and would round up to
// this value. That is why the upper range checks use >= and not >.
constexpr double TwoPow63 = 9223372036854775808.0;
constexpr double TwoPow64 = 18446744073709551616.0;
// Doubles from here on round to infinity as floats.
constexpr double FloatOverflow = 0x1.ffffffp127;

// An infinity equals its own truncation, so the isfinite test is what keeps it from counting as a
// whole number.
bool Integral(double d) { return std::isfinite(d) && std::trunc(d) == d; }

// Succeeds only if the value survives unchanged: 3.0 gives 3, while 3.5, NaN and unsigned values
// above the int64_t maximum fail and leave out alone.
bool ToSigned(const Number& n, int64_t& out) {
    switch (n.kind) {
        case Number::Kind::Signed: out = n.i; return true;
        case Number::Kind::Unsigned:
            if (n.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
            out = static_cast<int64_t>(n.u);
            return true;
        case Number::Kind::Real:
            // The range is tested before the cast because converting an out-of-range double to an
            // integer is undefined. The lower bound itself is allowed, as -2^63 is a valid
            // int64_t.
            if (!Integral(n.d) || n.d < -TwoPow63 || n.d >= TwoPow63) return false;
            out = static_cast<int64_t>(n.d);
            return true;
    }
    return false;
}

bool ToUnsigned(const Number& n, uint64_t& out) {
    switch (n.kind) {
        case Number::Kind::Signed:
            if (n.i < 0) return false;
            out = static_cast<uint64_t>(n.i);
            return true;
        case Number::Kind::Unsigned: out = n.u; return true;
        case Number::Kind::Real:
            if (!Integral(n.d) || n.d < 0.0 || n.d >= TwoPow64) return false;
            out = static_cast<uint64_t>(n.d);
            return true;
    }
    return false;
}

// Never fails, but large integers may be rounded: 9007199254740993, which is 2^53 + 1, becomes
// 9007199254740992.
double ToDouble(const Number& n) {
    switch (n.kind) {
        case Number::Kind::Signed: return static_cast<double>(n.i);
        case Number::Kind::Unsigned: return static_cast<double>(n.u);
        case Number::Kind::Real: return n.d;
    }
    return 0.0;
}

// Goes to 64 bits of the same signedness first, then checks the narrower range. For uint8_t, -1
// fails in ToUnsigned and 300 fails in in_range; in both cases p is not written.
template <typename T>
bool StoreInteger(void* p, const Number& n) {
    if constexpr (std::is_signed_v<T>) {
        int64_t v = 0;
        if (!ToSigned(n, v) || !std::in_range<T>(v)) return false;
        StoreAs<T>(p, static_cast<T>(v));
    } else {
        uint64_t v = 0;
        if (!ToUnsigned(n, v) || !std::in_range<T>(v)) return false;
        StoreAs<T>(p, static_cast<T>(v));
    }
    return true;
}

}  // namespace

// ---- TypeInfo --------------------------------------------------------------------------

const std::string& TypeInfo::ShortName() const {
    // Names of arrays and lists are put together again on each call, so a name the element gains
    // through a later registration is picked up. The result refers to a member string that the
    // next call assigns again; copy it to keep it. An element Foo with length 3 gives Foo[3].
    switch (_kind) {
        case ValueKind::ObjectRef:
        case ValueKind::AssetRef: return _target->ShortName();
        case ValueKind::Array:
            _shortName = _element->ShortName() + "[" + text::ToString(_fixedLength) + "]";
            break;
        case ValueKind::List: _shortName = "List<" + _element->ShortName() + ">"; break;
        case ValueKind::Enum:
            // An enumeration that was given no name borrows the one from its table, and without a
            // table the name stays empty.
            if (_shortName.empty())
                if (const EnumTable* table = Enum()) return table->Name();
            break;
        default: break;
    }
    return _shortName;
}

const std::string& TypeInfo::FullName() const {
    switch (_kind) {
        case ValueKind::ObjectRef:
        case ValueKind::AssetRef: return _target->FullName();
        case ValueKind::Array:
            _fullName = _element->FullName() + "[" + text::ToString(_fixedLength) + "]";
            break;
        case ValueKind::List: _fullName = "List<" + _element->FullName() + ">"; break;
        case ValueKind::Enum:
            if (_fullName.empty()) return ShortName();
            break;
        default: break;
    }
    return _fullName;
}

// Starts at the base, so a type is not a subclass of itself. Types are compared by address, which
// relies on there being one TypeInfo per type.
bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
    for (const TypeInfo* t = _base; t; t = t->_base)
        if (t == &other) return true;
    return false;
}

const MemberInfo* TypeInfo::FindDeclaredField(std::string_view name) const {
    for (const MemberInfo& m : _fields)
        if (m.Name() == name) return &m;
    return nullptr;
}

const MemberInfo* TypeInfo::FindDeclaredProperty(std::string_view name) const {
    for (const MemberInfo& m : _properties)
        if (m.Name() == name) return &m;
    return nullptr;
}

// The most derived type is searched first, and within one type fields come before properties. A
// derived member therefore hides a base member of the same name.
const MemberInfo* TypeInfo::FindMember(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->_base) {
        if (const MemberInfo* m = t->FindDeclaredField(name)) return m;
        if (const MemberInfo* m = t->FindDeclaredProperty(name)) return m;
    }
    return nullptr;
}

// Climbs one base at a time, letting each type's own function adjust the pointer, since a base
// part may lie at another address than the whole object. Yields null if the instance is null or
// base is not among the ancestors.
void* TypeInfo::CastTo(void* instance, const TypeInfo& base) const {
    const TypeInfo* t = this;
    while (t && instance) {
        if (t == &base) return instance;
        if (!t->_toBase) return nullptr;
        instance = t->_toBase(instance);
        t = t->_base;
    }
    return nullptr;
}

Object* TypeInfo::GetReference(const void* ref) const { return _ops.getRef ? _ops.getRef(ref) : nullptr; }

// Finds what a reference of this type should hold when offered an object: the object itself if it
// fits, else a fitting component of a scene object, else the scene object that owns a component.
// It does not go from one component to another on the same object.
Object* TypeInfo::MatchReference(Object* object) const {
    if (!object || !_target) return nullptr;
    if (_target->CastFromObject(object)) return object;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        // Components are tried in list order and the first fit wins. Those already asked to be
        // destroyed are passed over.
        for (const auto& c : sceneObject->Components())
            if (!c->IsDestroyRequested() && _target->CastFromObject(c.get())) return c.get();
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        if (SceneObject* owner = component->GetSceneObject(); owner && _target->CastFromObject(owner)) return owner;
    }
    return nullptr;
}

// A null object clears the reference and counts as success. An object that does not fit is
// refused, and the reference keeps what it held.
bool TypeInfo::SetReference(void* ref, Object* object) const {
    if (!_ops.setRef) return false;
    Object* match = MatchReference(object);
    if (object && !match) return false;
    _ops.setRef(ref, match);
    return true;
}

std::size_t TypeInfo::Count(const void* container) const { return _ops.count ? _ops.count(container) : 0; }

// The bounds are checked here against the current count, so GetElement and SetElement rely on a
// null result for a bad index and do no check of their own.
void* TypeInfo::ElementAt(void* container, std::size_t index) const {
    if (!_ops.at || index >= Count(container)) return nullptr;
    return _ops.at(container, index);
}

bool TypeInfo::Resize(void* container, std::size_t count) const {
    return _ops.resize && _ops.resize(container, count);
}

bool TypeInfo::GetElement(const void* container, std::size_t index, Value& out) const {
    const void* element = ElementAt(container, index);
    if (!element) return false;
    out = Value::Copy(*_element, element);
    return true;
}

// The value is converted to the element type on the way in, so text can be stored in a list of
// integers if it parses as one.
bool TypeInfo::SetElement(void* container, std::size_t index, const Value& value) const {
    void* element = ElementAt(container, index);
    if (!element) {
        Log::Error("[Types] SetElement: index out of range for " + ShortName());
        return false;
    }
    return value.ConvertTo(*_element, element);
}

bool TypeInfo::Append(void* container, const Value& value) const {
    if (_kind != ValueKind::List) {
        Log::Error("[Types] Append: " + ShortName() + " is not a list");
        return false;
    }
    const std::size_t count = Count(container);
    // SetElement writes only to slots that exist, so the list grows first. With 3 elements it
    // grows to 4 and writes index 3; if the conversion fails, it is cut back to 3.
    Resize(container, count + 1);
    if (SetElement(container, count, value)) return true;
    Resize(container, count);
    return false;
}

bool TypeInfo::Clear(void* container) const {
    if (_kind != ValueKind::List) {
        Log::Error("[Types] Clear: " + ShortName() + " is not a list");
        return false;
    }
    return Resize(container, 0);
}

// Both pointers must refer to objects of this very type, since nothing here can check them.
bool TypeInfo::Assign(void* destination, const void* source) const {
    if (!_ops.assign) return false;
    _ops.assign(destination, source);
    return true;
}

namespace {

// Vectors, colours and quaternions as up to four floats.
int ReadFloats(const TypeInfo& type, const void* p, float out[4]) {
    // Returns how many floats were copied, with 0 meaning that the kind has no such form. Entries
    // past that count are not touched, so the caller has to clear the array beforehand.
    switch (type.Kind()) {
        case ValueKind::Vector2: std::memcpy(out, p, sizeof(float) * 2); return 2;
        case ValueKind::Vector3: std::memcpy(out, p, sizeof(float) * 3); return 3;
        case ValueKind::Vector4:
        case ValueKind::Color: std::memcpy(out, p, sizeof(float) * 4); return 4;
        default: return 0;
    }
}

// Integer targets demand an exact value, while Float and Double accept rounding. A new numeric
// kind needs an arm here and in ReadNumber, ParseNumber, NumberText and the list in ConvertFrom.
bool WriteNumber(const TypeInfo& type, void* p, const Number& n) {
    switch (type.Kind()) {
        case ValueKind::Int32: return StoreInteger<int32_t>(p, n);
        case ValueKind::UInt32: return StoreInteger<uint32_t>(p, n);
        case ValueKind::Int64: return StoreInteger<int64_t>(p, n);
        case ValueKind::UInt64: return StoreInteger<uint64_t>(p, n);
        case ValueKind::Double: StoreAs<double>(p, ToDouble(n)); return true;
        case ValueKind::Float: {
            const double d = ToDouble(n);
            // The limit lies halfway between the largest float and 2^128. A finite value such as
            // 1e39 is refused instead of turning into infinity, while a source that is already
            // infinite or NaN passes through.
            if (std::isfinite(d) && std::fabs(d) >= FloatOverflow) return false;
            StoreAs<float>(p, static_cast<float>(d));
            return true;
        }
        default: return false;
    }
}

// Uses the invariant culture, so the same text gives the same number under any user settings. Each
// arm parses into a local first, so text that fails to parse leaves the destination unchanged.
bool ParseNumber(const TypeInfo& type, void* p, const std::string& s) {
    const text::Culture& invariant = text::Culture::Invariant();
    switch (type.Kind()) {
        case ValueKind::Int32: {
            int32_t v = 0;
            if (!text::TryParseInt32(s, v, text::NumberStyles::Integer, invariant)) return false;
            StoreAs(p, v);
            return true;
        }
        case ValueKind::UInt32: {
            uint32_t v = 0;
            if (!text::TryParseUInt32(s, v, text::NumberStyles::Integer, invariant)) return false;
            StoreAs(p, v);
            return true;
        }
        case ValueKind::Int64: {
            int64_t v = 0;
            if (!text::TryParseInt64(s, v, text::NumberStyles::Integer, invariant)) return false;
            StoreAs(p, v);
            return true;
        }
        case ValueKind::UInt64: {
            uint64_t v = 0;
            if (!text::TryParseUInt64(s, v, text::NumberStyles::Integer, invariant)) return false;
            StoreAs(p, v);
            return true;
        }
        case ValueKind::Float: {
            float v = 0;
            if (!text::TryParseFloat(s, v, text::NumberStyles::Float | text::NumberStyles::AllowThousands, invariant))
                return false;
            StoreAs(p, v);
            return true;
        }
        case ValueKind::Double: {
            double v = 0;
            if (!text::TryParseDouble(s, v, text::NumberStyles::Float | text::NumberStyles::AllowThousands,
                                      invariant))
                return false;
            StoreAs(p, v);
            return true;
        }
        default: return false;
    }
}

std::string NumberText(const TypeInfo& type, const void* p) {
    const text::Culture& invariant = text::Culture::Invariant();
    switch (type.Kind()) {
        case ValueKind::Int32: return text::ToString(Load<int32_t>(p), {}, invariant);
        case ValueKind::UInt32: return text::ToString(Load<uint32_t>(p), {}, invariant);
        case ValueKind::Int64: return text::ToString(Load<int64_t>(p), {}, invariant);
        case ValueKind::UInt64: return text::ToString(Load<uint64_t>(p), {}, invariant);
        case ValueKind::Float: return text::RoundTripText(Load<float>(p));
        case ValueKind::Double: return text::RoundTripText(Load<double>(p));
        default: return {};
    }
}

}  // namespace

// Sorts the source into number, enumeration or text, then lets the destination's kind decide which
// of these it accepts. Destination must point to a live object of this type and source to one of
// from. Nothing is logged about a refusal here; ConvertTo and MemberInfo::Set do that, because
// they know what was asked for.
bool TypeInfo::ConvertFrom(void* destination, const TypeInfo& from, const void* source) const {
    if (&from == this) return Assign(destination, source);
    Number number;
    int64_t enumValue = 0;
    const bool fromNumber = ReadNumber(from, source, number);
    const bool fromEnum = from._kind == ValueKind::Enum && from.ReadEnum(source, enumValue);
    if (fromEnum) number = Signed(enumValue);
    const std::string* fromText = from._kind == ValueKind::String ? static_cast<const std::string*>(source) : nullptr;

    switch (_kind) {
        // Text is the only foreign source a Bool accepts, so the number 1 does not become true.
        case ValueKind::Bool: {
            bool v = false;
            if (!fromText || !text::TryParseBool(*fromText, v)) return false;
            StoreAs(destination, v);
            return true;
        }
        case ValueKind::Int32:
        case ValueKind::UInt32:
        case ValueKind::Int64:
        case ValueKind::UInt64:
        case ValueKind::Float:
        case ValueKind::Double:
            if (fromNumber || fromEnum) return WriteNumber(*this, destination, number);
            return fromText && ParseNumber(*this, destination, *fromText);
        // Text goes through the name table, and numbers must be whole and fit the underlying type:
        // 2.0 is taken as 2 and 2.5 is refused. A number is not checked against the table. Another
        // enumeration type is refused, because fromNumber is false for it.
        case ValueKind::Enum: {
            int64_t v = 0;
            if (fromText) {
                const EnumTable* table = Enum();
                if (!(table ? *table : EnumTable::Empty()).TryParse(*fromText, v)) return false;
            } else if (!fromNumber || !ToSigned(number, v)) {
                return false;
            }
            return WriteEnum(destination, v);
        }
        case ValueKind::String: {
            auto& out = *static_cast<std::string*>(destination);
            if (from._kind == ValueKind::Bool) {
                out = text::ToString(Load<bool>(source));
            } else if (fromEnum) {
                const EnumTable* table = from.Enum();
                out = (table ? *table : EnumTable::Empty()).ToString(enumValue);
            } else if (fromNumber) {
                out = NumberText(from, source);
            } else {
                return false;
            }
            return true;
        }
        // Missing components become zero and surplus ones are dropped: (1,2,3) gives (1,2) as a
        // Vector2 and (1,2,3,0) as a Vector4. Colours are turned away first, since ReadFloats
        // would accept them.
        case ValueKind::Vector2:
        case ValueKind::Vector3:
        case ValueKind::Vector4: {
            if (from._kind == ValueKind::Color) return false;
            float in[4] = {0, 0, 0, 0};
            if (ReadFloats(from, source, in) == 0) return false;
            std::memcpy(destination, in, _kind == ValueKind::Vector2 ? 8 : _kind == ValueKind::Vector3 ? 12 : 16);
            return true;
        }
        case ValueKind::Color: {
            if (fromText) return Color::FromHtml(*fromText, *static_cast<Color*>(destination));
            if (from._kind != ValueKind::Vector4) return false;
            // Relies on Color and Vector4 having the same size and layout of four floats.
            std::memcpy(destination, source, sizeof(Color));
            return true;
        }
        // The object is matched again to this type's target, so a reference to a scene object can
        // become one to its component. An empty source reference clears the destination.
        case ValueKind::ObjectRef:
        case ValueKind::AssetRef:
            return from.IsReference() && SetReference(destination, from.GetReference(source));
        // Arrays and lists convert into each other element by element, and an array also demands
        // exactly its own length.
        case ValueKind::Array:
        case ValueKind::List: {
            if (!from.IsContainer()) return false;
            const std::size_t count = from.Count(source);
            if (_kind == ValueKind::Array && count != _fixedLength) return false;
            // Into a scratch copy, so that a failed element leaves the destination as it was.
            Value scratch = Value::Default(*this);
            if (scratch.IsEmpty() || !Resize(scratch.Data(), count)) return false;
            // Stops at the first element that fails. Converting the texts 1 and x to integers
            // fails at the second, and the destination is not touched because Assign comes only
            // after the loop.
            for (std::size_t i = 0; i < count; ++i)
                if (!_element->ConvertFrom(ElementAt(scratch.Data(), i), *from._element, from.ElementAt(source, i)))
                    return false;
            return Assign(destination, scratch.Data());
        }
        default: return false;
    }
}

// Enumerations are stored in their underlying type.
bool TypeInfo::ReadEnum(const void* source, int64_t& out) const {
    // Signedness decides how the stored bytes widen: a single byte 0xFF reads as -1 if signed and
    // as 255 if not.
    const bool s = _enumSigned;
    switch (_enumSize) {
        case 1: out = s ? Load<int8_t>(source) : static_cast<int64_t>(Load<uint8_t>(source)); return true;
        case 2: out = s ? Load<int16_t>(source) : static_cast<int64_t>(Load<uint16_t>(source)); return true;
        // The cast on the unsigned side matters. Without it both sides would meet as uint32_t, and
        // a signed -1 would come out as 4294967295.
        case 4: out = s ? Load<int32_t>(source) : static_cast<int64_t>(Load<uint32_t>(source)); return true;
        case 8: out = s ? Load<int64_t>(source) : static_cast<int64_t>(Load<uint64_t>(source)); return true;
        default: return false;
    }
}

// StoreInteger checks the range for the underlying type, so 300 is refused for a one-byte
// enumeration and the destination stays as it was.
bool TypeInfo::WriteEnum(void* destination, int64_t value) const {
    switch (_enumSize) {
        case 1: return _enumSigned ? StoreInteger<int8_t>(destination, Signed(value))
                                   : StoreInteger<uint8_t>(destination, Signed(value));
        case 2: return _enumSigned ? StoreInteger<int16_t>(destination, Signed(value))
                                   : StoreInteger<uint16_t>(destination, Signed(value));
        case 4: return _enumSigned ? StoreInteger<int32_t>(destination, Signed(value))
                                   : StoreInteger<uint32_t>(destination, Signed(value));
        case 8: return _enumSigned ? StoreInteger<int64_t>(destination, Signed(value))
                                   : StoreInteger<uint64_t>(destination, Signed(value));
        default: return false;
    }
}

// ---- Value -----------------------------------------------------------------------------

Value::Value(const Value& other) : _type(other._type), _data(other._data ? other._type->Clone(other._data) : nullptr) {}

// The source is left empty, so its destructor has nothing to destroy and the data keeps a single
// owner.
Value::Value(Value&& other) noexcept
    : _type(std::exchange(other._type, nullptr)), _data(std::exchange(other._data, nullptr)) {}

Value& Value::operator=(const Value& other) {
    // The copy is complete before the move assignment releases the old data, so a clone that
    // throws leaves this value intact.
    if (this != &other) *this = Value(other);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    // Without this test, moving a value onto itself would destroy the data before taking it over.
    if (this != &other) {
        Release();
        _type = std::exchange(other._type, nullptr);
        _data = std::exchange(other._data, nullptr);
    }
    return *this;
}

Value::~Value() { Release(); }

// Data can only be destroyed through its type, so the type is cleared last. Data without a type
// must never occur.
void Value::Release() {
    if (_data) _type->Destroy(_data);
    _data = nullptr;
    _type = nullptr;
}

// Gives an empty Value for a type that cannot be held by value or cannot be cloned. Asking for
// clone up front means that a Value made here can also be copied later.
Value Value::Default(const TypeInfo& type) {
    Value value;
    if (!type.IsValueType() || !type._ops.clone) return value;
    value._type = &type;
    value._data = type.Create();
    return value;
}

Value Value::Copy(const TypeInfo& type, const void* source) {
    Value value;
    if (!type.IsValueType() || !type._ops.clone || !source) return value;
    value._type = &type;
    value._data = type.Clone(source);
    return value;
}

// Here out must point to an existing object of the wanted type, because the conversion assigns
// into it and does not construct one.
bool Value::ConvertTo(const TypeInfo& type, void* out) const {
    if (IsEmpty()) {
        Log::Error("[Types] Convert: the value is empty (wanted " + type.ShortName() + ")");
        return false;
    }
    if (type.ConvertFrom(out, *_type, _data)) return true;
    Log::Error("[Types] Convert: cannot convert " + _type->ShortName() + " to " + type.ShortName());
    return false;
}

Object* Value::AsObject() const { return _type && _type->IsReference() ? _type->GetReference(_data) : nullptr; }

std::size_t Value::Count() const { return _type && _type->IsContainer() ? _type->Count(_data) : 0; }

// An empty Value has no type, and the checks run from left to right, so it answers false before
// anything is dereferenced.
bool Value::GetElement(std::size_t index, Value& out) const {
    return _type && _type->IsContainer() && _type->GetElement(_data, index, out);
}

bool Value::SetElement(std::size_t index, const Value& value) {
    return _type && _type->IsContainer() && _type->SetElement(_data, index, value);
}

bool Value::Append(const Value& value) { return _type && _type->IsContainer() && _type->Append(_data, value); }

bool Value::Clear() { return _type && _type->IsContainer() && _type->Clear(_data); }

// ---- MemberInfo and Instance -----------------------------------------------------------

Value MemberInfo::Get(const void* instance) const {
    // The instance must point to the part of the object that belongs to the declaring type, as
    // Instance::FindMember supplies it. Properties compute a Value, while fields are copied from
    // their address.
    if (_property) return _get(instance);
    return Value::Copy(*_type, Address(instance));
}

// A field is converted to its type here, but a property setter receives the value as given and
// reports whether it accepted it. Fields call ConvertFrom directly, so a failure is logged once,
// with the member's name.
bool MemberInfo::Set(void* instance, const Value& value) const {
    if (_property && !_set) {
        Log::Error("[Types] Set: property '" + _name + "' of " + _declaring->ShortName() + " is read-only");
        return false;
    }
    bool done = false;
    if (value.IsEmpty())
        done = false;
    else if (_property)
        done = _set(instance, value);
    else
        done = _type->ConvertFrom(Address(instance), *value.Type(), value.Data());
    if (!done)
        Log::Error("[Types] Set: cannot set '" + _name + "' of " + _declaring->ShortName() + " (" +
                   _type->ShortName() + ") from " + (value.IsEmpty() ? std::string("an empty value")
                                                                      : value.Type()->ShortName()));
    return done;
}

// Uses the object's run-time type and not Object, so members of derived types can be found. The
// pointer is moved to match that type, and an unregistered type gives an empty Instance.
Instance Instance::Of(Object& object) {
    const TypeInfo* type = Types::TypeOf(object);
    if (!type) return {};
    return Instance(type->DowncastObject(&object), *type);
}

Instance Instance::As(const TypeInfo& base) const {
    if (!_type) return {};
    return Instance(_type->CastTo(_pointer, base), base);
}

// Also sets owner to the part of the object that declares the member. For a field declared two
// bases up, the pointer has gone through two base steps. Owner is null when no member is found.
const MemberInfo* Instance::FindMember(std::string_view name, void*& owner) const {
    const TypeInfo* found = nullptr;
    const MemberInfo* member = _type ? _type->FindMember(name) : nullptr;
    if (member) found = &member->DeclaringType();
    owner = found ? _type->CastTo(_pointer, *found) : nullptr;
    return member;
}

bool Instance::Get(std::string_view name, Value& out) const {
    void* owner = nullptr;
    const MemberInfo* member = FindMember(name, owner);
    if (!member) {
        Log::Error("[Types] Get: no member '" + std::string(name) + "' on " +
                   (_type ? _type->ShortName() : std::string("an empty instance")));
        return false;
    }
    out = member->Get(owner);
    // An empty result counts as failure, but out has already been overwritten by then.
    return !out.IsEmpty();
}

bool Instance::Set(std::string_view name, const Value& value) const {
    void* owner = nullptr;
    const MemberInfo* member = FindMember(name, owner);
    if (!member) {
        Log::Error("[Types] Set: no member '" + std::string(name) + "' on " +
                   (_type ? _type->ShortName() : std::string("an empty instance")));
        return false;
    }
    return member->Set(owner, value);
}

// ---- Types -----------------------------------------------------------------------------

bool Types::Add(TypeInfo& info, std::string fullName, const TypeInfo* base, void* (*toBase)(void*),
                std::type_index id) {
    Registry& registry = GetRegistry();
    // Registering a type again under its own name is quietly ignored, while a different name is an
    // error further down. All checks come before the first change, so a refused call leaves both
    // the type and the registry as they were.
    if (info._registered && info._fullName == fullName) return false;
    if (fullName.empty()) {
        Log::Error("[Types] Register: a type needs a name");
        return false;
    }
    if (info._registered) {
        Log::Error("[Types] Register: '" + fullName + "' is already registered as '" + info._fullName + "'");
        return false;
    }
    if (Lookup(registry.byFullName, fullName)) {
        Log::Error("[Types] Register: another type is already named '" + fullName + "'");
        return false;
    }
    // The chain of bases is followed by member lookup and casts, so it has to be complete before a
    // derived type joins it.
    if (base && !base->_registered) {
        Log::Error("[Types] Register: the base of '" + fullName + "' is not registered");
        return false;
    }
    // Keeps what follows the last dot or plus sign: Game.Outer+Inner gives Inner. This has to
    // happen before fullName is moved from below.
    const std::size_t cut = fullName.find_last_of(".+");
    info._shortName = cut == std::string::npos ? fullName : fullName.substr(cut + 1);
    info._fullName = std::move(fullName);
    info._registered = true;
    info._base = base;
    info._toBase = toBase;
    registry.byFullName.emplace(info._fullName, &info);
    // Short names may repeat, and emplace keeps the entry that is already there. The first type
    // registered under a short name is the one found by it; later ones need their full name.
    registry.byShortName.emplace(info._shortName, &info);
    registry.byId.emplace(id, &info);
    return true;
}

// Fields and properties share one set of names within a type. Base types are not searched, so a
// derived type may reuse a base member's name and hide it.
bool Types::CheckMemberName(const TypeInfo& type, const std::string& name) {
    if (name.empty() || type.FindDeclaredField(name) || type.FindDeclaredProperty(name)) {
        Log::Error("[Types] Register: " + type.FullName() + " member '" + name + "' is empty or repeated");
        return false;
    }
    return true;
}

// A full name wins over a short one, so a type whose full name equals another's short name is the
// one returned.
const TypeInfo* Types::Find(std::string_view name) {
    Registry& registry = GetRegistry();
    if (const TypeInfo* t = Lookup(registry.byFullName, name)) return t;
    return Lookup(registry.byShortName, name);
}

// For a polymorphic object typeid gives the run-time type. The first call for a type goes through
// byId and remembers the address for later calls. A miss is not remembered, so a type registered
// afterwards is still found.
const TypeInfo* Types::TypeOf(const Object& object) {
    Registry& registry = GetRegistry();
    const std::type_info& id = typeid(object);
    if (auto known = registry.byTypeInfo.find(&id); known != registry.byTypeInfo.end()) return known->second;
    auto it = registry.byId.find(id);
    if (it == registry.byId.end()) return nullptr;
    registry.byTypeInfo.emplace(&id, it->second);
    return it->second;
}

void* Types::CreateAs(std::string_view name, const TypeInfo& base) {
    const TypeInfo* type = Find(name);
    if (!type) {
        Log::Error("[Types] Create: no type is registered as '" + std::string(name) + "'");
        return nullptr;
    }
    return CreateAs(*type, base);
}

// Both checks come before Create, so a refused call makes no object. The result points to the base
// part, which may differ from the address of the whole object, and must be used as that base.
void* Types::CreateAs(const TypeInfo& type, const TypeInfo& base) {
    if (!type.Is(base)) {
        Log::Error("[Types] Create: '" + type.FullName() + "' is not a " + base.FullName());
        return nullptr;
    }
    if (!type.CanCreate()) {
        Log::Error("[Types] Create: '" + type.FullName() + "' cannot be made by name");
        return nullptr;
    }
    return type.CastTo(type.Create(), base);
}

namespace {
// Containers answer true whatever they hold, because ForEachReference looks at the element type
// itself.
bool MayHoldReferences(const TypeInfo& type) {
    switch (type.Kind()) {
        case ValueKind::ObjectRef:
        case ValueKind::AssetRef:
        case ValueKind::Record:
        case ValueKind::Array:
        case ValueKind::List: return true;
        default: return false;
    }
}
}  // namespace

// Visits the address of each reference slot, not the object in it, so the visitor can change the
// slot through refType. Slots holding null are visited too. Nested records and containers are
// entered recursively: a record with a list of three references leads to three visits.
void Types::ForEachReference(void* instance, const TypeInfo& type,
                             const std::function<void(void* ref, const TypeInfo& refType)>& visit) {
    if (!instance) return;
    switch (type._kind) {
        case ValueKind::ObjectRef:
        case ValueKind::AssetRef: visit(instance, type); return;
        case ValueKind::Array:
        case ValueKind::List: {
            // Decided once from the element type, so a long list of floats or strings is left
            // without walking it.
            const ValueKind element = type._element->_kind;
            if (element != ValueKind::ObjectRef && element != ValueKind::AssetRef && element != ValueKind::Record &&
                element != ValueKind::Array && element != ValueKind::List)
                return;
            const std::size_t count = type.Count(instance);
            for (std::size_t i = 0; i < count; ++i)
                ForEachReference(type.ElementAt(instance, i), *type._element, visit);
            return;
        }
        case ValueKind::Record:
        case ValueKind::Class:
            // Goes from the derived type up through its bases, and the pointer moves along because
            // field addresses are relative to the declaring type. Only fields are followed;
            // properties are not called.
            for (const TypeInfo* t = &type; t && instance; t = t->_base) {
                for (const MemberInfo& field : t->_fields)
                    if (MayHoldReferences(field.Type())) ForEachReference(field.Address(instance), field.Type(), visit);
                instance = t->_toBase ? t->_toBase(instance) : nullptr;
            }
            return;
        default: return;
    }
}

}  // namespace platform
