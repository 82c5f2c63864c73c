/*
 * Turns a purchase cost into a short tagged text and into the pictures and price shown on a
 * button. Both paths switch on the cost's kind and read only the field that kind uses, but they
 * treat an unexpected kind differently: the text form throws, while the button helper logs an
 * error and carries on.
 */
#include "presentation/purchases/purchase_cost.h"

#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/text/number_format.h"

namespace VexloEngine {

const PurchaseCost PurchaseCost::NULL_COST{};

namespace {
// Takes the name from the enum's table, so NULL_ comes out as "NULL" in messages.
std::string KindName(PurchaseCost::EType type) { return std::string(platform::EnumNames<PurchaseCost::EType>::ToString(type)); }
std::string Amount(std::int32_t amount) { return platform::text::ToString(static_cast<std::int64_t>(amount)); }
}  // namespace

std::string PurchaseCost::ToString() const {
    switch (_type) {
        case EType::NULL_: return "NULL";
        case EType::SOFT_CURRENCY: return "SOFT:" + Amount(_hardSoftCurrencyAmount);
        case EType::HARD_CURRENCY: return "HARD:" + Amount(_hardSoftCurrencyAmount);
        case EType::REAL_CURRENCY: return "REAL:" + _realCurrencyPurchaseId;
        case EType::REWARD_VIDEO_AD: return "RVAD:" + _rewardAdPlacementId;
    }
    // Reached only when _type holds a value outside the five enumerators, such as one cast from
    // the integer 9.
    throw std::logic_error("Unhandled type: " + KindName(_type));
}

void PurchaseCost::SetupPurchaseButtonHelper(const std::vector<platform::Ref<platform::Image>>& buttonImages,
                                             const std::map<EType, std::vector<platform::Ref<platform::Sprite>>>& buttonSprites,
                                             platform::Label* costText, const PurchaseCost& cost,
                                             const std::string& rvAdText) {
    if (!buttonImages.empty()) {
        // Being static, the empty list can be bound by reference below, so neither branch copies a
        // sprite list.
        static const std::vector<platform::Ref<platform::Sprite>> kNone;
        const auto found = buttonSprites.find(cost._type);
        const auto& sprites = found != buttonSprites.end() && !found->second.empty() ? found->second : kNone;
        for (std::size_t i = 0; i < buttonImages.size(); ++i) {
            platform::Image* image = buttonImages[i].Get();
            if (!image) continue;
            // With three images and two sprites, images 0 and 1 get sprites 0 and 1, while image 2
            // gets null and is hidden by the next line.
            image->SetSprite(i < sprites.size() ? sprites[i].Get() : nullptr);
            // Set in both directions, so a picture hidden for one cost reappears when the button
            // is reused for a cost that has a sprite for it.
            image->GetSceneObject()->SetActive(image->GetSprite() != nullptr);
        }
    }
    std::string text;
    switch (cost._type) {
        case EType::SOFT_CURRENCY:
        case EType::HARD_CURRENCY: text = Amount(cost._hardSoftCurrencyAmount); break;
        case EType::REAL_CURRENCY: text = "$2.99"; break;
        case EType::REWARD_VIDEO_AD: text = rvAdText; break;
        // NULL_ lands here too. The text stays empty, so the label is cleared instead of keeping
        // an earlier price.
        default:
            platform::Log::Error(std::string(LOG_TAG) + "SetupPurchaseButtonHelper: Unexpected cost type: " + KindName(cost._type));
            break;
    }
    if (costText) costText->SetText(text);
}

void PurchaseCost::RegisterType() {
    // The enum comes before the record, whose _type field uses it.
    platform::Types::Enum<EType>("VexloEngine.PurchaseCost+EType");
    platform::Types::Record<PurchaseCost>("VexloEngine.PurchaseCost")
        .Field("_type", &PurchaseCost::_type)
        .Field("_hardSoftCurrencyAmount", &PurchaseCost::_hardSoftCurrencyAmount)
        .Field("_realCurrencyPurchaseId", &PurchaseCost::_realCurrencyPurchaseId)
        .Field("_rewardAdPlacementId", &PurchaseCost::_rewardAdPlacementId);
}

}  // namespace VexloEngine
