/*
 * Follows one settings asset through a failed load, a successful retry and a later call under
 * another name. The loaded asset is held in a static of the template, so the order of the steps
 * matters: the failing calls must come before the file exists, and the call with the other name
 * after an asset is held.
 */
#include "app/settings/resource_loaded_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_test_support.h"
#include "platform/core/types.h"
#include "platform/testing/world.h"

namespace apptests {

struct LanguagePairs {
    std::string from;
    std::string to;
};

// Passes itself as AssetT, which gives it a held asset of its own, separate from other settings
// classes.
class LanguageSettings : public VexloEngine::ResourceLoadedSettings<LanguageSettings, LanguagePairs> {
public:
    // The value type is registered as a record and the asset as a class whose _data field holds
    // that record, matching the nesting in the JSON below.
    static void RegisterType() {
        platform::Types::Record<LanguagePairs>("AppTests.LanguagePairs")
            .Field("from", &LanguagePairs::from)
            .Field("to", &LanguagePairs::to);
        platform::Types::Class<LanguageSettings, platform::Asset>("AppTests.LanguageSettings")
            .Field("_data", &LanguageSettings::_data);
    }
};

namespace {

TEST(ResourceLoadedSettingsTest, LoadsOnceAndKeepsTheFirstAssetWhateverTheName) {
    platform::testing::World world;
    LanguageSettings::RegisterType();
    VexloEngine::testing::ContentFolder content;
    VexloEngine::testing::LogCapture logs;
    EXPECT_EQ(LanguageSettings::GetSettings("LanguageSettings"), nullptr);
    EXPECT_FALSE(LanguageSettings::Exists("LanguageSettings"));
    EXPECT_FALSE(logs.Messages().empty()) << "the failed load is logged";

    content.Write("resources/LanguageSettings.json",
                  R"({"type": "AppTests.LanguageSettings", "fields": {"_data": {"from": "pt", "to": "pt-BR"}}})");
    const LanguagePairs* settings = LanguageSettings::GetSettings("LanguageSettings");
    ASSERT_NE(settings, nullptr) << "a failed load is tried again";
    EXPECT_EQ(settings->to, "pt-BR");
    // No file exists under the first name, so equal pointers show that the held asset is returned
    // without a new load.
    EXPECT_EQ(LanguageSettings::GetInstance("SomethingElse"), LanguageSettings::GetInstance("LanguageSettings"));
}

}  // namespace
}  // namespace apptests
