/*
 * Chooses the language of the string table and looks texts up in it. Instance makes the one facade
 * and hands it the loaded table; Initialise then merges stored patches, settles the default
 * language and picks the current one from the code override, the language override or the device,
 * in that order. A wanted language goes through ValidateLanguage, which may swap it for a mapped
 * or related one, before SetLanguage stores it and raises the refresh event. The parsed language
 * list and its code lookup are caches of the table, filled on demand and dropped when the table or
 * its patches change. Table, patches and default language are static, and ResetStatics clears them
 * with the instance.
 */
#include "presentation/localisation/localisation_facade.h"

#include <algorithm>

#include "app/singletons/facades.h"
#include "app/statics_reset.h"
#include "foundation/json/extensions_json.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/types.h"
#include "platform/prefs/prefs.h"
#include "platform/text/number_format.h"

namespace VexloEngine::Localisation {

namespace {

// The code getters return a const reference, so their "no code" answer needs a string that
// outlives the call.
const std::string kEmpty;

std::string Tag() { return std::string(LocalisationFacade::LOG_TAG); }

// The text at a language member, when it is a JSON string.
std::optional<std::string> TextOf(const JsonNodePtr& node, std::string_view language) {
    const JsonNodePtr text = node->Get(language);
    if (!text || text->GetJsonType() != JsonType::String) return std::nullopt;
    return std::string(text->GetString());
}

}  // namespace

// --- LocalisationNode ---

int LocalisationNode::_numChildren() const { return _localisation ? static_cast<int>(_localisation->Count()) : 0; }

// Paths are relative to this node: the one made by GetNode("MENU") reads "TITLE" where the facade
// itself reads "MENU.TITLE".
JsonNodePtr LocalisationNode::GetData(std::string_view path) const { return Extensions::JsonAtPath(_localisation, path); }

// The new node holds the subtree found now. When the facade later points at another merged or
// reloaded table, nodes handed out before do not move with it.
std::unique_ptr<LocalisationNode> LocalisationNode::GetNode(std::string_view path) const {
    JsonNodePtr data = GetData(path);
    return data ? std::make_unique<LocalisationNode>(std::move(data)) : nullptr;
}

// Asks the facade for the language at each call, so a node kept across a language change answers
// in the new language.
std::optional<std::string> LocalisationNode::GetString(std::string_view path) {
    LocalisationFacade& facade = LocalisationFacade::Instance();
    return GetString(path, facade._pLanguageCode());
}

// Members are looked up by the code exactly as the caller spells it. The facade passes the
// spelling of the table's own list, so a list entry "pt-br" needs text members named "pt-br" too.
std::optional<std::string> LocalisationNode::GetString(std::string_view path, std::string_view language) const {
    if (path.empty()) return std::nullopt;
    const JsonNodePtr node = GetData(path);
    if (!node) return std::nullopt;
    if (std::optional<std::string> text = TextOf(node, language)) return text;
    if (std::optional<std::string> text = TextOf(node, LocalisationFacade::Instance()._pDefaultLanguageCode())) return text;
    // The key exists but has no usable text. Returning a marker here, and nothing for an unknown
    // key, lets callers tell the two apart.
    return std::string(LocalisationFacade::INVALID_STRING);
}

// --- Settings ---

bool LocalisationFacade::LanguageMap::TryMapLanguage(ELanguage languageIn, ELanguage& languageOut) const {
    // With several pairs for one language the first in asset order wins. Without a match
    // languageOut keeps its old value, unlike the lookups in LanguageSupport, which set it to
    // Afrikaans.
    for (const Pair& pair : _pairs) {
        if (pair._mapFrom != languageIn) continue;
        languageOut = pair._mapTo;
        return true;
    }
    return false;
}

bool LocalisationFacade::Settings::TryMapLanguage(ELanguage languageIn, ELanguage& languageOut) const {
    return _languageMap.TryMapLanguage(languageIn, languageOut);
}

const LocalisationFacade::Settings* LocalisationFacadeSettings::_pSettings() {
    // A build without the asset redirects nothing; asking the store first keeps that quiet.
    const std::string name(RESOURCE_NAME);
    if (!platform::Resources::Exists(name)) return nullptr;
    return GetSettings(name);
}

// --- LocalisationFacade ---

LocalisationFacade::LocalisationFacade() : _patchJobs([this] { ApplyPatchData(); }) {}

// Makes the facade on first use. A missing resource is logged and a null table passed on, so
// callers still get a facade, one without texts.
LocalisationFacade& LocalisationFacade::Instance() {
    if (_instance) return *_instance;
    EnsureResetHook();
    // The instance must be stored and registered before Initialise runs: choosing a language
    // raises the refresh event, and a listener that asks for a text comes back through Instance.
    // With _instance still empty that call would start building a second facade.
    _instance.reset(new LocalisationFacade());
    Facades<LocalisationFacade>::Register(_instance.get());
    const std::optional<std::string> text = platform::Resources::LoadText(std::string(RESOURCE_NAME));
    if (!text) platform::Log::Error(Tag() + "Missing text resource: " + std::string(RESOURCE_NAME));
    _instance->Initialise(text ? Extensions::LoadJson(*text) : nullptr);
    return *_instance;
}

// Until a table has supplied a default, the first built-in default language stands in, even when
// the table does not list it. _pDefaultLanguageCode is then empty.
ELanguage LocalisationFacade::_pDefaultLanguage() {
    return _defaultLanguage.value_or(LanguageSupport::_pDefaultLanguages().front());
}

const std::string& LocalisationFacade::_pDefaultLanguageCode() {
    // Called for its side effect: it fills the code lookup if a reset has emptied it.
    _pAvailableLanguages();
    const auto it = _availableLanguageCodesLookup.find(_pDefaultLanguage());
    return it != _availableLanguageCodesLookup.end() ? it->second : kEmpty;
}

// A stored name that matches no member exactly, such as "english", reads as no override, and
// Initialise goes on to the device language. The stored value itself is left alone.
std::optional<ELanguage> LocalisationFacade::_pLanguageOverride() {
    // The static accessors can run before Instance, so each of them sees to the reset hook itself.
    EnsureResetHook();
    const std::string& name = _languageOverride._pValue();
    ELanguage language{};
    if (name.empty() || !LanguageSupport::TryGetLanguageFromName(name, language)) return std::nullopt;
    return language;
}

void LocalisationFacade::_pLanguageOverride(std::optional<ELanguage> language) {
    EnsureResetHook();
    if (language)
        _languageOverride._pValue(platform::ToString(*language));
    else
        _languageOverride.Delete();
}

std::string LocalisationFacade::_pLanguageCodeOverride() {
    EnsureResetHook();
    return _languageCodeOverride._pValue();
}

void LocalisationFacade::_pLanguageCodeOverride(const std::string& languageCode) {
    EnsureResetHook();
    if (languageCode.empty())
        _languageCodeOverride.Delete();
    else
        _languageCodeOverride._pValue(languageCode);
}

// Keeps a copy of the settings once found. Absence is not remembered, so an asset that turns up
// later is picked up by the next call.
const LocalisationFacade::Settings* LocalisationFacade::_pSettings() {
    if (!_settings) {
        EnsureResetHook();
        if (const Settings* found = LocalisationFacadeSettings::_pSettings()) _settings = *found;
    }
    return _settings ? &*_settings : nullptr;
}

const std::vector<ELanguage>& LocalisationFacade::_pAvailableLanguages() {
    if (!_availableLanguages) InitAvailableLanguages();
    return *_availableLanguages;
}

// The reference points into the code lookup, so it holds only until ResetAvailableLanguages clears
// that; copy the string to keep it across a patch or a reinitialise.
const std::string& LocalisationFacade::_pLanguageCode() {
    if (!_language) return kEmpty;
    _pAvailableLanguages();
    const auto it = _availableLanguageCodesLookup.find(*_language);
    return it != _availableLanguageCodesLookup.end() ? it->second : kEmpty;
}

void LocalisationFacade::SetLanguageOverride(ELanguage language) {
    // Initialise reads the code override first, so one left over here would beat the language
    // being set. Both stored values must be in place before Reinitialize reads them.
    _pLanguageCodeOverride(std::string());
    _pLanguageOverride(language);
    Reinitialize();
}

// An empty code deletes the stored value, which makes this call equal to SetNoLanguageOverride.
void LocalisationFacade::SetLanguageCodeOverride(const std::string& languageCode) {
    _pLanguageOverride(std::nullopt);
    _pLanguageCodeOverride(languageCode);
    Reinitialize();
}

void LocalisationFacade::SetNoLanguageOverride() {
    _pLanguageOverride(std::nullopt);
    _pLanguageCodeOverride(std::string());
    Reinitialize();
}

// Takes the table by value because Reinitialize passes _localisationTable itself; the copy can
// then be moved back in. A null table is allowed and leaves no texts and no languages.
void LocalisationFacade::Initialise(JsonNodePtr table) {
    // The starting language and event count are kept so that the end of the method can tell
    // whether listeners still have to hear of a change.
    const std::optional<ELanguage> began = _language;
    const int refreshesBefore = _refreshEventsSent;

    _localisationTable = std::move(table);
    _localisation = _localisationTable ? _localisationTable->Get("localisation") : nullptr;
    // The cached list belongs to the previous table. It must go before the default and the current
    // language are chosen, or both would be checked against old entries.
    ResetAvailableLanguages();
    ApplyPatchData();
    // The default is static and outlives a reinitialise, so the list is searched only while none
    // is set. Merging patches chooses it anew each time.
    if (!_defaultLanguage) SetDefaultLanguage();

    const std::string codeOverride = _pLanguageCodeOverride();
    if (!codeOverride.empty())
        SetLanguageCode(codeOverride);
    else if (const std::optional<ELanguage> languageOverride = _pLanguageOverride())
        SetWantLanguage(*languageOverride);
    else
        SetSystemLanguage();
    // An unknown code or a language without a listed relative ends with none set. From the
    // override "xx" with English as default, the language becomes English here, without
    // SetLanguage and so without its event.
    if (!_language) _language = _pDefaultLanguage();

    // Labels hold the old language's texts until told, also when the fallback moved it.
    if (_language != began && _refreshEventsSent == refreshesBefore) SendTextRefreshEvent();
}

// Adds to the patch data gathered so far; the merge into the table happens in ApplyPatchData,
// which the job counter calls. Inside BeginPatches and EndPatches several patches therefore cost
// one merge and one refresh. Anything but a JSON object is ignored before a job is begun.
void LocalisationFacade::ApplyPatch(const JsonNodePtr& patchData) {
    if (!patchData || !patchData->IsObject()) return;
    _patchJobs.BeginJob();
    const JsonNodePtr patch = patchData->Get("localisation");
    // The first patch is deep-copied, so the stored data is separate from the caller's nodes.
    if (patch && patch->IsObject())
        _localisationPatchData =
            _localisationPatchData ? Extensions::MergeJsonObjects(_localisationPatchData, patch) : Extensions::DeepCopyJson(patch);
    _patchJobs.EndJob();
}

void LocalisationFacade::SetSystemLanguage(platform::SystemLanguage systemLanguage) {
    // Unknown has no ELanguage counterpart, so it has to leave before the cast below, which relies
    // on both enums using the same values.
    if (systemLanguage == platform::SystemLanguage::Unknown) {
        platform::Log::Warning(Tag() + "GetLanguageCode: Unknown system language");
        SetNoLanguage();
        return;
    }
    SetWantLanguage(static_cast<ELanguage>(static_cast<int>(systemLanguage)));
}

void LocalisationFacade::SetLanguageCode(const std::string& languageCode) {
    if (languageCode.empty()) {
        SetNoLanguage();
        return;
    }
    ELanguage language{};
    if (!LanguageSupport::TryGetLanguageFromCode(languageCode, language)) {
        platform::Log::Error(Tag() + "SetLanguageCode: Unexpected language code: " + languageCode);
        SetNoLanguage();
        return;
    }
    SetWantLanguage(language);
}

void LocalisationFacade::SetWantLanguage(ELanguage want) {
    // Has to come before _hasLanguageList is read: that flag is false after a reset and gets its
    // real value when the list is parsed.
    const std::vector<ELanguage>& available = _pAvailableLanguages();
    // Without a list there is nothing to validate against, so null lets the language through and
    // SetLanguage then reports the empty list. With a list, only a language that finds a match
    // goes on.
    if (const std::optional<ELanguage> valid = ValidateLanguage(want, _hasLanguageList ? &available : nullptr)) {
        SetLanguage(*valid);
        return;
    }
    platform::Log::Error(Tag() + "SetWantLanguage: No valid language for: " + platform::ToString(want));
    SetNoLanguage();
}

void LocalisationFacade::SetLanguage(ELanguage newLanguage) {
    // Setting the current language again raises no event, so labels are not rebuilt for nothing.
    if (_language == newLanguage) return;
    const std::vector<ELanguage>& available = _pAvailableLanguages();
    if (available.empty()) {
        platform::Log::Error(Tag() + "SetLanguage: No available languages");
        return;
    }
    // The last gate before the language is stored: it also checks direct callers and languages
    // that came from the settings map, which ValidateLanguage returns without looking them up. On
    // failure the current language stays.
    if (std::find(available.begin(), available.end(), newLanguage) == available.end()) {
        platform::Log::Error(Tag() + "SetLanguage: Language not available: " + platform::ToString(newLanguage));
        return;
    }
    _language = newLanguage;
    SendTextRefreshEvent();
}

void LocalisationFacade::SetDefaultLanguage() {
    const std::vector<ELanguage>& available = _pAvailableLanguages();
    // The built-in order decides, not the order of the table's list. If none is listed, the
    // earlier default, or none, is kept.
    for (const ELanguage candidate : LanguageSupport::_pDefaultLanguages()) {
        if (std::find(available.begin(), available.end(), candidate) == available.end()) continue;
        _defaultLanguage = candidate;
        return;
    }
    platform::Log::Error(Tag() + "SetDefaultLanguage: Failed to set a valid default language");
}

void LocalisationFacade::InitAvailableLanguages() {
    // Set before the early return below, so _pAvailableLanguages can dereference it even when the
    // table has no list.
    _availableLanguages.emplace();
    _availableLanguageStrs.clear();
    _availableLanguageCodes.clear();
    _availableLanguageCodesLookup.clear();
    const JsonNodePtr list = Extensions::JsonAtPath(_localisation, "Languages/list");
    // Tells "no list" from "empty list": for an empty string the flag is true with no languages,
    // and ValidateLanguage then rejects instead of accepting all.
    _hasLanguageList = list && list->GetJsonType() == JsonType::String;
    if (!_hasLanguageList) return;
    for (auto& [code, language] : TryParseLanguagesString(list->GetString())) {
        _availableLanguages->push_back(language);
        _availableLanguageStrs.push_back(platform::ToString(language));
        // The lookup copies the code first, because the line after next moves it away.
        _availableLanguageCodesLookup.emplace(language, code);
        _availableLanguageCodes.push_back(std::move(code));
    }
}

// Merges all gathered patches into the original table, not into the last merged result, so running
// it again gives the same texts. Does nothing while there are no patches.
void LocalisationFacade::ApplyPatchData() {
    if (!_localisationPatchData) return;
    const JsonNodePtr table = _localisationTable ? _localisationTable->Get("localisation") : nullptr;
    _localisation = table && table->IsObject() ? Extensions::MergeJsonObjects(table, _localisationPatchData)
                                               : Extensions::DeepCopyJson(_localisationPatchData);
    // A patch may replace the language list, so the cached list must be dropped before the default
    // is chosen from it.
    ResetAvailableLanguages();
    SetDefaultLanguage();
    SendTextRefreshEvent();
}

void LocalisationFacade::SendTextRefreshEvent() {
    // Initialise compares this count to avoid a second event when SetLanguage or ApplyPatchData
    // has already raised one.
    ++_refreshEventsSent;
    _onTextRefresh.Raise();
}

// Must follow each change of _localisation. The next call to _pAvailableLanguages parses the list
// again.
void LocalisationFacade::ResetAvailableLanguages() {
    _availableLanguages.reset();
    _hasLanguageList = false;
    _availableLanguageStrs.clear();
    _availableLanguageCodes.clear();
    _availableLanguageCodesLookup.clear();
}

LocalisationFacade::LanguageCodes LocalisationFacade::TryParseLanguagesString(std::string_view languagesIn) {
    if (languagesIn.empty()) return {};
    // Starting with one empty part keeps empty entries: "en||fr" gives "en", "" and "fr", and a
    // trailing "|" gives an empty last part, which the next step reports with its index.
    std::vector<std::string> parts(1);
    for (const char c : languagesIn) {
        if (c == '|')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return TryParseLanguageStrings(parts);
}

LocalisationFacade::LanguageCodes LocalisationFacade::TryParseLanguageStrings(const std::vector<std::string>& languageStrings) {
    LanguageCodes codes;
    for (std::size_t i = 0; i < languageStrings.size(); ++i) {
        const std::string& code = languageStrings[i];
        if (code.empty()) {
            platform::Log::Error(Tag() + "TryParseLanguageStrings: Null or empty input language at idx: " +
                                 platform::text::ToString(static_cast<int>(i)));
            continue;
        }
        // Compares the spelling with kept entries only, so the first of two equal codes wins and a
        // rejected code that comes twice is reported twice.
        if (std::any_of(codes.begin(), codes.end(), [&](const auto& kept) { return kept.first == code; })) {
            platform::Log::Error(Tag() + "TryParseLanguageStrings: Duplicate input language: " + code);
            continue;
        }
        ELanguage language{};
        if (!LanguageSupport::TryGetLanguageFromCode(code, language)) {
            platform::Log::Error(Tag() + "TryParseLanguageStrings: Unexpected input language: " + code);
            continue;
        }
        // Catches different spellings of one language: "EN" after "en" passes the check above but
        // also means English. Each language thus has one code in the lookup.
        if (std::any_of(codes.begin(), codes.end(), [&](const auto& kept) { return kept.second == language; })) {
            platform::Log::Error(Tag() + "TryParseLanguageStrings: Duplicate output language: " +
                                 platform::ToString(language));
            continue;
        }
        codes.emplace_back(code, language);
    }
    return codes;
}

// Tries the language itself, then the settings map, then its parent by the same steps, and last
// its family. For the list "en-gb|fr" English is not listed and has no parent, so its family is
// searched: English_US is absent, English_GB matches.
std::optional<ELanguage> LocalisationFacade::ValidateLanguage(ELanguage languageIn,
                                                              const std::vector<ELanguage>* validLanguages) {
    const auto contains = [&](ELanguage language) {
        return std::find(validLanguages->begin(), validLanguages->end(), language) != validLanguages->end();
    };
    // The null test must stay first, since contains dereferences the list. Below this line the
    // list is known to exist.
    if (!validLanguages || contains(languageIn)) return languageIn;
    ELanguage mapped{};
    if (const Settings* settings = _pSettings(); settings && settings->TryMapLanguage(languageIn, mapped)) return mapped;
    ELanguage parent{};
    // Returns whatever the parent yields, so the family search below is reached only by a language
    // without a parent.
    if (LanguageSupport::TryGetParentLanguage(languageIn, parent)) return ValidateLanguage(parent, validLanguages);
    const LanguageSupport::LanguageList* family = nullptr;
    if (LanguageSupport::TryGetLanguageFamily(languageIn, family))
        for (const ELanguage member : *family)
            if (contains(member)) return member;
    return std::nullopt;
}

bool LocalisationFacade::TryGetLanguageCode(std::string& languageCodeOut) const {
    languageCodeOut = _pLanguageCodeOverride();
    return !languageCodeOut.empty();
}

bool LocalisationFacade::TryGetSystemLanguageInfo(std::optional<std::string>& languageOut,
                                                  std::optional<std::string>& regionOut) {
    languageOut.reset();
    regionOut.reset();
    return false;
}

std::string LocalisationFacade::FixRightToLeftText(std::string textIn, int, bool) { return textIn; }

// Also runs during static initialisation for the two override members, so it reads nothing but its
// key. The empty default is what both overrides take as "not set".
PrefsValue<std::string> LocalisationFacade::MakeOverride(std::string_view key) {
    return PrefsValue<std::string>(
        std::string(key), [](const std::string& k, std::string def) { return platform::Prefs::GetString(k, def); },
        [](const std::string& k, std::string value) { platform::Prefs::SetString(k, value); }, std::string(), true);
}

void LocalisationFacade::EnsureResetHook() { InstallResetHookOnce(_resetHookInstalled, &ResetStatics); }

// Puts the static state back to its starting values. The registration goes first, while the
// instance still exists, so Facades is not left with a pointer to a destroyed object.
void LocalisationFacade::ResetStatics() {
    if (_instance) Facades<LocalisationFacade>::Register(nullptr);
    _instance.reset();
    _localisationTable.reset();
    _localisationPatchData.reset();
    _defaultLanguage.reset();
    _languageOverride = MakeOverride(SAVE_KEY_LANGUAGE_OVERRIDE);
    _languageCodeOverride = MakeOverride(SAVE_KEY_LANGUAGE_CODE_OVERRIDE);
    _onTextRefresh.Clear();
    _settings.reset();
}

// The names given here are the ones the settings asset is written with, for example "_data",
// "_languageMap" and "_pairs". Renaming one means changing the assets too.
void LocalisationFacadeSettings::RegisterType() {
    platform::Types::Enum<ELanguage>("VexloEngine.Localisation.ELanguage");
    platform::Types::Record<LocalisationFacade::LanguageMap::Pair>("VexloEngine.Localisation.LocalisationFacade.LanguageMap.Pair")
        .Field("_mapFrom", &LocalisationFacade::LanguageMap::Pair::_mapFrom)
        .Field("_mapTo", &LocalisationFacade::LanguageMap::Pair::_mapTo);
    platform::Types::Record<LocalisationFacade::LanguageMap>("VexloEngine.Localisation.LocalisationFacade.LanguageMap")
        .Field("_pairs", &LocalisationFacade::LanguageMap::_pairs);
    platform::Types::Record<LocalisationFacade::Settings>("VexloEngine.Localisation.LocalisationFacade.Settings")
        .Field("_languageMap", &LocalisationFacade::Settings::_languageMap);
    platform::Types::Class<LocalisationFacadeSettings, platform::Asset>("VexloEngine.Localisation.LocalisationFacadeSettings")
        .Field("_data", &LocalisationFacadeSettings::_data);
}

}  // namespace VexloEngine::Localisation
