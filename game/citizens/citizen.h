#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "game/citizens/citizen_jobs.h"
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/math/vector3.h"

// A visitor of the station, taken from the citizen pool. It runs one job at a time along the
// fixed chain from the entrance to a seat on the train, or walks out and goes back to the pool.
class Citizen : public platform::Behaviour {
    // What every frame reads and writes comes first, on the cache lines after the behaviour's.
    std::unique_ptr<JobBase> _currentJob;
    platform::Vector3 _position;
    platform::Vector3 _previousPosition;
    float _speedParameter = -1.0f;  // the value the animator has
    float _frameSpeed = -1.0f;
    bool _inJobStep = false;
    float _animationIdleSwitchTimer = 0.0f;
    float _randomAnimationSwitchTime = 0.0f;
    // Jobs replaced during a frame step live until the step has returned.
    std::vector<std::unique_ptr<JobBase>> _replacedJobs;

public:
    PLATFORM_NESTED_ENUM(eMood, NEUTRAL = 0, HAPPY = 1, ANGRY = 2);
    static constexpr std::string_view DEBUG_LOG_PREFIX = "[Citizen] ";
    static constexpr float DESTINATION_MARGIN_SQRD = 0.35f;

    // Settings (template data).
    std::vector<platform::Ref<platform::SceneObject>> _citizenModels;
    // 0: angry, 1: happy.
    std::vector<platform::Ref<platform::SceneObject>> _moodIcons;
    // The object above the citizen that holds the icons.
    platform::Ref<platform::SceneObject> _moodCanvas;

    platform::Animator* _pAnimator() const { return _animator.Get(); }
    eMood _pMood() const { return _mood; }
    int _pPlatformWaitNodeIndex() const { return _platformWaitNodeIndex; }
    void _pPlatformWaitNodeIndex(int index) { _platformWaitNodeIndex = index; }
    JobBase* _pCurrentJob() const { return _currentJob.get(); }
    // The world position, read once a frame and kept as the jobs move the citizen.
    platform::Vector3 _pPosition() const { return _position; }
    void MoveTo(platform::Vector3 position);
    // The walking pace for "Speed_f". A job step may set it more than once (walking, then
    // standing still); the animator gets the frame's last value when the step is over, so a
    // transient value starts no transition.
    void SetSpeedParameter(float speed) { _frameSpeed = speed; }

    void Initialise();
    void ChangeMood(eMood mood);
    void ResetMoodIcons();
    void ExitStation();
    void LeaveQueue();
    void OnJobFinish();

    static void RegisterType();

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    template <typename Job>
    void StartJob();
    static void ResetStatics() { _hasLoggedNoModels = false; }
    void ApplySpeedParameter();

    inline static bool _hasLoggedNoModels = false;
    inline static bool _resetHookInstalled = false;

    platform::Ref<platform::Animator> _animator;
    eMood _mood = eMood::NEUTRAL;
    int _platformWaitNodeIndex = -1;

};
