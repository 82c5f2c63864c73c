/*
 * Answers questions about the machine by reading Linux system files and calls when asked, with a
 * fallback value where a source is missing. The device identifier is the exception: it is computed
 * once, cached in the static state and dropped when the machine id path changes or Reset runs.
 * Graphics facts are not looked up here but come from the record last passed to SetGraphics, and
 * vibration is passed on to the installed vibrator. Locale names are reduced to a language code
 * and looked up in a fixed table.
 */
#include "platform/device/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/device/device_services.h"
#include "platform/text/convert.h"
#include "platform/text/sha256.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/ascii.h"

namespace platform {
namespace {

struct InfoState {
    std::string machineIdPath = "/etc/machine-id";
    // Empty until the identifier is first asked for or set. A set but empty string counts as
    // present, so it is returned as it is and nothing is computed.
    std::optional<std::string> deviceId;
    GraphicsDeviceInfo graphics;
};

InfoState& State() {
    static InfoState state;
    return state;
}

// The casts to unsigned char are needed because std::isspace is undefined for negative char
// values. A string of blanks is emptied by the first loop, so the result is an empty string.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

// A missing file, an unreadable one and a blank first line give the same nullopt, so callers need
// a single fallback. Later lines are not looked at.
std::optional<std::string> FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    line = Trim(line);
    if (line.empty()) return std::nullopt;
    return line;
}

// The value after "key" and ':' or '=' on the first line that starts with the key.
std::optional<std::string> FileValue(const std::string& path, std::string_view key) {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(key)) continue;
        // The search starts behind the key and skips the padding before the separator. Further ':'
        // or '=' characters stay in the value.
        const std::size_t sep = line.find_first_of(":=", key.size());
        if (sep == std::string::npos) continue;
        std::string value = Trim(line.substr(sep + 1));
        // The size check keeps a lone quote from being taken as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

// A random id kept in the persistent data folder, for machines without a readable machine id.
std::string StoredRandomId() {
    const std::string path = (std::filesystem::path(Application::PersistentDataPath()) / "device-id").string();
    // 16 random bytes make 32 hexadecimal digits, so a first line of another length is not
    // accepted and a new id replaces it.
    if (std::optional<std::string> stored = FirstLine(path); stored && stored->size() == 32) return *stored;
    std::random_device random;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
    const std::string id = text::ToHex(bytes);
    // A failure to create the folder is not reported here, because opening the file then fails and
    // leads to the warning below.
    std::error_code ignored;
    std::filesystem::create_directories(Application::PersistentDataPath(), ignored);
    std::ofstream out(path, std::ios::trunc);
    out << id << '\n';
    // The id is returned even if it could not be kept; it then lasts as long as the cached
    // identifier derived from it.
    if (!out) Log::Warning("[SystemInfo] DeviceUniqueIdentifier: could not keep the device id in " + path);
    return id;
}

struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};
// The size must match the number of rows. A larger one would add entries with an empty code, and
// an empty locale would match them and come out as Afrikaans, the enum's value 0. Several codes
// may share a language: "iw" is the older code for "he", and "in" for "id".
constexpr std::array<LanguageCode, 46> kLanguageCodes{{
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
}};

}  // namespace

// The reference points into the cached state, so it does not survive SetMachineIdPath or Reset;
// copy the string to keep it.
const std::string& SystemInfo::DeviceUniqueIdentifier() {
    auto& state = State();
    if (!state.deviceId) {
        std::optional<std::string> machineId = FirstLine(state.machineIdPath);
        const std::string source = machineId ? *machineId : StoredRandomId();
        // The application identifier is part of the input, so two applications on one machine get
        // different ids. A stored random id is hashed the same way and also differs from what is
        // returned.
        const auto digest = text::Sha256("station device id\n" + Application::Identifier() + "\n" + source);
        state.deviceId = text::ToHex(std::span(digest).first(16));
    }
    return *state.deviceId;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { State().deviceId = std::move(id); }

std::string SystemInfo::DeviceModel() {
    const std::optional<std::string> product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return product ? *product : "PC";
}

std::string SystemInfo::DeviceName() {
    // The array is zero-filled and gethostname is told of one byte less, so the name is terminated
    // even when it is cut off.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0') return "localhost";
    return host.data();
}

std::string SystemInfo::OperatingSystem() {
    // The kernel release and the distribution are added if they can be read, so the shortest
    // result is "Linux 64bit".
    std::string text = "Linux";
    utsname names{};
    if (uname(&names) == 0) text += std::string(" ") + names.release;
    if (std::optional<std::string> distro = FileValue("/etc/os-release", "PRETTY_NAME")) text += " " + *distro;
    return text + " 64bit";
}

std::string SystemInfo::ProcessorType() {
    const std::optional<std::string> model = FileValue("/proc/cpuinfo", "model name");
    return model ? *model : "Unknown";
}

int SystemInfo::ProcessorCount() {
    // The standard lets hardware_concurrency return 0 when the number is not known.
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

int SystemInfo::ProcessorFrequency() {
    double mhz = 0.0;
    // /proc/cpuinfo repeats this key for each processor; the first match is used.
    const std::optional<std::string> value = FileValue("/proc/cpuinfo", "cpu MHz");
    if (!value || !text::TryParseDouble(*value, mhz, text::NumberStyles::Float, text::Culture::Invariant())) return 0;
    return text::SaturateToInt32(mhz);
}

int SystemInfo::SystemMemorySize() {
    // The line holds a number and a unit: "16384000 kB" is cut at the space, parsed as 16384000
    // and divided by 1024 to give 16000 MB.
    const std::optional<std::string> value = FileValue("/proc/meminfo", "MemTotal");
    std::int64_t kilobytes = 0;
    if (!value || !text::TryParseInt64(value->substr(0, value->find(' ')), kilobytes, text::NumberStyles::Integer,
                                       text::Culture::Invariant()))
        return 0;
    return text::SaturateCast<int>(kilobytes / 1024);
}

const GraphicsDeviceInfo& SystemInfo::Graphics() { return State().graphics; }
void SystemInfo::SetGraphics(GraphicsDeviceInfo info) { State().graphics = std::move(info); }

bool SystemInfo::SupportsVibration() { return Device::Vibrator().HasVibrator(); }

SystemLanguage SystemInfo::GetSystemLanguage() {
    // A variable that is set but empty is passed over. The first one with text decides, even if
    // its locale turns out to be Unknown.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return LanguageFromLocale(value);
    return SystemLanguage::Unknown;
}

SystemLanguage SystemInfo::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; '-' also separates the territory.
    const std::string lower = text::ToLowerAscii(locale.substr(0, locale.find_first_of(".@")));
    if (lower == "c" || lower == "posix") return SystemLanguage::English;  // the C locale speaks English
    const std::size_t sep = lower.find_first_of("_-");
    const std::string language = lower.substr(0, sep);
    const std::string rest = sep == std::string::npos ? std::string() : lower.substr(sep + 1);
    // Chinese is settled by what follows the language, a territory or a script: "zh-Hant-HK" gives
    // "hant-hk" and so Traditional, while plain "zh" stays Chinese.
    if (language == "zh") {
        if (rest == "cn" || rest == "sg" || rest.starts_with("hans")) return SystemLanguage::ChineseSimplified;
        if (rest == "tw" || rest == "hk" || rest == "mo" || rest.starts_with("hant"))
            return SystemLanguage::ChineseTraditional;
        return SystemLanguage::Chinese;
    }
    for (const LanguageCode& entry : kLanguageCodes)
        if (entry.code == language) return entry.language;
    return SystemLanguage::Unknown;
}

void SystemInfo::SetMachineIdPath(std::string path) {
    State().machineIdPath = std::move(path);
    // The cached identifier was derived from the old path, so without this the new one would have
    // no effect.
    State().deviceId.reset();
}

void SystemInfo::Reset() { State() = InfoState{}; }

}  // namespace platform
