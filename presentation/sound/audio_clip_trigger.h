#pragma once
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/enum_names.h"

namespace VexloEngine {

// Plays an effect group once when its object is created, starts or is enabled.
class AudioClipTrigger : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[AudioClipTrigger] ";
    PLATFORM_NESTED_ENUM(ETrigger, AWAKE, START, ON_ENABLE);

    ETrigger _trigger = ETrigger::AWAKE;
    std::string _audioClipGroup;

    // Only while the sound manager exists.
    void PlayAudio();

    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
};

}  // namespace VexloEngine
