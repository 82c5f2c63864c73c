#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/collections/collection_extensions.h"
#include "platform/math/color.h"

namespace platform {
class Texture2D;
}

namespace VexloEngine {

// Small helpers the framework takes for granted.
class Utils {
public:
    static constexpr char DEFAULT_WILD_CARD_CHAR = '*';

    // The first element of listA, in its order, that listB contains.
    template <typename ListA, typename ListB, typename T>
    static bool TryGetCommonListElement(const ListA& listA, const ListB& listB, T& elemOut) {
        for (const auto& element : listA) {
            if (CollectionExtensions::Contains(listB, element)) {
                elemOut = element;
                return true;
            }
        }
        elemOut = T{};
        return false;
    }

    // A width × height texture of one colour; null (logged) for a side outside 1..8192.
    static platform::Texture2D* GetSolidTexture(platform::Color colour, int width, int height);

    // "_myFieldName" as "My Field Name", "XMLData" as "XML Data".
    static std::string FormatLikeInspectorVariable(std::string_view fieldName);

    // "1.5 KB": the count scaled by 1024 up to TB, written with numberFormat in the current
    // culture, a blank, and the unit padded on the right to minSuffixLength.
    static std::string MemSizeToString(std::int64_t bytes, std::string_view numberFormat, int minSuffixLength);

    // Every UTF-16 unit other than an ASCII letter, digit or "_" becomes one "_"; then the text
    // is cut to maxLength units when maxLength is 0 or more and shorter than the text.
    static std::string MakeSafeIDStr(std::string_view unsafeIDStr, int maxLength);

    // The pieces between the wildcard characters ("a*b" gives "a" and "b"; "*a" gives "" and "a").
    static std::vector<std::string> GetWildcardPatternParts(std::string_view pattern, char wildcard);

    // Whether the text is the parts in order with anything between them. The text begins with
    // the first part and ends with the last, and each part lies after the previous one; a pattern
    // of one part matches only the text itself.
    static bool TextMatchesWildcardPattern(std::string_view text, std::span<const std::string> patternParts);
    static bool TextMatchesWildcardPattern(std::string_view text, std::string_view pattern, char wildcard);

private:
    static constexpr std::array<std::string_view, 5> _fileSizeSuffixes{"B", "KB", "MB", "GB", "TB"};
};

}  // namespace VexloEngine
