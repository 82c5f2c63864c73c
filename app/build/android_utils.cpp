/*
 * Answers permission and notification questions by passing them to platform::Device, and builds a
 * hashed device identifier. The identifier goes through a chain of sources, each tried when the
 * one before gave nothing: telephony id, secure-settings id, Wi-Fi address file, then a string of
 * zeros. Whatever comes out is hashed with the local MD5 and written as hexadecimal. No state is
 * kept between calls, so the address file is read again whenever the chain gets that far.
 */
#include "app/build/android_utils.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/device/device_services.h"
#include "platform/text/composite_format.h"

namespace VexloEngine {

namespace {

// RFC 1321.
std::array<std::uint8_t, 16> Md5(std::string_view text) {
    // Rotation amounts by step, one row for each round of 16 steps. They lie between 4 and 23,
    // which keeps both shifts in the rotation below within the width of the word.
    static constexpr std::uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    static constexpr std::uint32_t kSine[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

    std::string message(text);
    // Taken before any padding is added, because the trailer must hold the length of the text
    // alone.
    const std::uint64_t bitLength = static_cast<std::uint64_t>(message.size()) * 8u;
    // The marker byte is added even when the length already fits. "abc" grows to 4 bytes, is
    // zero-filled to 56 and ends as one 64-byte block; a 56-byte text grows to 57, is filled to
    // 120 and ends as two blocks.
    message.push_back(static_cast<char>(0x80));
    while (message.size() % 64 != 56) message.push_back('\0');
    // The length goes in with its low byte first: for "abc", 24 bits, that is 0x18 and then seven
    // zero bytes.
    for (int i = 0; i < 8; ++i) message.push_back(static_cast<char>((bitLength >> (8 * i)) & 0xffu));

    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::uint32_t words[16];
        // Words are put together low byte first whatever the machine's byte order. The cast
        // through uint8_t matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended over the rest of the word.
        for (int i = 0; i < 16; ++i) {
            words[i] = 0;
            for (int b = 0; b < 4; ++b)
                words[i] |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(message[block + 4 * i + b])) << (8 * b);
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        // Each group of 16 steps has its own mixing function f and its own order g of reading the
        // block's words. In the second group, for example, i = 16 reads word 1 and i = 17 reads
        // word 6.
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // Must be computed before a is overwritten below. The unsigned addition wraps at 32
            // bits, as the algorithm requires.
            const std::uint32_t sum = a + f + kSine[i] + words[g];
            a = d;
            d = c;
            c = b;
            b += (sum << kShift[i]) | (sum >> (32 - kShift[i]));
        }
        // The block's result is added to the state from before it, so each block depends on the
        // ones ahead of it and they must be processed in order.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
    }
    std::array<std::uint8_t, 16> digest{};
    // Each state word is written low byte first: a word 0x67452301 would give the bytes 01 23 45
    // 67.
    for (int i = 0; i < 16; ++i) digest[i] = static_cast<std::uint8_t>((state[i / 4] >> (8 * (i % 4))) & 0xffu);
    return digest;
}

// This platform's phone has no telephony id: the query fails without the phone-state permission
// and answers nothing with it.
std::optional<std::string> TelephonyDeviceId() {
    // No value means the query failed, an empty string means it worked but found nothing. The
    // identifier chain treats these two cases differently.
    if (!platform::Device::Permissions().HasUserAuthorizedPermission(std::string(AndroidUtils::READ_PHONE_STATE)))
        return std::nullopt;
    return std::string();
}

// Nor a secure-settings id.
std::string SecureSettingsId() { return std::string(); }

// The first line of the address file without ":", or 32 zeros when there is none.
std::string WifiAddress(const std::string& addressFile) {
    std::string line;
    std::ifstream file(addressFile);
    // A file that can't be opened, an empty file and an empty first line all lead to the zeros.
    if (!file || !std::getline(file, line) || line.empty()) return std::string(32, '0');
    std::erase(line, ':');
    return line;
}

}  // namespace

bool AndroidUtils::IsPermissionGranted(const std::string& permission) {
    return platform::Device::Permissions().HasUserAuthorizedPermission(permission);
}

void AndroidUtils::RequestPermissions(const std::vector<std::string>& permissions, int requestId) {
    // The early return also protects permissions.front() below, which must not be called on an
    // empty vector.
    if (permissions.empty()) {
        platform::Log::Warning(std::string(LOG_TAG) + "RequestPermissions: no permissions to request");
        return;
    }
    // The request ID appears in this message only; the platform's request gets the list and a set
    // of empty callbacks.
    platform::Log::Info(std::string(LOG_TAG) +
                        platform::text::Format("Calling requestPermissions with {0} perms ({1}, ...), and request ID {2}",
                                               static_cast<int>(permissions.size()), permissions.front(), requestId));
    platform::Device::Permissions().RequestUserPermissions(permissions, platform::PermissionCallbacks{});
}

bool AndroidUtils::AreNotificationsEnabled() { return platform::Device::Permissions().AreNotificationsEnabled(); }

std::string AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(bool oldBehaviour) {
    return GetDeviceUniqueIdentifier_ReadPhoneState(oldBehaviour, std::string(WIFI_ADDRESS_FILE));
}

std::string AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(bool oldBehaviour, const std::string& addressFile) {
    const std::optional<std::string> deviceId = TelephonyDeviceId();
    std::string identifier = deviceId.value_or(std::string());
    // After a successful query the secure settings are asked only if the id was empty and
    // oldBehaviour is set; after a failed one, only if oldBehaviour is not set. In the two
    // remaining cases an empty identifier goes straight to the Wi-Fi address.
    const bool askSecureSettings = deviceId ? (oldBehaviour && identifier.empty()) : !oldBehaviour;
    if (askSecureSettings) identifier = SecureSettingsId();
    if (identifier.empty()) identifier = WifiAddress(addressFile);
    return GetMd5Hash(identifier);
}

std::string AndroidUtils::GetMd5Hash(std::string_view text) {
    // Without this check an empty text would give the digest of zero bytes, which looks like a
    // real identifier.
    if (text.empty()) return std::string();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : Md5(text)) {
        // The high half of the byte comes first, so 0x0f becomes "0f" and the result keeps two
        // digits per byte.
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 0x0f]);
    }
    return hex;
}

}  // namespace VexloEngine
