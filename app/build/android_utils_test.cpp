/*
 * Tests the hashing, the identifier's fallback chain and the permission calls against a recording
 * permission service in place of the phone's. The fixture installs that service before each test
 * and resets the device afterwards, so grants made in one test don't reach the next. The Wi-Fi
 * address comes from a file in a temporary folder, and log messages are captured to check their
 * exact text.
 */
#include "app/build/android_utils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/app_test_support.h"
#include "platform/device/device_services.h"
#include "platform/testing/world.h"

using platform::LogType;
using VexloEngine::AndroidUtils;

namespace {

class AndroidUtilsTest : public ::testing::Test {
protected:
    AndroidUtilsTest() : permissions(std::make_shared<platform::RecordingPermissions>()) {
        platform::Device::SetPermissions(permissions);
    }
    // The body runs before the members are destroyed, so the device lets go of the service while
    // the world still exists.
    ~AndroidUtilsTest() override { platform::Device::Reset(); }

    // Each call overwrites the same file, so only the latest contents count. The temporary stream
    // closes at the end of its statement, which puts the text on disk before the path is returned.
    std::string AddressFile(const std::string& contents) const {
        const std::string path = folder.Path() + "/address";
        std::ofstream(path) << contents;
        return path;
    }

    platform::testing::World world;
    std::shared_ptr<platform::RecordingPermissions> permissions;
    VexloEngine::testing::TempFolder folder;
    VexloEngine::testing::LogCapture log;
};

TEST_F(AndroidUtilsTest, Md5HashesAsLowercaseHex) {
    EXPECT_EQ(AndroidUtils::GetMd5Hash(""), "");
    EXPECT_EQ(AndroidUtils::GetMd5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // These 80 characters pad to 128 bytes, so the digest also depends on state carried from one
    // block to the next.
    EXPECT_EQ(AndroidUtils::GetMd5Hash("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57edf4a22be3c955ac49da2e2107b67a");
}

TEST_F(AndroidUtilsTest, TheDeviceIdentifierFallsBackToTheWifiAddressThenToZeros) {
    const std::string zeros = AndroidUtils::GetMd5Hash(std::string(32, '0'));
    // The first pass runs without the phone-state permission and the second with it, through the
    // grant at the end of the loop body. Both passes therefore reach the secure settings, one
    // after a failed query and one after an empty answer, and go on to the file.
    for (bool oldBehaviour : {false, true}) {
        EXPECT_EQ(AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(oldBehaviour, AddressFile("02:00:5e:10:00:01\n")),
                  AndroidUtils::GetMd5Hash("02005e100001"));
        // An empty file and a missing one must give the same hash, that of 32 zeros.
        EXPECT_EQ(AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(oldBehaviour, AddressFile("")), zeros);
        EXPECT_EQ(AndroidUtils::GetDeviceUniqueIdentifier_ReadPhoneState(oldBehaviour, folder.Path() + "/missing"),
                  zeros);
        permissions->Grant(std::string(AndroidUtils::READ_PHONE_STATE));
    }
}

TEST_F(AndroidUtilsTest, PermissionsAndNotifications) {
    EXPECT_FALSE(AndroidUtils::IsPermissionGranted("android.permission.CAMERA"));
    permissions->Grant("android.permission.CAMERA");
    EXPECT_TRUE(AndroidUtils::IsPermissionGranted("android.permission.CAMERA"));
    permissions->SetNotificationsEnabled(false);
    EXPECT_FALSE(AndroidUtils::AreNotificationsEnabled());

    AndroidUtils::RequestPermissions({"a.B", "a.C"}, 7);
    EXPECT_EQ(log.Count("[AndroidUtils] Calling requestPermissions with 2 perms (a.B, ...), and request ID 7",
                        LogType::Log),
              1);
    AndroidUtils::RequestPermissions({}, 8);
    EXPECT_EQ(log.Count("[AndroidUtils] RequestPermissions: no permissions to request", LogType::Warning), 1);
    // A single recorded request shows that the empty list was stopped before it reached the
    // service.
    EXPECT_EQ(permissions->Requests(), (std::vector<std::vector<std::string>>{{"a.B", "a.C"}}));
}

}  // namespace
