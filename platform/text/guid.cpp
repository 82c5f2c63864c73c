/*
 * Generates, prints and parses 128-bit identifiers held as sixteen bytes in text order. Printing
 * and parsing both walk the bytes from first to last and ask HyphenAfter where a hyphen belongs,
 * so the two agree on the layout. New values come from a random engine kept per thread, with the
 * version and variant bits set afterwards.
 */
#include "platform/text/guid.h"

#include <random>

#include "platform/core/log.h"

namespace platform::text {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Each thread seeds its own engine on first use, from eight random_device values, so concurrent
// callers share no engine state and need no lock.
std::mt19937_64& Generator() {
    thread_local std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

// Hyphens follow these byte counts in the "D" form.
bool HyphenAfter(size_t byteIndex) { return byteIndex == 3 || byteIndex == 5 || byteIndex == 7 || byteIndex == 9; }

}  // namespace

Guid Guid::NewGuid() {
    Bytes bytes;
    std::mt19937_64& generator = Generator();
    for (size_t i = 0; i < bytes.size(); i += 8) {
        uint64_t word = generator();
        for (size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    // The masks keep the random low bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes
    // 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Guid(bytes);
}

std::string Guid::ToString(std::string_view format, const Culture&) const {
    // A format longer than one character maps to '\0', which matches no letter below and so takes
    // the error path.
    char letter = format.empty() ? 'D' : format.size() == 1 ? format[0] : '\0';
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter != 'D' && letter != 'N' && letter != 'B' && letter != 'P') {
        Log::Error("[Guid] ToString: invalid format \"" + std::string(format) + "\"");
        return {};
    }
    std::string out;
    out.reserve(38);
    if (letter == 'B') out += '{';
    if (letter == 'P') out += '(';
    for (size_t i = 0; i < _bytes.size(); ++i) {
        out += kHexDigits[_bytes[i] >> 4];
        out += kHexDigits[_bytes[i] & 0x0F];
        if (letter != 'N' && HyphenAfter(i)) out += '-';
    }
    if (letter == 'B') out += '}';
    if (letter == 'P') out += ')';
    return out;
}

bool Guid::TryParse(std::string_view text, Guid& result) {
    auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && white(text.front())) text.remove_prefix(1);
    while (!text.empty() && white(text.back())) text.remove_suffix(1);
    // A mismatched pair stays at 38 characters and fails the length test below.
    if (text.size() == 38 && ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')')))
        text = text.substr(1, 36);
    bool hyphens = text.size() == 36;
    if (!hyphens && text.size() != 32) return false;
    Bytes bytes;
    size_t pos = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        int high = HexValue(text[pos]);
        int low = HexValue(text[pos + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
        pos += 2;
        // Sixteen digit pairs and four hyphens use exactly 36 characters, so pos stays in range.
        if (hyphens && HyphenAfter(i) && text[pos++] != '-') return false;
    }
    // Assigned only after the whole text has been read, so a failed parse leaves result unchanged.
    result = Guid(bytes);
    return true;
}

}  // namespace platform::text
