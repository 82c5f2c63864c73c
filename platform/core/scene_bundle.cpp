/*
 * Turns the bytes of a bundle into parsed scene files and answers lookups by scene name across the
 * loaded bundles. LoadFromMemory reads entry after entry and enters the bundle into a shared list
 * only when the last one has passed, so a half-read bundle is never offered. FindScene walks that
 * list, and Unload takes the bundle out of it. The list holds plain pointers and owns nothing,
 * which is why the destructor unloads too.
 */
#include "platform/core/scene_bundle.h"

#include <algorithm>
#include <charconv>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/data/scene_file.h"
#include "platform/text/number_format.h"

namespace platform {
namespace {

std::vector<SceneBundle*>& Loaded() {
    static std::vector<SceneBundle*> loaded;
    return loaded;
}

// Reads "scene <name> <count>\n" at `pos`; false when the line is not that.
bool ReadEntryLine(std::string_view text, std::size_t& pos, std::string& name, std::size_t& count) {
    const std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) return false;
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    constexpr std::string_view kScene = "scene ";
    if (!line.starts_with(kScene)) return false;
    line.remove_prefix(kScene.size());
    // The last blank separates name and count, so a name may itself hold blanks: "Old Town 12"
    // gives "Old Town" and 12.
    const std::size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos) return false;
    name = std::string(line.substr(0, blank));
    const std::string_view digits = line.substr(blank + 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // Only digits get this far, so the conversion fails only for a number too large for
    // std::size_t.
    const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    return error == std::errc() && rest == digits.data() + digits.size();
}

}  // namespace

SceneBundle::~SceneBundle() { Unload(); }

std::shared_ptr<SceneBundle> SceneBundle::LoadFromMemory(std::span<const std::uint8_t> bytes, std::string label) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Returning through here drops the partly filled bundle; its _loaded is still false, so its
    // destructor leaves the shared list alone.
    auto malformed = [&](const std::string& why) {
        Log::Error("[SceneBundle] LoadFromMemory: " + label + ": " + why + "; nothing is loaded");
        return nullptr;
    };
    if (!text.starts_with(kHeader)) return malformed("it does not begin with the bundle header");
    std::shared_ptr<SceneBundle> bundle(new SceneBundle());
    std::size_t pos = kHeader.size();
    while (pos < text.size()) {
        std::string name;
        std::size_t count = 0;
        if (!ReadEntryLine(text, pos, name, count)) return malformed("an entry line is not \"scene <name> <bytes>\"");
        if (!Resources::IsValidName(name)) return malformed("'" + name + "' is not a scene name");
        if (std::find(bundle->_names.begin(), bundle->_names.end(), name) != bundle->_names.end())
            return malformed("scene '" + name + "' is there twice");
        // This bundle is not in the shared list yet, so its own names need the separate check
        // above.
        if (FindScene(name)) return malformed("scene '" + name + "' is offered by another loaded bundle");
        // The order matters: the first test keeps the subtraction in the second from wrapping, and
        // the second keeps the index in the third inside the text. With "{}\n" left, a count of 2
        // passes and 200 stops at the first test.
        if (count > text.size() - pos || text.size() - pos - count < 1 || text[pos + count] != '\n')
            return malformed("scene '" + name + "' runs past its length");
        auto file = data::SceneFile::Parse(text.substr(pos, count), data::FileKind::Scene, label + "/" + name);
        if (!file) return malformed("scene '" + name + "' does not parse");
        bundle->_names.push_back(name);
        bundle->_files.push_back(std::make_shared<const data::SceneFile>(std::move(*file)));
        pos += count + 1;
    }
    bundle->_loaded = true;
    Loaded().push_back(bundle.get());
    return bundle;
}

std::vector<std::uint8_t> SceneBundle::Pack(const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::string text(kHeader);
    for (const auto& [name, file] : scenes) {
        text += "scene " + name + " " + text::ToString(static_cast<std::int64_t>(file.size())) + "\n";
        text += file;
        text += '\n';
    }
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

void SceneBundle::Unload() {
    if (!_loaded) return;
    _loaded = false;
    // FindScene uses one index for _names and _files, so the bundle must leave the list when
    // _files is emptied; _names stays and SceneNames still answers.
    std::erase(Loaded(), this);
    // Loads already asked for hold their own reference to the parsed file.
    _files.clear();
}

std::shared_ptr<const data::SceneFile> SceneBundle::FindScene(const std::string& name) {
    for (const SceneBundle* bundle : Loaded())
        for (std::size_t i = 0; i < bundle->_names.size(); ++i)
            if (bundle->_names[i] == name) return bundle->_files[i];
    return nullptr;
}

void SceneBundle::Reset() {
    // A copy, because each Unload erases from the list itself.
    const std::vector<SceneBundle*> loaded = Loaded();
    for (SceneBundle* bundle : loaded) bundle->Unload();
}

}  // namespace platform
