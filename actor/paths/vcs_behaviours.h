#pragma once
#include <cstdint>

#include "actor/behaviours/behave_base.h"
#include "platform/core/enum_names.h"

namespace VexloActor {

// A behaviour of a scripted walk along a node group; shares the brain's walk state.
class VCSBehaveBase : public BehaveTimedBase<int> {
public:
    bool _pIsVcsBehaviour() const override { return true; }
    bool _pShouldUpdate() const override;
    void OnShutdown() override;
    void OnPause() override;
    void Finish() override;

    VcsInfo* _pVcsInfo() const { return _vcsInfo; }
    void _pVcsInfo(VcsInfo* info) { _vcsInfo = info; }
    PathNode* _pPathNode() const { return _vcsInfo ? _vcsInfo->PathNodeCurrent() : nullptr; }
    const NodeLink* _pPathNodeLink() const {
        return _vcsInfo && _vcsInfo->_nodeLinkCurrent ? &*_vcsInfo->_nodeLinkCurrent : nullptr;
    }

protected:
    // Picks an onward node at random (no way back) and makes it current; false when none.
    bool AdvanceToRandomNextNode(int& linkBehaviour);
    VcsInfo* _vcsInfo = nullptr;
};

// Stands at the node for a random time, then takes an onward link.
class VCSBehaveAtNodeDefault : public VCSBehaveBase {
public:
    PLATFORM_NESTED_ENUM(STATE, VCS_AND_UNSET = 0, VCS_AND_STANDING = 1, VCS_AND_LEAVENODE = 2,
                         VCS_AND_FINISHED = 3, NUM_VCS_AND_STATES = 4);
    int32_t _pBehaviourType() const override { return eBehaviourCore::VCS_AT_NODE_DEFAULT; }
    void OnUpdate() override;
    STATE State() const { return static_cast<STATE>(_stateCurrent); }

protected:
    void OnEnterState(int state) override;

private:
    void LeaveNode();
    float _timeAtNode = 0.0f;
};

// Walks to the current node; stops there or goes straight on.
class VCSBehaveTraverseLinkDefault : public VCSBehaveBase {
public:
    PLATFORM_NESTED_ENUM(STATE, VCS_TLD_UNSET = 0, VCS_TLD_MOVING = 1, VCS_TLD_ARRIVEATNODE = 2,
                         VCS_TLD_FINISHED = 3, VCS_TLD_WAITING_ON_THREAT = 4, NUM_VCS_TLD_STATES = 5);
    int32_t _pBehaviourType() const override { return eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT; }
    void OnUpdate() override;
    STATE State() const { return static_cast<STATE>(_stateCurrent); }

protected:
    void OnEnterState(int state) override;
    // Whether a threat stops the walk (the waiting variant).
    virtual bool WaitsOnThreat() const { return false; }

private:
    void FinishLinkTraverse();
    bool _hasMoved = false;
    platform::Vector3 _moveToPos;
};

// As the default traverse, but waits while the brain has a valid target.
class VCSBehaveTraverseLinkWaitOnThreat : public VCSBehaveTraverseLinkDefault {
public:
    int32_t _pBehaviourType() const override { return eBehaviourCore::VCS_TRAVERS_LINK_WAIT_ON_THREAT; }

protected:
    bool WaitsOnThreat() const override { return true; }
};

}  // namespace VexloActor
