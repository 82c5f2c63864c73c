/*
 * Builds solid textures and turns field names, byte counts and ids into display or storage text,
 * and matches texts against wildcard patterns. The functions share no mutable state and can be
 * called in any order. A pattern is first split into parts and then matched part by part, so a
 * caller testing many texts can split once and reuse the parts.
 */
#include "foundation/core/utils.h"

#include <cmath>
#include <vector>

#include "foundation/core/extensions_text.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/texture.h"
#include "platform/render/image_decode.h"
#include "platform/text/number_format.h"
#include "platform/text/utf.h"

namespace VexloEngine {

namespace {
// The largest side the image decoder accepts.
constexpr int kMaxTextureSize = 8192;

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsSafeIdUnit(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}
}  // namespace

platform::Texture2D* Utils::GetSolidTexture(platform::Color colour, int width, int height) {
    // The upper limit also keeps the int product width * height from overflowing: 8192 * 8192 is
    // 67108864.
    if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) {
        platform::Log::Error("[Utils] GetSolidTexture: a texture is 1 to 8192 pixels on a side");
        return nullptr;
    }
    const platform::Color32 pixel(colour);
    platform::DecodedImage image{width, height, {}};
    image.rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
    auto* texture = platform::Asset::Create<platform::Texture2D>();
    texture->SetImage(std::move(image));
    return texture;
}

std::string Utils::FormatLikeInspectorVariable(std::string_view fieldName) {
    const std::size_t firstKept = fieldName.find_first_not_of('_');
    const std::string_view name = firstKept == std::string_view::npos ? std::string_view() : fieldName.substr(firstKept);
    std::string words;
    words.reserve(name.size() + 8);
    auto appendWord = [&](std::string_view word) {
        if (!words.empty()) words += ' ';
        const char first = word[0];
        words += IsAsciiLower(first) ? static_cast<char>(first - 'a' + 'A') : first;
        words.append(word.substr(1));
    };
    std::size_t wordStart = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char a = name[i - 1];
        const char b = name[i];
        const char c = i + 1 < name.size() ? name[i + 1] : ' ';
        // An underscore among the three characters blocks a split, so "my_Field" becomes
        // "My_Field" and "aB_c" becomes "AB_c".
        if (a == '_' || b == '_' || c == '_') continue;
        // A capital starts a word after a lower-case letter or before one. In "XMLData" the D
        // splits because "a" follows it, while M and L have capitals on both sides and stay with
        // X.
        if (IsAsciiUpper(b) && (IsAsciiLower(a) || IsAsciiLower(c))) {
            appendWord(name.substr(wordStart, i - wordStart));
            wordStart = i;
        }
    }
    if (!name.empty()) appendWord(name.substr(wordStart));
    return words;
}

std::string Utils::MemSizeToString(std::int64_t bytes, std::string_view numberFormat, int minSuffixLength) {
    const double sign = bytes < 0 ? -1.0 : 1.0;
    // The count goes through single precision, as the sizes were always shown.
    double magnitude = std::fabs(static_cast<float>(bytes));
    std::size_t unit = 0;
    while (magnitude >= 1024.0 && unit + 1 < _fileSizeSuffixes.size()) {
        // This is 1/1024, a power of two, so the scaling adds no rounding error.
        magnitude *= 0.0009765625;
        ++unit;
    }
    std::string text = platform::text::ToString(sign * magnitude, numberFormat);
    text += ' ';
    const std::string_view suffix = _fileSizeSuffixes[unit];
    text += suffix;
    // The sign is tested before the cast, since a negative length would turn into a huge unsigned
    // one. With length 2, "B" gets one blank.
    if (minSuffixLength > 0 && suffix.size() < static_cast<std::size_t>(minSuffixLength))
        text.append(static_cast<std::size_t>(minSuffixLength) - suffix.size(), ' ');
    return text;
}

std::string Utils::MakeSafeIDStr(std::string_view unsafeIDStr, int maxLength) {
    if (unsafeIDStr.empty()) return std::string();
    // Counted in UTF-16 units, as the stored ids always were.
    const std::u16string units = platform::text::Utf8ToUtf16(unsafeIDStr);
    std::string safe;
    safe.reserve(units.size());
    // Different ids can end up equal: "a b" and "a-b" both give "a_b". A character outside the
    // Basic Multilingual Plane is two units and gives two underscores.
    for (char16_t unit : units) safe += IsSafeIdUnit(unit) ? static_cast<char>(unit) : '_';
    if (maxLength >= 0 && static_cast<std::size_t>(maxLength) < safe.size()) safe.resize(static_cast<std::size_t>(maxLength));
    return safe;
}

std::vector<std::string> Utils::GetWildcardPatternParts(std::string_view pattern, char wildcard) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs one step past the end so the last piece is added too: "a*" gives "a" and "", and an
    // empty pattern gives one empty part.
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] == wildcard) {
            parts.emplace_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool Utils::TextMatchesWildcardPattern(std::string_view text, std::span<const std::string> patternParts) {
    if (patternParts.empty()) return false;
    if (patternParts.size() == 1) return text == patternParts[0];
    if (!text.starts_with(patternParts[0])) return false;
    std::size_t position = patternParts[0].size();
    // Only the middle parts are searched for, each from the end of the previous match.
    for (std::size_t k = 1; k + 1 < patternParts.size(); ++k) {
        const int found = Extensions::SafeIndexOf(text, patternParts[k], static_cast<int>(position));
        if (found < 0) return false;
        position = static_cast<std::size_t>(found) + patternParts[k].size();
    }
    // The last part lies at or after what the other parts matched.
    const std::string& last = patternParts.back();
    // The length check stops the last part from overlapping earlier matches: "aba" starts with
    // "ab" and ends with "ba", but "ab*ba" needs 2 + 2 characters and fails.
    return text.size() >= position + last.size() && text.ends_with(last);
}

bool Utils::TextMatchesWildcardPattern(std::string_view text, std::string_view pattern, char wildcard) {
    // The temporary vector lives until the call returns, so the span over it stays valid.
    return TextMatchesWildcardPattern(text, GetWildcardPatternParts(pattern, wildcard));
}

}  // namespace VexloEngine
