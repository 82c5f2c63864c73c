#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// UTF-8 <-> UTF-16. Malformed input never fails: each maximal ill-formed UTF-8 subsequence
// (a stray continuation byte, a truncated sequence, an overlong form, an encoded surrogate, a
// value above U+10FFFF) and each unpaired UTF-16 surrogate becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// How many UTF-16 units Utf8ToUtf16 would give.
size_t Utf16Length(std::string_view utf8);

// The UTF-8 text of UTF-16 units [start, start + length) of utf8, clamped to the text. A cut
// through a surrogate pair leaves U+FFFD for the half kept.
std::string Utf16Substring(std::string_view utf8, size_t start, size_t length);

}  // namespace platform::text
