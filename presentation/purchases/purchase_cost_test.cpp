/*
 * Checks the tagged text of each cost kind and what the button helper leaves on a label and an
 * image. The button test reuses one label and one image for successive calls, so each expectation
 * also shows that the previous call's text was replaced.
 */
#include "presentation/purchases/purchase_cost.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "platform/core/scene_object.h"
#include "platform/testing/world.h"

namespace VexloEngine {
namespace {

using Type = PurchaseCost::EType;

TEST(PurchaseCostTest, TextNamesTheKindAndWhatItCosts) {
    struct Case {
        PurchaseCost cost;
        const char* text;
    };
    // The braces fill the fields in declaration order: kind, amount, product id, placement id.
    // Reordering the struct's fields would break these rows.
    const Case cases[] = {
        {PurchaseCost::NULL_COST, "NULL"},
        {{Type::SOFT_CURRENCY, 250, "", ""}, "SOFT:250"},
        {{Type::HARD_CURRENCY, 5, "", ""}, "HARD:5"},
        {{Type::REAL_CURRENCY, 0, "gems_small", ""}, "REAL:gems_small"},
        {{Type::REWARD_VIDEO_AD, 0, "", "double_cash"}, "RVAD:double_cash"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.cost.ToString(), c.text);
}

TEST(PurchaseCostTest, ButtonsShowTheKindsSpritesAndPriceText) {
    platform::testing::World world;
    auto* label = platform::SceneObject::Create("Price")->AddComponent<platform::Label>();
    auto* image = platform::SceneObject::Create("Icon")->AddComponent<platform::Image>();
    const std::vector<platform::Ref<platform::Image>> images{image};
    // Stays empty throughout, so no kind has a sprite and the image is hidden by the first call.
    std::map<Type, std::vector<platform::Ref<platform::Sprite>>> sprites;

    PurchaseCost::SetupPurchaseButtonHelper(images, sprites, label, {Type::REWARD_VIDEO_AD, 0, "", "ad"}, "Watch");
    EXPECT_EQ(label->Text(), "Watch");
    EXPECT_FALSE(image->GetSceneObject()->ActiveSelf()) << "no sprite for the kind";

    PurchaseCost::SetupPurchaseButtonHelper(images, sprites, label, {Type::SOFT_CURRENCY, 40, "", ""}, "");
    EXPECT_EQ(label->Text(), "40");
    PurchaseCost::SetupPurchaseButtonHelper(images, sprites, label, {Type::REAL_CURRENCY, 0, "p", ""}, "");
    EXPECT_EQ(label->Text(), "$2.99");

    // Capture starts just before the null cost is used, which must log exactly one error and still
    // clear the label.
    testing::LogCapture log;
    PurchaseCost::SetupPurchaseButtonHelper(images, sprites, label, PurchaseCost::NULL_COST, "");
    EXPECT_EQ(label->Text(), "");
    EXPECT_EQ(log.Count("[PurchaseCost] SetupPurchaseButtonHelper: Unexpected cost type: NULL", platform::LogType::Error), 1);
}

}  // namespace
}  // namespace VexloEngine
