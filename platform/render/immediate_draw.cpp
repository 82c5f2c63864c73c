/*
 * Collects immediate primitives, queued meshes and debug lines in one shared state that is read
 * through the const accessors. Begin opens a batch, Vertex appends to a common vertex list, and
 * End trims it to whole primitives. EndFrame has to run after the frame's contents have been read,
 * because it empties the batches, vertices and meshes and removes expired lines.
 */
#include "platform/render/immediate_draw.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

// Matrix and space are saved as one value, so a LoadOrtho between PushMatrix and PopMatrix is
// undone completely.
struct MatrixState {
    Matrix4x4 matrix = Matrix4x4::Identity();
    ImmediateSpace space = ImmediateSpace::World;
};

// The drawing colour, uv, material selection and gizmo colour carry over from frame to frame;
// EndFrame leaves them alone and Reset restores them.
struct ImmediateState {
    MatrixState current;
    std::vector<MatrixState> stack;
    bool inside = false;
    platform::Color color = platform::Color::White();
    Vector2 uv;
    Ref<Material> material;
    int pass = 0;
    platform::Color materialColor = platform::Color::White();
    std::vector<ImmediateBatch> batches;
    std::vector<ImmediateVertex> vertices;
    std::vector<QueuedMesh> meshes;
    std::vector<DebugLine> lines;
    platform::Color gizmoColor = platform::Color::White();
};

ImmediateState& State() {
    static ImmediateState state;
    return state;
}

// Strips answer 1 because they grow by single vertices. 0 means an unknown mode, which Begin
// refuses, so WholeVertices does not divide by zero.
int PrimitiveSize(int mode) {
    switch (mode) {
        case GL::LINES: return 2;
        case GL::TRIANGLES: return 3;
        case GL::QUADS: return 4;
        case GL::LINE_STRIP:
        case GL::TRIANGLE_STRIP: return 1;
        default: return 0;
    }
}

// Vertices that make whole primitives.
int WholeVertices(int mode, int count) {
    if (mode == GL::LINE_STRIP) return count >= 2 ? count : 0;
    if (mode == GL::TRIANGLE_STRIP) return count >= 3 ? count : 0;
    const int size = PrimitiveSize(mode);
    // Eight vertices of TRIANGLES give 8 - 8 % 3 = 6, and seven of QUADS give 4.
    return count - count % size;
}

}  // namespace

void GL::PushMatrix() { State().stack.push_back(State().current); }

void GL::PopMatrix() {
    auto& s = State();
    if (s.stack.empty()) {
        Log::Error("[GL] PopMatrix: no matrix was pushed");
        return;
    }
    s.current = s.stack.back();
    s.stack.pop_back();
}

void GL::LoadIdentity() { State().current.matrix = Matrix4x4::Identity(); }
// The new matrix multiplies from the right, so the order of successive calls matters.
void GL::MultMatrix(const Matrix4x4& matrix) { State().current.matrix = State().current.matrix * matrix; }

void GL::LoadOrtho() {
    State().current.matrix = Matrix4x4::Identity();
    State().current.space = ImmediateSpace::Viewport;
}

void GL::LoadPixelMatrix() {
    State().current.matrix = Matrix4x4::Identity();
    State().current.space = ImmediateSpace::Pixels;
}

Matrix4x4 GL::ModelView() { return State().current.matrix; }

void GL::Begin(int mode) {
    auto& s = State();
    if (s.inside) {
        Log::Error("[GL] Begin: the previous Begin has not ended");
        return;
    }
    if (PrimitiveSize(mode) == 0) {
        Log::Error("[GL] Begin: unknown primitive mode");
        return;
    }
    s.inside = true;
    // Matrix, space and material are copied here, so changing them before End affects later
    // batches only. The vertex count stays 0 until End fills it in.
    ImmediateBatch batch;
    batch.mode = mode;
    batch.firstVertex = static_cast<int>(s.vertices.size());
    batch.matrix = s.current.matrix;
    batch.space = s.current.space;
    batch.material = s.material;
    batch.pass = s.pass;
    batch.materialColor = s.materialColor;
    s.batches.push_back(batch);
}

void GL::End() {
    auto& s = State();
    if (!s.inside) {
        Log::Error("[GL] End: no Begin");
        return;
    }
    s.inside = false;
    // The last batch is the open one, because Begin refuses to add another until End has run.
    ImmediateBatch& batch = s.batches.back();
    const int count = static_cast<int>(s.vertices.size()) - batch.firstVertex;
    batch.vertexCount = WholeVertices(batch.mode, count);
    // Leftover vertices are cut off so the next batch starts right after this one. With
    // firstVertex 10 and eight TRIANGLES vertices, six are kept and the list shrinks to 16.
    s.vertices.resize(static_cast<std::size_t>(batch.firstVertex + batch.vertexCount));
    if (batch.vertexCount == 0) s.batches.pop_back();
}

void GL::Vertex3(float x, float y, float z) { Vertex({x, y, z}); }

void GL::Vertex(Vector3 v) {
    auto& s = State();
    if (!s.inside) {
        Log::Error("[GL] Vertex: outside Begin and End");
        return;
    }
    // Colour and uv are taken as they stand now, so both must be set before the vertex they belong
    // to.
    s.vertices.push_back({v, s.color, s.uv});
}

void GL::Color(platform::Color color) { State().color = color; }
void GL::TexCoord2(float x, float y) { State().uv = {x, y}; }

void GL::SetActiveMaterial(Material* material, int pass) {
    State().material = material;
    State().pass = pass;
    State().materialColor = material ? material->GetColor() : platform::Color::White();
}

const std::vector<ImmediateBatch>& GL::Batches() { return State().batches; }
const std::vector<ImmediateVertex>& GL::Vertices() { return State().vertices; }

void Graphics::DrawMesh(Mesh* mesh, const Matrix4x4& matrix, Material* material, int layer, Camera* camera,
                        int subMesh) {
    if (!mesh) {
        Log::Error("[Graphics] DrawMesh: no mesh");
        return;
    }
    // Checked at queueing time, so each queued entry had a valid sub-mesh index when it was added.
    if (subMesh < 0 || subMesh >= mesh->SubMeshCount()) {
        Log::Error("[Graphics] DrawMesh: the mesh has no such sub-mesh", mesh);
        return;
    }
    State().meshes.push_back({mesh, matrix, material, layer, camera, subMesh});
}

void Graphics::DrawMesh(Mesh* mesh, Vector3 position, Quaternion rotation, Material* material, int layer,
                        Camera* camera, int subMesh) {
    DrawMesh(mesh, Matrix4x4::TRS(position, rotation, Vector3::One()), material, layer, camera, subMesh);
}

const std::vector<QueuedMesh>& Graphics::QueuedMeshes() { return State().meshes; }

void Debug::DrawLine(Vector3 start, Vector3 end, platform::Color color, float duration, bool depthTest) {
    // With game time 10 and duration 2 the line expires at 12. With duration 0 it expires at the
    // current time, so the next EndFrame removes it.
    State().lines.push_back({start, end, color, Time::GameTimeAsDouble() + duration, depthTest, false});
}

void Debug::DrawRay(Vector3 start, Vector3 direction, platform::Color color, float duration, bool depthTest) {
    DrawLine(start, start + direction, color, duration, depthTest);
}

const std::vector<DebugLine>& Debug::Lines() { return State().lines; }

platform::Color Gizmos::GetColor() { return State().gizmoColor; }
void Gizmos::SetColor(platform::Color color) { State().gizmoColor = color; }

void Gizmos::DrawLine(Vector3 from, Vector3 to) {
    auto& s = State();
    // The gizmo flag makes EndFrame drop the line whatever its expiry time, which is why 0.0 will
    // do.
    s.lines.push_back({from, to, s.gizmoColor, 0.0, true, true});
}

void ImmediateDraw::EndFrame() {
    auto& s = State();
    // An open batch or leftover matrices would spill into the next frame, so both are reported and
    // discarded.
    if (s.inside || !s.stack.empty()) {
        Log::Error("[GL] The frame ended inside Begin or with pushed matrices");
        s.inside = false;
        s.stack.clear();
    }
    s.current = MatrixState{};
    s.batches.clear();
    s.vertices.clear();
    s.meshes.clear();
    const double now = Time::GameTimeAsDouble();
    std::erase_if(s.lines, [now](const DebugLine& line) { return line.gizmo || now >= line.until; });
}

// Unlike EndFrame, this also drops unexpired debug lines and the selected material and colours.
void ImmediateDraw::Reset() { State() = ImmediateState{}; }

}  // namespace platform
