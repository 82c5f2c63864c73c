/*
 * Plays bursts of rising emoji from a pool built once in Awake, so a burst creates no objects.
 * DoBurst picks the next pool entries at once and schedules their Play calls at even intervals.
 * Play then activates the emoji, randomises its look and path, and hides it when its flight time
 * is over. The pool position carries over from burst to burst.
 */
#include "game/hud/emoji_burst.h"

#include <cmath>

#include "app/lifecycle/routine_helpers.h"
#include "platform/anim/tween.h"
#include "platform/core/instantiate.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/math/quaternion.h"
#include "platform/math/random.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

void EmojiBurstEmoji::Play() {
    using platform::Random;
    GetSceneObject()->SetActive(true);
    auto* rect = platform::RectTransform::Of(GetTransform());
    const auto* parent = rect ? platform::RectTransform::Of(rect->Parent()) : nullptr;
    const float w = parent ? parent->Rect().width : 0.0f;
    const float h = parent ? parent->Rect().height : 0.0f;
    if (_image && !_sprites.empty())
        _image->SetSprite(
            _sprites[static_cast<std::size_t>(Random::Range(0, static_cast<int>(_sprites.size())))].Get());
    if (rect) rect->SetAnchoredPosition({w / 2.0f * Random::Range(-1.0f, 1.0f), -125.0f});
    const float scale = Random::Range(0.9f, 1.1f);
    // A finished flight leaves the scale at 0, so a reused emoji must get its size back here.
    GetTransform()->SetLocalScale({scale, scale, scale});
    GetTransform()->SetRotation(platform::Quaternion::Euler(0.0f, 0.0f, Random::Range(-30.0f, 30.0f)));
    const float endHeight = h * Random::Range(0.35f, 0.65f);
    // Speed varies between 450 and 550 units per second. In an area 1920 high, a middle draw gives
    // an end height of 960 and a flight of 960 / 500 = 1.92 s.
    const float flightTime = endHeight / (500.0f * Random::Range(0.9f, 1.1f));
    if (rect) {
        platform::Tweens::To([rect] { return rect->AnchoredPosition().y; },
                             [rect](float y) {
                                 rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
                             },
                             endHeight, flightTime)
            ->SetEase(platform::Ease::OutQuad)
            ->SetTarget(GetSceneObject());
    }
    // Lasts as long as the rise; InQuad keeps the emoji near full size early on and shrinks it
    // mostly towards the end.
    platform::Tweens::Scale(GetTransform(), 0.0f, flightTime)->SetEase(platform::Ease::InQuad);
    platform::Ref<platform::SceneObject> self = GetSceneObject();
    VexloEngine::ProjectExtensions::DoWithDelay(
        this,
        [self] {
            if (self) self->SetActive(false);
        },
        flightTime);
}

void EmojiBurstEmoji::RegisterType() {
    platform::Types::Class<EmojiBurstEmoji, platform::Behaviour>("EmojiBurstEmoji")
        .Field("_image", &EmojiBurstEmoji::_image)
        .Field("_sprites", &EmojiBurstEmoji::_sprites);
}

void UIEmojiBurst::Awake() {
    if (!_emojiTemplate) return;
    // Hidden before it is copied, so the copies start hidden as well.
    _emojiTemplate->GetSceneObject()->SetActive(false);
    _emojiPool.reserve(NUM_EMOJIS_TO_POOL);
    for (int i = 0; i < NUM_EMOJIS_TO_POOL; ++i)
        if (auto* copy = platform::Instantiate(_emojiTemplate.Get(), GetTransform())) _emojiPool.emplace_back(copy);
}

void UIEmojiBurst::DoBurst(float duration, float rate) {
    if (_emojiPool.empty()) {
        if (!_loggedEmptyPool) platform::Log::Warning("[UIEmojiBurst] DoBurst: no emoji to play (no template)");
        _loggedEmptyPool = true;
        return;
    }
    // Written as a negation so that NaN is turned away too; the rate is a divisor below.
    if (!(rate > 0.0f)) return;
    const double count = static_cast<double>(duration) * rate;
    // A fractional count rounds up: 0.5 s at 5 per second is 2.5 and plays three, at 0, 0.2 and
    // 0.4 s.
    for (int i = 0; i < count; ++i) {
        platform::Ref<EmojiBurstEmoji> emoji = _emojiPool[static_cast<std::size_t>(_emojiPoolPointer)];
        // Wraps by the real pool size, since a failed copy leaves fewer than the constant.
        _emojiPoolPointer = (_emojiPoolPointer + 1) % static_cast<int>(_emojiPool.size());
        VexloEngine::ProjectExtensions::DoWithDelay(
            this,
            [emoji] {
                if (emoji) emoji->Play();
            },
            static_cast<float>(i) / rate);
    }
}

void UIEmojiBurst::RegisterType() {
    platform::Types::Class<UIEmojiBurst, platform::Behaviour>("UIEmojiBurst")
        .Field("_emojiTemplate", &UIEmojiBurst::_emojiTemplate);
}
