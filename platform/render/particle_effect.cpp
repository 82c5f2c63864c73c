/*
 * Models a particle effect as a clock: no particle is stored, and the living ones are counted from
 * time, rate and lifetime. Play enters the effect in a shared list, StepAll advances the effects
 * on it and raises the stop event of those that have died, and disabling takes an effect off
 * without an event. Drawing passes on just the count, with the object's matrix and material.
 */
#include "platform/render/particle_effect.h"

#include <algorithm>
#include <limits>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/types.h"
#include "platform/render/render_backend.h"

namespace platform {
namespace {

// Effects that are alive, in the order they started.
std::vector<Ref<ParticleEffect>>& Playing() {
    static std::vector<Ref<ParticleEffect>> effects;
    return effects;
}

// Also sweeps out references that no longer lead to an effect.
void Forget(ParticleEffect* effect) {
    std::erase_if(Playing(), [effect](const Ref<ParticleEffect>& e) { return !e || e.Get() == effect; });
}

}  // namespace

void ParticleEffect::RegisterType() {
    Types::Class<ParticleEffect, Renderer>("platform.ParticleEffect")
        .Field("_duration", &ParticleEffect::_duration)
        .Field("_loop", &ParticleEffect::_loop)
        .Field("_playOnAwake", &ParticleEffect::_playOnAwake)
        .Field("_lifetime", &ParticleEffect::_lifetime)
        .Field("_rate", &ParticleEffect::_rate);
}

void ParticleEffect::SetDuration(float seconds) { _duration = Mathf::Max(seconds, 0.05f); }

double ParticleEffect::EmissionEnd() const {
    if (_stopRequested) return _stoppedAt;
    // Infinity lets the comparisons in ParticleCount and Step serve looping effects without a
    // special case.
    return _loop ? std::numeric_limits<double>::infinity() : static_cast<double>(_duration);
}

void ParticleEffect::Play() {
    if (!IsActiveAndEnabled()) return;
    // Removing the old entry first keeps one entry per effect, so a restart is not stepped twice a
    // frame.
    Forget(this);
    Playing().emplace_back(this);
    _alive = true;
    _stopRequested = false;
    _time = 0.0;
    _stoppedAt = 0.0;
    _clearedAt = 0.0;
    _playFrame = Time::FrameCount();
}

void ParticleEffect::Stop(ParticleStopBehavior behavior) {
    if (!_alive) return;
    if (!_stopRequested) {
        // A one-shot effect stopped at 1.3 s after a 1 s cycle keeps 1.0 as its emission end. This
        // must run before the flag is set, because EmissionEnd returns _stoppedAt from then on.
        _stoppedAt = std::min(_time, EmissionEnd());
        _stopRequested = true;
    }
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) Clear();
}

void ParticleEffect::Clear() { _clearedAt = _time; }

int ParticleEffect::ParticleCount() const {
    if (!_alive) return 0;
    const double from = std::max({_time - static_cast<double>(_lifetime), _clearedAt, 0.0});
    const double to = std::min(_time, EmissionEnd());
    const double rate = std::max(static_cast<double>(_rate), 0.0);
    // The cap keeps the value within int before the cast.
    return to > from ? static_cast<int>(std::min((to - from) * rate, 1e9)) : 0;
}

bool ParticleEffect::Step(float deltaTime) {
    if (Time::FrameCount() != _playFrame) _time += static_cast<double>(deltaTime);
    const double end = EmissionEnd();
    // Either everything emitted has been cleared, or the last particle has lived out its time: a 1
    // s cycle with lifetime 0.55 is dead from 1.55 s.
    const bool dead = _clearedAt >= end || _time >= end + static_cast<double>(_lifetime);
    if (dead) _alive = false;
    return _alive;
}

void ParticleEffect::StepAll(float deltaTime) {
    // Works on a copy, since Forget and a handler's Play change the shared list during the loop.
    const std::vector<Ref<ParticleEffect>> effects = Playing();
    for (const Ref<ParticleEffect>& ref : effects) {
        ParticleEffect* effect = ref.Get();
        if (!effect || !effect->_alive || effect->Step(deltaTime)) continue;
        // Must come before the event; otherwise it would remove the entry that a handler's Play
        // has just added.
        Forget(effect);
        effect->_stopped.Raise();  // may play it again
    }
}

void ParticleEffect::OnEnable() {
    Renderer::OnEnable();
    if (_playOnAwake) Play();
}

void ParticleEffect::OnDisable() {
    Renderer::OnDisable();
    // Also makes a StepAll pass already under way skip this effect, as its copied list may still
    // hold it.
    _alive = false;
    Forget(this);
}

Bounds ParticleEffect::WorldBounds() const { return Bounds(GetTransform()->Position(), Vector3::One()); }

void ParticleEffect::AppendDrawItems(DrawList& list, int view) const {
    const int count = ParticleCount();
    if (count == 0) return;
    DrawItem item;
    item.kind = DrawItemKind::Particles;
    item.view = view;
    item.sourceId = GetInstanceID();
    item.layer = GetSceneObject()->Layer();
    item.matrix = GetTransform()->LocalToWorldMatrix();
    item.material = SharedMaterial();
    item.particleCount = count;
    list.items.push_back(std::move(item));
}

}  // namespace platform
