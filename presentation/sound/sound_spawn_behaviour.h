#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/enum_names.h"

namespace VexloEngine {

// A named rule for a new play of an effect group: take a fresh element, or modify the one
// already playing the group; whether a modified element restarts, and what is done to it.
class SoundSpawnBehaviourBase {
public:
    PLATFORM_NESTED_ENUM(CREATION_BEHAVIOUR, CREATE_NEW, MODIFY_THEN_CREATE_IF_NONE_EXIST, ALWAYS_MODIFY);

    virtual ~SoundSpawnBehaviourBase() = default;

    virtual std::string _pBehaviourName() const { return "SoundSpawnBehaviourBase"; }
    virtual CREATION_BEHAVIOUR _pCreationBehaviour() const { return CREATION_BEHAVIOUR::CREATE_NEW; }
    virtual bool _pRetrigger() const { return true; }
    // When the element starts playing.
    virtual void OnSoundPlay(platform::AudioSource*) {}
    // When a playing element is modified without a restart.
    virtual void OnSoundContinue(platform::AudioSource*) {}

    // The behaviours by name; filled at the sound manager's start-up.
    using Registry = std::map<std::string, std::shared_ptr<SoundSpawnBehaviourBase>, std::less<>>;
    static const Registry& _allBehaviours() { return _behaviours; }
    // Null for a name that is not registered.
    static std::shared_ptr<SoundSpawnBehaviourBase> Find(std::string_view name);

    static void Register() { RegisterInstance<SoundSpawnBehaviourBase>(); }
    static void ResetStatics() { _behaviours.clear(); }

protected:
    // A new instance under its name, replacing an entry of that name.
    template <typename T>
    static void RegisterInstance() {
        auto behaviour = std::make_shared<T>();
        _behaviours[behaviour->_pBehaviourName()] = std::move(behaviour);
    }

private:
    inline static Registry _behaviours;
};

// Restarts the group's playing element.
class SoundSpawnBehaviourRetrigger : public SoundSpawnBehaviourBase {
public:
    std::string _pBehaviourName() const override { return "SoundSpawnBehaviourRetrigger"; }
    CREATION_BEHAVIOUR _pCreationBehaviour() const override {
        return CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST;
    }
    static void Register() { RegisterInstance<SoundSpawnBehaviourRetrigger>(); }
};

// Each repeated play makes the playing element louder by 0.1.
class SoundSpawnBehaviourIncreaseExistingVolume : public SoundSpawnBehaviourBase {
public:
    std::string _pBehaviourName() const override { return "SoundSpawnBehaviourIncreaseExistingVolume"; }
    CREATION_BEHAVIOUR _pCreationBehaviour() const override {
        return CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST;
    }
    bool _pRetrigger() const override { return false; }
    void OnSoundContinue(platform::AudioSource* source) override;
    static void Register() { RegisterInstance<SoundSpawnBehaviourIncreaseExistingVolume>(); }
};

// Each repeated play raises the playing element's pitch by 0.1.
class SoundSpawnBehaviourIncreasePitch : public SoundSpawnBehaviourBase {
public:
    std::string _pBehaviourName() const override { return "SoundSpawnBehaviourIncreasePitch"; }
    CREATION_BEHAVIOUR _pCreationBehaviour() const override {
        return CREATION_BEHAVIOUR::MODIFY_THEN_CREATE_IF_NONE_EXIST;
    }
    bool _pRetrigger() const override { return false; }
    void OnSoundContinue(platform::AudioSource* source) override;
    static void Register() { RegisterInstance<SoundSpawnBehaviourIncreasePitch>(); }
};

class SoundSpawnBehaviourRegistrar {
public:
    static void Register();
};

}  // namespace VexloEngine
