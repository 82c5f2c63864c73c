#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actor/core/class_registry.h"
#include "platform/core/enum_names.h"
#include "platform/core/types.h"
#include "platform/math/vector3.h"

namespace VexloActor {
class ActorLogicBase;
class BrainActorBase;
}  // namespace VexloActor

namespace VexloActor::KnowledgeSystem {

PLATFORM_ENUM(SENSE, TOUCH = 0, VISION = 1, HEARING = 2, INVALID = 3);

// What an actor remembers about one target.
class Knowledge {
public:
    Knowledge(int32_t idKnowledge, int32_t idActorOwner) : _idKnowledge(idKnowledge), _idActorOwner(idActorOwner) {
        Reset();
    }
    void Reset();
    // Higher threat first, then lower sense, nearer, lower id; 0 for the same record.
    int CompareTo(const Knowledge& other) const;
    bool operator==(const Knowledge& other) const { return _idKnowledge == other._idKnowledge; }
    bool operator<(const Knowledge& other) const { return CompareTo(other) < 0; }

    int32_t _idKnowledge;
    int32_t _idActorOwner;
    int32_t _idActorTarget = -1;
    int32_t _projectData = 0;
    bool _hasUpdated = false;
    bool _isDummyTarget = false;
    bool _isPlayer = false;
    float _age = 0.0f;
    float _threatValue = 0.0f;
    float _distanceSqrd = 0.0f;
    float _lifeTime = -1.0f;
    SENSE _senseType = SENSE::INVALID;
    platform::Vector3 _position;
    platform::Vector3 _direction;
};

using KnowledgeList = std::vector<Knowledge*>;

// An actor's perception memory: records of hostile, targetable actors in sight, best first.
class KnowledgeSystemBase {
public:
    inline static const std::string DEBUG_LOG_PREFIX = "KnowledgeSystemBase - ";
    static constexpr float DEBUG_SPHERE_RADIUS = 0.4f;
    static constexpr float INFINITE = -1.0f;
    static constexpr int MEM_POOL_SIZE_INITIAL = 10;
    static constexpr float ITERATION_TIME_FIND_KNOWLEDGE = 1.5f;
    static constexpr float ITERATION_TIME_UPDATE_KNOWLEDGE = 0.65f;
    static constexpr float RANGE_SIGHT_DEFAULT = -1.0f;
    static constexpr float TIME_MEMORY_DEFAULT = -1.0f;
    static constexpr float SCORE_START_DEFAULT = 300.0f;
    static constexpr float SCORE_MULTIPLIER_HEIGHT_DEFAULT = 1.2f;

    KnowledgeSystemBase() = default;
    virtual ~KnowledgeSystemBase();
    KnowledgeSystemBase(const KnowledgeSystemBase&) = delete;
    KnowledgeSystemBase& operator=(const KnowledgeSystemBase&) = delete;

    virtual float _pScoreStarting() const { return SCORE_START_DEFAULT; }
    virtual float _pScoreMultiplierHeight() const { return SCORE_MULTIPLIER_HEIGHT_DEFAULT; }
    virtual bool ValidateKnowledgeProject(const Knowledge* knowledge) = 0;
    virtual void Initialise(ActorLogicBase* actorOwner, BrainActorBase* brainOwner);
    virtual void Update();
    virtual void IssueBestThreat();
    virtual void FindNewKnowledge();
    virtual void UpdateExistingKnowledge();
    virtual void ScoreKnowledge(Knowledge& knowledge);
    virtual void Shutdown();
    virtual void ClearAllKnowledge();

    bool _pHasKnowledge() const { return !_knowledge.empty(); }
    const KnowledgeList& _pKnowledgeList() const { return _knowledge; }
    const KnowledgeList& _pKnowledgeUnused() const { return _knowledgeUnused; }
    static int32_t GetNewKnowledgeId();
    static void ResetStatics() { _nextKnowledgeId = 0; }
    Knowledge* GetKnowledgeFromTargetId(int32_t idActorTarget) const;
    bool GetExistingKnowledge(int32_t idActorTarget, Knowledge*& knowledge) const;
    bool GetOrCreateNewKnowledge(Knowledge*& knowledge);
    void AddKnowledge(Knowledge* knowledge);
    void RemoveKnowledge(int listIndex);
    void RemoveKnowledge(Knowledge* knowledge);

    // Squared sight range (-1: unlimited) and memory time (-1: forever) for projects.
    void SetSightRange(float range) { _sightRangeSqrd = range < 0.0f ? -1.0f : range * range; }
    void SetMemoryTime(float seconds) { _memoryTime = seconds; }

protected:
    float _sightRangeSqrd = -1.0f;
    float _memoryTime = -1.0f;
    float _timeUpdateKnowledgePeriod = ITERATION_TIME_UPDATE_KNOWLEDGE;
    float _timerUpdateKnowledge = 0.0f;
    float _timeFindKnowledgePeriod = ITERATION_TIME_FIND_KNOWLEDGE;
    float _timerFindKnowledge = 0.0f;
    platform::Ref<ActorLogicBase> _actorOwner;
    BrainActorBase* _brainOwner = nullptr;
    KnowledgeList _knowledge;
    KnowledgeList _knowledgeUnused;

private:
    bool IsPerceivable(const ActorLogicBase* actor) const;
    Knowledge* MakeRecord();
    inline static int32_t _nextKnowledgeId = 0;
    inline static bool _resetHookInstalled = false;
    // Every record this system made (the lists hold pointers into it).
    std::vector<std::unique_ptr<Knowledge>> _records;
};

class KnowledgeSystemProject : public KnowledgeSystemBase {
public:
    bool ValidateKnowledgeProject(const Knowledge* knowledge) override { return knowledge != nullptr; }
};

// Reserved for senses.
class SenseTouchBase {};
class SenseVisionBase {};

// Knowledge systems are made by class name.
using KnowledgeSystemRegistry = ClassRegistry<KnowledgeSystemBase>;

}  // namespace VexloActor::KnowledgeSystem
