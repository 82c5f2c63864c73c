#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/render/particle_effect.h"
#include "platform/render/shape_renderer.h"

class Citizen;

// The door of one train model.
class TrainDoor : public platform::Behaviour {
public:
    platform::Ref<platform::Animation> _animation;
    std::string _openAnim;
    std::string _closeAnim;

    void Open();
    // Snaps open within a frame.
    void ForceOpen();
    void Close();

    static void RegisterType();
};

// The train: arrives at the platform, stands with open doors while the platform's citizens
// board, then leaves with everyone seated. Each train level is its own model; the next level is
// bought with the upgrade buttons shown while the train stands.
class Train : public platform::Behaviour {
public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[Train] ";
    inline static const float TRAIN_ANIM_DURATION = 3.5f;

    // Settings (scene data).
    std::vector<platform::Ref<platform::SceneObject>> _trains;
    std::vector<platform::Ref<platform::ShapeRenderer>> _upgradeCostText;
    std::vector<platform::Ref<platform::SceneObject>> _upgradeButtons;
    platform::Ref<platform::Transform> _upgradeParticlesContainer;

    bool _pIsInStation() const { return _isInStation; }
    bool _pIsArriving() const { return _isArriving; }
    const std::vector<platform::Ref<Citizen>>& _pCitizensOnTrain() const { return _citizensOnTrain; }
    platform::SceneObject* _pActiveTrainObj() const { return _activeTrainObj.Get(); }

    void Arrive();
    void SetupTrain();
    void AddCitizen(Citizen* citizen);
    void RemoveAllCitizensOnTrain();
    void BtnOnUpgradePressed();

    static void RegisterType();

protected:
    void Awake() override;

private:
    platform::Coroutine ArrivalRoutine();
    platform::Coroutine PlayAfter(platform::Ref<platform::ParticleEffect> effect, float delay);
    void ShowUpgradeButtons(bool show);
    int LevelCount() const;

    std::vector<platform::Ref<platform::ParticleEffect>> _upgradeParticles;
    platform::Ref<platform::Animator> _animator;
    bool _isInStation = false;
    bool _isArriving = false;
    platform::Ref<TrainDoor> _trainDoor;
    std::vector<platform::Ref<Citizen>> _citizensOnTrain;
    platform::Ref<platform::SceneObject> _activeTrainObj;
    std::vector<platform::ScopedSubscription> _buttonClicks;
};
