#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/enum_names.h"
#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/rect.h"
#include "platform/math/vector4.h"
#include "platform/render/camera.h"
#include "platform/render/immediate_draw.h"
#include "platform/render/text_layout.h"

namespace platform {

class Material;
class Mesh;
class Texture2D;

PLATFORM_ENUM(DrawItemKind, Mesh, Shape, Particles, UIImage, UIText, Immediate);
PLATFORM_ENUM(ShapeKind, Box, Disc, Line, Text, Sprite);

// One camera's pass of the frame.
struct RenderView {
    int cameraId = 0;  // the camera's instance id
    Matrix4x4 worldToCamera = Matrix4x4::Identity();
    Matrix4x4 projection = Matrix4x4::Identity();
    Rect pixelRect;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background;
};

// One thing to draw. Pointers are valid while the list is being submitted only; `sourceId` (the
// instance id of the drawing component, 0 for queued meshes and immediate batches) identifies
// it afterwards.
struct DrawItem {
    DrawItemKind kind = DrawItemKind::Mesh;
    int view = -1;  // index into DrawList::views; -1: over the screen, in pixels
    int sourceId = 0;
    int layer = 0;
    Matrix4x4 matrix = Matrix4x4::Identity();  // local to world (to pixels for view -1)
    Color color = Color::White();

    const Mesh* mesh = nullptr;  // Mesh
    int subMesh = 0;
    const Material* material = nullptr;  // Mesh, Immediate

    ShapeKind shape = ShapeKind::Box;  // Shape: box size, disc radius (size.x), line end
    Vector3 size;
    Vector3 lineEnd;
    float lineWidth = 0.0f;

    std::string text;  // Shape (text), UIText
    float fontSize = 0.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool richText = false;
    bool wordWrap = false;

    const Texture2D* texture = nullptr;  // Shape (sprite), UIImage
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
    Vector4 sliceBorder;      // UIImage, sliced: the sprite's borders in its pixels (left, bottom, right, top)
    float sliceScale = 1.0f;  // sprite pixels to the corners' units

    // UIImage, UIText: bottom-left, top-left, top-right, bottom-right, in world units (pixels for
    // view -1); Shape (sprite): the same in the shape's own space
    std::array<Vector3, 4> corners{};
    bool clipped = false;              // UI under a mask: only clipRect (same space as corners) shows
    Rect clipRect;
    Vector2 clipSoftness;

    int particleCount = 0;  // Particles

    int primitive = 0;  // Immediate: GL mode and DrawList::vertices range
    int firstVertex = 0;
    int vertexCount = 0;
    ImmediateSpace space = ImmediateSpace::World;
};

// Everything one frame draws, in drawing order: each camera's pass (by camera depth), then the
// screen overlay. Debug lines are in world space and seen through the main camera.
struct DrawList {
    int frame = 0;
    std::vector<RenderView> views;
    std::vector<DrawItem> items;
    std::vector<ImmediateVertex> vertices;
    std::vector<DebugLine> lines;
    int mainView = -1;  // the main camera's view, -1 without one

    void Clear();
    int Count(DrawItemKind kind) const;
};

// Where frames go: a window, or nothing at all.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void BeginFrame(int frame) = 0;
    virtual void Submit(const DrawList& list) = 0;
    virtual void EndFrame() = 0;
    // False: nothing looks at the frames, so the render step collects no draw list.
    virtual bool WantsDrawList() const { return true; }
};

// Draws nothing; keeps the last frame and running counts for tests and headless runs. A
// simulation that shows nothing makes it without collecting: only the frames are counted.
class HeadlessBackend final : public RenderBackend {
public:
    explicit HeadlessBackend(bool collect = true) : _collect(collect) {}
    void BeginFrame(int frame) override;
    bool WantsDrawList() const override { return _collect; }
    void Submit(const DrawList& list) override;
    void EndFrame() override;

    int FramesDrawn() const { return _framesDrawn; }
    // The last submitted list (its pointers must not be followed).
    const DrawList& LastFrame() const { return _last; }
    // Items and shapes of the last frame.
    int DrawCalls() const { return static_cast<int>(_last.items.size()); }
    int ShapeCount(ShapeKind kind) const;
    long long TotalDrawCalls() const { return _totalDrawCalls; }

private:
    bool _collect;
    DrawList _last;
    int _framesDrawn = 0;
    long long _totalDrawCalls = 0;
};

}  // namespace platform
