/*
 * Edits a chain of cubic Bezier curves, samples it in world space, and turns it into a linked
 * PathNodeGroup. Points are stored in local space, with every third one an anchor and its
 * neighbours the handles, while _modes holds one entry per anchor. Edits pass through EnforceMode,
 * which keeps the two handles of an anchor in line, and on a looped spline the first and last
 * anchors are treated as one. Plotting measures the curve, derives a node count from the spacing,
 * then samples points and links them.
 */
#include "actor/paths/path_spline.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/physics/physics.h"
#include "platform/text/number_format.h"

namespace VexloActor {

using platform::Log;
using platform::Vector3;

namespace PathSplineTools {
namespace {
float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
}  // namespace

// Three points select the quadratic form and four the cubic one. At t = 0.5 the weights here are
// 0.25, 0.5 and 0.25.
Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
    return (p1 - p0) * (2.0f * (1.0f - t)) + (p2 - p1) * (2.0f * t);
}

// The weights sum to 1, and the curve meets p0 at t = 0 and p3 at t = 1. At t = 0.5 they are 1/8,
// 3/8, 3/8 and 1/8.
Vector3 GetPoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

// At t = 0 this is 3 * (p1 - p0), so a handle lying on its anchor gives a zero velocity there.
Vector3 GetFirstDerivative(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return (p1 - p0) * (3.0f * u * u) + (p2 - p1) * (6.0f * u * t) + (p3 - p2) * (3.0f * t * t);
}
}  // namespace PathSplineTools

void PathSpline::_pLoop(bool loop) {
    _loop = loop;
    if (loop && !_modes.empty() && !_points.empty()) {
        _modes.back() = _modes.front();
        // Setting the first point to its own value moves nothing by itself, but with _loop already
        // set it pulls the last point onto the first and enforces the shared mode.
        SetControlPoint(0, _points[0]);
    }
}

Vector3 PathSpline::GetControlPoint(int index) const {
    if (index < 0 || index >= _pControlPointCount()) return Vector3::Zero();
    return _points[static_cast<std::size_t>(index)];
}

ePointControlMode PathSpline::GetControlPointMode(int index) const {
    // Maps a point to its anchor: indices 0 and 1 give joint 0, 2 to 4 give joint 1, 5 to 7 give
    // joint 2.
    const int joint = (index + 1) / 3;
    if (joint < 0 || joint >= static_cast<int>(_modes.size())) return ePointControlMode::FREE;
    return _modes[static_cast<std::size_t>(joint)];
}

// Moving an anchor carries its handles by the same offset, so the shape around it is kept; moving
// a handle changes only that handle until EnforceMode adjusts the opposite one.
void PathSpline::SetControlPoint(int index, Vector3 point) {
    const int count = _pControlPointCount();
    if (index < 0 || index >= count) return;
    auto at = [this](int i) -> Vector3& { return _points[static_cast<std::size_t>(i)]; };
    if (index % 3 == 0) {
        // Has to be taken before any write, because the old position is overwritten below.
        const Vector3 delta = point - at(index);
        if (_loop) {
            // The first and last anchors share their handles across the seam. With 7 points,
            // moving point 0 shifts handles 1 and 5 and places point 6 on the new position.
            if (index == 0) {
                if (count > 1) at(1) += delta;
                if (count > 2) at(count - 2) += delta;
                at(count - 1) = point;
            } else if (index == count - 1) {
                at(0) = point;
                if (count > 1) at(1) += delta;
                at(index - 1) += delta;
            } else {
                at(index - 1) += delta;
                at(index + 1) += delta;
            }
        } else {
            if (index > 0) at(index - 1) += delta;
            if (index + 1 < count) at(index + 1) += delta;
        }
    }
    at(index) = point;
    // Runs last, since it reads the point just written.
    EnforceMode(index);
}

void PathSpline::SetControlPointMode(int index, ePointControlMode mode) {
    const int joint = (index + 1) / 3;
    if (joint < 0 || joint >= static_cast<int>(_modes.size())) return;
    _modes[static_cast<std::size_t>(joint)] = mode;
    // On a loop both end anchors are the same joint, so their modes must stay equal.
    if (_loop) {
        if (joint == 0) _modes.back() = mode;
        else if (joint == static_cast<int>(_modes.size()) - 1) _modes.front() = mode;
    }
    EnforceMode(index);
}

// Rebuilds one handle from the other across their anchor. The handle on the side of index is kept
// and the opposite one is moved. With 7 points and index 4, the anchor is 3, handle 4 is fixed and
// handle 2 is rewritten.
void PathSpline::EnforceMode(int index) {
    const int joint = (index + 1) / 3;
    if (joint < 0 || joint >= static_cast<int>(_modes.size())) return;
    const ePointControlMode mode = _modes[static_cast<std::size_t>(joint)];
    const int lastJoint = static_cast<int>(_modes.size()) - 1;
    // A free joint has no constraint, and the end joints of an open spline have a handle on one
    // side only.
    if (mode == ePointControlMode::FREE || (!_loop && (joint == 0 || joint == lastJoint))) return;
    const int count = _pControlPointCount();
    const int middle = joint * 3;
    int fixed, enforced;
    // An edited anchor counts as the near side, so its preceding handle is the one kept. On a loop
    // the indices wrap past the seam: with 7 points and index 0, fixed becomes 5 and enforced is
    // 1.
    if (index <= middle) {
        fixed = middle - 1;
        if (fixed < 0) fixed = count - 2;
        enforced = middle + 1;
        if (enforced >= count) enforced = 1;
    } else {
        fixed = middle + 1;
        if (fixed >= count) fixed = 1;
        enforced = middle - 1;
        if (enforced < 0) enforced = count - 2;
    }
    // Covers lists too short to hold both handles and modes without matching points.
    if (fixed < 0 || enforced < 0 || fixed >= count || enforced >= count || middle >= count) return;
    const Vector3 mid = _points[static_cast<std::size_t>(middle)];
    Vector3 tangent = mid - _points[static_cast<std::size_t>(fixed)];
    // Aligned keeps the enforced handle's own length and changes only its direction; otherwise it
    // also takes over the fixed handle's length.
    if (mode == ePointControlMode::ALIGNED)
        tangent = tangent.Normalized() * Vector3::Distance(mid, _points[static_cast<std::size_t>(enforced)]);
    _points[static_cast<std::size_t>(enforced)] = mid + tangent;
}

// Splits a position on the whole spline into the first point of a curve, which is returned, and
// the position within that curve, written back to t. With two curves, 0.75 becomes 1.5, so the
// result is 3 and t is 0.5. Callers first make sure that there is at least one curve.
int PathSpline::CurveStart(float& t) const {
    // The end needs its own case: scaling 1 would select a curve past the last one, and its points
    // would lie outside the list.
    if (t >= 1.0f) {
        t = 1.0f;
        return static_cast<int>(_points.size()) - 4;
    }
    t = (t < 0.0f ? 0.0f : t) * static_cast<float>(_pCurveCount());
    const int curve = static_cast<int>(t);
    t -= static_cast<float>(curve);
    return curve * 3;
}

Vector3 PathSpline::GetPoint(float t) const {
    // Without a full curve the spline collapses to its first point, or to the transform's origin
    // when there are no points.
    if (_pCurveCount() == 0) return GetTransform()->TransformPoint(_points.empty() ? Vector3::Zero() : _points[0]);
    const int i = CurveStart(t);
    const auto p = [this, i](int k) { return _points[static_cast<std::size_t>(i + k)]; };
    return GetTransform()->TransformPoint(PathSplineTools::GetPoint(p(0), p(1), p(2), p(3), t));
}

Vector3 PathSpline::GetVelocity(float t) const {
    if (_pCurveCount() == 0) return Vector3::Zero();
    const int i = CurveStart(t);
    const auto p = [this, i](int k) { return _points[static_cast<std::size_t>(i + k)]; };
    // The derivative is a direction, not a place. Subtracting the transform's position cancels the
    // translation that TransformPoint adds and leaves rotation and scale.
    return GetTransform()->TransformPoint(PathSplineTools::GetFirstDerivative(p(0), p(1), p(2), p(3), t)) -
           GetTransform()->Position();
}

// Appends two handles and an anchor, each one unit further along local x. An empty spline is reset
// first, so it ends up with 7 points and two curves.
void PathSpline::AddCurve() {
    if (_points.empty()) Reset();
    Vector3 point = _points.back();
    for (int k = 0; k < 3; ++k) {
        point.x += 1.0f;
        _points.push_back(point);
    }
    // One more anchor needs one more mode, copied from the former last one.
    _modes.push_back(_modes.back());
    // The former last anchor, index 3 of 7, now has handles on both sides, so its mode applies for
    // the first time on an open spline.
    EnforceMode(static_cast<int>(_points.size()) - 4);
    // The new end must be closed onto the start again, with the shared mode, before the seam is
    // enforced.
    if (_loop) {
        _points.back() = _points.front();
        _modes.back() = _modes.front();
        EnforceMode(0);
    }
}

void PathSpline::Reset() {
    // Four points form one curve, and its two anchors take one mode each.
    _points = {{1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}};
    _modes = {ePointControlMode::FREE, ePointControlMode::FREE};
}

// Drops each point, handles included, onto the ground below it. The ray starts above the point so
// that one slightly under the floor can still hit. A point without a hit stays where it is.
void PathSpline::WrapToFloor() {
    platform::Transform* transform = GetTransform();
    for (Vector3& point : _points) {
        const Vector3 world = transform->TransformPoint(point);
        const platform::Ray ray{world + Vector3::Up() * DIST_RAYCAST_OFFSET, Vector3::Down()};
        platform::RaycastHit hit;
        if (platform::Physics::Raycast(ray, hit, DIST_RAYCAST, _groundLayers))
            point = transform->InverseTransformPoint(hit.point + Vector3::Up() * _heightOffFloor);
    }
}

// Adds up straight chords between samples, so bends are cut and the estimate tends to fall short
// of the true curve.
float PathSpline::MeasureLength() const {
    Log::Info(DEBUG_LOG_PREFIX + "Calculating Current Length of Spline with step size of: " +
              platform::text::ToString(DIST_CHECK_STEP));
    float length = 0.0f;
    Vector3 last = GetPoint(0.0f);
    for (float t = DIST_CHECK_STEP; t <= 1.0f; t += DIST_CHECK_STEP) {
        const Vector3 point = GetPoint(t);
        length += Vector3::Distance(last, point);
        last = point;
    }
    Log::Info(DEBUG_LOG_PREFIX + "Spline estimated to be: " + platform::text::ToString(length));
    return length;
}

void PathSpline::CalculateTotalNodesToMake() { MeasureLength(); }

void PathSpline::CalculateTotalLength() {
    _length = MeasureLength();
    Log::Info(DEBUG_LOG_PREFIX + "Node Spacing Set to be: " + platform::text::ToString(_nodeSpacing));
    // Checked before the division below, which a zero spacing would break.
    if (_nodeSpacing <= 0.0f) {
        Log::Info(DEBUG_LOG_PREFIX + "Node spacing is either 0 or negative, can not create nodes.");
        _nodesToPlace = 0;
        return;
    }
    if (_length < _nodeSpacing) {
        Log::Info(DEBUG_LOG_PREFIX + "Spline is shorter than node spacing, no nodes will be made.");
        _nodesToPlace = 0;
        return;
    }
    const float quotient = _length / _nodeSpacing;
    // Rounding down keeps whole spacings only: length 10 with spacing 3 gives 3.33 and thus 3
    // nodes.
    _nodesToPlace = static_cast<int32_t>(std::floor(quotient));
    Log::Info(DEBUG_LOG_PREFIX + "Spacing and Lenth will allow for " + platform::text::ToString(_nodesToPlace) +
              " nodes. (" + platform::text::ToString(quotient) + ")");
}

// Destroys the whole scene object that carries the group, then drops the reference so that nothing
// refers to it.
void PathSpline::DeleteNodes() {
    Log::Info(DEBUG_LOG_PREFIX + "Deleting Old Nodes");
    if (_nodeGroup) platform::Object::DestroyImmediate(_nodeGroup->GetSceneObject());
    _nodeGroup.Reset();
}

// Replaces the earlier node group with a new one. The old group goes first, so a spline too short
// for its spacing, or an unknown class name, leaves no group at all.
void PathSpline::PlotNodes() {
    Log::Info(DEBUG_LOG_PREFIX + "Request To Plot New Nodes");
    DeleteNodes();
    CalculateTotalLength();
    const int n = _nodesToPlace;
    if (n < 1) return;
    Log::Info(DEBUG_LOG_PREFIX + "Nodes will have 2 way links: " + platform::text::ToString(_twoWay));
    if (_nodeGroupClassName.empty()) _nodeGroupClassName = DEFAULT_NODE_GROUP_CLASS_NAME;
    // Only a registered node-group type can be made.
    std::unique_ptr<PathNodeGroup> made = platform::Types::Create<PathNodeGroup>(_nodeGroupClassName);
    if (!made) return;
    // The group's object becomes a sibling of the spline's, or a root object if the spline has no
    // parent.
    platform::Transform* parent = GetTransform()->Parent();
    platform::SceneObject* object = parent ? platform::SceneObject::Create(NODE_GROUP_NAME_PREFIX + GetSceneObject()->Name(), parent)
                                           : platform::SceneObject::Create(NODE_GROUP_NAME_PREFIX + GetSceneObject()->Name());
    // Positioned before any node is made, because MakeNode converts world positions through this
    // transform and a later move would shift them all.
    object->GetTransform()->SetPosition(GetTransform()->Position());
    // Ownership of the component passes to the object, so the returned pointer is used from here
    // on.
    auto* group = static_cast<PathNodeGroup*>(object->AddComponent(std::move(made)));
    _nodeGroup = group;
    // A default of 0 leaves the behaviour that NodeLink starts with.
    auto link = [this, group](int from, int to) {
        if (NodeLink* l = group->MakeLink(from, to); l && _traverseNodeBehaveDefault != 0)
            l->_traverseLinkBehaviour = _traverseNodeBehaveDefault;
    };
    for (int i = 0; i < n; ++i) {
        // Steps evenly in t, not in distance, so the real gaps vary with the curve. With n = 4 the
        // nodes sit at 0, 0.25, 0.5 and 0.75; t = 1 gets none, and on a loop it is the same place
        // as node 0.
        const float t = static_cast<float>(i) / static_cast<float>(n);
        group->MakeNode(GetPoint(t), GetDirection(t));
        if (i > 0) {
            // Node i must exist before this step, as the reverse link starts from it and MakeLink
            // refuses a missing start.
            link(i - 1, i);
            if (_twoWay) link(i, i - 1);
        }
        // Closes the ring once the last node exists. With two nodes and two-way links, both of
        // these links are already there and MakeLink returns them instead of adding more.
        if (i == n - 1 && _loop) {
            link(i, 0);
            if (_twoWay) link(0, i);
        }
    }
    Log::Info(DEBUG_LOG_PREFIX + "Node creation complete.");
}

// Wrapping comes first because the nodes are sampled from the curve and would otherwise follow the
// shape from before it was laid on the ground.
void PathSpline::Start() {
    if (!_wrapAndPlotOnStart) return;
    WrapToFloor();
    PlotNodes();
}

// The measured length and node count are left out, since CalculateTotalLength works them out again
// on each plot.
void PathSpline::RegisterType() {
    platform::Types::Class<PathSpline, platform::Behaviour>("VexloActor.PathSpline")
        .Field("_points", &PathSpline::_points)
        .Field("_modes", &PathSpline::_modes)
        .Field("_traverseNodeBehaveDefault", &PathSpline::_traverseNodeBehaveDefault)
        .Field("_loop", &PathSpline::_loop)
        .Field("_twoWay", &PathSpline::_twoWay)
        .Field("_nodeSpacing", &PathSpline::_nodeSpacing)
        .Field("_heightOffFloor", &PathSpline::_heightOffFloor)
        .Field("_nodeGroupClassName", &PathSpline::_nodeGroupClassName)
        .Field("_groundLayers", &PathSpline::_groundLayers)
        .Field("_wrapAndPlotOnStart", &PathSpline::_wrapAndPlotOnStart);
}

}  // namespace VexloActor
