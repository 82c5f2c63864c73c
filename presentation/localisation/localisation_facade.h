#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/prefs/prefs_value.h"
#include "app/settings/resource_loaded_settings.h"
#include "foundation/core/job_counter.h"
#include "foundation/json/json_node.h"
#include "platform/core/event.h"
#include "platform/device/system_info.h"
#include "presentation/localisation/language_support.h"

namespace VexloEngine::Localisation {

class ILocalisationProvider {
public:
    virtual ~ILocalisationProvider() = default;
    virtual std::optional<std::string> GetString(std::string_view path) = 0;
};

// Reads one node of the string table: a key path (members joined by "/" or ".") leads to an
// object of language code to text.
class LocalisationNode : public ILocalisationProvider {
public:
    LocalisationNode() = default;
    explicit LocalisationNode(JsonNodePtr root) : _localisation(std::move(root)) {}

    int _numChildren() const;
    JsonNodePtr GetData(std::string_view path) const;
    // None when the path leads nowhere.
    std::unique_ptr<LocalisationNode> GetNode(std::string_view path) const;
    // In the current language (the facade is made when needed).
    std::optional<std::string> GetString(std::string_view path) override;
    // None for an empty path or a missing key; the text in `language`, else in the default
    // language, else "INVALID". A member that is not a JSON string counts as missing.
    std::optional<std::string> GetString(std::string_view path, std::string_view language) const;
    virtual std::string postProcessResponse(std::string response) const { return response; }

protected:
    JsonNodePtr _localisation;
};

// The string table "localisation" and the player's language. Made and loaded on first use;
// raises the text-refresh event whenever the language changes or a patch is merged.
class LocalisationFacade final : public LocalisationNode {
public:
    static constexpr std::string_view LOG_TAG = "[LocalisationFacade] ";
    static constexpr std::string_view SAVE_KEY_LANGUAGE_OVERRIDE = "LFFL0";
    static constexpr std::string_view SAVE_KEY_LANGUAGE_CODE_OVERRIDE = "LFFL";
    static constexpr std::string_view INVALID_STRING = "INVALID";
    static constexpr std::string_view RESOURCE_NAME = "localisation";

    struct LanguageMap {
        struct Pair {
            ELanguage _mapFrom = ELanguage::Afrikaans;
            ELanguage _mapTo = ELanguage::Afrikaans;
        };
        std::vector<Pair> _pairs;
        // The first pair for the language.
        bool TryMapLanguage(ELanguage languageIn, ELanguage& languageOut) const;
    };
    struct Settings {
        LanguageMap _languageMap;  // no pairs: nothing is redirected
        bool TryMapLanguage(ELanguage languageIn, ELanguage& languageOut) const;
    };

    static LocalisationFacade& Instance();

    static const LanguageSupport::LanguageList& _pDefaultLanguages() { return LanguageSupport::_pDefaultLanguages(); }
    static ELanguage _pDefaultLanguage();
    // The default language's code as the table writes it; empty when the table lacks it.
    const std::string& _pDefaultLanguageCode();

    static std::optional<ELanguage> _pLanguageOverride();
    static void _pLanguageOverride(std::optional<ELanguage> language);
    static std::string _pLanguageCodeOverride();
    static void _pLanguageCodeOverride(const std::string& languageCode);

    static platform::Event<>& _pOnTextRefresh() { return _onTextRefresh; }
    static bool _pIsRightToLeftLanguage() { return false; }
    static const Settings* _pSettings();

    bool _pHasLanguage() const { return _language.has_value(); }
    ELanguage language() const { return _language.value_or(ELanguage::Afrikaans); }
    // The table's languages in list order (empty without a table or list).
    const std::vector<ELanguage>& _pAvailableLanguages();
    // The current language's code as the table writes it; empty without a language or list.
    const std::string& _pLanguageCode();

    void SetLanguageOverride(ELanguage language);
    void SetLanguageCodeOverride(const std::string& languageCode);
    void SetNoLanguageOverride();
    void Reinitialize() { Initialise(_localisationTable); }
    void Initialise(JsonNodePtr table);

    void BeginPatches() { _patchJobs.BeginJob(); }
    void EndPatches() { _patchJobs.EndJob(); }
    void ApplyPatch(const JsonNodePtr& patchData);

    void SetSystemLanguage() { SetSystemLanguage(platform::SystemInfo::GetSystemLanguage()); }
    void SetSystemLanguage(platform::SystemLanguage systemLanguage);
    void SetLanguageCode(const std::string& languageCode);
    void SetWantLanguage(ELanguage want);
    void SetLanguage(ELanguage newLanguage);
    void SetNoLanguage() { _language.reset(); }
    void SetDefaultLanguage();
    void InitAvailableLanguages();
    void ApplyPatchData();
    void SendTextRefreshEvent();
    void ResetAvailableLanguages();

    // Code as written → language, in list order; bad entries are logged and skipped.
    using LanguageCodes = std::vector<std::pair<std::string, ELanguage>>;
    static LanguageCodes TryParseLanguagesString(std::string_view languagesIn);
    static LanguageCodes TryParseLanguageStrings(const std::vector<std::string>& languageStrings);
    static std::optional<ELanguage> ValidateLanguage(ELanguage languageIn, const std::vector<ELanguage>* validLanguages);
    // The code override when it is not empty.
    bool TryGetLanguageCode(std::string& languageCodeOut) const;
    static bool TryGetSystemLanguageInfo(std::optional<std::string>& languageOut, std::optional<std::string>& regionOut);
    static std::string FixRightToLeftText(std::string textIn, int maxCharsPerLine, bool isIgnoreNumbers);

    static void ResetStatics();

private:
    LocalisationFacade();
    static void EnsureResetHook();
    static PrefsValue<std::string> MakeOverride(std::string_view key);

    inline static JsonNodePtr _localisationTable;
    inline static JsonNodePtr _localisationPatchData;
    JobCounter _patchJobs;
    inline static std::optional<ELanguage> _defaultLanguage;
    inline static PrefsValue<std::string> _languageOverride = MakeOverride(SAVE_KEY_LANGUAGE_OVERRIDE);
    inline static PrefsValue<std::string> _languageCodeOverride = MakeOverride(SAVE_KEY_LANGUAGE_CODE_OVERRIDE);
    inline static platform::Event<> _onTextRefresh;
    inline static std::unique_ptr<LocalisationFacade> _instance;
    inline static std::optional<Settings> _settings;
    inline static bool _resetHookInstalled = false;

    std::optional<ELanguage> _language;
    std::optional<std::vector<ELanguage>> _availableLanguages;
    bool _hasLanguageList = false;  // the table has a list (which may be empty)
    std::vector<std::string> _availableLanguageStrs;
    std::vector<std::string> _availableLanguageCodes;
    std::unordered_map<ELanguage, std::string> _availableLanguageCodesLookup;
    int _refreshEventsSent = 0;
};

// The settings asset "LocalisationFacadeSettings": an optional map that redirects a wanted
// language the table lacks.
class LocalisationFacadeSettings
    : public ResourceLoadedSettings<LocalisationFacadeSettings, LocalisationFacade::Settings> {
public:
    static constexpr std::string_view LOG_TAG = "[LocalisationFacadeSettings] ";
    static constexpr std::string_view RESOURCE_NAME = "LocalisationFacadeSettings";

    // None when the resource is missing.
    static const LocalisationFacade::Settings* _pSettings();

    static void RegisterType();
};

}  // namespace VexloEngine::Localisation
