#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/runtime.h"
#include "platform/device/device_services.h"
#include "platform/device/quality_settings.h"
#include "platform/device/system_info.h"
#include "platform/testing/world.h"

namespace platform {
namespace {

using Call = RecordingVibrator::Call;

// GoogleTest builds a new fixture object for each test, so the world is fresh each time and is
// constructed before SetUp runs.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { InstallDeviceServices(); }
    testing::World world;
};

TEST_F(DeviceTest, VibratorLogsEveryCallAndRefusesEffectsBeforeLevel26) {
    auto vibrator = std::make_shared<RecordingVibrator>();
    Device::SetVibrator(vibrator);
    vibrator->SetSystemApiLevel(25);
    EXPECT_FALSE(Device::Vibrator().HasAmplitudeControl());
    EXPECT_FALSE(Device::Vibrator().VibrateOneShot(20, 40));
    Device::Vibrator().Vibrate(20);
    Device::Vibrator().Vibrate({0, 20, 20, 80}, -1);
    vibrator->SetSystemApiLevel(26);
    EXPECT_TRUE(Device::Vibrator().VibrateOneShot(20, 40));
    EXPECT_TRUE(Device::Vibrator().VibrateWaveform({0, 20, 20, 80}, {0, 40, 0, 255}, -1));
    EXPECT_FALSE(Device::Vibrator().VibrateWaveform({0, 20}, {0, 40, 0}, -1));  // lengths differ
    // 256 is one above the highest amplitude, so the argument causes this refusal: the level is 26
    // by now.
    EXPECT_FALSE(Device::Vibrator().VibrateOneShot(20, 256));
    Device::Vibrator().Cancel();
    Device::Vibrator().Vibrate();
    // Refused calls are logged too, with accepted false. Call compares every field, so those not
    // named here must hold their defaults, such as repeat -1 and accepted true.
    const std::vector<Call> expected = {
        {.method = "VibrateOneShot", .milliseconds = 20, .amplitude = 40, .accepted = false},
        {.method = "Vibrate", .milliseconds = 20},
        {.method = "VibratePattern", .timings = {0, 20, 20, 80}, .repeat = -1},
        {.method = "VibrateOneShot", .milliseconds = 20, .amplitude = 40},
        {.method = "VibrateWaveform", .timings = {0, 20, 20, 80}, .amplitudes = {0, 40, 0, 255}, .repeat = -1},
        {.method = "VibrateWaveform", .timings = {0, 20}, .amplitudes = {0, 40, 0}, .repeat = -1, .accepted = false},
        {.method = "VibrateOneShot", .milliseconds = 20, .amplitude = 256, .accepted = false},
        {.method = "Cancel"},
        {.method = "Vibrate"},
    };
    EXPECT_EQ(vibrator->Calls(), expected);
    // Every tap vibrates: a long run keeps the count and only the last calls.
    for (int i = 0; i < 10000; ++i) Device::Vibrator().Vibrate(i);
    // The 9 calls listed above plus 10000 from the loop.
    EXPECT_EQ(vibrator->CallCount(), 10009);
    ASSERT_EQ(vibrator->Calls().size(), 256u);
    // The loop passes 0 to 9999 as milliseconds, so the 256 calls kept are 9744 to 9999.
    EXPECT_EQ(vibrator->Calls().front().milliseconds, 10000 - 256);
    EXPECT_EQ(vibrator->Calls().back().milliseconds, 9999);
    EXPECT_TRUE(SystemInfo::SupportsVibration());
    vibrator->SetHasVibrator(false);
    EXPECT_FALSE(SystemInfo::SupportsVibration());
}

TEST_F(DeviceTest, PermissionsAnswerByPolicyAndServicesResetToFreshStandIns) {
    auto permissions = std::make_shared<RecordingPermissions>();
    Device::SetPermissions(permissions);
    std::vector<std::string> answers;
    // The order is granted, denied, deniedAndDontAskAgain. The lambdas capture answers by
    // reference, so it has to outlive the requests.
    PermissionCallbacks callbacks{[&](const std::string& p) { answers.push_back("granted " + p); },
                                  [&](const std::string& p) { answers.push_back("denied " + p); },
                                  [&](const std::string& p) { answers.push_back("never " + p); }};
    EXPECT_FALSE(Device::Permissions().HasUserAuthorizedPermission("CAMERA"));
    Device::Permissions().RequestUserPermissions({"CAMERA"}, callbacks);
    // The default policy grants, and a granted request is remembered: the same question was
    // answered false before it.
    EXPECT_TRUE(Device::Permissions().HasUserAuthorizedPermission("CAMERA"));
    permissions->SetAnswer(RecordingPermissions::Answer::DenyAndDontAskAgain);
    Device::Permissions().RequestUserPermissions({"READ_PHONE_STATE", "LOCATION"}, callbacks);
    EXPECT_EQ(answers, (std::vector<std::string>{"granted CAMERA", "never READ_PHONE_STATE", "never LOCATION"}));
    // One record per request call, not per permission: the second call named two.
    EXPECT_EQ(permissions->Requests().size(), 2u);
    permissions->SetNotificationsEnabled(false);
    EXPECT_FALSE(Device::Permissions().AreNotificationsEnabled());

    auto network = std::make_shared<FixedNetwork>();
    network->SetReachability(NetworkReachability::NotReachable);
    Device::SetNetwork(network);
    EXPECT_EQ(Device::InternetReachability(), NetworkReachability::NotReachable);
    Runtime::Reset();
    EXPECT_EQ(Device::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_TRUE(Device::Permissions().AreNotificationsEnabled());
}

TEST_F(DeviceTest, DeviceIdIsAnApplicationHashOfTheMachineId) {
    const std::string path = world.DataPath() + "/machine-id";
    std::ofstream(path) << "0123456789abcdef0123456789abcdef\n";
    SystemInfo::SetMachineIdPath(path);
    // sha256("station device id\ncom.vexlo.station\n" + machine id), first 16 bytes.
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), "0204761909146bdf7d6b2abf525f85e5");

    // Without a machine id a random one is made once and kept in the data folder.
    SystemInfo::SetMachineIdPath(world.DataPath() + "/missing");
    // Copied rather than held by reference, because setting the path below destroys the cached
    // string that the returned reference points to.
    const std::string first = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(first, "0204761909146bdf7d6b2abf525f85e5");
    EXPECT_TRUE(std::filesystem::exists(world.DataPath() + "/device-id"));
    // Setting the path drops the cached identifier even when the value is the same, so the next
    // call has to go back to the stored file.
    SystemInfo::SetMachineIdPath(world.DataPath() + "/missing");
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), first);
}

TEST_F(DeviceTest, SystemFactsComeFromTheMachine) {
    EXPECT_GE(SystemInfo::ProcessorCount(), 1);
    EXPECT_GT(SystemInfo::SystemMemorySize(), 0);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(SystemInfo::OperatingSystem().rfind("Linux ", 0), 0u);
    EXPECT_EQ(ToString(SystemInfo::GetDeviceType()), "Desktop");
    EXPECT_EQ(ToString(SystemInfo::GetGraphicsDeviceType()), "Null");
    GraphicsDeviceInfo gpu;
    gpu.name = "Test GPU";
    gpu.memorySize = 2048;
    SystemInfo::SetGraphics(gpu);
    EXPECT_EQ(SystemInfo::GraphicsDeviceName(), "Test GPU");
    EXPECT_EQ(SystemInfo::GraphicsMemorySize(), 2048);
}

TEST(SystemLanguageTest, LocaleNamesMapToTheEngineLanguages) {
    // The numbers follow from the enum's order, starting with Afrikaans at 0; inserting a language
    // would shift those after it.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Hungarian), 18);
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"de", SystemLanguage::German},
        {"pt-BR", SystemLanguage::Portuguese},
        {"zh_CN.GB2312", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"C.UTF-8", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"uk_UA", SystemLanguage::Ukrainian},
        {"xx_YY", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(SystemInfo::LanguageFromLocale(locale), language) << locale;
    EXPECT_EQ(ToString(SystemLanguage::SerboCroatian), "SerboCroatian");
}

TEST_F(DeviceTest, QualityLevelsAreNamedAndChecked) {
    EXPECT_EQ(QualitySettings::Names().size(), 6u);
    QualitySettings::SetQualityLevel(5);
    EXPECT_EQ(QualitySettings::Names()[QualitySettings::GetQualityLevel()], "Ultra");
    QualitySettings::SetQualityLevel(6);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    QualitySettings::SetNames({"Low", "High"});
    // With two names level 5 no longer exists and is clamped to the last index, 1.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    QualitySettings::SetVSyncCount(9);
    EXPECT_EQ(QualitySettings::VSyncCount(), 4);
    Runtime::Reset();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
}

}  // namespace
}  // namespace platform
