/*
 * Builds one draw list per frame and hands it to the backend. RenderFrame opens a view for each
 * camera and appends its renderers, queued meshes and canvases under that view's index; immediate
 * batches, debug lines and overlay canvases follow once, after all cameras. The working lists live
 * in one static state and are refilled by each pass, so passes that share them have to run one
 * after another.
 */
#include "platform/render/rendering.h"

#include <algorithm>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace platform {
namespace {

// One canvas element waiting to be drawn, with what orders it.
struct PendingElement {
    int sortingOrder = 0;
    // Creation index of the canvas the tree was built from, which separates canvases of equal
    // sorting order.
    std::uint64_t rootOrder = 0;
    // An index into the state's trees; the element field is an index within that tree. Together
    // they identify one pending entry.
    std::size_t tree = 0;
    std::size_t element = 0;
};

// The frame's working lists keep their storage from frame to frame.
struct RenderingState {
    // Starts with a headless backend, so the pointer can be dereferenced before any SetBackend
    // call.
    std::unique_ptr<RenderBackend> backend = std::make_unique<HeadlessBackend>();
    DrawList list;
    std::vector<CanvasTree> trees;
    std::vector<PendingElement> pending;
    // Used by the camera pass and then by the overlay pass. Each clears it first and finishes with
    // it before the other starts.
    std::vector<const Canvas*> canvases;
    std::vector<Canvas*> roots;
    std::vector<Camera*> cameras;
};

RenderingState& State() {
    static RenderingState state;
    return state;
}

void AppendElement(DrawList& list, const CanvasTree& tree, const CanvasElement& element, int view) {
    // A graphic decides how many items it adds, so the count beforehand marks where its own begin.
    // If the list holds 4 and the graphic adds 2, only items 4 and 5 are clipped below.
    const std::size_t first = list.items.size();
    element.graphic->AppendDrawItems(list, element, view);
    // A negative index means the element has no mask, and its items stay as the graphic made them.
    if (element.mask < 0) return;
    const CanvasMaskRegion& region = tree.masks[static_cast<std::size_t>(element.mask)];
    for (std::size_t i = first; i < list.items.size(); ++i) {
        list.items[i].clipped = true;
        list.items[i].clipRect = region.bounds;
        list.items[i].clipSoftness = region.softness;
    }
}

// Draws canvases' elements in order: sorting order, then canvas, then tree order.
void AppendCanvases(DrawList& list, const std::vector<const Canvas*>& canvases, int view) {
    auto& trees = State().trees;
    // Only ever grows here, so trees past canvases.size() can hold content from an earlier call.
    // The loops below reach trees only through the current canvases: after 3 canvases, a call with
    // 1 uses tree 0 alone.
    trees.resize(std::max(trees.size(), canvases.size()));
    std::vector<PendingElement>& pending = State().pending;
    pending.clear();
    for (std::size_t t = 0; t < canvases.size(); ++t) {
        // The sorting order queued below comes from each element's own sorting canvas and not from
        // the root, so elements of one tree can end up on both sides of another canvas.
        trees[t].Build(*canvases[t]);
        for (std::size_t e = 0; e < trees[t].elements.size(); ++e)
            pending.push_back({trees[t].elements[e].sortingCanvas->SortingOrder(), canvases[t]->CreationIndex(), t, e});
    }
    // Tree order breaks ties, as a stable sort would (without its buffer).
    std::sort(pending.begin(), pending.end(), [](const PendingElement& a, const PendingElement& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.rootOrder != b.rootOrder) return a.rootOrder < b.rootOrder;
        return a.tree != b.tree ? a.tree < b.tree : a.element < b.element;
    });
    for (const PendingElement& p : pending) AppendElement(list, trees[p.tree], trees[p.tree].elements[p.element], view);
}

void AppendCameraView(DrawList& list, const Camera& camera, int view, const std::vector<Canvas*>& roots) {
    const std::array<Plane, 6> planes = GeometryUtility::CalculateFrustumPlanes(camera);
    for (const Renderer* renderer : Renderer::Active()) {
        // The layer test comes first, so the box is worked out only for renderers this camera
        // could show.
        if (!camera.SeesLayer(renderer->GetSceneObject()->Layer())) continue;
        if (!GeometryUtility::TestPlanesAABB(planes, renderer->WorldBounds())) continue;
        renderer->AppendDrawItems(list, view);
    }
    for (const QueuedMesh& queued : Graphics::QueuedMeshes()) {
        const Mesh* mesh = queued.mesh.Get();
        // A queued mesh without a camera goes to every camera that sees its layer. Unlike
        // renderers, queued meshes get no box test here.
        if (!mesh || (queued.camera && queued.camera.Get() != &camera) || !camera.SeesLayer(queued.layer)) continue;
        DrawItem item;
        item.kind = DrawItemKind::Mesh;
        item.view = view;
        item.layer = queued.layer;
        item.matrix = queued.matrix;
        item.mesh = mesh;
        item.subMesh = queued.subMesh;
        item.material = queued.material.Get();
        // The colour is read now, not when the mesh was queued, so a change made in between shows.
        if (item.material) item.color = item.material->GetColor();
        list.items.push_back(std::move(item));
    }
    std::vector<const Canvas*>& seen = State().canvases;
    seen.clear();
    for (const Canvas* root : roots) {
        const RenderMode mode = root->GetRenderMode();
        // A camera canvas is tied to its own camera and skips the layer test; a world canvas goes
        // to every camera that sees its layer.
        const bool cameraCanvas = mode == RenderMode::ScreenSpaceCamera && root->WorldCamera() == &camera;
        const bool worldCanvas = mode == RenderMode::WorldSpace && camera.SeesLayer(root->GetSceneObject()->Layer());
        if (cameraCanvas || worldCanvas) seen.push_back(root);
    }
    AppendCanvases(list, seen, view);
}

void AppendImmediate(DrawList& list) {
    for (const ImmediateBatch& batch : GL::Batches()) {
        DrawItem item;
        item.kind = DrawItemKind::Immediate;
        // World batches belong to the main view, which is why this runs after the camera loop has
        // set it. The others use -1, as the overlay canvases do.
        item.view = batch.space == ImmediateSpace::World ? list.mainView : -1;
        item.matrix = batch.matrix;
        item.material = batch.material.Get();
        // Takes the colour recorded with the batch; the material may have changed since.
        if (item.material) item.color = batch.materialColor;
        item.primitive = batch.mode;
        item.space = batch.space;
        // The vertices are copied to the end of the list, so the item needs an index into the list
        // and not the batch's own. With 6 vertices already there, a batch of 2 starts at 6.
        item.firstVertex = static_cast<int>(list.vertices.size());
        item.vertexCount = batch.vertexCount;
        const auto begin = GL::Vertices().begin() + batch.firstVertex;
        list.vertices.insert(list.vertices.end(), begin, begin + batch.vertexCount);
        list.items.push_back(std::move(item));
    }
}

}  // namespace

RenderBackend& Rendering::Backend() { return *State().backend; }

void Rendering::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Replacing null with a headless backend keeps the pointer set, which Backend() and
    // RenderFrame rely on.
    State().backend = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

HeadlessBackend* Rendering::Headless() { return dynamic_cast<HeadlessBackend*>(State().backend.get()); }

void Rendering::RenderFrame() {
    RenderingState& state = State();
    // Held for the whole frame, so the backend must not be replaced while RenderFrame runs:
    // SetBackend destroys the old one.
    RenderBackend& backend = *state.backend;
    // A backend that wants no list still gets its begin and end calls, and the immediate queues
    // still get their end-of-frame call.
    if (!backend.WantsDrawList()) {
        backend.BeginFrame(Time::FrameCount());
        backend.EndFrame();
        ImmediateDraw::EndFrame();
        return;
    }
    DrawList& list = state.list;
    list.Clear();
    list.frame = Time::FrameCount();
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*>& roots = state.roots;
    Canvas::RootCanvases(roots);
    const Camera* main = Camera::Main();
    Camera::AllCameras(state.cameras);
    for (const Camera* camera : state.cameras) {
        // Taken before the push, so it is the index the new view will have.
        const int view = static_cast<int>(list.views.size());
        RenderView rv;
        rv.cameraId = camera->GetInstanceID();
        rv.worldToCamera = camera->WorldToCameraMatrix();
        rv.projection = camera->ProjectionMatrix();
        rv.pixelRect = camera->PixelRect();
        rv.clearFlags = camera->ClearFlags();
        rv.background = camera->BackgroundColor();
        list.views.push_back(rv);
        if (camera == main) list.mainView = view;
        AppendCameraView(list, *camera, view, roots);
    }
    AppendImmediate(list);
    list.lines = Debug::Lines();
    std::vector<const Canvas*>& overlays = state.canvases;
    overlays.clear();
    for (const Canvas* root : roots) {
        const RenderMode mode = root->GetRenderMode();
        // A camera canvas with no camera falls back to overlay. One that has a camera was left to
        // AppendCameraView, so no canvas is drawn both ways.
        if (mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && !root->WorldCamera()))
            overlays.push_back(root);
    }
    AppendCanvases(list, overlays, -1);

    backend.BeginFrame(list.frame);
    backend.Submit(list);
    backend.EndFrame();
    // Has to come last, since the queued meshes and immediate batches are read while the list is
    // built.
    ImmediateDraw::EndFrame();
}

void Rendering::Reset() {
    RenderingState& state = State();
    state.backend = std::make_unique<HeadlessBackend>();
    state.list.Clear();
    state.trees.clear();
}

}  // namespace platform
