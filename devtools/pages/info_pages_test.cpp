/*
 * Tests the device scoring, the system info page with its two sub-pages, and the build info page.
 * The page tests first create a test world and inject graphics or build data, then compare the
 * generated text line by line, so the positions of the lines matter. The sub-pages are reached
 * through the buttons that lead to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/build/brenk_build_info.h"
#include "devtools/pages/build_info_page.h"
#include "devtools/pages/system_info_page.h"
#include "platform/device/quality_settings.h"
#include "platform/device/system_info.h"
#include "platform/testing/world.h"

using namespace VexloEngine;

namespace {

// Cuts at the two-character separator, so "a\n\rb\n\r" gives "a" and "b": a separator at the end
// adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\n\r", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

TEST(DeviceAnalyser, ScoresFollowTheAndroidTable) {
    struct Case {
        int value;
        float score;
    };
    const auto& table = DeviceAnalyser::ANDROID_BENCHMARKS;
    // The cases cover each branch of Score: at or below the first row (0, 1, 2), between rows (3,
    // 5, 6), on the last row (8) and beyond it (16).
    for (const Case c : {Case{0, 0}, Case{1, 125}, Case{2, 250}, Case{3, 375}, Case{5, 625}, Case{6, 750},
                         Case{8, 1000}, Case{16, 2000}})
        EXPECT_FLOAT_EQ(DeviceAnalyser::Score(c.value, table, &DeviceAnalyser::Benchmark::_numProcessors), c.score)
            << c.value << " processors";
    // 2500 lies halfway between the rows 2000 and 3000, so the score lies halfway between 500 and
    // 1000.
    EXPECT_FLOAT_EQ(DeviceAnalyser::Score(2500, table, &DeviceAnalyser::Benchmark::_systemMemory), 750);
    EXPECT_FLOAT_EQ(DeviceAnalyser::Score(2048, table, &DeviceAnalyser::Benchmark::_graphicsMemory), 2000);

    DeviceAnalyser analyser;
    analyser.CalculateScores(2, 500, 128, table);
    EXPECT_FLOAT_EQ(analyser._pOverallScore(), 250);
    // Without graphics memory that part scores 0, which gives (250 + 250 + 0) / 3.
    analyser.CalculateScores(2, 500, 0, table);
    EXPECT_NEAR(analyser._pOverallScore(), 166.67f, 0.01f);
}

TEST(SystemInfoPage, TextsComeFromTheInjectedDevice) {
    platform::testing::World world;
    platform::GraphicsDeviceInfo gpu;
    gpu.name = "Test GPU";
    gpu.memorySize = 128;
    gpu.maxTextureSize = 4096;
    gpu.supportsShadows = true;
    platform::SystemInfo::SetGraphics(gpu);

    const std::vector<std::string> left = Lines(VexloDebugMenu_SystemInfo::GetLeftDebugText());
    ASSERT_EQ(left.size(), 15u);
    EXPECT_EQ(left[2], "DeviceType: Desktop");
    EXPECT_EQ(left[3], "MaxTextureSize: 4096");
    EXPECT_EQ(left[8], "MaxTextureSize: 4096");
    EXPECT_EQ(left[14], "SupportsGyroscope: False");
    const std::vector<std::string> right = Lines(VexloDebugMenu_SystemInfo::GetRightDebugText());
    ASSERT_EQ(right.size(), 16u);
    EXPECT_EQ(right[4], "SupportsShadows: True");
    EXPECT_EQ(right[8], "GraphicsDeviceName: Test GPU");
    EXPECT_EQ(right[9], "GraphicsDeviceType: Null");
    EXPECT_EQ(right[13], "GraphicsMemorySize: 128");

    VexloDebugMenu_SystemInfo page("SYSTEM INFO");
    ASSERT_EQ(page._pButtons().size(), 3u);
    const auto quality = page._pButtons()[1]->_pNavigateToOnPress();
    ASSERT_TRUE(quality);
    EXPECT_EQ(quality->_pDebugMenuName(), "QUALITY");
    const auto& levels = platform::QualitySettings::Names();
    // The two extra buttons come before the levels, so index 2 is the first quality level.
    ASSERT_EQ(quality->_pButtons().size(), 2 + levels.size());
    quality->_pButtons()[2]->Press();
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(quality->_pInfoText(), "Level:\t" + levels[0]);

    const auto analyser = page._pButtons()[2]->_pNavigateToOnPress();
    ASSERT_TRUE(analyser);
    const std::string scores = analyser->_pInfoText().value();
    EXPECT_EQ(Lines(scores).size(), 4u);
    EXPECT_EQ(scores.rfind("OVERALL SCORE: ", 0), 0u);
    // 4096 would raise the graphics score from 250 to 4000, so an unchanged text proves that the
    // first result is kept.
    gpu.memorySize = 4096;
    platform::SystemInfo::SetGraphics(gpu);
    EXPECT_EQ(analyser->_pInfoText(), scores) << "scored once per page";
}

TEST(BuildInfoPage, ListsTheBuildFactsWithDefaults) {
    platform::testing::World world;
    // Just two keys are given. The other text facts come out empty and the SplitApk flag reads
    // False.
    BrenkBuildInfo::Initialize("APP_NAME=Station\nVERSION=1.2.3\n");
    const std::vector<std::string> lines = Lines(VexloDebugMenu_BuildInfo::GetDebugText());
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0], "AppName: Station");
    EXPECT_EQ(lines[4], "BundleId: ");
    EXPECT_EQ(lines[12], "SplitApk: False");
    EXPECT_EQ(lines[14], "Version: 1.2.3");
    VexloDebugMenu_BuildInfo page("BUILD INFO");
    EXPECT_EQ(page._pButtons().size(), 1u) << "no refresh button";
}

}  // namespace
