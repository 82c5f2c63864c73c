/*
 * Escapes text for URLs and for form data, and turns either form back into bytes. The work goes
 * byte by byte without decoding, so a UTF-8 character beyond ASCII becomes one escape for each of
 * its bytes.
 */
#include "platform/text/url.h"

namespace platform::text {
namespace {

bool Unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// -1 marks a character that is no hexadecimal digit, so callers must test for it before they shift
// the result.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (Unreserved(c)) {
            out += c;
        } else {
            // Where char is signed, 0xC3 would be negative and index before kHex. As an unsigned
            // byte it gives 12 and 3, so %C3.
            unsigned char byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string EscapeFormText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr std::string_view kEscaped = "@\"`&;:<>=?'/\\!#%+$,{}|^[]";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            out += '+';
        } else if (byte < 32 || byte > 126 || kEscaped.find(c) != std::string_view::npos) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnEscapeURL(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) << 4 | HexValue(text[i + 2]));
            // Passes the two digits. The decoded byte is not looked at again, so %2541 becomes %41
            // and not A.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace platform::text
