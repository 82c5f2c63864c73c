#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace VexloEngine {

// Runtime permissions, the notification setting and a hashed device identifier, through the
// platform's phone services.
class AndroidUtils {
public:
    static constexpr std::string_view LOG_TAG = "[AndroidUtils] ";
    // The Wi-Fi hardware address, the last source of the device identifier.
    static constexpr std::string_view WIFI_ADDRESS_FILE = "/sys/class/net/wlan0/address";
    static constexpr std::string_view READ_PHONE_STATE = "android.permission.READ_PHONE_STATE";

    static bool IsPermissionGranted(const std::string& permission);
    // An empty list asks for nothing (a warning).
    static void RequestPermissions(const std::vector<std::string>& permissions, int requestId);
    static bool AreNotificationsEnabled();

    // 32 lowercase hexadecimal digits: the MD5 of the phone's id, else of its secure-settings id,
    // else of the Wi-Fi address (without ":"), else of 32 zeros.
    static std::string GetDeviceUniqueIdentifier_ReadPhoneState(bool oldBehaviour);
    // The same with the Wi-Fi address read from the given file.
    static std::string GetDeviceUniqueIdentifier_ReadPhoneState(bool oldBehaviour, const std::string& addressFile);

    // Empty for an empty text; else the MD5 digest of its UTF-8 bytes in lowercase hexadecimal.
    static std::string GetMd5Hash(std::string_view text);
};

}  // namespace VexloEngine
