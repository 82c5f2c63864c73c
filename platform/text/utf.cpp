/*
 * Converts between UTF-8 and UTF-16 and measures or cuts UTF-8 text in UTF-16 units. DecodeNext is
 * the one reader of UTF-8, shared by the conversion and the count, so the two agree on malformed
 * input too. Cutting goes through UTF-16 and back, which turns a split pair into a replacement.
 */
#include "platform/text/utf.h"

namespace platform::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool Continuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// Decodes the code point at pos and moves past it; an ill-formed sequence is consumed up to the
// first byte that cannot continue it and reads as U+FFFD.
char32_t DecodeNext(std::string_view s, size_t& pos) {
    // The caller must make sure that pos is inside s. The lead byte is consumed whatever it is, so
    // the loops over the text move on even when it is ill-formed.
    unsigned char lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) return lead;
    size_t length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return kReplacement;
    }
    for (size_t i = 1; i < length; ++i) {
        if (pos >= s.size()) return kReplacement;
        unsigned char byte = static_cast<unsigned char>(s[pos]);
        // Returns without moving past the byte that does not fit, so it is read again as a lead:
        // E2 82 28 gives one U+FFFD and then "(".
        if (i == 1 ? !Continuation(byte, low, high) : !Continuation(byte)) return kReplacement;
        value = value << 6 | (byte & 0x3F);
        ++pos;
    }
    return value;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = DecodeNext(utf8, pos);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
            // ten, 0x200, give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The ++i consumes the low surrogate, so the loop does not meet it again as an
            // unpaired one.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

size_t Utf16Length(std::string_view utf8) {
    size_t units = 0;
    size_t pos = 0;
    while (pos < utf8.size()) units += DecodeNext(utf8, pos) >= 0x10000 ? 2 : 1;
    return units;
}

std::string Utf16Substring(std::string_view utf8, size_t start, size_t length) {
    std::u16string units = Utf8ToUtf16(utf8);
    // substr throws when start is beyond the end, so such a start has to be caught first. A length
    // that is too large is clamped by substr itself.
    if (start >= units.size()) return {};
    return Utf16ToUtf8(std::u16string_view(units).substr(start, length));
}

}  // namespace platform::text
