#pragma once
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/event.h"
#include "platform/render/renderer.h"

namespace platform {

PLATFORM_ENUM(ParticleStopBehavior, StopEmitting, StopEmittingAndClear);

// A particle effect reduced to its timing, in scaled game time: Play starts a cycle of
// Duration() seconds during which it emits EmissionRate() particles a second (a looping effect
// starts the next cycle at once); each particle lives StartLifetime() seconds. It stops being
// alive when emission has ended (the cycle ran out, or Stop) and its last particle has died;
// Stopped() is raised then, once per Play. Time advances in the frame's animate step, from the
// frame after Play.
class ParticleEffect : public Renderer {
public:
    static void RegisterType();
    float Duration() const { return _duration; }
    // At least 0.05 seconds.
    void SetDuration(float seconds);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // Plays whenever the component becomes enabled on an active object.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    float StartLifetime() const { return _lifetime; }
    void SetStartLifetime(float seconds) { _lifetime = Mathf::Max(seconds, 0.0f); }
    float EmissionRate() const { return _rate; }
    void SetEmissionRate(float perSecond) { _rate = Mathf::Max(perSecond, 0.0f); }

    // Restarts from the beginning when already playing.
    void Play();
    void Stop(ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Removes the living particles; emission goes on.
    void Clear();

    // From Play until Stop, or until it is no longer alive.
    bool IsPlaying() const { return _alive && !_stopRequested; }
    bool IsEmitting() const { return _alive && _time < EmissionEnd(); }
    bool IsAlive() const { return _alive; }
    // Seconds since Play.
    float Time() const { return static_cast<float>(_time); }
    int ParticleCount() const;
    Event<>& Stopped() { return _stopped; }

    Bounds WorldBounds() const override;
    void AppendDrawItems(DrawList& list, int view) const override;

    // Advances every playing effect; the frame's animate step.
    static void StepAll(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Advances time; false once the effect is no longer alive.
    bool Step(float deltaTime);
    double EmissionEnd() const;

    float _duration = 5.0f;
    bool _loop = true;
    bool _playOnAwake = true;
    float _lifetime = 5.0f;
    float _rate = 10.0f;

    bool _alive = false;
    bool _stopRequested = false;
    double _time = 0.0;
    double _stoppedAt = 0.0;  // emission end after Stop
    double _clearedAt = 0.0;  // particles emitted before this time are gone
    int _playFrame = -1;
    Event<> _stopped;
};

}  // namespace platform
