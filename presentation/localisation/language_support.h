#pragma once
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/enum_utils.h"
#include "platform/core/enum_names.h"

namespace VexloEngine::Localisation {

// 0..41 are the engine's system languages with the same values (its 42, undetermined, has no
// member); from 1000 regional and further languages.
PLATFORM_ENUM(ELanguage, Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
              English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian,
              Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian,
              SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
              ChineseSimplified, ChineseTraditional, English_GB = 1000, English_US, Spanish_LatinAmerica,
              Spanish_Mexico, Portuguese_Brazil, Hindi, Croatian, Malay, Filipino);

// What the program knows about languages: language codes as the string table and the stored
// override write them (ISO 639-1 and 639-2, plus jp and ua, with optional region or script parts
// joined by "_" or "-", in any ASCII case), member names, parent languages and the families
// used as a last fallback. Built once on first use. On false every out value is Afrikaans.
class LanguageSupport {
public:
    static constexpr std::string_view LOG_TAG = "[LanguageSupport] ";
    using LanguageList = std::vector<ELanguage>;

    static const LanguageList& _pDefaultLanguages() { return Tables().DEFAULT_LANGUAGES; }
    static const LanguageList& LANGUAGES() { return Tables().LANGUAGES; }

    // Exact (case-sensitive) member names.
    static bool TryGetLanguageFromName(std::string_view langName, ELanguage& langOut);
    static bool TryGetParentLanguage(ELanguage langIn, ELanguage& parentLangOut);
    // Families of two or more, most specific variants first.
    static bool TryGetLanguageFamily(ELanguage langIn, const LanguageList*& langFamOut);
    static bool TryGetLanguageFromCode(std::string_view languageCode, ELanguage& languageOut);
    // Parts already split and lower-cased; only the first two are read.
    static bool TryGetLanguageFromCode(std::span<const std::string> languageCodeParts, ELanguage& languageOut);

    // Each member of a family of two or more → that family's list (one shared list per family).
    using LanguageFamilies = std::map<ELanguage, std::shared_ptr<const LanguageList>>;
    static LanguageFamilies CreateLanguageFamilies();
    // Checks that every system language has a member of the same name and value (errors only).
    static void CheckEngineLanguageSupport();

private:
    struct StaticTables {
        StaticTables();
        LanguageList LANGUAGES;
        EnumUtils::FromStringMap<ELanguage> LANGUAGES_FROM_NAME;
        LanguageList DEFAULT_LANGUAGES;
        std::map<ELanguage, ELanguage> PARENT_LANGUAGES;
        LanguageFamilies LANGUAGE_FAMILIES;
    };
    static const StaticTables& Tables();
    static LanguageFamilies BuildFamilies(const LanguageList& languages, const std::map<ELanguage, ELanguage>& parents);
    static void CheckEngineLanguageSupport(const StaticTables& tables);
};

}  // namespace VexloEngine::Localisation
