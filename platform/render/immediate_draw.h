#pragma once
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/core/object.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace platform {

class Camera;
class Material;
class Mesh;

struct ImmediateVertex {
    Vector3 position;  // as given, before the batch's matrix
    Color color;
    Vector2 uv;
};

// Where immediate geometry is placed: in the world and seen through the main camera, in the
// unit square of the screen (LoadOrtho) or in screen pixels (LoadPixelMatrix).
PLATFORM_ENUM(ImmediateSpace, World, Viewport, Pixels);

// One Begin..End run of vertices.
struct ImmediateBatch {
    int mode = 0;  // GL::TRIANGLES, GL::LINES, ...
    int firstVertex = 0;
    int vertexCount = 0;
    Matrix4x4 matrix = Matrix4x4::Identity();
    ImmediateSpace space = ImmediateSpace::World;
    Ref<Material> material;
    int pass = 0;
    // The material's colour when its pass was selected: later changes to the material do not
    // reach batches already begun.
    Color materialColor = Color::White();
};

// Immediate drawing for this frame: primitives from vertices and colours under a matrix stack,
// with the material last selected by Material::SetPass. Incomplete primitives at End are
// dropped. Everything drawn is handed to the renderer at the frame's render and then cleared.
class GL {
public:
    static constexpr int LINES = 1;
    static constexpr int LINE_STRIP = 2;
    static constexpr int TRIANGLES = 4;
    static constexpr int TRIANGLE_STRIP = 5;
    static constexpr int QUADS = 7;

    // Saves (and PopMatrix restores) the matrix and the space; an unmatched pop is logged.
    static void PushMatrix();
    static void PopMatrix();
    static void LoadIdentity();
    static void MultMatrix(const Matrix4x4& matrix);
    static void LoadOrtho();
    static void LoadPixelMatrix();
    static Matrix4x4 ModelView();

    // A nested Begin, an unknown mode, and vertices or End outside Begin are logged and ignored.
    static void Begin(int mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void Vertex(Vector3 v);
    static void Color(platform::Color color);
    static void TexCoord2(float x, float y);

    static void SetActiveMaterial(Material* material, int pass);

    static const std::vector<ImmediateBatch>& Batches();
    static const std::vector<ImmediateVertex>& Vertices();
};

// A mesh drawn in this frame without a scene object.
struct QueuedMesh {
    Ref<Mesh> mesh;
    Matrix4x4 matrix;
    Ref<Material> material;
    int layer = 0;
    Ref<Camera> camera;  // null: every camera that sees the layer
    int subMesh = 0;
};

class Graphics {
public:
    // A missing mesh or a sub-mesh it does not have is logged and nothing is queued.
    static void DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer, Camera* camera = nullptr,
                         int subMesh = 0);
    static void DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int layer,
                         Camera* camera = nullptr, int subMesh = 0);
    static const std::vector<QueuedMesh>& QueuedMeshes();
};

struct DebugLine {
    Vector3 start;
    Vector3 end;
    platform::Color color;
    double until = 0.0;  // game time after which it goes; a line always lasts one render
    bool depthTest = true;
    bool gizmo = false;
};

// Lines for developers, drawn in the world.
class Debug {
public:
    // Lasts `duration` seconds of game time (0: this frame).
    static void DrawLine(Vector3 start, Vector3 end, platform::Color color = platform::Color::White(),
                         float duration = 0.0f, bool depthTest = true);
    static void DrawRay(Vector3 start, Vector3 direction, platform::Color color = platform::Color::White(),
                        float duration = 0.0f, bool depthTest = true);
    static const std::vector<DebugLine>& Lines();
};

// Editor-style helper lines: drawn for one frame in the current gizmo colour.
class Gizmos {
public:
    static platform::Color GetColor();
    static void SetColor(platform::Color color);
    static void DrawLine(Vector3 from, Vector3 to);
};

// The frame's end and the reset of all of the above.
class ImmediateDraw {
public:
    static void EndFrame();
    static void Reset();
};

}  // namespace platform
