/*
 * Turns JSON text into live scene objects, template instances and asset fields. Text is first
 * parsed into a tree of nodes and checked for shape, and a failure there rejects the whole file
 * before anything is built. A builder then walks the tree in a fixed order: create objects and
 * components, fill component fields, resolve references between objects, and last call property
 * setters. From that stage on, a bad entry is logged with its location and skipped while the rest
 * goes on. The builder keeps pointers into the tree, so the parsed file must outlive it.
 */
#include "platform/data/scene_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/data/json_reader.h"
#include "platform/text/number_format.h"

namespace platform::data {

// A small JSON tree of one file; the loaders walk it after the whole text has parsed. The
// children of each array or object (the members of an object carry their names) are one
// contiguous block of the document's pool.
struct SceneFile::Node {
    enum class Type : std::uint8_t { Null, Bool, Integer, Real, String, Array, Object };

    Type type = Type::Null;
    bool boolean = false;
    // Integers are kept apart from reals, so that large 64-bit values do not lose digits by
    // passing through a double.
    int64_t integer = 0;
    double real = 0.0;
    std::string name;  // of a member
    std::string text;
    // An index rather than a pointer, because the pool may reallocate while parsing still appends
    // to it.
    std::size_t first = 0;  // index of the children in the pool
    std::size_t count = 0;
    // Null until ParseTree has finished the pool. Scalars get a pointer as well, but their count
    // of 0 makes Items() empty, so Find on a non-container simply returns null.
    const Node* children = nullptr;

    bool IsNumber() const { return type == Type::Integer || type == Type::Real; }
    double Number() const { return type == Type::Integer ? static_cast<double>(integer) : real; }
    std::span<const Node> Items() const { return {children, count}; }
    // The first member of that name.
    const Node* Find(std::string_view member) const {
        // With duplicate names the first member wins here, whereas code that loops over Items()
        // meets each duplicate in turn.
        for (const Node& m : Items())
            if (m.name == member) return &m;
        return nullptr;
    }
};

// Nodes hold raw pointers into `pool`, so it must not grow or be copied once ParseTree has set
// them. SceneFile owns the document through a unique_ptr, so moving a SceneFile leaves the nodes
// where they are.
struct SceneFile::Document {
    std::vector<Node> pool;
    Node root;
};

// Returns the whole content, or nullopt with a reason in `error` when that is not null. An empty
// file is a success with an empty string, which ParseTree later rejects.
std::optional<std::string> ReadFile(const std::string& path, std::string* error) {
    const auto fail = [&](std::string_view why) -> std::optional<std::string> {
        if (error) *error = path + ": " + std::string(why);
        return std::nullopt;
    };
    // Non-blocking, so that opening a FIFO with no writer does not wait for one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    // Closes the descriptor on each way out below. The failure text is built before this
    // destructor runs, so close() cannot change the errno being reported.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Checking the open descriptor instead of the path means that the file tested is the very one
    // that is read.
    if (::fstat(fd, &info) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    std::string text;
    char buffer[1 << 16];
    // Reads until end of file instead of relying on the size from fstat, so short reads and a file
    // that changes length are handled. A read interrupted by a signal (EINTR) is tried again.
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return text;
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            return fail(std::strerror(errno));
        }
    }
}

namespace {

using Node = SceneFile::Node;
using NodeType = Node::Type;

// For faults that reject the whole file; Builder::Problem is the counterpart for faults that cost
// one entry.
void Malformed(const std::string& label, const std::string& what) {
    Log::Error("[SceneFile] Load: " + label + " is malformed: " + what + "; nothing was loaded");
}

// Tokens to tree; the reader bounds the depth, so the recursion is bounded too. Finished
// children wait on `stack` until their container ends, then move to the pool as one block.
bool ParseValue(JsonReader& reader, Node& node, std::vector<Node>& stack, std::vector<Node>& pool) {
    switch (reader.Token()) {
        case JsonToken::Null: node.type = NodeType::Null; return true;
        case JsonToken::Boolean:
            node.type = NodeType::Bool;
            node.boolean = reader.BoolValue();
            return true;
        case JsonToken::Int:
        case JsonToken::Long:
            node.type = NodeType::Integer;
            node.integer = reader.LongValue();
            return true;
        case JsonToken::Double:
            node.type = NodeType::Real;
            node.real = reader.DoubleValue();
            return true;
        case JsonToken::String:
            node.type = NodeType::String;
            node.text = reader.StringValue();
            return true;
        case JsonToken::ArrayStart:
        case JsonToken::ObjectStart: {
            const bool object = reader.Token() == JsonToken::ObjectStart;
            node.type = object ? NodeType::Object : NodeType::Array;
            // Nested containers share one stack, and each owns the part above its own base. For
            // [1,[2,3]] the inner array starts at base 1, moves 2 and 3 to pool slots 0 and 1 and
            // cuts the stack back to size 1. The outer array then moves 1 and the inner array node
            // to slots 2 and 3, so its `first` is 2 and its `count` is 2.
            const std::size_t base = stack.size();
            for (;;) {
                if (!reader.Read()) return false;
                if (reader.Token() == (object ? JsonToken::ObjectEnd : JsonToken::ArrayEnd)) break;
                Node child;
                if (object) {
                    // Inside an object each value must follow its name, so the reader is stepped
                    // once more to reach the value itself.
                    if (reader.Token() != JsonToken::PropertyName) return false;
                    child.name = reader.StringValue();
                    if (!reader.Read()) return false;
                }
                if (!ParseValue(reader, child, stack, pool)) return false;
                stack.push_back(std::move(child));
            }
            // Taken after all descendants have moved their own blocks to the pool, which is what
            // keeps these children contiguous.
            node.first = pool.size();
            node.count = stack.size() - base;
            std::move(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end(), std::back_inserter(pool));
            // Drops the moved-from nodes, so that the enclosing container finds the stack just as
            // it left it.
            stack.resize(base);
            return true;
        }
        // A token that cannot start a value, such as a stray end of a container.
        default: return false;
    }
}

// Returns null after logging when the text does not parse. The nodes own copies of their strings,
// so `text` may go away afterwards.
std::unique_ptr<SceneFile::Document> ParseTree(std::string_view text, const std::string& label) {
    JsonReader reader(text);
    auto document = std::make_unique<SceneFile::Document>();
    // Only a starting size, at one node per 16 bytes of text (a 16000-byte file reserves 1000); a
    // denser file makes the pool grow.
    document->pool.reserve(text.size() / 16);
    std::vector<Node> stack;
    const bool read = reader.Read() && ParseValue(reader, document->root, stack, document->pool);
    // After one full value a further Read() must fail, otherwise there is extra content behind it.
    // HasError() tells a plain end of text from a syntax error.
    if (!read || reader.Read() || reader.HasError()) {
        Malformed(label, reader.HasError() ? reader.Error() : std::string("the text is not one JSON value"));
        return nullptr;
    }
    // The pool no longer moves: point every container at its children.
    document->root.children = document->pool.data() + document->root.first;
    for (Node& node : document->pool) node.children = document->pool.data() + node.first;
    return document;
}

// Objects, components and children must be in the file's shape before anything is built.
bool CheckObject(const Node& node, const std::string& label, const std::string& path) {
    if (node.type != NodeType::Object) {
        Malformed(label, "an object below '" + path + "' is not a JSON object");
        return false;
    }
    // A missing or non-text name is no reason to reject the file. It shows up as "(unnamed)" in
    // messages here, and BuildObject falls back to a default name.
    const Node* name = node.Find("name");
    const std::string here =
        path.empty() ? (name && name->type == NodeType::String ? name->text : std::string("(unnamed)"))
                     : path + "/" + (name && name->type == NodeType::String ? name->text : std::string("(unnamed)"));
    if (const Node* components = node.Find("components")) {
        if (components->type != NodeType::Array) {
            Malformed(label, "'components' of '" + here + "' is not an array");
            return false;
        }
        for (const Node& c : components->Items()) {
            // AddComponent reads the text of "type" without testing the pointer, so this check
            // must stay ahead of any building.
            const Node* type = c.type == NodeType::Object ? c.Find("type") : nullptr;
            if (!type || type->type != NodeType::String) {
                Malformed(label, "a component of '" + here + "' has no \"type\" text");
                return false;
            }
            const Node* fields = c.Find("fields");
            if (fields && fields->type != NodeType::Object) {
                Malformed(label, "the fields of " + type->text + " on '" + here + "' are not an object");
                return false;
            }
        }
    }
    if (const Node* children = node.Find("children")) {
        if (children->type != NodeType::Array) {
            Malformed(label, "'children' of '" + here + "' is not an array");
            return false;
        }
        for (const Node& child : children->Items())
            if (!CheckObject(child, label, here)) return false;
    }
    return true;
}

// Whether a scene or template file is in shape (reported when not).
bool CheckObjects(const Node& root, FileKind kind, const std::string& label) {
    const Node* objects = root.type == NodeType::Object ? root.Find("objects") : nullptr;
    if (!objects || objects->type != NodeType::Array) {
        Malformed(label, root.type == NodeType::Object ? "there is no \"objects\" array"
                                                       : "the file is not a JSON object");
        return false;
    }
    // BuildTemplate takes the front of this array unconditionally and so depends on there being
    // one entry. A scene may hold any number of objects, including none.
    if (kind == FileKind::Template && objects->count != 1) {
        Malformed(label, "a template has exactly one root object");
        return false;
    }
    for (const Node& object : objects->Items())
        if (!CheckObject(object, label, "")) return false;
    return true;
}

// "type" is required because AssetType dereferences it; "fields" may be left out, and FillAsset
// then changes nothing.
bool CheckAsset(const Node& root, const std::string& label) {
    const Node* type = root.type == NodeType::Object ? root.Find("type") : nullptr;
    if (!type || type->type != NodeType::String) {
        Malformed(label, "a settings asset needs a \"type\" text");
        return false;
    }
    const Node* fields = root.Find("fields");
    if (fields && fields->type != NodeType::Object) {
        Malformed(label, "\"fields\" is not an object");
        return false;
    }
    return true;
}

// Where a value sits, for messages: "Station/Train > Train._cars[2].length".
struct Where {
    enum class Step { Root, Component, Field, Element } step;
    const Where* parent;
    std::string_view name;
    std::size_t index = 0;

    // Recurses to the root first, then appends this step. Separators are left out while the text
    // is empty, so an asset, whose root has no name, gives "_cars[2].length" without a leading
    // dot.
    std::string Text() const {
        std::string text = parent ? parent->Text() : std::string();
        switch (step) {
            case Step::Root: text += name; break;
            case Step::Component: text += (text.empty() ? "" : " > ") + std::string(name); break;
            case Step::Field: text += (text.empty() ? "" : ".") + std::string(name); break;
            case Step::Element:
                text += "[";
                text::AppendNumber(text, index);
                text += "]";
                break;
        }
        return text;
    }
};

}  // namespace

// Single use, in this order: BuildObject for the roots, FillComponents, then Finish. An asset has
// no objects, so it calls FillMembers and Finish directly. The label is held by reference and the
// nodes by pointer, so the SceneFile must stay in place while the builder works.
class SceneFile::Builder {
public:
    Builder(const SceneFile& file, bool sceneReferences) : _label(file._label), _sceneReferences(sceneReferences) {}

    // The objects among which the first part of a "ref" path is looked up, in file order.
    std::vector<SceneObject*> roots;

    // Builds the object and everything below it, depth first, and leaves component fields queued.
    // `scene` is used only when `parent` is null, and `defaultName` only when the file gives no
    // usable name; without either, the object is called "New Game Object".
    SceneObject* BuildObject(const Node& node, Scene* scene, Transform* parent, const std::string& parentPath,
                             const std::string* defaultName) {
        std::string name = defaultName ? *defaultName : std::string("New Game Object");
        const Node* nameNode = node.Find("name");
        if (nameNode && nameNode->type == NodeType::String) name = nameNode->text;
        SceneObject* object = parent ? SceneObject::Create(name, parent) : SceneObject::Create(name, scene);
        // Objects created under a parent are not recorded, which is why BuildTemplate sets `roots`
        // itself.
        if (!parent) roots.push_back(object);
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const Where where{Where::Step::Root, nullptr, path};
        if (nameNode && nameNode->type != NodeType::String) Problem(where, "\"name\" is not text");
        for (const Node& m : node.Items()) ApplySetting(*object, m.name, m, where);
        if (const Node* components = node.Find("components"))
            for (const Node& c : components->Items()) AddComponent(*object, c, where);
        // Children come after the components, and the transform is fetched again for each child,
        // because a component entry may have replaced the one the object was created with.
        if (const Node* children = node.Find("children"))
            for (const Node& child : children->Items())
                BuildObject(child, scene, object->GetTransform(), path, nullptr);
        return object;
    }

    // Plain fields are written in place at once. Properties are first filled into a temporary
    // value and handed to their setter in Finish, since a setter must see the complete value,
    // references included. Entries are taken in file order, so a later duplicate of a simple field
    // overwrites the earlier one.
    void FillMembers(Instance instance, const Node& fields, const Where& where) {
        for (const Node& entry : fields.Items()) {
            const Where here{Where::Step::Field, &where, entry.name};
            void* owner = nullptr;
            // Besides the member, this yields the `owner` address that Address() and Set() work
            // on.
            const MemberInfo* member = instance.FindMember(entry.name, owner);
            if (!member) {
                Problem(here, "no field or property of that name on " + instance.Type()->ShortName());
            } else if (!member->IsProperty()) {
                Fill(member->Address(owner), member->Type(), entry, here);
            } else if (!member->CanWrite()) {
                Problem(here, "the property is read-only");
            } else {
                // The value starts from the type's default, not from the property's current
                // content, so parts of a record that the file omits end up at their defaults.
                Value value = Value::Default(member->Type());
                // A value that does not fit at all is dropped and the setter is not called. A
                // container or record with some bad parts still counts as filled. References
                // queued inside the value keep addresses within it, so this relies on its data
                // staying put when the Value is moved.
                if (Fill(value.Data(), member->Type(), entry, here))
                    _properties.push_back({owner, member, std::move(value)});
            }
        }
    }

    // Fields once every object and component of the file exists.
    void FillComponents() {
        for (const PendingFields& p : _fields) {
            const Where object{Where::Step::Root, nullptr, p.objectPath};
            const Where where{Where::Step::Component, &object, p.typeName};
            // The transform is looked up now: a later entry may have replaced it.
            Component* component = p.component ? p.component : p.object->GetTransform();
            // The cast gives the address of the instance as the type named in the entry, which is
            // what the member lookup needs. It yields null when a later entry put a different kind
            // of transform on the object.
            if (void* instance = p.type->CastFromObject(component))
                FillMembers(Instance(instance, *p.type), *p.fields, where);
            else
                Problem(where, "the object's transform is of another kind now");
        }
    }

    // References inside the file, then properties (whose values may hold such references).
    void Finish() {
        // References must come first: Resolve writes into the pending property values, and Set
        // then passes them on. In the other order setters would receive values with unresolved
        // references.
        for (const PendingRef& ref : _references) Resolve(ref);
        for (PendingProperty& p : _properties) p.member->Set(p.owner, p.value);
    }

private:
    // `address` is the slot to write, in a live field or in a pending property value. `where` is
    // finished text because the Where chain is gone by the time Resolve runs.
    struct PendingRef {
        void* address;
        const TypeInfo* type;
        std::string path;
        std::string component;
        std::string where;
    };
    struct PendingProperty {
        void* owner;
        const MemberInfo* member;
        Value value;
    };
    struct PendingFields {
        SceneObject* object;
        Component* component;  // null: the object's transform
        const TypeInfo* type;
        // Points into the document, not a copy.
        const Node* fields;
        std::string objectPath;
        std::string typeName;
    };

    void Problem(const Where& where, const std::string& what) { Problem(where.Text(), what); }
    void Problem(const std::string& where, const std::string& what) {
        Log::Error("[SceneFile] Load: " + _label + ": " + (where.empty() ? std::string() : where + ": ") + what +
                   "; skipped");
    }

    // Accepts an array of exactly `count` numbers that each convert to float. Elements before a
    // bad one have already been written by then, so callers pass a scratch array rather than the
    // real target.
    static bool Floats(const Node& node, float* out, std::size_t count) {
        if (node.type != NodeType::Array || node.count != count) return false;
        for (std::size_t i = 0; i < count; ++i) {
            const Node& item = node.Items()[i];
            if (!item.IsNumber()) return false;
            const double d = item.Number();
            if (!TypeInfo::Of<float>().ConvertFrom(&out[i], TypeInfo::Of<double>(), &d)) return false;
        }
        return true;
    }

    // The length decides the meaning: three numbers are Euler angles in degrees, four are the
    // quaternion's x, y, z, w. [0, 90, 0] takes the first way, while [0, 0, 0, 1] fails the first
    // length test and takes the second. `out` is untouched on failure.
    static bool ReadRotation(const Node& node, Quaternion& out) {
        float f[4];
        if (Floats(node, f, 3)) {
            out = Quaternion::Euler(f[0], f[1], f[2]);
            return true;
        }
        if (!Floats(node, f, 4)) return false;
        out = Quaternion(f[0], f[1], f[2], f[3]);
        return true;
    }

    void ApplySetting(SceneObject& object, const std::string& key, const Node& value, const Where& where) {
        // BuildObject handles these keys itself; without this line they would be reported as
        // unknown settings below.
        if (key == "name" || key == "components" || key == "children") return;
        Transform* transform = object.GetTransform();
        float f[3];
        Quaternion rotation;
        if (key == "active") {
            if (value.type == NodeType::Bool)
                object.SetActive(value.boolean);
            else
                Problem(where, "\"active\" is not true or false");
        } else if (key == "tag") {
            if (value.type == NodeType::String)
                object.SetTag(value.text);
            else
                Problem(where, "\"tag\" is not text");
        } else if (key == "layer") {
            // A number parsed as a real is refused even if it has no fraction. The range is tested
            // on the 64-bit value, before the cast to int could cut it down.
            if (value.type == NodeType::Integer && value.integer >= 0 && value.integer <= 31)
                object.SetLayer(static_cast<int>(value.integer));
            else
                Problem(where, "\"layer\" is not a whole number from 0 to 31");
        } else if (key == "position") {
            if (Floats(value, f, 3))
                transform->SetLocalPosition({f[0], f[1], f[2]});
            else
                Problem(where, "\"position\" is not [x, y, z]");
        } else if (key == "scale") {
            if (Floats(value, f, 3))
                transform->SetLocalScale({f[0], f[1], f[2]});
            else
                Problem(where, "\"scale\" is not [x, y, z]");
        } else if (key == "rotation") {
            if (ReadRotation(value, rotation))
                transform->SetLocalRotation(rotation);
            else
                Problem(where, "\"rotation\" is not [x, y, z] in degrees or [x, y, z, w]");
        } else {
            Problem(where, "unknown setting \"" + key + "\"");
        }
    }

    // Finds or creates the component and queues its fields for FillComponents. A type that is
    // unknown, not a component or not creatable is logged and this entry alone is skipped.
    void AddComponent(SceneObject& object, const Node& node, const Where& objectWhere) {
        const std::string& typeName = node.Find("type")->text;
        const Where where{Where::Step::Component, &objectWhere, typeName};
        const TypeInfo* type = Types::Find(typeName);
        if (!type) return Problem(where, "no type of that name is registered");
        if (!type->Is(TypeInfo::Of<Component>())) return Problem(where, "the type is not a component");
        // A transform entry describes the object's transform (replaced by a derived one first).
        const bool transform = type->Is(TypeInfo::Of<Transform>());
        Component* component = nullptr;
        // Three cases for a transform entry. If the current transform already is of the named type
        // or derived from it, it is reused. If it is some other derived kind, the entry is
        // refused. If it is still a plain Transform, the code goes on to create the derived one
        // and add it.
        if (transform && type->CastFromObject(object.GetTransform())) {
            component = object.GetTransform();
        } else if (transform && Types::TypeOf(*object.GetTransform()) != &TypeInfo::Of<Transform>()) {
            return Problem(where, "the object already has another kind of transform");
        } else if (!type->CanCreate()) {
            return Problem(where, "the type cannot be made by name");
        } else {
            std::unique_ptr<Component> made = Types::Create<Component>(typeName);
            // Applied before the component is attached, so AddComponent already receives it in the
            // wanted state. A bad "enabled" is logged, yet the component is still added.
            if (const Node* enabled = node.Find("enabled")) {
                auto* behaviour = dynamic_cast<Behaviour*>(made.get());
                if (enabled->type == NodeType::Bool && behaviour)
                    behaviour->SetEnabled(enabled->boolean);
                else
                    Problem(where, "\"enabled\" is not true or false on a behaviour");
            }
            component = object.AddComponent(std::move(made));
        }
        for (const Node& m : node.Items())
            if (m.name != "type" && m.name != "enabled" && m.name != "fields")
                Problem(where, "unknown component setting \"" + m.name + "\"");
        // Transforms are queued as null, so that FillComponents asks the object for its current
        // one rather than using a pointer that may have been replaced. The object's path is copied
        // because the view refers to a local string in BuildObject.
        if (const Node* fields = node.Find("fields"))
            _fields.push_back({&object, transform ? nullptr : component, type, fields, std::string(objectWhere.name),
                               typeName});
    }

    // Writes the node into the value at `address`; false (nothing written) when it does not fit.
    // Containers and records take what fits, each misfit logged.
    bool Fill(void* address, const TypeInfo& type, const Node& node, const Where& where) {
        switch (type.Kind()) {
            case ValueKind::Bool:
                if (node.type != NodeType::Bool) return Fail(where, "expected true or false");
                *static_cast<bool*>(address) = node.boolean;
                return true;
            case ValueKind::Int32:
            case ValueKind::UInt32:
            case ValueKind::Int64:
            case ValueKind::UInt64:
            case ValueKind::Float:
            case ValueKind::Double: {
                if (!node.IsNumber()) return Fail(where, "expected a number");
                // Integers convert straight from int64: 9007199254740993 sent through a double
                // would come out as 9007199254740992.
                const bool fits = node.type == NodeType::Integer
                                      ? type.ConvertFrom(address, TypeInfo::Of<int64_t>(), &node.integer)
                                      : type.ConvertFrom(address, TypeInfo::Of<double>(), &node.real);
                return fits || Fail(where, "the number does not fit " + type.ShortName());
            }
            case ValueKind::String:
                if (node.type != NodeType::String) return Fail(where, "expected text");
                *static_cast<std::string*>(address) = node.text;
                return true;
            case ValueKind::Enum: {
                bool fits = false;
                // Text is taken as a member name and an integer as the underlying value;
                // ConvertFrom decides whether either one fits.
                if (node.type == NodeType::String)
                    fits = type.ConvertFrom(address, TypeInfo::Of<std::string>(), &node.text);
                else if (node.type == NodeType::Integer)
                    fits = type.ConvertFrom(address, TypeInfo::Of<int64_t>(), &node.integer);
                return fits || Fail(where, "expected a member name of " + type.ShortName());
            }
            case ValueKind::Vector2:
            case ValueKind::Vector3:
            case ValueKind::Vector4:
            case ValueKind::Rect: {
                // A Rect is read as four numbers, like a Vector4.
                const std::size_t count = type.Kind() == ValueKind::Vector2   ? 2
                                          : type.Kind() == ValueKind::Vector3 ? 3
                                                                              : 4;
                float f[4];
                if (!Floats(node, f, count)) {
                    return Fail(where, "expected an array of " + text::ToString(count) + " numbers");
                }
                // Relies on these types being nothing but consecutive floats. The numbers go
                // through `f` first, so a failed read leaves the target unchanged.
                std::memcpy(address, f, count * sizeof(float));
                return true;
            }
            case ValueKind::Quaternion:
                return ReadRotation(node, *static_cast<Quaternion*>(address)) ||
                       Fail(where, "expected [x, y, z] in degrees or [x, y, z, w]");
            case ValueKind::Color:
                if (node.type == NodeType::String && Color::FromHtml(node.text, *static_cast<Color*>(address)))
                    return true;
                return Fail(where, "expected a colour \"#RRGGBBAA\"");
            case ValueKind::ObjectRef:
            case ValueKind::AssetRef: return FillReference(address, type, node, where);
            case ValueKind::Record:
                if (node.type != NodeType::Object) return Fail(where, "expected an object of fields");
                // Misfits among the members are logged one by one inside, so the record itself
                // counts as filled.
                FillMembers(Instance(address, type), node, where);
                return true;
            case ValueKind::Array:
            case ValueKind::List: {
                if (node.type != NodeType::Array) return Fail(where, "expected an array");
                std::size_t count = node.count;
                // A fixed array cannot change its length. With length 4 and three values in the
                // file, the first three are filled and the fourth keeps its content; with five
                // values, the last is dropped. A list is resized to match the file instead.
                if (type.Kind() == ValueKind::Array && count != type.FixedLength()) {
                    Problem(where, "expected " + text::ToString(type.FixedLength()) + " elements");
                    count = std::min(count, type.FixedLength());
                } else {
                    type.Resize(address, count);
                }
                for (std::size_t i = 0; i < count; ++i) {
                    const Where element{Where::Step::Element, &where, {}, i};
                    // The result is ignored on purpose: the element has logged its own problem,
                    // and the others should still be filled.
                    Fill(type.ElementAt(address, i), *type.ElementType(), node.Items()[i], element);
                }
                return true;
            }
            default: return Fail(where, "the field's type cannot be set from a file");
        }
    }

    // Returns false so that each case of Fill can report and leave in one statement.
    bool Fail(const Where& where, const std::string& what) {
        Problem(where, what);
        return false;
    }

    // Accepts null, which clears the reference, a "ref" path to an object of this file, or an
    // "asset" name. When both keys are present, "ref" is used.
    bool FillReference(void* address, const TypeInfo& type, const Node& node, const Where& where) {
        if (node.type == NodeType::Null) return type.SetReference(address, nullptr);
        const Node* ref = node.type == NodeType::Object ? node.Find("ref") : nullptr;
        const Node* asset = node.type == NodeType::Object ? node.Find("asset") : nullptr;
        const Node* component = node.type == NodeType::Object ? node.Find("component") : nullptr;
        if ((!ref && !asset) || (ref && ref->type != NodeType::String) || (asset && asset->type != NodeType::String) ||
            (component && component->type != NodeType::String))
            return Fail(where, "expected {\"ref\": path, \"component\": type}, {\"asset\": name} or null");
        const std::string componentName = component ? component->text : std::string();
        if (ref) {
            if (!_sceneReferences) return Fail(where, "an asset cannot refer to objects in a scene");
            // Reported as filled although nothing has been written yet. If the path turns out to
            // lead nowhere in Resolve, the slot keeps the value it had.
            _references.push_back({address, &type, ref->text, componentName, where.Text()});
            return true;
        }
        // Assets now (they do not depend on this file); templates for object references.
        Object* target = nullptr;
        if (type.Kind() == ValueKind::AssetRef) {
            target = Resources::LoadAsset(asset->text, *type.Target());
        } else if (SceneObject* root = Resources::LoadTemplate(asset->text)) {
            // Without a component name the reference is to the template's root object itself.
            if (componentName.empty()) {
                target = root;
            } else if (!(target = FindComponent(*root, componentName, where.Text()))) {
                // FindComponent has already logged the reason, so a second message through Fail
                // would only repeat it.
                return false;
            }
        }
        if (!target) return Fail(where, "there is no asset \"" + asset->text + "\" for " + type.ShortName());
        return type.SetReference(address, target) ||
               Fail(where, "\"" + asset->text + "\" is not a " + type.ShortName());
    }

    // Returns the first component, in the object's own order, that is of the named type or derived
    // from it; null after logging when there is none.
    Component* FindComponent(SceneObject& object, const std::string& name, const std::string& where) {
        const TypeInfo* type = Types::Find(name);
        if (!type || !type->Is(TypeInfo::Of<Component>())) {
            Problem(where, "\"" + name + "\" is not a registered component type");
            return nullptr;
        }
        for (const auto& c : object.Components())
            if (type->CastFromObject(c.get())) return c.get();
        Problem(where, "'" + object.Name() + "' has no " + name + " component");
        return nullptr;
    }

    // For "Station/Train/Door" the root named "Station" is chosen and "Train/Door" is left to
    // Transform::Find; a path without a slash means the root itself. Among roots of equal name
    // only the first is searched, even if the rest of the path exists under another.
    SceneObject* FindPath(const std::string& path) const {
        const std::size_t slash = path.find('/');
        const std::string_view first = std::string_view(path).substr(0, slash);
        for (SceneObject* root : roots) {
            if (root->Name() != first) continue;
            if (slash == std::string::npos) return root;
            Transform* found = root->GetTransform()->Find(path.substr(slash + 1));
            return found ? found->GetSceneObject() : nullptr;
        }
        return nullptr;
    }

    // By now all objects and components of the file exist, so a reference may point forwards as
    // well as backwards in the file. An empty component name makes the object itself the target.
    void Resolve(const PendingRef& ref) {
        SceneObject* object = FindPath(ref.path);
        if (!object) return Problem(ref.where, "\"" + ref.path + "\" points at nothing");
        Object* target = object;
        if (!ref.component.empty() && !(target = FindComponent(*object, ref.component, ref.where))) return;
        if (!ref.type->SetReference(ref.address, target))
            Problem(ref.where, "\"" + ref.path + "\" is not a " + ref.type->ShortName());
    }

    const std::string& _label;
    // False for assets, whose "ref" entries FillReference then refuses.
    bool _sceneReferences;
    std::vector<PendingFields> _fields;
    std::vector<PendingRef> _references;
    std::vector<PendingProperty> _properties;
};

SceneFile::SceneFile(FileKind kind, std::string label, std::unique_ptr<Document> document)
    : _kind(kind), _label(std::move(label)), _document(std::move(document)) {}
// Defaulted here and not in the header, because destroying or moving the unique_ptr needs the
// complete Document type.
SceneFile::~SceneFile() = default;
SceneFile::SceneFile(SceneFile&&) noexcept = default;
SceneFile& SceneFile::operator=(SceneFile&&) noexcept = default;

// A SceneFile that comes out of here has passed the shape checks for its kind. The build methods
// depend on that when they use required members without testing for null.
std::optional<SceneFile> SceneFile::Parse(std::string_view text, FileKind kind, std::string label) {
    std::unique_ptr<Document> document = ParseTree(text, label);
    if (!document) return std::nullopt;
    const bool inShape =
        kind == FileKind::Asset ? CheckAsset(document->root, label) : CheckObjects(document->root, kind, label);
    if (!inShape) return std::nullopt;
    return SceneFile(kind, std::move(label), std::move(document));
}

// `path` is what gets opened; `label` is the name used in messages, now and in later builds.
std::optional<SceneFile> SceneFile::Read(const std::string& path, FileKind kind, std::string label) {
    std::string error;
    std::optional<std::string> text = ReadFile(path, &error);
    if (!text) {
        Log::Error("[SceneFile] Load: cannot read " + label + " (" + error + ")");
        return std::nullopt;
    }
    return Parse(*text, kind, std::move(label));
}

// Each public operation goes through this first, since the shape checks hold only for the kind the
// file was parsed as.
bool SceneFile::Expect(FileKind kind, const char* operation) const {
    if (_kind == kind) return true;
    Log::Error(std::string("[SceneFile] ") + operation + ": " + _label + " is not that kind of file");
    return false;
}

// Returns the root objects in file order, or an empty list when the file is of another kind. An
// empty scene gives an empty list too, so the log is what tells them apart.
std::vector<SceneObject*> SceneFile::BuildScene(Scene& scene) const {
    if (!Expect(FileKind::Scene, "BuildScene")) return {};
    // Declared before the builder, so the batch stays open over creation, filling and Finish, and
    // ends after the builder is gone.
    CreationBatch batch;
    Builder builder(*this, true);
    for (const Node& object : Root().Find("objects")->Items())
        builder.BuildObject(object, &scene, nullptr, "", nullptr);
    builder.FillComponents();
    builder.Finish();
    return builder.roots;
}

// `name` applies only if the template's root has no name of its own in the file. Returns null,
// with nothing built, for a file of another kind.
SceneObject* SceneFile::BuildTemplate(Transform& parent, const std::string& name,
                                      const std::function<void(SceneObject*)>& made) const {
    if (!Expect(FileKind::Template, "BuildTemplate")) return nullptr;
    CreationBatch batch;
    Builder builder(*this, true);
    SceneObject* root = builder.BuildObject(Root().Find("objects")->Items().front(), nullptr, &parent, "", &name);
    // The root counts as a root of the file: paths inside a template start with its name.
    builder.roots = {root};
    // Runs when all objects and components exist but before any component field is filled or
    // reference resolved, so the callback must not expect values from the file in them.
    if (made) made(root);
    builder.FillComponents();
    builder.Finish();
    return root;
}

const SceneFile::Node& SceneFile::Root() const { return _document->root; }

// The result refers into the document and lives as long as it does. For a file of another kind it
// is a shared empty string, which is why `none` is static.
const std::string& SceneFile::AssetType() const {
    static const std::string none;
    return Expect(FileKind::Asset, "AssetType") ? Root().Find("type")->text : none;
}

void SceneFile::FillAsset(Asset& asset) const {
    const Node* fields = Expect(FileKind::Asset, "FillAsset") ? Root().Find("fields") : nullptr;
    if (!fields) return;
    Builder builder(*this, false);
    // An empty root name makes messages start directly with the field's name.
    const Where where{Where::Step::Root, nullptr, {}};
    builder.FillMembers(Instance::Of(asset), *fields, where);
    // Still needed although assets queue no object references: without it the property setters
    // would not be called.
    builder.Finish();
}

// Returns nullopt when the file cannot be read or has no "scenes" array. Bad entries are skipped
// one by one, so an empty list is a valid result. Order and duplicates are kept as written.
std::optional<std::vector<std::string>> ReadBuildList(const std::string& path) {
    const std::string label = "scenes/scenes.json";
    std::string error;
    std::optional<std::string> text = ReadFile(path, &error);
    if (!text) {
        Log::Error("[SceneFile] ReadBuildList: cannot read " + label + " (" + error + ")");
        return std::nullopt;
    }
    std::unique_ptr<SceneFile::Document> document = ParseTree(*text, label);
    if (!document) return std::nullopt;
    const Node& root = document->root;
    const Node* scenes = root.type == NodeType::Object ? root.Find("scenes") : nullptr;
    if (!scenes || scenes->type != NodeType::Array) {
        Malformed(label, "there is no \"scenes\" array");
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const Node& item : scenes->Items()) {
        if (item.type == NodeType::String && Resources::IsValidName(item.text))
            names.push_back(item.text);
        else
            Log::Error("[SceneFile] ReadBuildList: " + label + ": an entry is not a scene name; skipped");
    }
    return names;
}

}  // namespace platform::data
