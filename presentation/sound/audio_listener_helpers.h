#pragma once
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace VexloEngine {

// Makes the sound manager's listener follow this object from its creation on.
class MakeAudioListenerFollowThisOnAwake : public platform::Behaviour {
public:
    static void RegisterType();

protected:
    void Awake() override;
};

// Of several audio listeners, keeps only the enabled one of highest priority on (the earlier
// one among equals).
class AudioListenerPriority : public platform::Behaviour {
public:
    static constexpr std::string_view LOG_TAG = "[AudioListenerPriority] ";

    int32_t _priority = 0;

    static void RegisterInstance(AudioListenerPriority* instance);
    static void UnregisterInstance(AudioListenerPriority* instance);
    static void RefreshEnabledInstance();
    void SetListenerEnabled(bool enabled);

    static void ResetStatics();
    static void RegisterType();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Ref<platform::AudioListener> _listener;

    inline static std::vector<platform::Ref<AudioListenerPriority>> _instances;
    inline static int _noRefreshCounter = 0;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
