/*
 * Parses the build's KEY=VALUE text into two parallel lists and answers lookups from them, falling
 * back to the caller's default. GetVar loads the text on first use, and the typed getters convert
 * what it returns. Width and height are cached separately from the text, so parsing new text
 * leaves them alone, while ResetStatics clears everything read. The version facade splits the
 * bundle version into numbers and throws if its form is wrong.
 */
#include "app/build/brenk_build_info.h"

#include <cstddef>
#include <stdexcept>

#include "app/statics_reset.h"
#include "platform/core/resources.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/ui/screen.h"
#include "platform/text/ascii.h"

namespace {

// Gives one piece more than there are separators, empty ones included: "a||b" has three pieces and
// an empty text has one. Callers can therefore rely on a first piece.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

void BrenkBuildInfo::Initialize() {
    if (keys) return;
    // A build without the text has no information, and says nothing about it.
    const bool present = platform::Resources::Exists("BuildInfo");
    // Parsing an empty text still sets keys, so a missing resource is looked up only once.
    Parse(present ? platform::Resources::LoadText("BuildInfo").value_or(std::string()) : std::string());
}

void BrenkBuildInfo::Initialize(const std::string& text) { Parse(text); }

void BrenkBuildInfo::Parse(const std::string& text) {
    VexloEngine::InstallResetHookOnce(_resetHookInstalled, &ResetStatics);
    std::vector<std::string> lineKeys;
    std::vector<std::string> lineValues;
    // Lines end at "\r\n" or "\n"; a lone "\r" belongs to its line.
    std::vector<std::string> lines = Split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string& line = lines[i];
        // The last line has no '\n' after it, so a '\r' at its end is kept as part of the value.
        if (i + 1 < lines.size() && line.ends_with('\r')) line.pop_back();
        std::vector<std::string> parts = Split(line, '=');
        lineKeys.push_back(std::move(parts[0]));
        // A line without '=' is stored as a key with an empty value, which keeps both lists the
        // same length. Only the text up to a second '=' is kept: "A=B=C" stores "B".
        lineValues.push_back(parts.size() > 1 ? std::move(parts[1]) : std::string());
    }
    keys = std::move(lineKeys);
    values = std::move(lineValues);
    data = text;
}

// The first line with the key decides. If its value is empty the default is returned, even when a
// later duplicate has a value.
std::string BrenkBuildInfo::GetVar(const std::string& key, const std::string& defaultValue) {
    Initialize();
    for (std::size_t i = 0; i < keys->size(); ++i)
        if ((*keys)[i] == key) return values[i].empty() ? defaultValue : values[i];
    return defaultValue;
}

std::string BrenkBuildInfo::GetDefine(const std::string& partialKey, const std::string& defaultValue) {
    for (const std::string& piece : Split(_pDefines(), ' ')) {
        // The match may start anywhere in the piece: with "LEVEL_", both "LEVEL_3" and
        // "MY_LEVEL_3" give "3". A piece that ends with the match gives an empty string, not the
        // default.
        const std::size_t at = piece.find(partialKey);
        if (at != std::string::npos) return piece.substr(at + partialKey.size());
    }
    return defaultValue;
}

std::vector<std::string> BrenkBuildInfo::GetLanguages(const std::string& defaultLang) {
    std::vector<std::string> languages = _pLanguages();
    if (languages.empty()) languages.push_back(defaultLang);
    return languages;
}

int BrenkBuildInfo::CachedInt(int& cache, const std::string& key, int screenSize) {
    // -1 marks a size not read yet.
    if (cache != -1) return cache;
    const std::string text = GetVar(key, platform::text::ToString(screenSize));
    // Set first so that text that isn't a whole number leaves the screen size in place. That
    // fallback is cached too, so a later change of screen size isn't picked up before
    // ResetStatics.
    cache = screenSize;
    if (int parsed = 0; platform::text::TryParseInt32(text, parsed)) cache = parsed;
    return cache;
}

int BrenkBuildInfo::_pWidth() { return CachedInt(_width, "WIDTH", platform::Screen::Width()); }

int BrenkBuildInfo::_pHeight() { return CachedInt(_height, "HEIGHT", platform::Screen::Height()); }

bool BrenkBuildInfo::_pSplitApk() {
    bool splitApk = false;
    return platform::text::TryParseBool(GetVar("SPLIT_APK", "false"), splitApk) && splitApk;
}

bool BrenkBuildInfo::_pWantAab() { return platform::text::ToLowerAscii(_pExportFormat()) == "aab"; }

bool BrenkBuildInfo::_pWantBitcode() { return platform::text::ToLowerAscii(_pExportFormat()) == "bitcode"; }

std::vector<std::string> BrenkBuildInfo::_pLanguages() {
    std::vector<std::string> languages = Split(GetVar("LANGS", ""), '|');
    // Splitting an empty value gives one empty piece, which must not count as a language.
    if (languages.size() == 1 && languages[0].empty()) languages.clear();
    return languages;
}

// _resetHookInstalled stays as it is, because the hook remains in place after a reset.
void BrenkBuildInfo::ResetStatics() {
    keys.reset();
    values.clear();
    data.reset();
    _width = -1;
    _height = -1;
}

AppVersionFacade::Version AppVersionFacade::_pAppVersion() { return ParseVersion(_pAppVersionString()); }

AppVersionFacade::Version AppVersionFacade::ParseVersion(const std::string& text) {
    const std::vector<std::string> parts = Split(text, '.');
    // Parts that aren't given keep their -1: "1.2.3" becomes 1, 2, 3, -1.
    int numbers[4] = {-1, -1, -1, -1};
    bool valid = parts.size() >= 2 && parts.size() <= 4;
    for (std::size_t i = 0; valid && i < parts.size(); ++i) {
        // The digit check refuses signs and spaces, and the parse then refuses numbers too large
        // for an int, such as 2147483648.
        valid = !parts[i].empty() && parts[i].find_first_not_of("0123456789") == std::string::npos &&
                platform::text::TryParseInt32(parts[i], numbers[i], platform::text::NumberStyles::None,
                                              platform::text::Culture::Invariant());
    }
    // The getter's default bundle version "0" has a single part, so a build without BUNDLE_VERSION
    // ends up here as well.
    if (!valid) throw std::invalid_argument("[AppVersionFacade] _pAppVersion: '" + text + "' is not a version");
    return Version{numbers[0], numbers[1], numbers[2], numbers[3]};
}
