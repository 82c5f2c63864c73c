#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "actor/core/actor_enums.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"

namespace VexloActor {

class PathNodeGroup;

// A directed link to another node of the group, with the behaviour that walks it.
struct NodeLink {
    int32_t _linkToNodeId = 0;
    int32_t _traverseLinkBehaviour = eBehaviourCore::VCS_TRAVERS_LINK_DEFAULT;

    static void RegisterType();
};

// One point of a group, in the group's local space.
struct PathNode {
    bool _isHeadNode = false;
    bool _foldOut = false;
    int32_t _atNodeBehaviour = eBehaviourCore::VCS_AT_NODE_DEFAULT;
    int32_t _nodeIndex = 0;
    std::vector<int32_t> _nodeLinks;  // older data; not read
    float _stopTimeMin = 0.0f;
    float _stopTimeMax = 0.0f;
    platform::Vector3 _position;
    platform::Vector3 _forward;
    std::vector<NodeLink> _nodeLinkData;

    bool _pShouldStopAtNode() const { return _stopTimeMax != 0.0f; }
    platform::Vector3 _pWorldPos() const;
    platform::Vector3 _pWorldForward() const { return _forward; }
    PathNodeGroup* _pGroup() const { return _group.Get(); }
    void SetPathNodeGroup(PathNodeGroup* group);

    int GetLinkCount() const { return static_cast<int>(_nodeLinkData.size()); }
    PathNode* GetLinkNode(int i) const;
    PathNode* GetNextNode() const { return GetLinkNode(0); }
    float GetSqrDist(platform::Vector3 pos) const { return (_pWorldPos() - pos).SqrMagnitude(); }

    PathNode* GetRandomNextNode() const { return GetRandomNextNode(true, nullptr); }
    PathNode* GetRandomNextNode(bool allowBacklinks, const PathNode* previousNode) const;
    // The link's index in this node's links comes back in `link` (-1 for none).
    PathNode* GetRandomNextNodeWithLink(bool allowBacklinks, const PathNode* previousNode, int& link) const;
    // Measured from this node's world position.
    PathNode* GetNodeAndLinkNearestToDirection(bool allowBacklinks, const PathNode* previousNode,
                                               platform::Vector3 direction, int& link) const;

    static void RegisterType();

private:
    platform::Ref<PathNodeGroup> _group;
};

// A small directed graph of nodes in this object's local space.
class PathNodeGroup : public platform::Behaviour {
public:
    PathNode* GetHeadNode();
    bool HasHeadNode() const;
    // Marks that node as head; the head index follows at the next creation.
    void SetHeadNode(int node);
    PathNode* GetNearestNode(platform::Vector3 pos);
    PathNode& MakeNode(platform::Vector3 pos, platform::Vector3 forward);
    // The existing link from linkFrom to linkTo, or a new one; null for a node outside the list.
    NodeLink* MakeLink(int linkFrom, int linkTo);
    void RemoveNode(int index);
    virtual PathNode CreateNodeForProject() { return PathNode(); }

    // The node at a list position, null outside the list.
    PathNode* NodeAt(int index);
    int IndexOf(const PathNode* node) const;
    int _pHeadNodeIndex() const { return _headNodeIndex; }
    std::vector<PathNode>& _pPathNodes() { return _pathNodes; }

    static void RegisterType();

    // Setting.
    std::vector<PathNode> _pathNodes;

protected:
    void Awake() override;

private:
    void AdoptNodes();
    int32_t _headNodeIndex = 0;
};

}  // namespace VexloActor
