/*
 * Tests language codes, the choice of language, text lookup, patches and the labels that show the
 * texts. The facade is a singleton that loads its table on first use, so a test sets the device
 * locale, the table and any stored override before it first calls Instance. The fixture supplies a
 * world, a content folder and a log capture, and starts with a French device. English is the
 * built-in default, so reading French shows that the device was followed and reading English that
 * a fallback or an override was at work. Many tests also count log messages, since a wrong
 * fallback may show only there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "app/app_test_support.h"
#include "foundation/json/extensions_json.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/prefs/prefs.h"
#include "platform/testing/world.h"
#include "platform/ui/label.h"
#include "presentation/localisation/language_support.h"
#include "presentation/localisation/localisation_facade.h"
#include "presentation/localisation/vexlo_ui_localize.h"
#include "presentation/presentation_types.h"
#include "presentation/screens/screen_base.h"

using namespace VexloEngine;
using namespace VexloEngine::Localisation;
using platform::LogType;
using VexloEngine::testing::ContentFolder;
using VexloEngine::testing::LogCapture;

namespace {

// --- Language codes ---

struct CodeCase {
    const char* code;
    // None means the code must be refused.
    std::optional<ELanguage> expected;
};

// An unknown region falls back to the plain language, as "en-au" does to English, while an unknown
// language fails even with a known region, as "xx-GB" does.
TEST(LanguageSupportTest, ReadsCodesInAnyCaseWithRegionsAndScripts) {
    const CodeCase cases[] = {
        {"en", ELanguage::English},
        {"en-GB", ELanguage::English_GB},
        {"EN_gb", ELanguage::English_GB},
        {"en-uk", ELanguage::English_GB},
        {"engb", ELanguage::English_GB},
        {"en-US", ELanguage::English_US},
        {"en-au", ELanguage::English},
        {"english", ELanguage::English},
        {"zh-Hant", ELanguage::ChineseTraditional},
        {"zh-Hans", ELanguage::ChineseSimplified},
        {"zh-TW", ELanguage::ChineseTraditional},
        {"zh-SG", ELanguage::ChineseSimplified},
        {"zh-xx", ELanguage::Chinese},
        {"zh-hant-tw", ELanguage::ChineseTraditional},
        {"zhhant", ELanguage::ChineseTraditional},
        {"es-419", ELanguage::Spanish_LatinAmerica},
        {"es-AR", ELanguage::Spanish_LatinAmerica},
        {"es-MX", ELanguage::Spanish_Mexico},
        {"es-ES", ELanguage::Spanish},
        {"es", ELanguage::Spanish},
        {"lad", ELanguage::Spanish},
        {"pt-BR", ELanguage::Portuguese_Brazil},
        {"por_br", ELanguage::Portuguese_Brazil},
        {"pt-PT", ELanguage::Portuguese},
        {"jp", ELanguage::Japanese},
        {"ja", ELanguage::Japanese},
        {"ua", ELanguage::Ukrainian},
        {"uk-UA", ELanguage::Ukrainian},
        {"deutsch", ELanguage::German},
        {"FIL", ELanguage::Filipino},
        {"x", std::nullopt},
        {"", std::nullopt},
        {"-en", std::nullopt},
        {"xx-GB", std::nullopt},
    };
    for (const CodeCase& c : cases) {
        // Starts as English, so a refused code that left the value alone would fail the comparison
        // with Afrikaans below.
        ELanguage language = ELanguage::English;
        const bool found = LanguageSupport::TryGetLanguageFromCode(c.code, language);
        EXPECT_EQ(found, c.expected.has_value()) << c.code;
        EXPECT_EQ(language, c.expected.value_or(ELanguage::Afrikaans)) << c.code;
    }
}

TEST(LanguageSupportTest, NamesParentsAndFamilies) {
    ELanguage language{};
    EXPECT_TRUE(LanguageSupport::TryGetLanguageFromName("English_GB", language));
    EXPECT_EQ(language, ELanguage::English_GB);
    EXPECT_FALSE(LanguageSupport::TryGetLanguageFromName("english_gb", language));
    // The value was English_GB a moment ago, so this shows that a failed lookup overwrites it.
    EXPECT_EQ(language, ELanguage::Afrikaans);

    EXPECT_TRUE(LanguageSupport::TryGetParentLanguage(ELanguage::Spanish_Mexico, language));
    // The parent is the next step up, not the root: Spanish_Mexico leads to Spanish_LatinAmerica,
    // and plain Spanish has none.
    EXPECT_EQ(language, ELanguage::Spanish_LatinAmerica);
    EXPECT_FALSE(LanguageSupport::TryGetParentLanguage(ELanguage::Spanish, language));

    using List = LanguageSupport::LanguageList;
    const LanguageSupport::LanguageList* family = nullptr;
    // Each family is looked up through one member, a root or one in the middle, and must come back
    // whole, with the more specific variants ahead of the plain language.
    const std::pair<ELanguage, List> families[] = {
        {ELanguage::English, {ELanguage::English_US, ELanguage::English_GB, ELanguage::English}},
        {ELanguage::Chinese, {ELanguage::ChineseTraditional, ELanguage::ChineseSimplified, ELanguage::Chinese}},
        {ELanguage::Spanish_LatinAmerica, {ELanguage::Spanish_Mexico, ELanguage::Spanish_LatinAmerica, ELanguage::Spanish}},
        {ELanguage::Portuguese, {ELanguage::Portuguese_Brazil, ELanguage::Portuguese}},
        {ELanguage::SerboCroatian, {ELanguage::Croatian, ELanguage::SerboCroatian}},
    };
    for (const auto& [member, expected] : families) {
        ASSERT_TRUE(LanguageSupport::TryGetLanguageFamily(member, family)) << platform::ToString(member);
        EXPECT_EQ(*family, expected);
    }
    EXPECT_FALSE(LanguageSupport::TryGetLanguageFamily(ELanguage::German, family));
    // The loop left the pointer on a real family, so null here shows that a miss clears it.
    EXPECT_EQ(family, nullptr);
    // The map has one entry for each member, not for each family: three families of three and two
    // of two make 13.
    EXPECT_EQ(LanguageSupport::CreateLanguageFamilies().size(), 13u);
}

TEST(LanguageSupportTest, MirrorsTheSystemLanguages) {
    LogCapture logs;
    LanguageSupport::CheckEngineLanguageSupport();
    // The check reports by logging errors only, so no messages means that all names and values
    // match.
    EXPECT_TRUE(logs.Messages().empty());
    EXPECT_EQ(LanguageSupport::LANGUAGES().front(), ELanguage::Afrikaans);
    EXPECT_EQ(LanguageSupport::LANGUAGES().back(), ELanguage::Filipino);
    // 42 members from 0 to 41 and 9 from 1000 on. Adding a language changes this count, and the
    // last member too if it goes at the end.
    EXPECT_EQ(LanguageSupport::LANGUAGES().size(), 51u);
}

// --- The facade ---

// A table resource of the test's own, and the device language the facade starts from.
class LocalisationTest : public ::testing::Test {
protected:
    // The types must be registered before a settings asset or a component is loaded by name.
    LocalisationTest() {
        RegisterPresentationTypes();
        const char* previous = getenv("LC_ALL");
        // Copied into a string because the pointer from getenv may no longer be valid after
        // setenv.
        _previousLocale = previous ? std::optional<std::string>(previous) : std::nullopt;
        Device("fr_FR.UTF-8");
    }
    // The environment belongs to the whole process, so the old locale is put back, or removed if
    // there was none, to keep later tests unaffected.
    ~LocalisationTest() override {
        if (_previousLocale)
            setenv("LC_ALL", _previousLocale->c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

    // The facade reads the device language while it initialises, so call this before the first use
    // of Instance or before a reinitialise.
    static void Device(const char* locale) { setenv("LC_ALL", locale, 1); }

    // The string table with this language list and these further members.
    void Table(const std::string& list, const std::string& members = R"("HELLO": {"en": "Hello", "fr": "Bonjour"})") {
        // The members are pasted in as raw JSON. Table("en|fr") writes a "localisation" object
        // with "Languages/list" set to "en|fr" and the HELLO texts beside it.
        content.Write("resources/localisation.json", R"({"localisation": {"Languages": {"list": ")" + list +
                                                         R"("}, )" + members + "}}");
    }

    // Declared first, so the world exists before the folder and the log capture and is destroyed
    // after them.
    platform::testing::World world;
    ContentFolder content;
    LogCapture logs;
    std::optional<std::string> _previousLocale;
};

std::string Text(std::string_view key) { return LocalisationFacade::Instance().GetString(key).value_or("<none>"); }

TEST_F(LocalisationTest, ChoosesTheDeviceLanguageOrItsRelativesOrTheDefault) {
    struct Case {
        const char* locale;
        const char* list;
        ELanguage expected;
        const char* code;
        bool noValidLanguage;
    };
    // French is listed and taken as it is. German has no listed relative, so one error is logged
    // and the default, English, is used. English finds English_GB through its family, and the code
    // comes back as the list spells it.
    const Case cases[] = {
        {"fr_FR.UTF-8", "en|fr", ELanguage::French, "fr", false},
        {"de_DE.UTF-8", "en|fr", ELanguage::English, "en", true},
        {"en_AU.UTF-8", "en-gb|fr", ELanguage::English_GB, "en-gb", false},
        {"zh_CN.UTF-8", "zh-hans|zh-hant|en", ELanguage::ChineseSimplified, "zh-hans", false},
    };
    for (const Case& c : cases) {
        // Each case needs a facade that has not loaded yet; with the previous case's world state,
        // Instance would return the facade already built from the earlier table.
        platform::testing::World fresh;
        ContentFolder folder;
        LogCapture captured;
        Device(c.locale);
        folder.Write("resources/localisation.json",
                     std::string(R"({"localisation": {"Languages": {"list": ")") + c.list + R"("}}})");
        LocalisationFacade& facade = LocalisationFacade::Instance();
        EXPECT_EQ(facade.language(), c.expected) << c.locale;
        EXPECT_EQ(facade._pLanguageCode(), c.code) << c.locale;
        EXPECT_EQ(captured.CountStartingWith("[LocalisationFacade] SetWantLanguage: No valid language for: ",
                                             LogType::Error),
                  c.noValidLanguage ? 1 : 0)
            << c.locale;
    }
}

TEST_F(LocalisationTest, FamiliesSettingsMapAndNoDefaultLanguage) {
    Table("zh-hans|zh-hant");
    LocalisationFacade& facade = LocalisationFacade::Instance();
    // Chinese itself is not listed. The family is tried as Traditional, Simplified, Chinese, so
    // Traditional wins although the list names Simplified first.
    facade.SetWantLanguage(ELanguage::Chinese);
    EXPECT_EQ(facade.language(), ELanguage::ChineseTraditional) << "the family's order puts Traditional first";
    EXPECT_EQ(logs.Count("[LocalisationFacade] SetDefaultLanguage: Failed to set a valid default language",
                         LogType::Error),
              1);
    // No listed language can be the default, so the built-in one stands in; having no entry in the
    // list, it has no code.
    EXPECT_EQ(LocalisationFacade::_pDefaultLanguage(), ELanguage::English);
    EXPECT_EQ(facade._pDefaultLanguageCode(), "");

    // Written after the facade has already looked for settings in vain, so the checks below also
    // show that a missing asset is looked for again.
    content.Write("resources/LocalisationFacadeSettings.json",
                  R"({"type": "VexloEngine.Localisation.LocalisationFacadeSettings", "fields": {"_data":
                      {"_languageMap": {"_pairs": [{"_mapFrom": "Portuguese", "_mapTo": "Spanish"}]}}}})");
    const std::vector<ELanguage> listed = {ELanguage::Spanish};
    // Portuguese is not listed, and the map sends it to Spanish. German has neither a pair nor a
    // listed relative and fails, but passes when there is no list to check against.
    EXPECT_EQ(LocalisationFacade::ValidateLanguage(ELanguage::Portuguese, &listed), ELanguage::Spanish);
    EXPECT_EQ(LocalisationFacade::ValidateLanguage(ELanguage::German, &listed), std::nullopt);
    EXPECT_EQ(LocalisationFacade::ValidateLanguage(ELanguage::German, nullptr), ELanguage::German);
}

// The current language is French and the default English, so each key is read as "fr", then as
// "en".
TEST_F(LocalisationTest, TextsFallBackToTheDefaultLanguageThenInvalid) {
    Table("en|fr|de", R"("HELLO": {"en": "Hello", "fr": "Bonjour"}, "ONLY_EN": {"en": "English"},
                      "ONLY_DE": {"de": "Deutsch"}, "NUMBER": {"fr": 5, "en": "Five"}, "BOTH_BAD": {"fr": 5},
                      "MENU": {"TITLE": {"en": "Title", "fr": "Titre"}})");
    EXPECT_EQ(Text("HELLO"), "Bonjour");
    EXPECT_EQ(Text("ONLY_EN"), "English");
    // Only the current and the default language are tried, so a text in a third listed language is
    // not used.
    EXPECT_EQ(Text("ONLY_DE"), "INVALID");
    EXPECT_EQ(Text("NUMBER"), "Five") << "a member that is no text counts as missing";
    EXPECT_EQ(Text("BOTH_BAD"), "INVALID");
    EXPECT_EQ(Text("MENU.TITLE"), "Titre");
    EXPECT_EQ(Text("MENU/TITLE"), "Titre");
    EXPECT_EQ(Text("MISSING"), "<none>");
    EXPECT_EQ(Text(""), "<none>");
    // Paths inside the node start below MENU, so "TITLE" is enough there.
    auto menu = LocalisationFacade::Instance().GetNode("MENU");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->_numChildren(), 1);
    EXPECT_EQ(menu->GetString("TITLE", "en"), "Title");
    EXPECT_EQ(LocalisationFacade::Instance().GetNode("NOPE"), nullptr);
}

TEST_F(LocalisationTest, StoredOverridesChooseTheLanguage) {
    Table("en|fr|pt-br");
    // Stored before the first call of Instance, which reads the overrides while choosing the
    // language.
    platform::Prefs::SetString("LFFL", "PT_BR");
    EXPECT_EQ(LocalisationFacade::Instance().language(), ELanguage::Portuguese_Brazil);
    // The stored "PT_BR" and the listed "pt-br" meet as the same language; the code returned is
    // the one from the table, since the text members are named by it.
    EXPECT_EQ(LocalisationFacade::Instance()._pLanguageCode(), "pt-br");

    LocalisationFacade& facade = LocalisationFacade::Instance();
    facade.SetLanguageOverride(ELanguage::English_GB);
    // The code override has priority when read, so setting a language must remove it.
    EXPECT_FALSE(platform::Prefs::HasKey("LFFL"));
    EXPECT_EQ(platform::Prefs::GetString("LFFL0"), "English_GB");
    EXPECT_EQ(facade.language(), ELanguage::English) << "English_GB falls back to its parent";

    facade.SetNoLanguageOverride();
    EXPECT_FALSE(platform::Prefs::HasKey("LFFL0"));
    EXPECT_EQ(facade.language(), ELanguage::French) << "the device language again";

    platform::Prefs::SetString("LFFL", "xx");
    // An unknown code counts as a set override, so the result is the default, English, and not the
    // French of the device.
    facade.SetLanguageCodeOverride("xx");
    EXPECT_EQ(logs.Count("[LocalisationFacade] SetLanguageCode: Unexpected language code: xx", LogType::Error), 1);
    EXPECT_EQ(facade.language(), ELanguage::English);
}

TEST_F(LocalisationTest, ALanguageOverrideNamesAMemberExactly) {
    Table("en|fr");
    // "english" is accepted as a language code but is no member name, since those are matched with
    // their case. The facade therefore acts as if nothing were stored.
    platform::Prefs::SetString("LFFL0", "english");
    EXPECT_EQ(LocalisationFacade::_pLanguageOverride(), std::nullopt);
    EXPECT_EQ(LocalisationFacade::Instance().language(), ELanguage::French);
}

TEST_F(LocalisationTest, BadListEntriesAreSkippedWithTheirErrors) {
    // Kept are the first "en" and the first "fr". "EN" is a new spelling of a language already
    // kept, the empty entry has index 3, "xx" is unknown, and the last "fr" repeats a kept code.
    const LocalisationFacade::LanguageCodes codes = LocalisationFacade::TryParseLanguagesString("en|EN|fr||xx|fr");
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], std::make_pair(std::string("en"), ELanguage::English));
    EXPECT_EQ(codes[1], std::make_pair(std::string("fr"), ELanguage::French));
    const char* expected[] = {
        "[LocalisationFacade] TryParseLanguageStrings: Duplicate output language: English",
        "[LocalisationFacade] TryParseLanguageStrings: Null or empty input language at idx: 3",
        "[LocalisationFacade] TryParseLanguageStrings: Unexpected input language: xx",
        "[LocalisationFacade] TryParseLanguageStrings: Duplicate input language: fr",
    };
    // Exactly one message each: an entry is reported for the first rule it breaks and then
    // skipped.
    for (const char* message : expected) EXPECT_EQ(logs.Count(message, LogType::Error), 1) << message;
    EXPECT_TRUE(LocalisationFacade::TryParseLanguagesString("").empty());
}

// The device is German and the list has only French, so English is chosen without being listed.
// Neither the current nor the default language then has a code, and the French text is not used in
// their place.
TEST_F(LocalisationTest, NoEnglishInTheTableReadsInvalid) {
    Device("de_DE.UTF-8");
    Table("fr", R"("HELLO": {"fr": "Bonjour"})");
    EXPECT_EQ(LocalisationFacade::Instance().language(), ELanguage::English);
    EXPECT_EQ(Text("HELLO"), "INVALID");
}

TEST_F(LocalisationTest, AMissingOrBrokenTableActsAsEmpty) {
    // Without a file the loader reports a missing resource. With broken JSON the file is found, so
    // that message must not appear, but both cases end with no table.
    for (const bool broken : {false, true}) {
        platform::testing::World fresh;
        ContentFolder folder;
        LogCapture captured;
        if (broken) folder.Write("resources/localisation.json", "{not json");
        EXPECT_EQ(Text("HELLO"), "<none>");
        EXPECT_EQ(LocalisationFacade::Instance().language(), ELanguage::English);
        EXPECT_TRUE(LocalisationFacade::Instance()._pAvailableLanguages().empty());
        EXPECT_EQ(captured.Count("[LocalisationFacade] Missing text resource: localisation", LogType::Error),
                  broken ? 0 : 1);
        // Without a list the device language is accepted unchecked and then refused by
        // SetLanguage, once. The default takes over after that, without another attempt.
        EXPECT_EQ(captured.Count("[LocalisationFacade] SetLanguage: No available languages", LogType::Error), 1);
    }
}

TEST_F(LocalisationTest, RefreshEvents) {
    Table("en|fr");
    int refreshes = 0;
    // The event is static, so the listener can be added before the facade exists and hears the
    // very first choice.
    LocalisationFacade::_pOnTextRefresh().Add([&] { ++refreshes; });
    LocalisationFacade& facade = LocalisationFacade::Instance();
    // One event, not two: SetLanguage has raised it, and Initialise sees from its count that no
    // other is needed.
    EXPECT_EQ(refreshes, 1) << "choosing the first language";

    facade.SetLanguageOverride(ELanguage::French);
    EXPECT_EQ(refreshes, 1) << "the language that is already current";

    // Falling back to the default language is a change the labels must hear of.
    facade.SetLanguageCodeOverride("xx");
    // The unknown code leaves no language, then the default is put in directly. French to English
    // is still a change, so Initialise raises the event itself.
    EXPECT_EQ(facade.language(), ELanguage::English);
    EXPECT_EQ(refreshes, 2);

    // While the bracket is open patches are only gathered, so the count stays at 2 until
    // EndPatches merges them all.
    facade.BeginPatches();
    facade.ApplyPatch(Extensions::LoadJson(R"({"localisation": {"HELLO": {"en": "Hi"}}})"));
    facade.ApplyPatch(Extensions::LoadJson(R"({"localisation": {"NEW": {"en": "New"}}})"));
    // An array is no patch: it is dropped without an event and without harm to the two before it.
    facade.ApplyPatch(Extensions::LoadJson("[1]"));
    EXPECT_EQ(refreshes, 2);
    facade.EndPatches();
    EXPECT_EQ(refreshes, 3) << "one refresh for the bracket";
    EXPECT_EQ(Text("HELLO"), "Hi");
    EXPECT_EQ(Text("NEW"), "New");

    // The table is taken over again in its original form, and the patch data, which is kept apart
    // from it, is merged in once more.
    facade.Reinitialize();
    EXPECT_EQ(Text("HELLO"), "Hi") << "patches survive a reinitialise";
}

TEST_F(LocalisationTest, TheShippedTableCarriesItsLanguagesAndTimeUnits) {
    platform::testing::World fresh;  // the repository's content
    LocalisationFacade& facade = LocalisationFacade::Instance();
    // The order counts as well: languages come back in the order of the table's list.
    EXPECT_EQ(facade._pAvailableLanguages(), (std::vector<ELanguage>{ELanguage::English, ELanguage::French, ELanguage::German}));
    EXPECT_EQ(LocalisationFacade::_pDefaultLanguage(), ELanguage::English);
    for (const char* language : {"en", "fr", "de"})
        for (const char* key : {"TIMESPAN_SHORT_DAYS", "TIMESPAN_SHORT_HOURS", "TIMESPAN_SHORT_MINS", "TIMESPAN_SHORT_SECS"}) {
            const std::optional<std::string> text = facade.GetString(key, language);
            // Stops the test on a missing key, because the checks below dereference the value.
            ASSERT_TRUE(text) << key;
            EXPECT_NE(*text, "INVALID") << key << " " << language;
            EXPECT_FALSE(text->empty()) << key << " " << language;
        }
}

// --- Labels ---

class LocalisedLabelTest : public LocalisationTest {
protected:
    // The object stays inactive while it is put together, so the key is already set when
    // activation enables the component and the text is first looked up. The starting text "old"
    // makes it visible whether the label was written to.
    VexloUILocalize* MakeLabel(const std::string& key, const std::string& shown = "old") {
        auto* object = platform::SceneObject::Create("Label");
        object->SetActive(false);
        auto* label = object->AddComponent<platform::Label>();
        label->SetText(shown);
        auto* localize = object->AddComponent<VexloUILocalize>();
        localize->key = key;
        object->SetActive(true);
        return localize;
    }
    static std::string Shown(VexloUILocalize* localize) { return localize->_pText()->Text(); }
};

TEST_F(LocalisedLabelTest, FollowsTheLanguageWhileEnabled) {
    Table("en|fr");
    VexloUILocalize* hello = MakeLabel("HELLO");
    VexloUILocalize* missing = MakeLabel("NO_SUCH_KEY");
    VexloUILocalize* empty = MakeLabel("", "untouched");
    EXPECT_EQ(Shown(hello), "Bonjour");
    // A key the table lacks is shown as it is, which makes the gap visible on screen; an empty key
    // leaves the label's own text alone.
    EXPECT_EQ(Shown(missing), "NO_SUCH_KEY");
    EXPECT_EQ(Shown(empty), "untouched");
    EXPECT_EQ(hello->_pTextRenderer(), nullptr);

    LocalisationFacade::Instance().SetLanguageOverride(ELanguage::English);
    // The label was not touched in between, so the new text came through the refresh event.
    EXPECT_EQ(Shown(hello), "Hello");

    hello->SetEnabled(false);
    LocalisationFacade::Instance().SetLanguageOverride(ELanguage::French);
    EXPECT_EQ(Shown(hello), "Hello") << "a disabled label does not listen";
    hello->SetEnabled(true);
    // The event was missed while disabled, so enabling has to look the text up again.
    EXPECT_EQ(Shown(hello), "Bonjour");
}

TEST_F(LocalisedLabelTest, AScreenLocalisesItsLabelsInactiveOnesIncluded) {
    Table("en|fr");
    auto* screenObject = platform::SceneObject::Create("Screen");
    auto* screen = screenObject->AddComponent<ScreenBase>();
    auto* child = platform::SceneObject::Create("Title", screenObject->GetTransform());
    // An inactive child is not enabled and does not localise itself, so the text expected below
    // can only come from the screen's Initialise.
    child->SetActive(false);
    auto* label = child->AddComponent<platform::Label>();
    child->AddComponent<VexloUILocalize>()->key = "HELLO";
    screen->Initialise();
    EXPECT_EQ(label->Text(), "Bonjour");

    EXPECT_EQ(ScreenBase::Localise("HELLO"), "Bonjour");
    // Falls back to the key just as a label does, where the facade alone would return nothing.
    EXPECT_EQ(ScreenBase::Localise("NO_SUCH_KEY"), "NO_SUCH_KEY");
}

}  // namespace
