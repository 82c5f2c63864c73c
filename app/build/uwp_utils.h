#pragma once
#include <string_view>

// Queries of the Windows store build; constant here.
class UwpUtils {
public:
    static constexpr std::string_view PRODUCT_CODE = "KELDOR";
    static constexpr std::string_view EXE_NAME = "KELDOR.exe";
    static constexpr std::string_view LOG_TAG = "[UwpUtils] ";

    static bool _pIsDeviceMobile() { return false; }
    static bool _pIsDeviceDesktop() { return false; }
};
