/*
 * Implements a small directed graph of path points and the ways to walk it. Nodes live by value in
 * the group's vector and name their targets by list position, so following a link goes from the
 * node to its group and back into the list. That makes the group pointer essential: without it
 * links lead nowhere. Node pointers handed out here point into that vector and are invalidated
 * when it reallocates or when an earlier or the same node is erased.
 */
#include "actor/paths/path_node.h"

#include <limits>

#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/math/random.h"

namespace VexloActor {

using platform::Vector3;

// A node without a group has no transform to apply, so its stored position is returned unchanged.
platform::Vector3 PathNode::_pWorldPos() const {
    PathNodeGroup* group = _group.Get();
    return group ? group->GetTransform()->TransformPoint(_position) : _position;
}

void PathNode::SetPathNodeGroup(PathNodeGroup* group) { _group = group; }

// Answers null for a bad link index, for a node without a group, and for a link whose target is
// not in the list, so callers must test the result.
PathNode* PathNode::GetLinkNode(int i) const {
    if (i < 0 || i >= GetLinkCount()) return nullptr;
    PathNodeGroup* group = _group.Get();
    return group ? group->NodeAt(_nodeLinkData[static_cast<std::size_t>(i)]._linkToNodeId) : nullptr;
}

PathNode* PathNode::GetRandomNextNode(bool allowBacklinks, const PathNode* previousNode) const {
    int link = -1;
    return GetRandomNextNodeWithLink(allowBacklinks, previousNode, link);
}

PathNode* PathNode::GetRandomNextNodeWithLink(bool allowBacklinks, const PathNode* previousNode, int& link) const {
    link = -1;
    const int count = GetLinkCount();
    if (count == 0) return nullptr;
    // The stated range leaves the last link out of the first pick: [0, count - 1).
    int pick = count > 1 ? platform::Random::Range(0, count - 1) : 0;
    // When the pick leads straight back, the other links are tried in cyclic order and the first
    // that resolves is taken. With 3 links and pick 1, the order is 2, then 0. A node whose only
    // link is the way back answers null and leaves link at -1.
    if (previousNode && !allowBacklinks && GetLinkNode(pick) == previousNode) {
        if (count < 2) return nullptr;
        for (int step = 1; step < count; ++step) {
            const int next = (pick + step) % count;
            if (GetLinkNode(next)) {
                pick = next;
                break;
            }
        }
    }
    link = pick;
    return GetLinkNode(pick);
}

// Compares the direction to each reachable target with the wanted one, both in world space, and
// keeps the smallest angle. If no link qualifies, the result is null and link stays -1.
PathNode* PathNode::GetNodeAndLinkNearestToDirection(bool allowBacklinks, const PathNode* previousNode,
                                                     Vector3 direction, int& link) const {
    link = -1;
    PathNode* best = nullptr;
    float bestAngle = std::numeric_limits<float>::infinity();
    const Vector3 from = _pWorldPos();
    for (int i = 0; i < GetLinkCount(); ++i) {
        PathNode* target = GetLinkNode(i);
        if (!target) continue;
        if (previousNode && !allowBacklinks && target == previousNode) continue;
        const float angle = Vector3::Angle(target->_pWorldPos() - from, direction);
        // The strict comparison lets the earlier link win a tie.
        if (angle < bestAngle) {
            bestAngle = angle;
            best = target;
            link = i;
        }
    }
    return best;
}

void NodeLink::RegisterType() {
    platform::Types::Record<NodeLink>("VexloActor.NodeLink")
        .Field("_linkToNodeId", &NodeLink::_linkToNodeId)
        .Field("_traverseLinkBehaviour", &NodeLink::_traverseLinkBehaviour);
}

// The group reference is not among the registered fields, which is why AdoptNodes has to set it on
// every node.
void PathNode::RegisterType() {
    platform::Types::Record<PathNode>("VexloActor.PathNode")
        .Field("_isHeadNode", &PathNode::_isHeadNode)
        .Field("_atNodeBehaviour", &PathNode::_atNodeBehaviour)
        .Field("_nodeIndex", &PathNode::_nodeIndex)
        .Field("_stopTimeMin", &PathNode::_stopTimeMin)
        .Field("_stopTimeMax", &PathNode::_stopTimeMax)
        .Field("_position", &PathNode::_position)
        .Field("_forward", &PathNode::_forward)
        .Field("_nodeLinkData", &PathNode::_nodeLinkData);
}

// ---- PathNodeGroup ------------------------------------------------------------------------

void PathNodeGroup::Awake() { AdoptNodes(); }

// Restores what the stored nodes do not carry: their group and the head index. If several nodes
// are flagged the last one wins, and if none is, the index keeps its value, initially 0.
void PathNodeGroup::AdoptNodes() {
    for (std::size_t i = 0; i < _pathNodes.size(); ++i) {
        _pathNodes[i].SetPathNodeGroup(this);
        if (_pathNodes[i]._isHeadNode) _headNodeIndex = static_cast<int32_t>(i);
    }
}

// The pointer refers into the vector, so it should not be held across MakeNode or RemoveNode.
PathNode* PathNodeGroup::NodeAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _pathNodes.size()) return nullptr;
    return &_pathNodes[static_cast<std::size_t>(index)];
}

// Works from the address, so a copy of a node is not found and gives -1, as do null and an empty
// list.
int PathNodeGroup::IndexOf(const PathNode* node) const {
    if (!node || _pathNodes.empty() || node < &_pathNodes.front() || node > &_pathNodes.back()) return -1;
    return static_cast<int>(node - _pathNodes.data());
}

// An index left past the list by RemoveNode answers none.
PathNode* PathNodeGroup::GetHeadNode() { return NodeAt(_headNodeIndex); }

// Looks at the flags, not at _headNodeIndex, so it can be false while GetHeadNode still returns
// node 0.
bool PathNodeGroup::HasHeadNode() const {
    for (const PathNode& n : _pathNodes)
        if (n._isHeadNode) return true;
    return false;
}

// All flags are cleared first so that at most one node is head; an index outside the list
// therefore leaves no head flagged.
void PathNodeGroup::SetHeadNode(int node) {
    for (PathNode& n : _pathNodes) n._isHeadNode = false;
    if (PathNode* head = NodeAt(node)) head->_isHeadNode = true;
}

// Squared distances order the same as real ones and save the root. Only an empty list gives null,
// and the earlier node wins a tie.
PathNode* PathNodeGroup::GetNearestNode(Vector3 pos) {
    if (_pathNodes.empty()) return nullptr;
    PathNode* nearest = &_pathNodes.front();
    float best = std::numeric_limits<float>::infinity();
    for (PathNode& n : _pathNodes) {
        const float d = n.GetSqrDist(pos);
        if (d < best) {
            best = d;
            nearest = &n;
        }
    }
    return nearest;
}

// Takes a world position and stores it in the group's local space, so the group's transform must
// be in place beforehand; forward is stored as given. The returned reference holds until the list
// next reallocates.
PathNode& PathNodeGroup::MakeNode(Vector3 pos, Vector3 forward) {
    PathNode node = CreateNodeForProject();
    node._position = GetTransform()->InverseTransformPoint(pos);
    node._forward = forward;
    node.SetPathNodeGroup(this);
    // Taken before the append, so the size equals the position the node is about to get.
    node._nodeIndex = static_cast<int32_t>(_pathNodes.size());
    return _pathNodes.emplace_back(std::move(node));
}

// Asking twice for the same pair returns the same link, so repeated calls add no duplicates. Only
// linkFrom is checked; a linkTo outside the list is stored, and GetLinkNode answers null for it.
NodeLink* PathNodeGroup::MakeLink(int linkFrom, int linkTo) {
    PathNode* from = NodeAt(linkFrom);
    if (!from) return nullptr;
    for (NodeLink& link : from->_nodeLinkData)
        if (link._linkToNodeId == linkTo) return &link;
    NodeLink link;
    link._linkToNodeId = linkTo;
    return &from->_nodeLinkData.emplace_back(link);
}

// Links are list positions, so the remaining nodes must be renumbered along with the erase.
// Removing node 1 of 4 drops links to 1 and turns links to 2 and 3 into 1 and 2.
void PathNodeGroup::RemoveNode(int index) {
    if (!NodeAt(index)) return;
    for (std::size_t i = 0; i < _pathNodes.size(); ++i) {
        // The removed node's own links disappear with it and need no adjusting.
        if (static_cast<int>(i) == index) continue;
        auto& links = _pathNodes[i]._nodeLinkData;
        std::erase_if(links, [index](const NodeLink& l) { return l._linkToNodeId == index; });
        for (NodeLink& l : links)
            if (l._linkToNodeId > index) --l._linkToNodeId;
    }
    _pathNodes.erase(_pathNodes.begin() + index);
}

// The head index is not registered, as AdoptNodes derives it from the head flags.
void PathNodeGroup::RegisterType() {
    platform::Types::Class<PathNodeGroup, platform::Behaviour>("VexloActor.PathNodeGroup")
        .Field("_pathNodes", &PathNodeGroup::_pathNodes);
}

}  // namespace VexloActor
