/*
 * Turns markup and colours into display text and searches strings with bounds checks. The helpers
 * keep no state of their own; only the markup escaping depends on the environment, as it asks
 * whether the editor is running.
 */
#include "foundation/core/extensions_text.h"

#include <cmath>
#include <limits>

#include "platform/core/application.h"
#include "platform/text/number_format.h"

namespace VexloEngine::Extensions {

namespace {
// channel × 255 cut towards zero; saturated, NaN as 0.
int ChannelByte(float channel) {
    const float scaled = channel * 255.0f;
    // Casting NaN or an out-of-range float to int is undefined, so these cases must be settled
    // before the cast.
    if (std::isnan(scaled)) return 0;
    if (scaled <= -2147483648.0f) return std::numeric_limits<int>::min();
    // The bound is 2^31 because the largest int has no exact float form.
    if (scaled >= 2147483648.0f) return std::numeric_limits<int>::max();
    return static_cast<int>(scaled);
}
}  // namespace

std::string PrintFormatXML(std::string_view xml) {
    if (platform::Application::IsEditor()) return std::string(xml);
    std::string escaped;
    escaped.reserve(xml.size());
    for (char c : xml) {
        if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

std::string ToRGBHash(platform::Color color) {
    std::string hash = "#";
    // Channels are not clamped to 255: 0.5 gives 127 and "7F", while 2.0 gives 510 and "1FE".
    platform::text::AppendNumber(hash, ChannelByte(color.r), "X2");
    platform::text::AppendNumber(hash, ChannelByte(color.g), "X2");
    platform::text::AppendNumber(hash, ChannelByte(color.b), "X2");
    return hash;
}

int SafeIndexOf(std::string_view str, std::string_view otherStr, int startIndex) {
    // The order matters: the sign is checked before the cast, and the start is known to lie inside
    // str before the subtraction, which therefore cannot wrap.
    if (startIndex < 0 || static_cast<std::size_t>(startIndex) >= str.size() ||
        str.size() - static_cast<std::size_t>(startIndex) < otherStr.size())
        return -1;
    const std::size_t found = str.find(otherStr, static_cast<std::size_t>(startIndex));
    return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

bool SafeContains(std::string_view str, std::string_view otherStr, int startIndex) {
    return SafeIndexOf(str, otherStr, startIndex) >= 0;
}

}  // namespace VexloEngine::Extensions
