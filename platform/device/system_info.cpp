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
#include <thread>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/device/device_services.h"
#include "platform/text/convert.h"
#include "platform/text/number_format.h"
#include "platform/text/number_parse.h"
#include "platform/text/ascii.h"

namespace platform {
namespace {

struct InfoState {
    std::string machineIdPath = "/etc/machine-id";
    std::optional<std::string> deviceId;
    GraphicsDeviceInfo graphics;
};

InfoState& State() {
    static InfoState state;
    return state;
}

// SHA-256 (FIPS 180-4) of a text.
std::array<std::uint8_t, 32> Sha256(std::string_view message) {
    static constexpr std::array<std::uint32_t, 64> k = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::string data(message);
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    data.push_back(static_cast<char>(0x80));
    while (data.size() % 64 != 56) data.push_back('\0');
    for (int i = 7; i >= 0; --i) data.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < data.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i)
            for (int b = 0; b < 4; ++b) w[i] = (w[i] << 8) | static_cast<std::uint8_t>(data[block + i * 4 + b]);
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<std::uint32_t, 8> v = h;
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
            const std::uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = s0 + maj;
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i) h[i] += v[i];
    }
    std::array<std::uint8_t, 32> digest{};
    for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>((h[i / 4] >> (24 - 8 * (i % 4))) & 0xFF);
    return digest;
}

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += text::ToString(static_cast<int>(bytes[i]), "x2", text::Culture::Invariant());
    return out;
}

std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start]))) ++start;
    return s.substr(start);
}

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
        const std::size_t sep = line.find_first_of(":=", key.size());
        if (sep == std::string::npos) continue;
        std::string value = Trim(line.substr(sep + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

// A random id kept in the persistent data folder, for machines without a readable machine id.
std::string StoredRandomId() {
    const std::string path = (std::filesystem::path(Application::PersistentDataPath()) / "device-id").string();
    if (std::optional<std::string> stored = FirstLine(path); stored && stored->size() == 32) return *stored;
    std::random_device random;
    std::array<std::uint8_t, 16> bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
    const std::string id = Hex(bytes.data(), bytes.size());
    std::error_code ignored;
    std::filesystem::create_directories(Application::PersistentDataPath(), ignored);
    std::ofstream out(path, std::ios::trunc);
    out << id << '\n';
    if (!out) Log::Warning("[SystemInfo] DeviceUniqueIdentifier: could not keep the device id in " + path);
    return id;
}

struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};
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

const std::string& SystemInfo::DeviceUniqueIdentifier() {
    auto& state = State();
    if (!state.deviceId) {
        std::optional<std::string> machineId = FirstLine(state.machineIdPath);
        const std::string source = machineId ? *machineId : StoredRandomId();
        const auto digest = Sha256("station device id\n" + Application::Identifier() + "\n" + source);
        state.deviceId = Hex(digest.data(), 16);
    }
    return *state.deviceId;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { State().deviceId = std::move(id); }

std::string SystemInfo::DeviceModel() {
    const std::optional<std::string> product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return product ? *product : "PC";
}

std::string SystemInfo::DeviceName() {
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) != 0 || host[0] == '\0') return "localhost";
    return host.data();
}

std::string SystemInfo::OperatingSystem() {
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
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

int SystemInfo::ProcessorFrequency() {
    double mhz = 0.0;
    const std::optional<std::string> value = FileValue("/proc/cpuinfo", "cpu MHz");
    if (!value || !text::TryParseDouble(*value, mhz, text::NumberStyles::Float, text::Culture::Invariant())) return 0;
    return text::SaturateToInt32(mhz);
}

int SystemInfo::SystemMemorySize() {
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
    State().deviceId.reset();
}

void SystemInfo::Reset() { State() = InfoState{}; }

}  // namespace platform
