/*
 * Builds the system info page: two columns of device facts, a sub-page that switches the quality
 * level and one that rates the device. The column texts read the device again at each call,
 * whereas the ratings are worked out on first use and then kept by the page. Each rating comes
 * from placing a device value within a table of benchmark rows, and the overall score is the mean
 * of three such ratings.
 */
#include "devtools/pages/system_info_page.h"

#include "platform/device/quality_settings.h"
#include "platform/device/system_info.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

namespace {

std::string Line(std::string_view label, const std::string& value) {
    return std::string(label) + value + std::string(VexloDebugMenu::NEW_LINE);
}
std::string Line(std::string_view label, int value) { return Line(label, platform::text::ToString(value)); }
// The explicit std::string matters: a bare literal would convert to bool sooner than to
// std::string, and this overload would call itself without end. Callers with a text value need a
// std::string for the same reason.
std::string Line(std::string_view label, bool value) { return Line(label, std::string(value ? "True" : "False")); }

}  // namespace

// The arguments are score, processors, system memory and graphics memory. Score needs the rows in
// rising order, and non-zero values in the first row, because it divides by them.
const DeviceAnalyser::Table DeviceAnalyser::ANDROID_BENCHMARKS{
    Benchmark(250, 2, 500, 128), Benchmark(500, 4, 2000, 512), Benchmark(1000, 8, 3000, 1024)};
const DeviceAnalyser::Table DeviceAnalyser::IOS_BENCHMARKS{
    Benchmark(250, 1, 500, 128), Benchmark(500, 2, 1000, 512), Benchmark(1000, 4, 2785, 1024)};

// Interpolates between the two rows around the value: 3 processors lie between 2 (250) and 4
// (500), so the score is (3 - 2) / (4 - 2) * 250 + 250 = 375. Up to the first row the score grows
// in proportion from zero, so 1 gives 125. Past the last row it is again proportional and has no
// upper limit, so 16 gives 2000.
float DeviceAnalyser::Score(int value, const Table& table, int Benchmark::*measure) {
    const auto v = static_cast<float>(value);
    // The member pointer picks the column, so one function serves all three measures.
    const auto x = [&](int row) { return static_cast<float>(table[row].*measure); };
    const auto s = [&](int row) { return static_cast<float>(table[row]._benchmarkScore); };
    if (v <= x(0)) return v / x(0) * s(0);
    for (int row = 1; row < static_cast<int>(table.size()); ++row)
        if (v <= x(row)) return (v - x(row - 1)) / (x(row) - x(row - 1)) * (s(row) - s(row - 1)) + s(row - 1);
    const int last = static_cast<int>(table.size()) - 1;
    return v / x(last) * s(last);
}

void DeviceAnalyser::CalculateScores() {
    CalculateScores(platform::SystemInfo::ProcessorCount(), platform::SystemInfo::SystemMemorySize(),
                    platform::SystemInfo::GraphicsMemorySize(), ANDROID_BENCHMARKS);
}

void DeviceAnalyser::CalculateScores(int processors, int systemMemory, int graphicsMemory, const Table& table) {
    _processorScore = Score(processors, table, &Benchmark::_numProcessors);
    _ramScore = Score(systemMemory, table, &Benchmark::_systemMemory);
    _graphicsRamScore = Score(graphicsMemory, table, &Benchmark::_graphicsMemory);
    // The three parts weigh the same, so one very strong part can lift the whole: scores of 250,
    // 250 and 1000 give 500.
    _overallScore = (_processorScore + _ramScore + _graphicsRamScore) / 3.0f;
}

VexloDebugMenu_SystemInfo::VexloDebugMenu_SystemInfo(std::string menuName)
    : VexloDebugMenu_TwoInfoColumns(std::move(menuName)) {
    AddInfoTextFunction(&GetLeftDebugText, &GetRightDebugText, false);

    auto quality = std::make_shared<VexloDebugMenu>("QUALITY");
    // This adds a refresh button by default, and it runs before the loop, so that button precedes
    // the levels.
    quality->AddInfoTextFunction(&GetQualityOutput);
    const auto& levels = platform::QualitySettings::Names();
    for (int level = 0; level < static_cast<int>(levels.size()); ++level)
        quality->AddButton(std::make_shared<VexloDebugMenuButton>(
            *quality, levels[level], [level] { platform::QualitySettings::SetQualityLevel(level); }));
    AddButton(std::make_shared<VexloDebugMenuButton>(*this, quality));

    auto deviceAnalyser = std::make_shared<VexloDebugMenu>("DEVICE ANALYSER");
    // The sub-page is shared with its button and could outlive this page, while the scores live
    // here. The weak handle turns a late call into an empty text.
    std::weak_ptr<VexloDebugMenu*> self = _pHandle();
    deviceAnalyser->AddInfoTextFunction([self] {
        const auto page = self.lock();
        return page ? static_cast<VexloDebugMenu_SystemInfo*>(*page)->GetDeviceAnalyserOutput() : std::string();
    });
    AddButton(std::make_shared<VexloDebugMenuButton>(*this, deviceAnalyser));
}

// The tests address these lines by position, so a line added or moved here shifts their indices.
std::string VexloDebugMenu_SystemInfo::GetLeftDebugText() {
    using platform::SystemInfo;
    std::string text;
    text += Line("DeviceModel: ", SystemInfo::DeviceModel());
    text += Line("DeviceName: ", SystemInfo::DeviceName());
    text += Line("DeviceType: ", platform::ToString(SystemInfo::GetDeviceType()));
    text += Line("MaxTextureSize: ", SystemInfo::MaxTextureSize());
    text += Line("NpotSupport: ", platform::ToString(SystemInfo::GetNPOTSupport()));
    text += Line("OperatingSystem: ", SystemInfo::OperatingSystem());
    text += Line("ProcessorCount: ", SystemInfo::ProcessorCount());
    text += Line("ProcessorType: ", SystemInfo::ProcessorType());
    text += Line("MaxTextureSize: ", SystemInfo::MaxTextureSize());
    text += Line("SystemMemorySize: ", SystemInfo::SystemMemorySize());
    text += Line("SupportedRenderTargetCount: ", SystemInfo::SupportedRenderTargetCount());
    text += Line("Supports3DTextures: ", SystemInfo::Supports3DTextures());
    text += Line("SupportsAccelerometer: ", SystemInfo::SupportsAccelerometer());
    text += Line("SupportsComputeShaders: ", SystemInfo::SupportsComputeShaders());
    text += Line("SupportsGyroscope: ", SystemInfo::SupportsGyroscope());
    return text;
}

// Continues the facts in the second column, under the same rule about positions as the left one.
std::string VexloDebugMenu_SystemInfo::GetRightDebugText() {
    using platform::SystemInfo;
    std::string text;
    text += Line("SupportsImageEffects: ", SystemInfo::SupportsImageEffects());
    text += Line("SupportsLocationService: ", SystemInfo::SupportsLocationService());
    text += Line("SupportsRenderTextures: ", SystemInfo::SupportsRenderTextures());
    text += Line("SupportsRenderToCubemap: ", SystemInfo::SupportsRenderToCubemap());
    text += Line("SupportsShadows: ", SystemInfo::SupportsShadows());
    text += Line("SupportsSparseTextures: ", SystemInfo::SupportsSparseTextures());
    text += Line("SupportsVibration: ", SystemInfo::SupportsVibration());
    text += Line("GraphicsDeviceID: ", SystemInfo::GraphicsDeviceID());
    text += Line("GraphicsDeviceName: ", SystemInfo::GraphicsDeviceName());
    text += Line("GraphicsDeviceType: ", platform::ToString(SystemInfo::GetGraphicsDeviceType()));
    text += Line("GraphicsDeviceVendor: ", SystemInfo::GraphicsDeviceVendor());
    text += Line("GraphicsDeviceVendorID: ", SystemInfo::GraphicsDeviceVendorID());
    text += Line("GraphicsDeviceVersion: ", SystemInfo::GraphicsDeviceVersion());
    text += Line("GraphicsMemorySize: ", SystemInfo::GraphicsMemorySize());
    text += Line("GraphicsMultiThreaded: ", SystemInfo::GraphicsMultiThreaded());
    text += Line("GraphicsShaderLevel: ", SystemInfo::GraphicsShaderLevel());
    return text;
}

std::string VexloDebugMenu_SystemInfo::GetQualityOutput() {
    const auto& names = platform::QualitySettings::Names();
    const int level = platform::QualitySettings::GetQualityLevel();
    // A level outside the list of names leaves the name empty instead of reading past the list.
    return "Level:\t" + (level >= 0 && level < static_cast<int>(names.size()) ? names[level] : std::string());
}

std::string VexloDebugMenu_SystemInfo::GetDeviceAnalyserOutput() {
    // The scores are worked out at the first call and kept as long as the page lives, so a later
    // change of the device values doesn't show.
    if (!analyser) {
        analyser = std::make_unique<DeviceAnalyser>();
        analyser->CalculateScores();
    }
    // The cast drops the fraction rather than rounding, so 166.67 shows as 166.
    const auto whole = [](float score) { return platform::text::ToString(static_cast<int>(score)); };
    const std::string newLine(NEW_LINE);
    return "OVERALL SCORE: " + whole(analyser->_pOverallScore()) + newLine +
           "Processor Score: " + whole(analyser->_pProcessorScore()) + newLine +
           "RAM Score: " + whole(analyser->_pRAMScore()) + newLine +
           "Graphics RAM Score: " + whole(analyser->_pGraphicsRAMScore());
}

}  // namespace VexloEngine
