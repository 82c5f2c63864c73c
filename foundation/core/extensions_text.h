#pragma once
#include <string>
#include <string_view>

#include "platform/math/color.h"

// The text share of the framework's general helpers. Indices are byte offsets into UTF-8 text.
namespace VexloEngine::Extensions {

// "<" and ">" written as "&lt;" and "&gt;" (the editor shows the text as it is).
std::string PrintFormatXML(std::string_view xml);

// "#RRGGBB": each channel times 255, cut towards zero, as two or more upper-case hex digits.
std::string ToRGBHash(platform::Color color);

// The first occurrence of otherStr at or after startIndex; -1 when there is none or when
// startIndex is negative, at or past the end, or too few characters remain from it.
int SafeIndexOf(std::string_view str, std::string_view otherStr, int startIndex);
bool SafeContains(std::string_view str, std::string_view otherStr, int startIndex);

}  // namespace VexloEngine::Extensions
