/*
 * Feeds build information text to the parser and checks what the getters make of it: strings,
 * lists, flags, screen sizes and version numbers. Most tests pass their own text to Initialize and
 * then read it back; two leave it out and let the getters find the data themselves. Version checks
 * go through AppVersionFacade, which reads the same data.
 */
#include "app/build/brenk_build_info.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "platform/testing/world.h"
#include "platform/ui/screen.h"

namespace {

class BrenkBuildInfoTest : public ::testing::Test {
protected:
    platform::testing::World world;
};

TEST_F(BrenkBuildInfoTest, LinesKeysAndValues) {
    // A carriage return is dropped only directly before a newline, so "a\rb" and the final "x\r"
    // keep theirs. Keys are not trimmed, which makes " VERSION" a different key from "VERSION".
    BrenkBuildInfo::Initialize(
        "TITLE=First\r\nTITLE=Second\n VERSION=9\nVERSION=\nDEFINES=A=1 B\nBUILD_ID\nBUNDLE_ID=a\rb\nPROJECT=x\r");
    EXPECT_EQ(BrenkBuildInfo::_pTitle(), "First");
    // An empty value counts as missing and gives the default.
    EXPECT_EQ(BrenkBuildInfo::_pVersion(), "0");
    EXPECT_EQ(BrenkBuildInfo::GetVar(" VERSION", "none"), "9");
    // The value ends at the second equals sign: "DEFINES=A=1 B" yields "A".
    EXPECT_EQ(BrenkBuildInfo::_pDefines(), "A");
    EXPECT_EQ(BrenkBuildInfo::_pBuildId(), "Internal");
    EXPECT_EQ(BrenkBuildInfo::_pBundleId(), "a\rb");
    EXPECT_EQ(BrenkBuildInfo::_pProject(), "x\r");
    EXPECT_EQ(BrenkBuildInfo::_pPlatform(), "Web");
}

TEST_F(BrenkBuildInfoTest, DefinesLanguagesAndFlags) {
    BrenkBuildInfo::Initialize("DEFINES=LANG_EN VERSION_2 X_STORE_Y\nLANGS=EN|FR\nEXPORT_FORMAT=AAB\nSPLIT_APK=TRUE");
    EXPECT_EQ(BrenkBuildInfo::GetDefine("VERSION_", "d"), "2");
    // A match inside a piece gives what follows the match.
    EXPECT_EQ(BrenkBuildInfo::GetDefine("STORE_", "d"), "Y");
    EXPECT_EQ(BrenkBuildInfo::GetDefine("MISSING", "d"), "d");
    EXPECT_EQ(BrenkBuildInfo::_pLanguages(), (std::vector<std::string>{"EN", "FR"}));
    EXPECT_TRUE(BrenkBuildInfo::_pWantAab());
    EXPECT_FALSE(BrenkBuildInfo::_pWantBitcode());
    EXPECT_TRUE(BrenkBuildInfo::_pSplitApk());

    BrenkBuildInfo::Initialize("LANGS=\nEXPORT_FORMAT=Bitcode\nSPLIT_APK=yes");
    EXPECT_TRUE(BrenkBuildInfo::_pLanguages().empty());
    EXPECT_EQ(BrenkBuildInfo::GetLanguages("EN"), (std::vector<std::string>{"EN"}));
    EXPECT_TRUE(BrenkBuildInfo::_pWantBitcode());
    EXPECT_FALSE(BrenkBuildInfo::_pSplitApk());
    // Empty pieces are kept, so two trailing separators add two empty entries.
    BrenkBuildInfo::Initialize("LANGS=EN||");
    EXPECT_EQ(BrenkBuildInfo::_pLanguages(), (std::vector<std::string>{"EN", "", ""}));
}

TEST_F(BrenkBuildInfoTest, SizesDefaultToTheScreenAndAreCached) {
    platform::Screen::SetResolution(800, 600);
    BrenkBuildInfo::Initialize("WIDTH=12.5\nHEIGHT=480");
    // "12.5" is not accepted as a width, so the screen's 800 is used.
    EXPECT_EQ(BrenkBuildInfo::_pWidth(), 800);
    EXPECT_EQ(BrenkBuildInfo::_pHeight(), 480);
    BrenkBuildInfo::Initialize("HEIGHT=100\nWIDTH=-1");
    // The height stays 480 although the new text says 100: a size once read outlives a later
    // Initialize.
    EXPECT_EQ(BrenkBuildInfo::_pHeight(), 480);
    EXPECT_EQ(BrenkBuildInfo::_pWidth(), 800);
}

TEST_F(BrenkBuildInfoTest, WithoutTheResourceEveryGetterGivesItsDefault) {
    VexloEngine::testing::ContentFolder content;
    EXPECT_FALSE(BrenkBuildInfo::GetData().has_value());
    EXPECT_EQ(BrenkBuildInfo::_pBuildDate(), "1985-08-26 01:20:00");
    EXPECT_EQ(BrenkBuildInfo::_pProjectCode(), "QANDOR");
    EXPECT_EQ(BrenkBuildInfo::_pColour(), "#000");
    EXPECT_EQ(BrenkBuildInfo::_pOsVersion(), "");
    // Before the getters ran there was no value at all; now there is an empty text, so the failed
    // load has been remembered.
    EXPECT_EQ(BrenkBuildInfo::GetData(), std::string());
    EXPECT_THROW(AppVersionFacade::_pAppVersion(), std::invalid_argument);
}

TEST_F(BrenkBuildInfoTest, TheShippedBuildInformation) {
    EXPECT_EQ(BrenkBuildInfo::_pProjectCode(), "STATION");
    EXPECT_EQ(BrenkBuildInfo::_pBundleId(), "com.vexlo.station");
    EXPECT_EQ(BrenkBuildInfo::_pWidth(), platform::Screen::Width());
    EXPECT_EQ(AppVersionFacade::_pAppVersionString(), "1.0.0");
    EXPECT_EQ(AppVersionFacade::_pAppVersion(), (AppVersionFacade::Version{1, 0, 0, -1}));
}

TEST_F(BrenkBuildInfoTest, VersionTexts) {
    // Two to four parts are valid, and absent ones read as -1. Signs, spaces, empty parts and
    // numbers too large for a 32-bit integer are rejected.
    const struct {
        const char* text;
        bool valid;
        AppVersionFacade::Version version;
    } cases[] = {
        {"2.5", true, {2, 5, -1, -1}},   {"1.2.3.4", true, {1, 2, 3, 4}}, {"1", false, {}},
        {"1.2.3.4.5", false, {}},       {"1.-2", false, {}},            {"1..2", false, {}},
        {" 1.2", false, {}},            {"1.99999999999", false, {}},
    };
    for (const auto& c : cases) {
        BrenkBuildInfo::Initialize(std::string("BUNDLE_VERSION=") + c.text);
        if (c.valid)
            EXPECT_EQ(AppVersionFacade::_pAppVersion(), c.version) << c.text;
        else
            EXPECT_THROW(AppVersionFacade::_pAppVersion(), std::invalid_argument) << c.text;
    }
}

}  // namespace
