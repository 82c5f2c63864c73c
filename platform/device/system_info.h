#pragma once
#include <string>
#include <string_view>

#include "platform/core/enum_names.h"

namespace platform {

PLATFORM_ENUM(DeviceType, Unknown, Handheld, Console, Desktop);
PLATFORM_ENUM(OperatingSystemFamily, Other, MacOSX, Windows, Linux);
PLATFORM_ENUM(NPOTSupport, None, Restricted, Full);
PLATFORM_ENUM(GraphicsDeviceType, Null = 4, OpenGLES2 = 8, OpenGLES3 = 11, Metal = 16, OpenGLCore = 17, Vulkan = 21);

// The engine's order of system languages; Unknown is an undetermined language.
PLATFORM_ENUM(SystemLanguage, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
              English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian,
              Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian,
              SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
              ChineseSimplified, ChineseTraditional, Unknown = 42);

// What the graphics backend reports about its device; the headless backend's is the default.
struct GraphicsDeviceInfo {
    int id = 0;
    std::string name = "Null Device";
    GraphicsDeviceType type = GraphicsDeviceType::Null;
    std::string vendor = "";
    int vendorId = 0;
    std::string version = "NULL 1.0 [1.0]";
    int memorySize = 0;  // MB
    bool multiThreaded = false;
    int shaderLevel = 0;
    int maxTextureSize = 16384;
    NPOTSupport npotSupport = NPOTSupport::Full;
    int supportedRenderTargetCount = 1;
    bool supports3DTextures = false;
    bool supportsComputeShaders = false;
    bool supportsImageEffects = false;
    bool supportsRenderTextures = false;
    bool supportsRenderToCubemap = false;
    bool supportsShadows = false;
    bool supportsSparseTextures = false;
    bool supportsInstancing = false;
};

// Facts about the machine, its operating system and its graphics device.
class SystemInfo {
public:
    // 32 lower-case hexadecimal digits: a hash of this application's identifier and the
    // machine id (/etc/machine-id), never the id itself. Without a readable machine id, a random
    // id is made once and kept in the persistent data folder.
    static const std::string& DeviceUniqueIdentifier();
    static std::string DeviceModel();
    // The host name.
    static std::string DeviceName();
    static DeviceType GetDeviceType() { return DeviceType::Desktop; }
    // "Linux <kernel release> <distribution> 64bit".
    static std::string OperatingSystem();
    static OperatingSystemFamily GetOperatingSystemFamily() { return OperatingSystemFamily::Linux; }
    static std::string ProcessorType();
    static int ProcessorCount();
    // MHz; 0 when unknown.
    static int ProcessorFrequency();
    // MB.
    static int SystemMemorySize();

    static const GraphicsDeviceInfo& Graphics();
    static void SetGraphics(GraphicsDeviceInfo info);
    static int GraphicsDeviceID() { return Graphics().id; }
    static const std::string& GraphicsDeviceName() { return Graphics().name; }
    static GraphicsDeviceType GetGraphicsDeviceType() { return Graphics().type; }
    static const std::string& GraphicsDeviceVendor() { return Graphics().vendor; }
    static int GraphicsDeviceVendorID() { return Graphics().vendorId; }
    static const std::string& GraphicsDeviceVersion() { return Graphics().version; }
    static int GraphicsMemorySize() { return Graphics().memorySize; }
    static bool GraphicsMultiThreaded() { return Graphics().multiThreaded; }
    static int GraphicsShaderLevel() { return Graphics().shaderLevel; }
    static int MaxTextureSize() { return Graphics().maxTextureSize; }
    static NPOTSupport GetNPOTSupport() { return Graphics().npotSupport; }
    static int SupportedRenderTargetCount() { return Graphics().supportedRenderTargetCount; }
    static bool Supports3DTextures() { return Graphics().supports3DTextures; }
    static bool SupportsComputeShaders() { return Graphics().supportsComputeShaders; }
    static bool SupportsImageEffects() { return Graphics().supportsImageEffects; }
    static bool SupportsRenderTextures() { return Graphics().supportsRenderTextures; }
    static bool SupportsRenderToCubemap() { return Graphics().supportsRenderToCubemap; }
    static bool SupportsShadows() { return Graphics().supportsShadows; }
    static bool SupportsSparseTextures() { return Graphics().supportsSparseTextures; }
    static bool SupportsInstancing() { return Graphics().supportsInstancing; }

    // A desktop has none of the phone's sensors; vibration is whatever the installed vibrator says.
    static bool SupportsGyroscope() { return false; }
    static bool SupportsAccelerometer() { return false; }
    static bool SupportsLocationService() { return false; }
    static bool SupportsVibration();

    // From LC_ALL, then LC_MESSAGES, then LANG (the first one set).
    static SystemLanguage GetSystemLanguage();
    // "fr_FR.UTF-8", "zh_TW", "pt-BR", "C" ...: the language of a locale name (Unknown when
    // it names none).
    static SystemLanguage LanguageFromLocale(std::string_view locale);

    // Where the machine id is read (tests point it elsewhere).
    static void SetMachineIdPath(std::string path);
    // Replaces the identifier (tests; an empty one stands for a device that has none).
    static void SetDeviceUniqueIdentifier(std::string id);
    static void Reset();
};

}  // namespace platform
