/*
 * Supplies the page that lists the application's build facts. The constructor hands a static text
 * function to the base page, and that function reads the facts again at each call and joins them
 * into one string.
 */
#include "devtools/pages/build_info_page.h"

#include <utility>

#include "app/build/brenk_build_info.h"

namespace VexloEngine {

VexloDebugMenu_BuildInfo::VexloDebugMenu_BuildInfo(std::string menuName) : VexloDebugMenu(std::move(menuName)) {
    // False leaves out the refresh button.
    AddInfoTextFunction(&GetDebugText, false);
}

std::string VexloDebugMenu_BuildInfo::GetDebugText() {
    const std::pair<const char*, std::string> lines[] = {
        {"AppName: ", BrenkBuildInfo::_pAppName()},
        {"BambooVersion: ", BrenkBuildInfo::_pBambooVersion()},
        {"BuildDate: ", BrenkBuildInfo::_pBuildDate()},
        {"BuildId: ", BrenkBuildInfo::_pBuildId()},
        {"BundleId: ", BrenkBuildInfo::_pBundleId()},
        {"BundleVersion: ", BrenkBuildInfo::_pBundleVersion()},
        {"Certificate: ", BrenkBuildInfo::_pCertificate()},
        {"Defines: ", BrenkBuildInfo::_pDefines()},
        {"DeviceCapabilities: ", BrenkBuildInfo::_pDeviceCapabilities()},
        {"OsVersion: ", BrenkBuildInfo::_pOsVersion()},
        {"Platform: ", BrenkBuildInfo::_pPlatform()},
        {"ProjectCode: ", BrenkBuildInfo::_pProjectCode()},
        {"SplitApk: ", BrenkBuildInfo::_pSplitApk() ? "True" : "False"},
        {"Title: ", BrenkBuildInfo::_pTitle()},
        {"Version: ", BrenkBuildInfo::_pVersion()},
    };
    std::string text;
    // NEW_LINE follows the last entry too. An empty value still prints its label, so the text
    // keeps its fifteen lines.
    for (const auto& [label, value] : lines) text += label + value + std::string(NEW_LINE);
    return text;
}

}  // namespace VexloEngine
