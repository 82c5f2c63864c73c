#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace data {
class SceneFile;
}

// Scenes that ship outside the build, several scene files in one. While a bundle is loaded,
// Scenes loads its scenes by name like those of the build list; Unload releases it, and scenes
// already loaded (or asked for) from it stay.
//
// The bytes of a bundle:
//
//   station-scene-bundle 1\n
//   scene <name> <byte count>\n
//   <byte count bytes: the scene file, shaped like content/scenes/<name>.json>\n
//   scene <name> <byte count>\n
//   ...
//
// Names follow the rules of scene names (no "..", "." or empty parts, no leading "/", no
// backslash), counts are decimal, and a bundle holds each name once. Anything else, a scene
// file that does not parse, or a name another loaded bundle already offers makes the bundle
// malformed: it is reported and loads nothing.
class SceneBundle {
public:
    static constexpr std::string_view kHeader = "station-scene-bundle 1\n";

    ~SceneBundle();
    SceneBundle(const SceneBundle&) = delete;
    SceneBundle& operator=(const SceneBundle&) = delete;

    // The loaded bundle, or null (logged). `label` names it in messages.
    static std::shared_ptr<SceneBundle> LoadFromMemory(std::span<const std::uint8_t> bytes, std::string label);
    // The bytes of a bundle holding these scene files (name, text), for tools and tests.
    static std::vector<std::uint8_t> Pack(const std::vector<std::pair<std::string, std::string>>& scenes);

    const std::vector<std::string>& SceneNames() const { return _names; }
    bool IsLoaded() const { return _loaded; }
    // Releases the bundle; what was loaded from it stays.
    void Unload();

    // The scene file a loaded bundle offers under the name, or null.
    static std::shared_ptr<const data::SceneFile> FindScene(const std::string& name);
    // Unloads every bundle; for the test fixture and shutdown.
    static void Reset();

private:
    SceneBundle() = default;

    std::vector<std::string> _names;
    std::vector<std::shared_ptr<const data::SceneFile>> _files;
    bool _loaded = false;
};

}  // namespace platform
