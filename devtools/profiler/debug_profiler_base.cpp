/*
 * Ties a profiler to the life of a scene component. Awake creates it, Start opens the first root,
 * and each repaint then finishes the tree, draws it and opens the next, so a frame runs from one
 * repaint to the next.
 */
#include "devtools/profiler/debug_profiler_base.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/ui/screen.h"

namespace VexloEngine {

bool DebugProfilerBase::_pIsEnabled() const { return GetSceneObject() && GetSceneObject()->ActiveSelf(); }

void DebugProfilerBase::_pIsEnabled(bool enabled) {
    if (GetSceneObject()) GetSceneObject()->SetActive(enabled);
}

void DebugProfilerBase::Awake() { _profiler = std::make_unique<DebugProfiler>(_maxSections); }

void DebugProfilerBase::Start() { _profiler->Reset(); }

void DebugProfilerBase::OnGUI() {
    // OnGUI can run for several events in a frame; acting on the others would cut the tree short.
    if (!_profiler || !_pIsEnabled() || platform::GUIEvent::Current().type != platform::GUIEventType::Repaint) return;
    _profiler->FinalizeFrame();
    const float width = static_cast<float>(platform::Screen::Width());
    const float height = static_cast<float>(platform::Screen::Height());
    // Fractions become pixels: x 0.5 and width 0.5 on a 1920 wide screen give 960 and 960.
    _outputRectScreen = platform::Rect(_outputRectNorm.x * width, _outputRectNorm.y * height,
                                       _outputRectNorm.width * width, _outputRectNorm.height * height);
    _profiler->RenderGui(_outputRectScreen);
    // Has to follow the drawing, because it returns the sections to the pool.
    _profiler->Reset();
}

void DebugProfilerBase::RegisterType() {
    platform::Types::Class<DebugProfilerBase, platform::Behaviour>("VexloEngine.DebugProfilerBase")
        .Field("_maxSections", &DebugProfilerBase::_maxSections)
        .Field("_outputRectNorm", &DebugProfilerBase::_outputRectNorm);
}

MainProfiler* MainProfiler::_pInstance() {
    if (!_instance) {
        auto* object = platform::SceneObject::Create("VexloEngine.MainProfiler");
        _instance = object->AddComponent<MainProfiler>();
        // While the object is inactive, Active() is false and profiling calls are dropped until
        // _pIsEnabled(true).
        object->SetActive(false);
    }
    platform::Scenes::DontDestroyOnLoad(_instance->GetSceneObject());
    return _instance.Get();
}

void MainProfiler::RegisterType() {
    platform::Types::Class<MainProfiler, DebugProfilerBase>("VexloEngine.MainProfiler");
}

}  // namespace VexloEngine
