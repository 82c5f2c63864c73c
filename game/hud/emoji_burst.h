#pragma once
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace platform {
class Image;
class Sprite;
}  // namespace platform

// One emoji of a burst: a random picture that rises from the bottom of the burst area and
// shrinks away.
class EmojiBurstEmoji : public platform::Behaviour {
public:
    // Settings.
    platform::Ref<platform::Image> _image;
    std::vector<platform::Ref<platform::Sprite>> _sprites;

    void Play();

    static void RegisterType();
};

// A fixed pool of emoji copies, played in turn.
class UIEmojiBurst : public platform::Behaviour {
public:
    static constexpr int NUM_EMOJIS_TO_POOL = 100;

    // Setting: the template, kept inactive.
    platform::Ref<EmojiBurstEmoji> _emojiTemplate;

    // duration × rate emoji, one every 1 / rate seconds of real time from now on.
    void DoBurst(float duration, float rate);
    const std::vector<platform::Ref<EmojiBurstEmoji>>& _pEmojiPool() const { return _emojiPool; }

    static void RegisterType();

protected:
    void Awake() override;

private:
    std::vector<platform::Ref<EmojiBurstEmoji>> _emojiPool;
    int _emojiPoolPointer = 0;
    bool _loggedEmptyPool = false;
};
