/*
 * Pins down the results of small foundation helpers: list and text utilities, colour and texture
 * conversion, weak references, wrapped settings and string-set lookup. Cases that create engine
 * objects first put a testing World on the stack, so a world exists while the objects are made and
 * read. Types are registered inside the cases, before anything looks them up by name. The current
 * culture outlasts a single check, so the case that changes it also puts it back.
 */
#include "foundation/core/utils.h"
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/core/extensions_text.h"
#include "foundation/core/nullable_weak_ref.h"
#include "foundation/core/serializable_wrapper.h"
#include "foundation/core/string_set_attribute.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "platform/math/color.h"
#include "platform/testing/world.h"
#include "platform/text/culture.h"

namespace {

using VexloEngine::Utils;

// The first list sets the order of the search: 8 comes before 1 in a, so 8 is found although 1
// leads b. A failed search overwrites the output with 0 rather than leaving the earlier 8 in
// place.
TEST(UtilsTest, TryGetCommonListElementTakesListAsOrder) {
    const std::vector<int> a{5, 3, 8, 1};
    const std::array<int, 3> b{1, 8, 9};
    int common = -1;
    EXPECT_TRUE(Utils::TryGetCommonListElement(a, b, common));
    EXPECT_EQ(common, 8);
    EXPECT_FALSE(Utils::TryGetCommonListElement(a, std::vector<int>{7}, common));
    EXPECT_EQ(common, 0);
}

TEST(UtilsTest, SolidTextureHasOneColourEverywhere) {
    platform::testing::World world;
    platform::Texture2D* texture = Utils::GetSolidTexture(platform::Color(1, 0.5f, 0, 1), 3, 2);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    // Six pixels for 3 by 2. The 0.5 channel is 127.5 on the byte scale and is expected as 128,
    // whereas ToRGBHash further down cuts the same value to 7F.
    EXPECT_EQ(texture->GetPixels32(), std::vector<platform::Color32>(6, platform::Color32{255, 128, 0, 255}));
    EXPECT_EQ(Utils::GetSolidTexture(platform::Color(), 0, 2), nullptr);
    // An oversized height is refused with null just like the zero width above, so callers have to
    // check the result.
    EXPECT_EQ(Utils::GetSolidTexture(platform::Color(), 2, 100000), nullptr);
}

TEST(UtilsTest, FormatLikeInspectorVariable) {
    // Leading underscores vanish but an inner one stays, as in M_value. A capital opens a new word
    // after a small letter or a digit. A run of capitals stays together, except that its last one
    // joins the small letters after it: HTTPResponse splits into HTTP and Response. Digits open no
    // word, so cost10 becomes Cost10.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"_myFieldName", "My Field Name"}, {"XMLData", "XML Data"}, {"m_value", "M_value"},
        {"level2Cost", "Level2 Cost"},     {"cost10", "Cost10"},    {"", ""},
        {"___", ""},                       {"a", "A"},              {"getHTTPResponseCode", "Get HTTP Response Code"},
    };
    for (const auto& [name, words] : cases) EXPECT_EQ(Utils::FormatLikeInspectorVariable(name), words) << name;
}

TEST(UtilsTest, MemSizeToStringScalesBy1024UpToTerabytes) {
    // The third argument is the least width of the unit, filled with blanks on the right: 2 pads B
    // by one blank and leaves KB alone. TB is the largest unit, so 2^50 bytes read 1024.0 TB.
    // INT64_MIN has no positive counterpart in 64 bits, so it covers code that would negate first;
    // -2^63 over 2^40 is -8388608.
    const std::vector<std::pair<std::int64_t, std::string>> cases{
        {0, "0.0 B "},          {1023, "1023.0 B "},   {1024, "1.0 KB"},
        {1536, "1.5 KB"},       {-2048, "-2.0 KB"},    {1048576, "1.0 MB"},
        {1LL << 50, "1024.0 TB"}, {INT64_MIN, "-8388608.0 TB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(Utils::MemSizeToString(bytes, "0.0", 2), text) << bytes;
    EXPECT_EQ(Utils::MemSizeToString(1536, "0.00", 0), "1.50 KB");
    platform::text::Culture::SetCurrent(platform::text::Culture::Named("de-DE"));
    EXPECT_EQ(Utils::MemSizeToString(1536, "0.0", 3), "1,5 KB ");
    // The checks above are EXPECT, not ASSERT, so a mismatch still reaches this reset and later
    // cases do not inherit the decimal comma.
    platform::text::Culture::ResetCurrent();
}

TEST(UtilsTest, MakeSafeIDStrReplacesEveryUtf16UnitOutsideTheIdSet) {
    // The second argument limits the length: -1 means no limit, 0 gives the empty text, and a
    // limit beyond the end changes nothing.
    EXPECT_EQ(Utils::MakeSafeIDStr("a-b c", -1), "a_b_c");
    EXPECT_EQ(Utils::MakeSafeIDStr("abcdef", 3), "abc");
    EXPECT_EQ(Utils::MakeSafeIDStr("abc", 3), "abc");
    EXPECT_EQ(Utils::MakeSafeIDStr("abc", 10), "abc");
    EXPECT_EQ(Utils::MakeSafeIDStr("abc", 0), "");
    EXPECT_EQ(Utils::MakeSafeIDStr("", 2), "");
    // One "_" per UTF-16 unit: é is one unit, the emoji two.
    EXPECT_EQ(Utils::MakeSafeIDStr("caf\xC3\xA9_\xF0\x9F\x98\x80", -1), "caf____");
}

TEST(UtilsTest, WildcardPatternParts) {
    using Parts = std::vector<std::string>;
    EXPECT_EQ(Utils::GetWildcardPatternParts("a*b", '*'), (Parts{"a", "b"}));
    EXPECT_EQ(Utils::GetWildcardPatternParts("*a", '*'), (Parts{"", "a"}));
    // Empty parts are kept, so n wildcards give n + 1 parts, here three for two. They tell a
    // pattern that ends in a wildcard from one that does not.
    EXPECT_EQ(Utils::GetWildcardPatternParts("a**", '*'), (Parts{"a", "", ""}));
    EXPECT_EQ(Utils::GetWildcardPatternParts("", '*'), (Parts{""}));
    EXPECT_EQ(Utils::GetWildcardPatternParts("a?b", '?'), (Parts{"a", "b"}));
}

TEST(UtilsTest, WildcardMatching) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const std::vector<Case> cases{
        {"a*c", "abc", true},     {"a*c", "ac", true},       {"a*c", "acb", false},   {"a*b*c", "acb", false},
        {"a*b*c", "axbyc", true}, {"ab", "ab", true},        {"*", "", true},         {"*", "anything", true},
        {"*.png", "x.png", true}, {"*.png", "x.jpg", false}, {"img*", "img_1", true}, {"", "", true},
        {"", "a", false},
        // The last part lies after what the rest matched, and without a wildcard the match is exact.
        {"ab", "abab", false},    {"ab*b", "ab", false},     {"ab*b", "abb", true},   {"a*a", "a", false},
    };
    // The rows hold the pattern first, while the call takes the text first.
    for (const Case& c : cases)
        EXPECT_EQ(Utils::TextMatchesWildcardPattern(c.text, c.pattern, Utils::DEFAULT_WILD_CARD_CHAR), c.matches)
            << c.pattern << " / " << c.text;
    // A list without parts matches nothing, unlike the single empty part of an empty pattern,
    // which matches the empty text.
    EXPECT_FALSE(Utils::TextMatchesWildcardPattern("a", std::vector<std::string>{}));
}

TEST(ExtensionsTextTest, SafeIndexOfAndContains) {
    EXPECT_EQ(VexloEngine::Extensions::SafeIndexOf("abc", "c", 3), -1);
    // An empty needle is found right at the start index. A start at the end of the text or below
    // zero gives -1 instead of throwing.
    EXPECT_EQ(VexloEngine::Extensions::SafeIndexOf("abc", "", 2), 2);
    EXPECT_EQ(VexloEngine::Extensions::SafeIndexOf("abc", "bc", 2), -1);
    EXPECT_EQ(VexloEngine::Extensions::SafeIndexOf("abcbc", "bc", 2), 3);
    EXPECT_EQ(VexloEngine::Extensions::SafeIndexOf("abc", "a", -1), -1);
    EXPECT_TRUE(VexloEngine::Extensions::SafeContains("abc", "b", 0));
    EXPECT_FALSE(VexloEngine::Extensions::SafeContains("abc", "a", 1));
}

TEST(ExtensionsTextTest, RgbHashAndXmlEscape) {
    using VexloEngine::Extensions::ToRGBHash;
    // Alpha plays no part, and 0.5 * 255 = 127.5 is cut to 127, which is 7F.
    EXPECT_EQ(ToRGBHash({1.0f, 0.5f, 0.0f, 0.3f}), "#FF7F00");
    EXPECT_EQ(ToRGBHash({0.0f, 0.0f, 0.0f, 1.0f}), "#000000");
    EXPECT_EQ(ToRGBHash({1.0f, 1.0f, 1.0f, 0.0f}), "#FFFFFF");
    EXPECT_EQ(ToRGBHash({0.5f, 0.5f, 0.5f, 1.0f}), "#7F7F7F");
    // Components are not clamped: 2.0 gives 510, hex 1FE, so this one takes three digits.
    EXPECT_EQ(ToRGBHash({2.0f, 0.0f, 0.0f, 1.0f}), "#1FE0000");
    EXPECT_EQ(VexloEngine::Extensions::PrintFormatXML("<a b=\"1\">x</a>"), "&lt;a b=\"1\"&gt;x&lt;/a&gt;");
}

class Target : public platform::Behaviour {};

TEST(NullableWeakRefTest, ReadsNullOnceTheTargetIsGone) {
    VexloEngine::NullableWeakRef<int> plain;
    EXPECT_EQ(plain._pTarget(), nullptr);
    auto value = std::make_shared<int>(4);
    plain._pTarget(value);
    EXPECT_EQ(*plain._pTarget(), 4);
    auto other = std::make_shared<int>(5);
    plain._pTarget(other);
    EXPECT_EQ(plain._pTarget(), other);
    // Drops the last owner. The reference itself holds no share, or the value would still be
    // readable here.
    other.reset();
    EXPECT_EQ(plain._pTarget(), nullptr);

    platform::testing::World world;
    VexloEngine::NullableWeakRef<Target> engine;
    auto* target = platform::SceneObject::Create("t")->AddComponent<Target>();
    engine._pTarget(target);
    EXPECT_EQ(engine._pTarget(), target);
    platform::Object::Destroy(target->GetSceneObject());
    // The check waits for a tick so that the destruction has been carried out. From here on
    // `target` is only compared against, never followed.
    world.Tick();
    EXPECT_EQ(engine._pTarget(), nullptr);
}

// Ties the name "_data" to the inherited member, which lets the case below write it by name and
// read it back through _pData().
class SpeedSettings : public VexloEngine::SerializableWrapper<float> {
public:
    static void RegisterType() {
        platform::Types::Class<SpeedSettings, platform::Asset>("Tests.SpeedSettings").Field("_data", &SpeedSettings::_data);
    }
};

TEST(SerializableWrapperTest, CarriesTheAuthoredValue) {
    platform::testing::World world;
    SpeedSettings::RegisterType();
    auto* settings = platform::Asset::Create<SpeedSettings>("speed");
    EXPECT_EQ(settings->_pData(), 0.0f);
    ASSERT_TRUE(platform::Instance::Of(*settings).Set("_data", platform::Value(2.5f)));
    EXPECT_EQ(settings->_pData(), 2.5f);
}

struct StringSetOwner {};

TEST(StringSetAttributeTest, FindsAValidListingFunctionOrThrows) {
    platform::Types::Record<StringSetOwner>("Tests.StringSetOwner");
    const platform::TypeInfo& owner = platform::TypeInfo::Of<StringSetOwner>();
    const platform::TypeInfo& textArray = platform::TypeInfo::Of<std::vector<std::string>>();
    using Result = std::optional<std::vector<std::string>>;
    // The entries after this one each differ from it in one respect: the result, the static flag,
    // the parameter count or the return type. Only the last three make a method invalid. "Nothing"
    // has a valid signature and returns an empty optional, which is passed on as it is.
    VexloEngine::StringSetAttribute::RegisterMethod(
        owner, {"Sounds", true, &textArray, 0, []() -> Result { return std::vector<std::string>{"a", "b"}; }});
    VexloEngine::StringSetAttribute::RegisterMethod(owner, {"Nothing", true, &textArray, 0, []() -> Result { return {}; }});
    VexloEngine::StringSetAttribute::RegisterMethod(owner, {"Instance", false, &textArray, 0, []() -> Result { return {}; }});
    VexloEngine::StringSetAttribute::RegisterMethod(
        owner, {"WithArgument", true, &textArray, 1, []() -> Result { return {}; }});
    VexloEngine::StringSetAttribute::RegisterMethod(
        owner, {"Number", true, &platform::TypeInfo::Of<int>(), 0, []() -> Result { return {}; }});

    EXPECT_EQ(VexloEngine::StringSetAttribute(owner, "Sounds")._pStringSet(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(VexloEngine::StringSetAttribute(owner, "Nothing")._pStringSet(), std::nullopt);
    for (const char* bad : {"Missing", "Instance", "WithArgument", "Number"}) {
        try {
            VexloEngine::StringSetAttribute attribute(owner, bad);
            // Reached only when the constructor did not throw, so the name is refused at
            // construction and not at the first read.
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string("[StringSetAttribute] Invalid getStringSetMethod '") + bad +
                                                 "' in type 'Tests.StringSetOwner'");
        }
    }
    EXPECT_FALSE(VexloEngine::StringSetAttribute::IsValidGetStringSetMethod(nullptr));
}

}  // namespace
