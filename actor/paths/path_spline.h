#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "actor/paths/path_node.h"
#include "platform/core/component.h"
#include "platform/core/enum_names.h"
#include "platform/math/vector3.h"

namespace VexloActor {

// Bezier curve formulas.
namespace PathSplineTools {
platform::Vector3 GetPoint(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2, float t);
// Uses t as given.
platform::Vector3 GetFirstDerivative(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2, float t);
platform::Vector3 GetPoint(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2, platform::Vector3 p3,
                           float t);
platform::Vector3 GetFirstDerivative(platform::Vector3 p0, platform::Vector3 p1, platform::Vector3 p2,
                                     platform::Vector3 p3, float t);
}  // namespace PathSplineTools

PLATFORM_ENUM(ePointControlMode, FREE = 0, ALIGNED = 1, MIRRORED = 2);

// A chain of cubic Bezier curves that lays a node group along itself at a fixed spacing.
class PathSpline : public platform::Behaviour {
public:
    inline static const std::string DEBUG_LOG_PREFIX = "VexloPLIXInterface - ";
    static constexpr float DIST_CHECK_STEP = 0.01f;
    static constexpr float DIST_RAYCAST = 1000.0f;
    static constexpr float DIST_RAYCAST_OFFSET = 500.0f;
    inline static const std::string NODE_GROUP_NAME_PREFIX = "PathNodeGroup_";
    inline static const std::string DEFAULT_NODE_GROUP_CLASS_NAME = "PathNodeGroup";

    bool _pLoop() const { return _loop; }
    void _pLoop(bool loop);
    int _pControlPointCount() const { return static_cast<int>(_points.size()); }
    int _pCurveCount() const { return _points.empty() ? 0 : (static_cast<int>(_points.size()) - 1) / 3; }
    PathNodeGroup* _pNodeGroup() const { return _nodeGroup.Get(); }
    int32_t _pNodesToPlace() const { return _nodesToPlace; }
    float _pLength() const { return _length; }

    platform::Vector3 GetControlPoint(int index) const;
    void SetControlPoint(int index, platform::Vector3 point);
    ePointControlMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, ePointControlMode mode);
    platform::Vector3 GetPoint(float t) const;
    platform::Vector3 GetVelocity(float t) const;
    platform::Vector3 GetDirection(float t) const { return GetVelocity(t).Normalized(); }
    void AddCurve();
    void Reset();
    void EnforceMode(int index);
    void WrapToFloor();
    void PlotNodes();
    void DeleteNodes();
    void CalculateTotalLength();
    void CalculateTotalNodesToMake();

    static void RegisterType();

    // Settings.
    std::vector<platform::Vector3> _points;
    std::vector<ePointControlMode> _modes;
    int32_t _traverseNodeBehaveDefault = 0;
    bool _loop = false;
    bool _twoWay = false;
    float _nodeSpacing = 1.0f;
    float _heightOffFloor = 0.0f;
    std::string _nodeGroupClassName;
    int32_t _groundLayers = -1;
    // Tool use at run time: wrap to the floor and plot once the scene has started.
    bool _wrapAndPlotOnStart = false;

protected:
    void Start() override;

private:
    // The first control point of the curve that holds t, with t made local to that curve.
    int CurveStart(float& t) const;
    // The length measured, with its log lines.
    float MeasureLength() const;

    platform::Ref<PathNodeGroup> _nodeGroup;
    int32_t _nodesToPlace = 0;
    float _length = 0.0f;
};

}  // namespace VexloActor
