/*
 * Checks which id is chosen and kept, which stored types yield none, and that consent survives a
 * crash. Each test works on the real preference keys inside a World, and a second World on the
 * same folder plays the restarted application. The numbers expected under UTF_UIDT are values of
 * EUserIDType.
 */
#include "online/identity/user_tracking_facade.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/device/system_info.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"

namespace {

using VexloEngine::UserConsentStateExtensions;
using VexloEngine::UserTrackingFacade;
using VexloEngine::testing::LogCapture;
using platform::LogType;
using platform::Prefs;
using Consent = UserTrackingFacade::EUserConsentState;

TEST(UserTracking, FreshInstallationTakesTheDeviceIdOrAGuidAndKeepsItAcrossARestart) {
    VexloEngine::testing::RestartFolder folder;
    std::string first;
    {
        platform::testing::World world(folder.Path());
        // An empty identifier makes the device attempt fail, which forces the GUID.
        platform::SystemInfo::SetDeviceUniqueIdentifier("");
        int changes = 0;
        UserTrackingFacade::_OnUserIDChanged().Add([&] { ++changes; });
        first = UserTrackingFacade::_pUserID().value_or("");
        // A GUID in text form has 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(first.size(), 36u);
        EXPECT_EQ(Prefs::GetInt("UTF_UIDT"), 2);
        EXPECT_EQ(UserTrackingFacade::_pUserID(), first);
        // The failed device attempt writes empty over empty and raises nothing; storing the GUID
        // raises once, and the second read only uses the cache.
        EXPECT_EQ(changes, 1);
        // The id and its type are not saved on writing, so the next World finds them only through
        // this call.
        Prefs::Save();
    }
    {
        platform::testing::World world(folder.Path());
        EXPECT_EQ(UserTrackingFacade::_pUserID(), first);
    }
    platform::testing::World fresh;
    platform::SystemInfo::SetDeviceUniqueIdentifier("device-id");
    EXPECT_EQ(UserTrackingFacade::_pUserID(), "device-id");
    EXPECT_EQ(Prefs::GetInt("UTF_UIDT"), 3);

    LogCapture logs;
    // Refused, so the type is still ENGINE_DEVICE_UID when the next call warns about it and then
    // replaces the id.
    UserTrackingFacade::_pUserID(std::string(""));
    UserTrackingFacade::_pUserID(std::string("app-id"));
    EXPECT_EQ(logs.Count("[UserTrackingFacade] SetAppSpecificUserID: Null or empty user ID", LogType::Error), 1);
    EXPECT_EQ(logs.Count("[UserTrackingFacade] SetAppSpecificUserID: User ID type already set: ENGINE_DEVICE_UID",
                         LogType::Warning),
              1);
    EXPECT_EQ(UserTrackingFacade::_pUserID(), "app-id");
}

TEST(UserTracking, StoredTypesThatCannotGiveAnId) {
    platform::testing::World world;
    LogCapture logs;
    Prefs::SetInt("UTF_UIDT", 4);
    EXPECT_EQ(UserTrackingFacade::_pUserID(), std::nullopt);
    EXPECT_EQ(logs.Count("[UserTrackingFacade] TryGetiOSIDFAUserID: Can't use IDFA on this platform", LogType::Error), 1);
    // Drops the state already built with type 4, so that the 7 is read from the preferences.
    UserTrackingFacade::ResetStatics();
    Prefs::SetInt("UTF_UIDT", 7);
    EXPECT_EQ(UserTrackingFacade::_pUserID(), std::nullopt);
    EXPECT_EQ(logs.Count("[UserTrackingFacade] TryGetUserID: Unexpected user ID type: 7", LogType::Error), 1);
    EXPECT_FALSE(UserTrackingFacade::IsValidGuid(UserTrackingFacade::EMPTY_GUID()));
    EXPECT_FALSE(UserTrackingFacade::IsValidGuid(""));
}

TEST(UserTracking, ConsentChangesOnceAndReachesTheDiskAtOnce) {
    VexloEngine::testing::RestartFolder folder;
    {
        platform::testing::World world(folder.Path());
        int changes = 0;
        UserTrackingFacade::_OnUserConsentStateChanged().Add([&] { ++changes; });
        UserTrackingFacade::SetUserConsentDenied();
        UserTrackingFacade::SetUserConsentDenied();
        EXPECT_EQ(changes, 1);
        Prefs::Reset();  // a crash: nothing saved after the write
    }
    platform::testing::World world(folder.Path());
    EXPECT_TRUE(UserTrackingFacade::_pIsUserConsentDenied());
    EXPECT_EQ(UserConsentStateExtensions::ToBool(Consent::NOT_DETERMINED), std::nullopt);
    // An empty optional does not equal false, so this also shows that a denial gives a value,
    // unlike an undecided user.
    EXPECT_EQ(UserConsentStateExtensions::ToBool(Consent::CONSENT_DENIED), false);
}

}  // namespace
