#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Asset;
class Scene;
class SceneObject;
class Transform;
}  // namespace platform

namespace platform::data {

// The loaders of our data files: scenes (content/scenes/<name>.json), object templates
// (content/templates/<name>.json) and settings assets (content/resources/<name>.json):
//
//   scene:    { "objects": [ object, ... ] }
//   template: { "objects": [ object ] }   (exactly one root object)
//   object:   { "name": "Station", "active": true, "tag": "", "layer": 0,
//               "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w],
//               "scale": [x, y, z],
//               "components": [ { "type": "Train", "enabled": true, "fields": { ... } } ],
//               "children": [ object, ... ] }
//   asset:    { "type": "GameData", "fields": { ... } }
//
// Field values: numbers, bools, strings; enumerations by member name (or number); vectors,
// quaternions and rectangles as arrays; colours "#RRGGBBAA"; nested records as objects; arrays
// and lists as arrays; references to scene objects and components {"ref": "Station/Train",
// "component": "Train"} (a path from the roots of the file, resolved after everything is built;
// without "component" the field takes the object or its first component of the field's type);
// assets and templates {"asset": "GameData"}; null for no reference.
//
// A malformed file (bad JSON, or objects, components and fields not in this shape) is reported
// and builds nothing. A field, component or object setting that names nothing, has the wrong
// type or points at nothing is logged with the file and the object path and skipped.
enum class FileKind { Scene, Template, Asset };

class SceneFile {
public:
    struct Node;      // one value of the parsed text
    struct Document;  // the parsed text

    ~SceneFile();
    SceneFile(SceneFile&&) noexcept;
    SceneFile& operator=(SceneFile&&) noexcept;

    // `label` names the file in messages (for example "scenes/Game.json").
    static std::optional<SceneFile> Parse(std::string_view text, FileKind kind, std::string label);
    // Null, with a log line, when the file cannot be read.
    static std::optional<SceneFile> Read(const std::string& path, FileKind kind, std::string label);

    // Scene files: builds every root object into the scene, in a creation batch (Awake and
    // OnEnable run when the outermost batch ends, after every field and reference is set).
    std::vector<SceneObject*> BuildScene(Scene& scene) const;
    // Template files: builds the root object under `parent` (named `name` when the file gives
    // none). `made` is called once the objects and components exist, before any field is set
    // (so that what the fields load may refer back to the template).
    SceneObject* BuildTemplate(Transform& parent, const std::string& name,
                               const std::function<void(SceneObject*)>& made) const;
    // Asset files: the type named by the file, and filling an asset of that type.
    const std::string& AssetType() const;
    void FillAsset(Asset& asset) const;

private:
    class Builder;
    SceneFile(FileKind kind, std::string label, std::unique_ptr<Document> document);
    const Node& Root() const;
    bool Expect(FileKind kind, const char* operation) const;

    FileKind _kind;
    std::string _label;
    std::unique_ptr<Document> _document;
};

// The whole of a regular file. Null for anything else (missing, a folder, a FIFO or device,
// unreadable), with the path and the reason in `error` when given; never throws, never waits.
std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr);

// The build list: {"scenes": ["Empty", "Game"]}, in build-index order. Null (logged) when the
// file is missing or malformed; names that are not plain names are logged and left out.
std::optional<std::vector<std::string>> ReadBuildList(const std::string& path);

}  // namespace platform::data
