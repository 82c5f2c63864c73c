/*
 * Finds files under the content folder by name, turns them into assets or object templates, and
 * caches the results so that a later load of the same name returns the same object. The caches
 * hold weak Refs; the asset list owns the assets, and templates sit under an inactive holder in a
 * scene of their own. A loaded settings asset goes through Adopt, filling and Wake, and leaves
 * through DestroyNow and Release. Unloading counts handles to find cached things that nothing
 * outside the cache reaches. All of this shares one state object without a lock, so concurrent
 * callers must serialise their calls.
 */
#include "platform/core/resources.h"
#include "platform/render/texture.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/data/scene_file.h"
#include "platform/render/image_decode.h"
#include "platform/text/ascii.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Nested loads (an asset or template whose fields name others) stop here.
constexpr int MaxLoadDepth = 32;

struct ResourcesState {
    std::vector<std::unique_ptr<Asset>> assets;  // every asset, loaded or made
    // Refs do not own, so an asset destroyed elsewhere reads as null here and the next load makes
    // it anew.
    std::unordered_map<std::string, Ref<Asset>> loadedAssets;
    std::unique_ptr<Scene> templateScene;
    Ref<SceneObject> holder;  // inactive parent of every template root
    std::unordered_map<std::string, Ref<SceneObject>> templates;
    int depth = 0;
};

// Never destroyed, like the scenes: the assets go in Runtime::Reset, after the scenes.
ResourcesState& State() {
    static ResourcesState& state = *new ResourcesState;
    return state;
}

bool CheckName(const std::string& name, const char* operation) {
    if (Resources::IsValidName(name)) return true;
    Log::Error(std::string("[Resources] ") + operation + ": '" + name + "' is not a valid resource name");
    return false;
}

// content/<folder>/<name>.<extension>: the first by file name, with one of `extensions` (lower
// case, with the dot) when any are given.
std::optional<fs::path> FindFile(const char* folder, const std::string& name,
                                 std::initializer_list<const char*> extensions = {}) {
    // For "ui/coin" this lists only the ui folder and compares stems with "coin". A missing folder
    // sets the error code, which skips the loop and gives an empty result.
    const fs::path relative(name);
    const fs::path directory = fs::path(Application::ContentPath()) / folder / relative.parent_path();
    const std::string stem = relative.filename().string();
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (!it->is_regular_file(error) || path.stem() != stem || !path.has_extension()) continue;
        const std::string extension = text::ToLowerAscii(path.extension().string());
        if (extensions.size() == 0 ||
            std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return extension == e; }))
            found.push_back(path);
    }
    if (found.empty()) return std::nullopt;
    // Directory order is unspecified, so taking the smallest file name makes the choice
    // repeatable: among coin.png, coin.json and coin.jpg, the .jpg wins.
    return *std::min_element(found.begin(), found.end(),
                             [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
}

std::optional<std::string> ReadResource(const std::string& name, const char* operation) {
    if (!CheckName(name, operation)) return std::nullopt;
    std::optional<fs::path> path = FindFile("resources", name);
    std::optional<std::string> text = path ? data::ReadFile(path->string()) : std::nullopt;
    if (!text) Log::Error(std::string("[Resources] ") + operation + ": there is no resource '" + name + "'");
    return text;
}

// Built on first use, and again if the old holder is gone. It is made inactive before any template
// is placed under it, which keeps templates from waking.
SceneObject* Holder() {
    auto& state = State();
    if (!state.holder) {
        state.templateScene = std::make_unique<Scene>("Templates");
        SceneObject* holder = SceneObject::Create("Templates", state.templateScene.get());
        holder->SetActive(false);
        state.holder = holder;
    }
    return state.holder.Get();
}

void CollectTree(SceneObject* object, std::vector<Object*>& out) {
    out.push_back(object);
    for (const auto& c : object->Components()) out.push_back(c.get());
    for (Transform* child : object->GetTransform()->Children()) CollectTree(child->GetSceneObject(), out);
}

// A cached asset, or a template with every object and component in it.
struct Cached {
    Object* key;
    std::vector<Object*> members;
    // Indexes into the vector that FindUsed builds, one for each Ref found, so repeats and links
    // to itself can occur.
    std::vector<std::size_t> refersTo;
    bool used = false;
};

// The cached assets and templates that something outside them still refers to, and everything
// those refer to in turn. A Ref held anywhere shows in its object's handle count; the Refs the
// cached things hold themselves are counted off, so cycles among them do not keep them.
std::vector<Cached> FindUsed() {
    auto& state = State();
    std::vector<Cached> cached;
    for (auto& [name, ref] : state.loadedAssets)
        if (Asset* asset = ref.Get()) cached.push_back({asset, {asset}, {}, false});
    for (auto& [name, ref] : state.templates)
        if (SceneObject* root = ref.Get()) {
            Cached entry{root, {}, {}, false};
            CollectTree(root, entry.members);
            cached.push_back(std::move(entry));
        }
    // A template's whole tree maps to one index, so a Ref to any component in it counts for the
    // template.
    std::unordered_map<const Object*, std::size_t> owner;
    std::unordered_map<const Object*, long> heldInside;
    for (std::size_t i = 0; i < cached.size(); ++i)
        for (Object* m : cached[i].members) owner[m] = i;
    for (Cached& entry : cached)
        for (Object* m : entry.members) {
            Instance instance = Instance::Of(*m);
            // The Refs of an object without an instance stay uncounted, so what they point to
            // looks held from outside and is kept.
            if (!instance) continue;
            Types::ForEachReference(instance.Pointer(), *instance.Type(), [&](void* ref, const TypeInfo& type) {
                auto it = owner.find(type.GetReference(ref));
                if (it == owner.end()) return;
                ++heldInside[it->first];
                entry.refersTo.push_back(it->second);
            });
        }
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < cached.size(); ++i) {
        long outside = -1;  // the cache's own handle
        // The 1 taken off is the object's own share of its control block. Suppose assets A and B
        // refer only to each other: A's count is 3 (itself, the cache, B), so outside is -1 + 3 -
        // 1 - 1 = 0 and A is not a starting point. One more Ref in a scene makes it 1, which keeps
        // A and, through refersTo, B.
        for (Object* m : cached[i].members) outside += m->Control().use_count() - 1 - heldInside[m];
        if (outside > 0) pending.push_back(i);
    }
    // Spreads from the entries held outside to what they refer to; the used check ends cycles and
    // skips repeats.
    while (!pending.empty()) {
        const std::size_t i = pending.back();
        pending.pop_back();
        if (cached[i].used) continue;
        cached[i].used = true;
        pending.insert(pending.end(), cached[i].refersTo.begin(), cached[i].refersTo.end());
    }
    return cached;
}

}  // namespace

// ---- Asset ----------------------------------------------------------------

void Asset::Adopt(std::unique_ptr<Asset> asset, bool wake) {
    Asset* raw = asset.get();
    // The list owns the asset before any callback runs. With wake false, the caller has to call
    // Wake once the fields are set.
    State().assets.push_back(std::move(asset));
    if (wake) raw->Wake();
}

void Asset::Wake() {
    Awake();
    // Awake may already have asked for destruction through Object::Destroy, and such an asset gets
    // no OnEnable.
    if (!IsDestroyRequested()) OnEnable();
}

void Asset::DestroyNow() {
    // The callbacks need the object whole, so Release comes last and no member may be touched
    // after it.
    OnDisable();
    OnDestroy();
    Resources::Release(this);  // deletes this
}

// ---- Resources ---------------------------------------------------------------------------

bool Resources::IsValidName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    // Checks the parts between slashes: "ui/coin" passes as "ui" and "coin", while "ui/" ends in
    // an empty part and "a/../b" contains "..", so both are refused.
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = name.find('/', start);
        const std::string_view part = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> Resources::LoadText(const std::string& name) { return ReadResource(name, "LoadText"); }

// Any extension counts, so true does not mean that LoadAsset can load the file.
bool Resources::Exists(const std::string& name) {
    return IsValidName(name) && FindFile("resources", name).has_value();
}

bool Resources::HasTemplate(const std::string& name) {
    return IsValidName(name) && FindFile("templates", name, {".json"}).has_value();
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(const std::string& name) {
    std::optional<std::string> text = ReadResource(name, "LoadBytes");
    if (!text) return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

Asset* Resources::LoadAsset(const std::string& name, const TypeInfo& type) {
    if (!CheckName(name, "LoadAsset")) return nullptr;
    auto& state = State();
    if (!type.Is(TypeInfo::Of<Asset>())) {
        Log::Error("[Resources] LoadAsset: " + type.ShortName() + " is not an asset type");
        return nullptr;
    }
    // Indexing adds an empty entry for a new name. It reads as null, so a failed load is tried
    // again on the next call, and UnloadUnusedAssets sweeps such entries out.
    if (Asset* cached = state.loadedAssets[name].Get()) {
        if (type.CastFromObject(cached)) return cached;
        Log::Error("[Resources] LoadAsset: '" + name + "' is not a " + type.ShortName());
        return nullptr;
    }
    std::optional<fs::path> path = FindFile("resources", name, {".json", ".png", ".jpg", ".jpeg"});
    if (!path) {
        Log::Error("[Resources] LoadAsset: there is no asset '" + name + "'");
        return nullptr;
    }
    // Tested after the cache lookup, so cached assets are returned at any depth. With 32 loads
    // already in progress, the next one is refused.
    if (state.depth >= MaxLoadDepth) {
        Log::Error("[Resources] LoadAsset: '" + name + "' is nested too deeply in other assets");
        return nullptr;
    }
    const std::string label = "resources/" + name + text::ToLowerAscii(path->extension().string());
    if (text::ToLowerAscii(path->extension().string()) != ".json") {
        // This test runs the other way from the one for JSON files below: a texture satisfies a
        // request for Texture2D or for a base of it, such as Asset.
        if (!TypeInfo::Of<Texture2D>().Is(type)) {
            Log::Error("[Resources] LoadAsset: '" + name + "' is a texture, not a " + type.ShortName());
            return nullptr;
        }
        std::optional<std::string> bytes = data::ReadFile(path->string());
        std::optional<DecodedImage> image;
        if (bytes)
            image = DecodeImage(
                std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (!image) {
            Log::Error("[Resources] LoadAsset: " + label + " is not an image that can be decoded");
            return nullptr;
        }
        // Create wakes the texture at once, so Awake and OnEnable run before the image is set.
        auto* texture = Asset::Create<Texture2D>(name);
        texture->SetImage(std::move(*image));
        state.loadedAssets[name] = texture;
        return texture;
    }
    std::optional<data::SceneFile> file = data::SceneFile::Read(path->string(), data::FileKind::Asset, label);
    if (!file) return nullptr;
    const TypeInfo* fileType = Types::Find(file->AssetType());
    if (!fileType || !fileType->Is(type)) {
        Log::Error("[Resources] LoadAsset: " + label + " holds a '" + file->AssetType() + "', not a " +
                   type.ShortName());
        return nullptr;
    }
    std::unique_ptr<Asset> made = Types::Create<Asset>(file->AssetType());
    if (!made) return nullptr;
    Asset* asset = made.get();
    asset->SetName(name);
    Asset::Adopt(std::move(made), false);
    // Cached before its fields are filled, so that assets may refer to each other.
    state.loadedAssets[name] = asset;
    ++state.depth;
    file->FillAsset(*asset);
    --state.depth;
    // Waking waits for the fields. If A and B refer to each other, loading A loads B inside
    // FillAsset, so B wakes first, while A is only partly filled.
    asset->Wake();
    return asset;
}

SceneObject* Resources::LoadTemplate(const std::string& name) {
    if (!CheckName(name, "LoadTemplate")) return nullptr;
    auto& state = State();
    if (SceneObject* cached = state.templates[name].Get()) return cached;
    const fs::path path = fs::path(Application::ContentPath()) / "templates" / (name + ".json");
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        Log::Error("[Resources] LoadTemplate: there is no template '" + name + "'");
        return nullptr;
    }
    if (state.depth >= MaxLoadDepth) {
        Log::Error("[Resources] LoadTemplate: '" + name + "' is nested too deeply in other assets");
        return nullptr;
    }
    std::optional<data::SceneFile> file =
        data::SceneFile::Read(path.string(), data::FileKind::Template, "templates/" + name + ".json");
    if (!file) return nullptr;
    // Loads made during the build see the raised depth. The root is named by the last part only,
    // "coin" for "ui/coin", while the cache key keeps the full name.
    ++state.depth;
    // Cached before its fields are filled, so that what they load may refer back to it.
    SceneObject* root = file->BuildTemplate(*Holder()->GetTransform(), fs::path(name).filename().string(),
                                            [&](SceneObject* made) { state.templates[name] = made; });
    --state.depth;
    return root;
}

void Resources::UnloadUnusedAssets() {
    auto& state = State();
    // Held as Refs because destroying one entry can run callbacks that destroy another, which then
    // reads as null and is skipped.
    std::vector<Ref<Object>> unused;
    for (const Cached& entry : FindUsed())
        if (!entry.used) unused.emplace_back(entry.key);
    std::erase_if(state.loadedAssets, [](auto& entry) { return !entry.second; });
    std::erase_if(state.templates, [](auto& entry) { return !entry.second; });
    for (Ref<Object>& ref : unused) {
        Object* object = ref.Get();
        ref.Reset();
        // The cache entry goes before the object, so a callback that loads the same name does not
        // get the one being destroyed.
        std::erase_if(state.loadedAssets, [&](auto& entry) { return entry.second.Get() == object; });
        std::erase_if(state.templates, [&](auto& entry) { return entry.second.Get() == object; });
        if (object) Object::DestroyImmediate(object);
    }
}

void Resources::Release(Asset* asset) {
    auto& assets = State().assets;
    auto it = std::find_if(assets.begin(), assets.end(), [&](auto& a) { return a.get() == asset; });
    if (it == assets.end()) return;
    // Moved out first, so the asset's destructor runs when this local goes out of scope, after the
    // list has closed the gap.
    std::unique_ptr<Asset> owned = std::move(*it);
    assets.erase(it);
}

void Resources::Reset() {
    auto& state = State();
    // Caches are emptied first, so lookups by name stop finding the old objects before they are
    // destroyed. The loop below reads the last asset afresh on each pass, since destruction
    // callbacks may add or remove others.
    state.templates.clear();
    state.loadedAssets.clear();
    state.holder.Reset();
    state.templateScene.reset();
    while (!state.assets.empty()) Object::DestroyImmediate(state.assets.back().get());
    state.depth = 0;
}

}  // namespace platform
