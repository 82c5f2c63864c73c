/*
 * Turns boot parameter text into a usable URL and provides the start-up step that completes
 * without reading any parameters. ValidateURL unescapes the text first, lets web URLs through, and
 * joins other text to the cached data folder only if it passes the containment check. The cached
 * folder lasts until ResetStatics, which is handed over as a reset hook when the folder is first
 * needed.
 */
#include "app/build/boot_params.h"

#include <cstddef>

#include "app/statics_reset.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/types.h"
#include "platform/text/url.h"

namespace {

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search goes on after the inserted text, so a replacement containing the searched text
    // can't loop forever. The searched text must not be empty, since that would match at every
    // position.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// A path that stays inside the folder it is joined to: relative, no "..", no drive or scheme.
bool IsContainedRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    // Refusing ':' anywhere rules out both "C:" drives and schemes such as "file:".
    if (path.find(':') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Both slashes separate parts, so "a\..\b" is caught like "a/../b". Only a whole part
        // equal to ".." is refused; a name such as "a..b" passes.
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

}  // namespace

const std::string& BootParams::FULL_DATA_PATH() {
    if (!_fullDataPath) {
        VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
        _fullDataPath = std::string(PREPEND_FILE_PATH) + platform::Application::DataPath();
    }
    return *_fullDataPath;
}

std::optional<std::string> BootParams::GetBootParam(const std::string& /*value*/, bool /*doValidate*/) {
    return std::nullopt;
}

std::optional<std::string> BootParams::ValidateURL(const std::string& text) {
    // Unescaping comes before the checks so that they see the final text: "..%2Fsecret" is tested
    // as "../secret" and refused.
    const std::string unescaped = platform::text::UnEscapeURL(text);
    if (unescaped.starts_with("http://") || unescaped.starts_with("https://")) return unescaped;
    if (!IsContainedRelativePath(unescaped)) {
        platform::Log::Error(std::string(LOG_TAG) + "ValidateURL: refused path '" + unescaped + "'");
        return std::nullopt;
    }
    // Only the folder needs its "%20" replaced here; the relative part was unescaped above and
    // must not be decoded twice.
    return ReplaceAll(FULL_DATA_PATH(), "%20", " ") + "/" + unescaped;
}

// References returned earlier by FULL_DATA_PATH no longer refer to a valid string after this.
void BootParams::ResetStatics() { _fullDataPath.reset(); }

void WebGLBootParams::Awake() {
    InitialisationObject::Awake();
    platform::Scenes::DontDestroyOnLoad(GetSceneObject());
}

void WebGLBootParams::startInitialising() { _currentState = VexloEngine::InitialisationState::FINISHED; }

void WebGLBootParams::RegisterType() {
    platform::Types::Class<WebGLBootParams, VexloEngine::InitialisationObject>("WebGLBootParams")
        .Field("_editorBootParams", &WebGLBootParams::_editorBootParams);
}
