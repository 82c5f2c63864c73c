#pragma once
#include <memory>

#include "platform/render/render_backend.h"

namespace platform {

// The frame's render step: collects what every camera sees (renderers whose layer it sees and
// whose box meets its view, queued meshes, camera and world canvases), the immediate geometry,
// the debug lines and the screen-overlay canvases (by sorting order) into one draw list and
// hands it to the backend. Headless until a backend is set.
class Rendering {
public:
    static RenderBackend& Backend();
    // Null goes back to a fresh headless backend.
    static void SetBackend(std::unique_ptr<RenderBackend> backend);
    // The backend when it is the headless one, else null.
    static HeadlessBackend* Headless();

    static void RenderFrame();
    static void Reset();
};

}  // namespace platform
