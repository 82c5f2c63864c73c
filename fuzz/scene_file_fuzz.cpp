// Scene, template and settings-asset files: parsed, then built into the runtime and torn down.
// The first byte chooses the kind of file.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/data/scene_file.h"

using platform::data::FileKind;
using platform::data::SceneFile;

// Builds one input into live objects, runs a frame, then destroys what it made. Input that fails
// to parse ends at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::testing::World& world = fuzz::SharedWorld();
    std::string_view input = fuzz::Text(data, size);
    // The remainder keeps the cast within 0 to 2, so a first byte of 4 gives kind 1.
    const FileKind kind = static_cast<FileKind>(fuzz::TakeByte(input) % 3);
    std::optional<SceneFile> file = SceneFile::Parse(input, kind, "fuzz.json");
    if (!file) return 0;
    // Holds references rather than bare pointers because the tick below may destroy an object; the
    // check before Destroy skips those.
    std::vector<platform::Ref<platform::SceneObject>> made;
    if (kind == FileKind::Scene) {
        for (platform::SceneObject* root : file->BuildScene(*platform::Scenes::ActiveScene())) made.emplace_back(root);
    } else if (kind == FileKind::Template) {
        auto* holder = platform::SceneObject::Create("Holder");
        made.emplace_back(holder);
        file->BuildTemplate(*holder->GetTransform(), "Template", {});
    } else {
        (void)file->AssetType();
    }
    // The world outlives this call, so the second tick follows the Destroy calls to let teardown
    // run before the next input.
    world.Tick();
    for (const auto& object : made)
        if (object) platform::Object::Destroy(object.Get());
    world.Tick();
    return 0;
}
