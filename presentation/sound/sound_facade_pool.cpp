/*
 * Plays sound effects on a fixed set of reusable scene objects. A pool hands out an element,
 * LoadAudio fills it and either starts or schedules it, and UpdateElement notices the end of the
 * sound and runs the callbacks, after which ReturnToPool makes the element available again. The
 * pool tracks its elements through two index arrays, used and unused, each with a head that marks
 * its last valid entry. The order of the used array matters, since it settles ties when an element
 * is stolen. Stopping only silences an element; completion follows at the next update.
 */
#include "presentation/sound/sound_facade_pool.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/math/random.h"
#include "platform/text/number_format.h"
#include "presentation/sound/sound_facade.h"

namespace VexloEngine {

// --- SoundFacadeSoundEffectInfo ---

platform::AudioClip* SoundFacadeSoundEffectInfo::GetClip() const {
    if (audioClips.empty()) return nullptr;
    // The index is used unchecked, so this relies on Range leaving out its upper bound: three
    // clips must give 0, 1 or 2.
    return audioClips[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(audioClips.size())))].Get();
}

// Runs at the moment of playing, not at load, so a delayed sound receives these values only when
// its delay is over. Clip, output group and loop flag are not part of it; LoadAudio sets those.
void SoundFacadeSoundEffectInfo::ApplyTo(platform::AudioSource& source) const {
    source.SetVolume(volume);
    source.SetPanStereo(pan);
    source.SetSpatialBlend(space);
    source.SetDopplerLevel(dopplerLevel);
    source.SetReverbZoneMix(reverbZoneMix);
    source.SetSpread(spread);
    source.SetRolloffMode(rolloffMode);
    source.SetPitch(pitch);
    source.SetMinDistance(minDistance);
    source.SetMaxDistance(maxDistance);
}

void SoundFacadeSoundEffectInfo::RegisterType() {
    platform::Types::Record<SoundFacadeSoundEffectInfo>("VexloEngine.SoundFacadeSoundEffectInfo")
        .Field("soundGroupName", &SoundFacadeSoundEffectInfo::soundGroupName)
        .Field("audioClips", &SoundFacadeSoundEffectInfo::audioClips)
        .Field("mixer", &SoundFacadeSoundEffectInfo::mixer)
        .Field("poolPriority", &SoundFacadeSoundEffectInfo::poolPriority)
        .Field("volume", &SoundFacadeSoundEffectInfo::volume)
        .Field("pitch", &SoundFacadeSoundEffectInfo::pitch)
        .Field("pan", &SoundFacadeSoundEffectInfo::pan)
        .Field("space", &SoundFacadeSoundEffectInfo::space)
        .Field("reverbZoneMix", &SoundFacadeSoundEffectInfo::reverbZoneMix)
        .Field("dopplerLevel", &SoundFacadeSoundEffectInfo::dopplerLevel)
        .Field("rolloffMode", &SoundFacadeSoundEffectInfo::rolloffMode)
        .Field("minDistance", &SoundFacadeSoundEffectInfo::minDistance)
        .Field("spread", &SoundFacadeSoundEffectInfo::spread)
        .Field("maxDistance", &SoundFacadeSoundEffectInfo::maxDistance);
}

// --- SoundFacadePooledElement ---

platform::AudioSource* SoundFacadePooledElement::LoadAudio(
    std::shared_ptr<const SoundFacadeSoundEffectInfo> src, float delay, PooledElementCompletedAction onCompleted,
    SoundEffectCompletedAction onCompletedBespoke, std::optional<std::string> tagName,
    std::shared_ptr<SoundSpawnBehaviourBase> soundSpawnBehaviour, platform::Vector3 position, platform::Transform* tf,
    bool isModified, bool isLoop) {
    // Both checks come before any change, so a null result leaves the element as it was. The spawn
    // behaviour is not checked and must not be null.
    platform::AudioSource* source = _audioSource.Get();
    if (!source || !src) return nullptr;
    source->SetClip(src->GetClip());
    source->SetOutputAudioMixerGroup(src->mixer.Get());
    source->SetLoop(isLoop);

    _spawnBehaviour = std::move(soundSpawnBehaviour);
    _onCompletedBespoke = std::move(onCompletedBespoke);
    _tag = std::move(tagName);
    _soundEffectInfo = std::move(src);
    // Replaces the actions of an earlier load without calling them.
    _onCompleted = std::move(onCompleted);

    GetTransform()->SetPosition(position);
    // Assigned even when null, so a reused element does not go on following its former target. A
    // target overrides the position set just before.
    _trackableTransform = tf;
    if (tf) GetTransform()->SetPosition(tf->Position());

    // An element that is modified while in use and whose behaviour does not retrigger carries on:
    // its start time and playing flag stay, and OnSoundContinue is called in place of OnSoundPlay.
    // Every other load starts afresh.
    const bool continues = isModified && !_spawnBehaviour->_pRetrigger();
    if (!continues) {
        // A load at 10 s with a delay of 2 s gives 12. With a delay of exactly zero, StartPlaying
        // runs below within this call; otherwise UpdateElement starts the sound once the clock
        // gets there.
        _startTime = SoundFacade::_pRealTime() + delay;
        _startedPlaying = false;
    }
    if (continues)
        _spawnBehaviour->OnSoundContinue(source);
    else if (delay == 0.0f)
        StartPlaying();
    return source;
}

// Needs a source, a loaded record and a spawn behaviour, none of which it checks; both callers
// have tested the first two. The flag set here is what lets UpdateElement read a silent source as
// a finished sound and not as one still waiting.
void SoundFacadePooledElement::StartPlaying() {
    platform::AudioSource* source = _audioSource.Get();
    _startedPlaying = true;
    _soundEffectInfo->ApplyTo(*source);
    source->SetTime(0.0f);
    source->Play();
    _spawnBehaviour->OnSoundPlay(source);
}

// Moves the element through waiting, playing and completed. With a start time of 12, an update at
// 11.9 returns, the first one at or after 12 starts the sound, and later ones return until the
// source falls silent, when the actions run.
void SoundFacadePooledElement::UpdateElement() {
    platform::AudioSource* source = _audioSource.Get();
    if (!source || !_soundEffectInfo) return;
    if (SoundFacade::_pRealTime() < _startTime) return;
    // The negative start time is the mark left by Stop on a sound that had not begun. It passes
    // the time check above, finds the source silent and completes without ever playing.
    if (_startTime < 0.0f || _startedPlaying) {
        if (source->IsPlaying()) return;
        // Both are taken first: the completion hands the element on, and a new load may set them again.
        const SoundEffectCompletedAction bespoke = std::move(_onCompletedBespoke);
        _onCompletedBespoke = nullptr;
        const PooledElementCompletedAction completed = _onCompleted;
        // This share keeps the record alive for the caller's action even if that action loads the
        // element with another one.
        const std::shared_ptr<const SoundFacadeSoundEffectInfo> info = _soundEffectInfo;
        // The caller's action goes first, while the element is still in the used list; the owner's
        // action, which may hand the element on, comes last.
        if (bespoke) bespoke(*info);
        if (completed) completed(this);
        return;
    }
    StartPlaying();
}

void SoundFacadePooledElement::PostUpdateElement() {
    // With no target, or once the reference yields null, the element stays where it was last
    // placed.
    if (platform::Transform* tracked = _trackableTransform.Get()) GetTransform()->SetPosition(tracked->Position());
}

// Neither runs the actions nor returns the element, so a pool can stop many elements in one loop
// without its used list changing underneath. A sound still in its delay gets -1 as its start time,
// which makes the next UpdateElement complete it.
void SoundFacadePooledElement::Stop() {
    if (platform::AudioSource* source = _audioSource.Get()) source->Stop();
    if (!_startedPlaying) _startTime = -1.0f;
}

// Clears the way for a new load on an element taken from a running sound. The earlier caller's
// action is dropped without being called, so that caller is not told that its sound was cut off.
void SoundFacadePooledElement::OnHijack() {
    if (platform::AudioSource* source = _audioSource.Get()) source->Stop();
    _startedPlaying = false;
    _onCompletedBespoke = nullptr;
}

// Compares the clip the source holds now, by exact name. For a group with several clips, the
// answer therefore depends on which one GetClip drew.
bool SoundFacadePooledElement::PlaysClip(std::string_view clipName) const {
    const platform::AudioClip* clip = _audioSource ? _audioSource->Clip() : nullptr;
    return clip && clip->Name() == clipName;
}

void SoundFacadePooledElement::RegisterType() {
    platform::Types::Class<SoundFacadePooledElement, platform::Behaviour>("VexloEngine.SoundFacadePooledElement")
        .Field("_audioSource", &SoundFacadePooledElement::_audioSource);
}

// --- SoundFacadePool ---

SoundFacadePool::SoundFacadePool(int32_t size, const std::string& nameIdentifier, platform::Transform* owner)
    : _poolSize(std::max(size, 0)) {
    _poolElements.reserve(static_cast<std::size_t>(_poolSize));
    _unusedElements.resize(static_cast<std::size_t>(_poolSize));
    _usedElements.assign(static_cast<std::size_t>(_poolSize), -1);
    for (int32_t i = 0; i < _poolSize; ++i) {
        auto* object = platform::SceneObject::Create(nameIdentifier + "SFXPool" + platform::text::ToString(i), owner);
        auto* element = object->AddComponent<SoundFacadePooledElement>();
        auto* source = object->AddComponent<platform::AudioSource>();
        source->SetPlayOnAwake(false);
        element->_pAudioSource(source);
        _poolElements.emplace_back(element);
        _unusedElements[static_cast<std::size_t>(i)] = i;
    }
    // The unused list works as a stack, so a pool of 4 hands out element 3 first, then 2.
    _unusedElementHead = _poolSize - 1;
}

SoundFacadePooledElement* SoundFacadePool::Element(int32_t index) const {
    // Anything outside the pool, including the empty mark -1, gives null.
    return index >= 0 && index < _poolSize ? _poolElements[static_cast<std::size_t>(index)].Get() : nullptr;
}

// Returns a copy, so a caller can return elements to the pool while walking through it. Entries
// can be null.
std::vector<SoundFacadePooledElement*> SoundFacadePool::UsedElements() const {
    std::vector<SoundFacadePooledElement*> used;
    for (int32_t i = 0; i <= _usedElementHead; ++i) used.push_back(UsedAt(i));
    return used;
}

// Takes an unused element if there is one and otherwise tries to steal. With used priorities 3, 1,
// 1 and a request of 2, the first 1 is taken; a request of 1 gets null.
SoundFacadePooledElement* SoundFacadePool::GetFreeElement(int32_t priority) {
    if (_unusedElementHead >= 0) {
        const int32_t index = _unusedElements[static_cast<std::size_t>(_unusedElementHead--)];
        _usedElements[static_cast<std::size_t>(++_usedElementHead)] = index;
        return _poolElements[static_cast<std::size_t>(index)].Get();
    }
    if (_usedElementHead < 0) return nullptr;
    // The lowest priority below the request, the earliest among equals; equal never steals.
    SoundFacadePooledElement* candidate = nullptr;
    int32_t lowest = priority;
    for (int32_t i = 0; i <= _usedElementHead; ++i) {
        SoundFacadePooledElement* element = UsedAt(i);
        if (element && element->_pPriority() < lowest) {
            candidate = element;
            lowest = element->_pPriority();
        }
    }
    if (candidate) candidate->OnHijack();
    // A stolen element keeps its place in the used list, so neither head moves. The caller has to
    // load it anew.
    return candidate;
}

// Gives the first match in used order; an element without a record is passed over.
SoundFacadePooledElement* SoundFacadePool::GetExistingElementByGroupName(std::string_view soundGroupName) const {
    return FindUsed([&](const SoundFacadePooledElement& e) {
        return e._pSoundEffectInfo() && e._pSoundEffectInfo()->soundGroupName == soundGroupName;
    });
}

void SoundFacadePool::ReturnToPool(SoundFacadePooledElement* elem) {
    for (int32_t i = 0; i <= _usedElementHead; ++i) {
        const int32_t index = _usedElements[static_cast<std::size_t>(i)];
        if (_poolElements[static_cast<std::size_t>(index)].Get() != elem) continue;
        // Closes the gap by shifting, not by swapping in the last entry, because GetFreeElement
        // depends on the order. Used 4, 2, 7 with 2 returned becomes 4, 7, and 2 goes on top of
        // the unused stack, to be handed out next. An element not found in the used list changes
        // nothing.
        std::copy(_usedElements.begin() + i + 1, _usedElements.end(), _usedElements.begin() + i);
        _usedElements.back() = -1;
        --_usedElementHead;
        _unusedElements[static_cast<std::size_t>(++_unusedElementHead)] = index;
        return;
    }
}

void SoundFacadePool::UpdateUsedElements() {
    // The head is read again at every step: a completion takes its element out of the list.
    for (int32_t i = 0; i <= _usedElementHead; ++i)
        if (SoundFacadePooledElement* element = UsedAt(i)) element->UpdateElement();
}

void SoundFacadePool::PostUpdateUsedElements() {
    for (int32_t i = 0; i <= _usedElementHead; ++i)
        if (SoundFacadePooledElement* element = UsedAt(i)) element->PostUpdateElement();
}

// Covers every element in the used list, so a sound waiting out its delay, or one stopped but not
// yet completed, can match too.
SoundFacadePooledElement* SoundFacadePool::FindUsed(
    const std::function<bool(const SoundFacadePooledElement&)>& match) const {
    for (int32_t i = 0; i <= _usedElementHead; ++i)
        if (SoundFacadePooledElement* element = UsedAt(i); element && match(*element)) return element;
    return nullptr;
}

void SoundFacadePool::StopUsed(const std::function<bool(const SoundFacadePooledElement&)>& match) {
    for (int32_t i = 0; i <= _usedElementHead; ++i)
        if (SoundFacadePooledElement* element = UsedAt(i); element && match(*element)) element->Stop();
}

void SoundFacadePool::CollectUsed(const std::function<bool(const SoundFacadePooledElement&)>& match,
                                  std::vector<platform::AudioSource*>& targetArray, bool shouldFlush) const {
    // Without the flush, matches are appended, so one vector can gather the results of several
    // pools.
    if (shouldFlush) targetArray.clear();
    for (int32_t i = 0; i <= _usedElementHead; ++i)
        if (SoundFacadePooledElement* element = UsedAt(i); element && match(*element))
            targetArray.push_back(element->_pAudioSource());
}

void SoundFacadePool::StopAll() {
    StopUsed([](const SoundFacadePooledElement&) { return true; });
}

void SoundFacadePool::StopAllByGroupName(std::string_view groupName) {
    StopUsed([&](const SoundFacadePooledElement& e) {
        return e._pSoundEffectInfo() && e._pSoundEffectInfo()->soundGroupName == groupName;
    });
}

void SoundFacadePool::StopAllByTag(const std::optional<std::string>& tagName) {
    // Optionals are compared as a whole, so an empty tag matches the elements that have no tag.
    StopUsed([&](const SoundFacadePooledElement& e) { return e._pTag() == tagName; });
}

void SoundFacadePool::StopAllByClipName(std::string_view clipName) {
    StopUsed([&](const SoundFacadePooledElement& e) { return e.PlaysClip(clipName); });
}

void SoundFacadePool::StopAllByTransform(const platform::Transform* trackedTransform) {
    StopUsed([&](const SoundFacadePooledElement& e) { return e._pTrackableTransform() == trackedTransform; });
}

SoundFacadePooledElement* SoundFacadePool::FindActiveAudioElementByTransform(const platform::Transform* tf) const {
    // Without this check, null would match any element that follows nothing.
    if (!tf) return nullptr;
    return FindUsed([&](const SoundFacadePooledElement& e) { return e._pTrackableTransform() == tf; });
}

platform::AudioSource* SoundFacadePool::FindActiveAudioSourceByTag(const std::optional<std::string>& tagName) const {
    const SoundFacadePooledElement* found =
        FindUsed([&](const SoundFacadePooledElement& e) { return e._pTag() == tagName; });
    return found ? found->_pAudioSource() : nullptr;
}

void SoundFacadePool::FindActiveAudioSourcesByTag(const std::optional<std::string>& clipName,
                                                  std::vector<platform::AudioSource*>& targetArray,
                                                  bool shouldFlush) const {
    CollectUsed([&](const SoundFacadePooledElement& e) { return e._pTag() == clipName; }, targetArray, shouldFlush);
}

platform::AudioSource* SoundFacadePool::FindActiveAudioSource(std::string_view clipName) const {
    const SoundFacadePooledElement* found =
        FindUsed([&](const SoundFacadePooledElement& e) { return e.PlaysClip(clipName); });
    return found ? found->_pAudioSource() : nullptr;
}

void SoundFacadePool::FindActiveAudioSources(std::string_view clipName, std::vector<platform::AudioSource*>& targetArray,
                                             bool shouldFlush) const {
    CollectUsed([&](const SoundFacadePooledElement& e) { return e.PlaysClip(clipName); }, targetArray, shouldFlush);
}

std::string SoundFacadePool::ReportPools() const {
    std::string report = "Unused Elements\n";
    // Both lists are printed from the bottom up, so the last name under the unused heading is the
    // element handed out next.
    for (int32_t i = 0; i <= _unusedElementHead; ++i)
        report += _poolElements[static_cast<std::size_t>(_unusedElements[static_cast<std::size_t>(i)])]->GetSceneObject()->Name() + "\n";
    report += "\n\nUsed Elements\n";
    for (int32_t i = 0; i <= _usedElementHead; ++i) report += UsedAt(i)->GetSceneObject()->Name() + "\n";
    return report;
}

}  // namespace VexloEngine
