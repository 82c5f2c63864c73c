#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/label.h"

namespace VexloEngine {

// What a purchase costs: soft or hard currency, a real-money product or a rewarded advert; and
// the filling of a purchase button's pictures and price text.
struct PurchaseCost {
    static constexpr std::string_view LOG_TAG = "[PurchaseCost] ";

    // NULL_ is written "NULL" (the plain name is taken by the language).
    enum class EType : int { NULL_ = 0, SOFT_CURRENCY = 1, HARD_CURRENCY = 2, REAL_CURRENCY = 3, REWARD_VIDEO_AD = 4 };
    friend const platform::EnumTable& PlatformEnumTable(EType*) {
        static const platform::EnumTable table("EType",
                                               {{"NULL", 0},
                                                {"SOFT_CURRENCY", 1},
                                                {"HARD_CURRENCY", 2},
                                                {"REAL_CURRENCY", 3},
                                                {"REWARD_VIDEO_AD", 4}},
                                               false);
        return table;
    }

    EType _type = EType::NULL_;
    std::int32_t _hardSoftCurrencyAmount = 0;
    std::string _realCurrencyPurchaseId;
    std::string _rewardAdPlacementId;

    // The all-default cost.
    static const PurchaseCost NULL_COST;

    EType _pType() const { return _type; }
    void _pType(EType type) { _type = type; }
    std::int32_t _pHardSoftCurrencyAmount() const { return _hardSoftCurrencyAmount; }
    void _pHardSoftCurrencyAmount(std::int32_t amount) { _hardSoftCurrencyAmount = amount; }
    const std::string& _pRealCurrencyPurchaseId() const { return _realCurrencyPurchaseId; }
    void _pRealCurrencyPurchaseId(std::string id) { _realCurrencyPurchaseId = std::move(id); }
    const std::string& _pRewardAdPlacementId() const { return _rewardAdPlacementId; }
    void _pRewardAdPlacementId(std::string id) { _rewardAdPlacementId = std::move(id); }

    // "NULL", "SOFT:250", "HARD:5", "REAL:<product>", "RVAD:<placement>"; another kind throws.
    std::string ToString() const;

    // Each image shows the sprite at its place in the kind's sprite array (hidden without one);
    // the label shows the price text for the kind.
    static void SetupPurchaseButtonHelper(const std::vector<platform::Ref<platform::Image>>& buttonImages,
                                          const std::map<EType, std::vector<platform::Ref<platform::Sprite>>>& buttonSprites,
                                          platform::Label* costText, const PurchaseCost& cost, const std::string& rvAdText);

    bool operator==(const PurchaseCost&) const = default;
    static void RegisterType();
};

}  // namespace VexloEngine
