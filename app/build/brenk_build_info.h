#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The facts the build wrote into the application, read once from the text resource "BuildInfo"
// (KEY=VALUE lines). Every getter gives its default when the key is missing or its value empty.
class BrenkBuildInfo {
public:
    // Reads the resource, once.
    static void Initialize();
    // Parses this text in place of whatever was read before (the width and height stay cached).
    static void Initialize(const std::string& text);

    static std::string GetVar(const std::string& key, const std::string& defaultValue);
    // The rest of the first DEFINES piece that contains partialKey, after the match.
    static std::string GetDefine(const std::string& partialKey, const std::string& defaultValue);
    // The whole text as read; none before the first lookup.
    static const std::optional<std::string>& GetData() { return data; }
    // _pLanguages, or defaultLang alone when there are none.
    static std::vector<std::string> GetLanguages(const std::string& defaultLang);

    static std::string _pBuildDate() { return GetVar("BUILD_DATE", "1985-08-26 01:20:00"); }
    static std::string _pBambooVersion() { return GetVar("BAMBOO_VERSION", "0"); }
    static std::string _pProject() { return GetVar("PROJECT", "QANDOR"); }
    static std::string _pProjectCode() { return GetVar("PROJECT_CODE", "QANDOR"); }
    static std::string _pBuildId() { return GetVar("BUILD_ID", "Internal"); }
    static std::string _pTitle() { return GetVar("TITLE", "Project Title"); }
    static std::string _pPlatform() { return GetVar("PLATFORM", "Web"); }
    static std::string _pOsVersion() { return GetVar("OS_VERSION", ""); }
    static std::string _pVersion() { return GetVar("VERSION", "0"); }
    static std::string _pBundleVersion() { return GetVar("BUNDLE_VERSION", "0"); }
    static std::string _pDeviceCapabilities() { return GetVar("DEVICE_CAPS", ""); }
    // The screen size in pixels unless the build gives a whole number.
    static int _pWidth();
    static int _pHeight();
    static std::string _pColour() { return GetVar("COLOR", "#000"); }
    static std::string _pBundleId() { return GetVar("BUNDLE_ID", ""); }
    static std::string _pCertificate() { return GetVar("CERTIFICATE", ""); }
    static std::string _pAppName() { return GetVar("APP_NAME", "QANDOR"); }
    static std::string _pExportFormat() { return GetVar("EXPORT_FORMAT", ""); }
    static bool _pSplitApk();
    static bool _pWantAab();
    static bool _pWantBitcode();
    static std::string _pDefines() { return GetVar("DEFINES", ""); }
    static std::vector<std::string> _pLanguages();

    static void ResetStatics();

private:
    static void Parse(const std::string& text);
    // The cached integer of a key, defaulting to the screen size.
    static int CachedInt(int& cache, const std::string& key, int screenSize);

    inline static std::optional<std::vector<std::string>> keys;
    inline static std::vector<std::string> values;
    inline static std::optional<std::string> data;
    inline static int _width = -1;
    inline static int _height = -1;
    inline static bool _resetHookInstalled = false;
};

// The application's version, from the build's bundle version.
class AppVersionFacade {
public:
    static constexpr std::string_view LOG_TAG = "[AppVersionFacade] ";

    // major.minor[.build[.revision]]; missing parts are -1.
    struct Version {
        int major = 0;
        int minor = 0;
        int build = -1;
        int revision = -1;
        bool operator==(const Version&) const = default;
    };

    static std::string _pAppVersionString() { return BrenkBuildInfo::_pBundleVersion(); }
    // Throws std::invalid_argument when the bundle version is not 2 to 4 dot-separated
    // non-negative integers.
    static Version _pAppVersion();

private:
    static Version ParseVersion(const std::string& text);
};
