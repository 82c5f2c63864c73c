#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"
#include "platform/render/material.h"

namespace VexloEngine {

// Debug geometry in the world: lines through a switchable line function (debug lines or gizmo
// lines), shapes made of lines, and filled shapes through immediate drawing with the
// "DebugDrawShader" material. Main thread only; a transform function must not draw itself.
class DebugDraw {
public:
    enum class EDrawLineFunc : std::int32_t { Null = 0, Debug = 1, Gizmos = 2 };
    using DDrawLineFunc = void (*)(platform::Vector3 a, platform::Vector3 b, platform::Color c);
    using DTransformPointFn = std::function<platform::Vector3(platform::Vector3)>;

    static constexpr float DefaultPlaneRes = 1.0f;
    // More segments or grid lines than this in one shape are a mistake of the caller.
    static constexpr int MaxSegments = 65536;

    static void DrawLine(platform::Vector3 start, platform::Vector3 end, platform::Color colour);
    static void DrawLine_Debug(platform::Vector3 a, platform::Vector3 b, platform::Color c);
    static void DrawLine_Gizmos(platform::Vector3 a, platform::Vector3 b, platform::Color c);

    // The line function of the next drawing call (nested calls included); a second override
    // before that call is refused with a warning.
    static void _setOverrideDrawLineFunc(EDrawLineFunc func);
    static void DrawLineFunc(EDrawLineFunc func) { _setOverrideDrawLineFunc(func); }
    static DDrawLineFunc _drawLineFunc();

    static void DrawTransform(platform::Vector3 position, platform::Quaternion rotation, platform::Vector3 scale);
    // A grid of lines res apart through pos, spanning size along two axes across the normal.
    // A resolution of 0 or less (or not finite) draws nothing, with a warning.
    static void DrawPlane(platform::Vector3 pos, platform::Vector3 normal, float size, platform::Color colour,
                          std::optional<platform::Vector3> fwdHint = std::nullopt, float res = DefaultPlaneRes);
    static void DrawPlane(platform::Vector3 pos, platform::Vector3 normal, float distance, float size,
                          platform::Color colour, std::optional<platform::Vector3> fwdHint = std::nullopt,
                          float res = DefaultPlaneRes);
    static void DrawPlane4(platform::Vector3 pos, platform::Vector4 plane, float size, platform::Color colour,
                           std::optional<platform::Vector3> fwdHint = std::nullopt, float res = DefaultPlaneRes);
    static void DrawBox(platform::Vector3 centre, platform::Vector3 extents, platform::Color colour,
                        const platform::Transform* tm = nullptr);
    // Circles and cylinders: an arc length of 0 or less (or not finite) draws nothing, with a
    // warning.
    static void DrawCylinder(platform::Vector3 centre, float radius, float height, float arcLength,
                             platform::Color colour, const DTransformPointFn& transformPointFn = {});
    static void DrawStar(platform::Vector3 pos, float innerRadius, float outerRadius, platform::Color colour,
                         const platform::Transform* tm = nullptr);
    static void DrawRectangleXZ(platform::Vector3 centre, float width, float height, platform::Color colour,
                                const DTransformPointFn& transformPointFn = {});
    static void DrawCircle(platform::Vector3 centre, float radius, float arcLength, platform::Color colour,
                           const DTransformPointFn& transformPointFn = {});
    static void DrawCircleXZ(platform::Vector3 centre, float radius, float arcLength, platform::Color colour,
                             const DTransformPointFn& transformPointFn = {});

    // Filled shapes; a colour with alpha 0 leaves out the face or the edges.
    static void DrawTriImmediate(platform::Vector3 v0, platform::Vector3 v1, platform::Vector3 v2,
                                 platform::Color faceColour, platform::Color edgeColour,
                                 const DTransformPointFn& transformPointFn = {});
    static void DrawQuadImmediate(platform::Vector3 v0, platform::Vector3 v1, platform::Vector3 v2,
                                  platform::Vector3 v3, platform::Color faceColour, platform::Color edgeColour,
                                  const DTransformPointFn& transformPointFn = {});
    // A ring sector between two radii and two angles (radians) in the local x-y plane, then
    // rotated and moved; segment counts follow maxEdgeLength and shrink to the point buffer.
    // An edge length of 0 or less (or not finite) draws nothing, with a warning.
    static void DrawCircleSectorImmediate(platform::Vector3 position, platform::Quaternion rotation,
                                          float innerRadius, float outerRadius, float startAngle, float endAngle,
                                          float maxEdgeLength, platform::Color fillColour,
                                          platform::Color edgeColour,
                                          const DTransformPointFn& transformPointFn = {});
    // Finds the shader (again on each call until found) and makes the material once.
    static bool CheckMaterial();

private:
    static constexpr int _vertexBufferSize = 64;

    // One drawing call: the override lasts until the outermost call ends.
    class DrawScope {
    public:
        DrawScope();
        ~DrawScope();
        DrawScope(const DrawScope&) = delete;
        DrawScope& operator=(const DrawScope&) = delete;
    };

    static void DrawCircleLines(platform::Vector3 centre, float radius, float arcLength, platform::Color colour,
                                const DTransformPointFn& transformPointFn, bool isXZ, const char* operation);
    static void FillBoxCorners(platform::Vector3 centre, platform::Vector3 extents, platform::Vector3 right,
                               platform::Vector3 up, platform::Vector3 forward);
    static void ResetStatics();

    inline static const std::array<DDrawLineFunc, 3> _drawLineFuncs{nullptr, &DrawLine_Debug, &DrawLine_Gizmos};
    inline static EDrawLineFunc _defaultDrawLineFunc = EDrawLineFunc::Debug;
    inline static EDrawLineFunc _overrideDrawLineFunc = EDrawLineFunc::Null;
    inline static int _drawLineOverrideLock = 0;
    inline static std::array<platform::Vector3, _vertexBufferSize> _vertexBuffer{};
    inline static platform::Ref<platform::Shader> _shader;
    inline static platform::Ref<platform::Material> _material;
    inline static bool _resetHookInstalled = false;
};

}  // namespace VexloEngine
