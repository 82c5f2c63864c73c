/*
 * Maps names and locale codes to languages and groups related languages into families. A code is
 * lower-cased and split into parts; the first part picks the language, and for English, Chinese,
 * Spanish and Portuguese the second part picks the variant. Name, parent and family lookups read
 * one set of tables, built on first use and then checked once against the platform's system
 * languages. Problems found in the tables are logged, and the lookups go on working with what is
 * there.
 */
#include "presentation/localisation/language_support.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/device/system_info.h"
#include "platform/text/ascii.h"
#include "platform/text/number_format.h"

namespace VexloEngine::Localisation {

namespace {

// First parts that decide the language alone.
const std::unordered_map<std::string_view, ELanguage>& PlainCodes() {
    // Keys are lower case and at most three letters long, matching what TryGetLanguageFromCode
    // passes in. Codes starting with en, zh, es or pt are absent because TryReadRegional takes
    // them first.
    static const std::unordered_map<std::string_view, ELanguage> codes = {
        {"ar", ELanguage::Arabic},     {"cs", ELanguage::Czech},      {"da", ELanguage::Danish},
        {"dan", ELanguage::Danish},    {"nl", ELanguage::Dutch},      {"nld", ELanguage::Dutch},
        {"dut", ELanguage::Dutch},     {"dum", ELanguage::Dutch},     {"fi", ELanguage::Finnish},
        {"fr", ELanguage::French},     {"fra", ELanguage::French},    {"fre", ELanguage::French},
        {"de", ELanguage::German},     {"deu", ELanguage::German},    {"ger", ELanguage::German},
        {"gem", ELanguage::German},    {"gmh", ELanguage::German},    {"goh", ELanguage::German},
        {"gsw", ELanguage::German},    {"nds", ELanguage::German},    {"el", ELanguage::Greek},
        {"ell", ELanguage::Greek},     {"gre", ELanguage::Greek},     {"he", ELanguage::Hebrew},
        {"hu", ELanguage::Hungarian},  {"is", ELanguage::Icelandic},  {"id", ELanguage::Indonesian},
        {"it", ELanguage::Italian},    {"ita", ELanguage::Italian},   {"ja", ELanguage::Japanese},
        {"jp", ELanguage::Japanese},   {"ko", ELanguage::Korean},     {"no", ELanguage::Norwegian},
        {"nb", ELanguage::Norwegian},  {"nn", ELanguage::Norwegian},  {"pl", ELanguage::Polish},
        {"ro", ELanguage::Romanian},   {"ru", ELanguage::Russian},    {"sv", ELanguage::Swedish},
        {"th", ELanguage::Thai},       {"tr", ELanguage::Turkish},    {"uk", ELanguage::Ukrainian},
        {"ua", ELanguage::Ukrainian},  {"vi", ELanguage::Vietnamese}, {"hi", ELanguage::Hindi},
        {"hr", ELanguage::Croatian},   {"ms", ELanguage::Malay},      {"fil", ELanguage::Filipino},
    };
    return codes;
}

bool IsOneOf(std::string_view part, std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), part) != codes.end();
}

// The languages whose second part (region or script) matters; false for any other first part.
bool TryReadRegional(std::string_view first, const std::string* second, ELanguage& languageOut) {
    if (first == "en") {
        // An unlisted region still counts as a match: "en_au" gives plain English.
        languageOut = !second                                ? ELanguage::English
                      : IsOneOf(*second, {"gb", "gbx", "uk"}) ? ELanguage::English_GB
                      : *second == "us"                      ? ELanguage::English_US
                                                             : ELanguage::English;
        return true;
    }
    if (first == "zh") {
        if (!second)
            languageOut = ELanguage::Chinese;
        else if (IsOneOf(*second, {"hk", "mo", "tw"}))
            languageOut = ELanguage::ChineseTraditional;
        else if (IsOneOf(*second, {"cn", "my", "sg"}))
            languageOut = ELanguage::ChineseSimplified;
        else if (second->find('t') != std::string::npos)
            languageOut = ELanguage::ChineseTraditional;
        else if (second->find('s') != std::string::npos)
            languageOut = ELanguage::ChineseSimplified;
        else
            languageOut = ELanguage::Chinese;
        return true;
    }
    if (IsOneOf(first, {"es", "spa", "lad"})) {
        // Any region other than Spain and Mexico counts as Latin America, so "es_ar" gives
        // Spanish_LatinAmerica.
        languageOut = !second || *second == "es" ? ELanguage::Spanish
                      : *second == "mx"          ? ELanguage::Spanish_Mexico
                                                 : ELanguage::Spanish_LatinAmerica;
        return true;
    }
    if (IsOneOf(first, {"pt", "por"})) {
        languageOut = second && *second == "br" ? ELanguage::Portuguese_Brazil : ELanguage::Portuguese;
        return true;
    }
    return false;
}

// A family for a language: the one that holds it, else a new one of its own at the end.
std::size_t FamilyIndexOf(std::vector<LanguageSupport::LanguageList>& families, ELanguage language) {
    for (std::size_t i = 0; i < families.size(); ++i)
        if (std::find(families[i].begin(), families[i].end(), language) != families[i].end()) return i;
    families.push_back({language});
    return families.size() - 1;
}

}  // namespace

// LANGUAGE_FAMILIES is built from LANGUAGES and PARENT_LANGUAGES, so the class must declare it
// after both, as members are initialised in declaration order. It calls BuildFamilies directly
// because CreateLanguageFamilies goes through Tables(), which would re-enter the static that is
// still being built.
LanguageSupport::StaticTables::StaticTables()
    : LANGUAGES(EnumUtils::CreateValueArray<ELanguage>()),
      LANGUAGES_FROM_NAME(ELanguage::Afrikaans, true),
      DEFAULT_LANGUAGES{ELanguage::English, ELanguage::English_GB, ELanguage::English_US},
      PARENT_LANGUAGES{{ELanguage::ChineseSimplified, ELanguage::Chinese},
                       {ELanguage::ChineseTraditional, ELanguage::Chinese},
                       {ELanguage::English_GB, ELanguage::English},
                       {ELanguage::English_US, ELanguage::English},
                       {ELanguage::Spanish_LatinAmerica, ELanguage::Spanish},
                       {ELanguage::Spanish_Mexico, ELanguage::Spanish_LatinAmerica},
                       {ELanguage::Portuguese_Brazil, ELanguage::Portuguese},
                       {ELanguage::Croatian, ELanguage::SerboCroatian}},
      LANGUAGE_FAMILIES(BuildFamilies(LANGUAGES, PARENT_LANGUAGES)) {}

const LanguageSupport::StaticTables& LanguageSupport::Tables() {
    static const StaticTables tables;
    // Runs the check once, on first use. The tables are passed in because the overload without
    // arguments calls Tables() and would re-enter this initialisation.
    static const bool checked = (CheckEngineLanguageSupport(tables), true);
    (void)checked;
    return tables;
}

bool LanguageSupport::TryGetLanguageFromName(std::string_view langName, ELanguage& langOut) {
    return Tables().LANGUAGES_FROM_NAME.TryLookup(langName, langOut);
}

// Goes up one step only: Spanish_Mexico gives Spanish_LatinAmerica, and a second call gives
// Spanish. Without a parent the output is set to Afrikaans, so only the return value tells success
// from failure.
bool LanguageSupport::TryGetParentLanguage(ELanguage langIn, ELanguage& parentLangOut) {
    const auto& parents = Tables().PARENT_LANGUAGES;
    const auto it = parents.find(langIn);
    parentLangOut = it != parents.end() ? it->second : ELanguage::Afrikaans;
    return it != parents.end();
}

// The list belongs to the static tables, so the caller must not delete it. A language without
// relatives has no family and gives null and false.
bool LanguageSupport::TryGetLanguageFamily(ELanguage langIn, const LanguageList*& langFamOut) {
    const auto& families = Tables().LANGUAGE_FAMILIES;
    const auto it = families.find(langIn);
    langFamOut = it != families.end() ? it->second.get() : nullptr;
    return it != families.end();
}

bool LanguageSupport::TryGetLanguageFromCode(std::string_view languageCode, ELanguage& languageOut) {
    languageOut = ELanguage::Afrikaans;
    if (languageCode.empty()) return false;
    // Starts with one empty part, so back() is valid from the first character. "pt-BR" becomes
    // "pt" and "br"; a leading separator leaves the first part empty, which the other overload
    // refuses.
    std::vector<std::string> parts(1);
    for (const char c : platform::text::ToLowerAscii(languageCode)) {
        if (c == '_' || c == '-')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    return TryGetLanguageFromCode(parts, languageOut);
}

// Expects lower-case parts, as the comparisons are exact, and reads no further than the second. On
// failure the output stays at Afrikaans.
bool LanguageSupport::TryGetLanguageFromCode(std::span<const std::string> languageCodeParts, ELanguage& languageOut) {
    languageOut = ELanguage::Afrikaans;
    if (languageCodeParts.empty() || languageCodeParts[0].empty()) return false;
    std::string first = languageCodeParts[0];
    std::string split;  // the rest of a long first part ("engb" reads as en, gb)
    const std::string* second = languageCodeParts.size() > 1 ? &languageCodeParts[1] : nullptr;
    // Three-letter codes such as "fil" stay whole. For a longer first part the split-off rest
    // replaces any separate second part.
    if (first.size() > 3) {
        split = first.substr(2);
        first.resize(2);
        second = &split;
    }
    if (TryReadRegional(first, second, languageOut)) return true;
    const auto it = PlainCodes().find(first);
    if (it == PlainCodes().end()) return false;
    languageOut = it->second;
    return true;
}

LanguageSupport::LanguageFamilies LanguageSupport::CreateLanguageFamilies() {
    return BuildFamilies(Tables().LANGUAGES, Tables().PARENT_LANGUAGES);
}

// Merges each language's family with that of its parent, then maps every member to the shared
// list. Visiting Chinese, ChineseSimplified and ChineseTraditional in that order gives {Chinese},
// then {ChineseSimplified, Chinese}, then {ChineseTraditional, ChineseSimplified, Chinese}. A
// parent not visited yet is added by FamilyIndexOf and found there later.
LanguageSupport::LanguageFamilies LanguageSupport::BuildFamilies(const LanguageList& languages,
                                                                 const std::map<ELanguage, ELanguage>& parents) {
    // A variant is visited after its parent, so each family lists the most specific variants first.
    std::vector<LanguageList> families;
    for (const ELanguage language : languages) {
        const std::size_t own = FamilyIndexOf(families, language);
        const auto parent = parents.find(language);
        if (parent == parents.end()) continue;
        const std::size_t parentIndex = FamilyIndexOf(families, parent->second);
        // Already merged; going on would erase the very family that is to be extended.
        if (parentIndex == own) continue;
        // Moved out before the erase, which destroys the element in the vector.
        LanguageList parentFamily = std::move(families[parentIndex]);
        families.erase(families.begin() + static_cast<std::ptrdiff_t>(parentIndex));
        // Erasing shifts later families down by one: with own 3 and parent 1, the language's
        // family is now at 2. The reference is taken only now because the erase would have
        // invalidated it.
        LanguageList& family = families[own < parentIndex ? own : own - 1];
        for (const ELanguage member : parentFamily)
            if (std::find(family.begin(), family.end(), member) == family.end()) family.push_back(member);
    }
    LanguageFamilies map;
    for (LanguageList& family : families) {
        // A language on its own gets no entry, which is why TryGetLanguageFamily can fail.
        if (family.size() < 2) continue;
        auto shared = std::make_shared<const LanguageList>(std::move(family));
        // Iterates over the shared list, as `family` has been moved from. All members point to the
        // same list, and on a duplicate the first entry stays.
        for (const ELanguage member : *shared) {
            if (!map.emplace(member, shared).second)
                platform::Log::Error(std::string(LOG_TAG) + "CreateLanguageFamilies: Language in multiple families: " +
                                     platform::ToString(member));
        }
    }
    return map;
}

void LanguageSupport::CheckEngineLanguageSupport() { CheckEngineLanguageSupport(Tables()); }

// Checks that each system language exists in ELanguage under the same name and with the same
// number. Casting between the two enums by value is right only while this holds. Each mismatch is
// logged and the loop goes on, so one run shows them all.
void LanguageSupport::CheckEngineLanguageSupport(const StaticTables& tables) {
    for (const platform::SystemLanguage systemLanguage : platform::EnumNames<platform::SystemLanguage>::Values()) {
        if (systemLanguage == platform::SystemLanguage::Unknown) continue;
        const std::string name = platform::ToString(systemLanguage);
        ELanguage language{};
        if (!tables.LANGUAGES_FROM_NAME.TryLookup(name, language)) {
            platform::Log::Error(std::string(LOG_TAG) + "CheckEngineLanguageSupport: No support for system language: " +
                                 name);
            // Without a match there is no number to compare.
            continue;
        }
        const int expected = static_cast<int>(systemLanguage);
        const int got = static_cast<int>(language);
        if (expected != got)
            platform::Log::Error(std::string(LOG_TAG) + "CheckEngineLanguageSupport: Mismatched system language: " +
                                 name + ", expected value=" + platform::text::ToString(expected) +
                                 ", got value=" + platform::text::ToString(got));
    }
}

}  // namespace VexloEngine::Localisation
