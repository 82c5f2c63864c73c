/*
 * Converts colours between float components, bytes and hex text. Parsing goes from digit pairs to
 * bytes to floats, and formatting goes back through the same byte form, so both directions share
 * its precision of 256 steps. Failure travels up as an empty optional until the parser turns it
 * into false.
 */
#include "platform/math/color.h"

#include <optional>

namespace platform {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::optional<int> HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return std::nullopt;
}

// Reads two characters unchecked; the length test in FromHtml guarantees they are there. "8f"
// gives 8 * 16 + 15 = 143.
std::optional<std::uint8_t> HexByte(std::string_view digits) {
    std::optional<int> high = HexValue(digits[0]);
    std::optional<int> low = HexValue(digits[1]);
    if (!high || !low) return std::nullopt;
    return static_cast<std::uint8_t>(*high * 16 + *low);
}

void AppendHexByte(std::string& text, std::uint8_t value) {
    text += kHexDigits[value >> 4];
    text += kHexDigits[value & 0x0F];
}

std::uint8_t ToByte(float component) {
    if (!(component > 0.0f)) return 0;  // also NaN
    return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(component) * 255.0f));
}

}  // namespace

Color32::Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

bool Color::FromHtml(std::string_view html, Color& color) {
    // Testing the length first keeps html[0] from being read on empty text.
    if ((html.size() != 7 && html.size() != 9) || html[0] != '#') return false;
    // The last entry stays 255, fully opaque, when the text has no alpha pair.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < html.size(); ++i) {
        std::optional<std::uint8_t> byte = HexByte(html.substr(1 + i * 2, 2));
        if (!byte) return false;
        bytes[i] = *byte;
    }
    // Assigned after every pair has parsed, so a bad last digit cannot leave color half changed.
    color = Color32(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

std::string Color::ToHtmlRGBA() const {
    Color32 c(*this);
    std::string text;
    text.reserve(8);
    AppendHexByte(text, c.r);
    AppendHexByte(text, c.g);
    AppendHexByte(text, c.b);
    AppendHexByte(text, c.a);
    return text;
}

}  // namespace platform
