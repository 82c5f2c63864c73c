#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "devtools/profiler/debug_profiler.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui.h"
#include "platform/math/rect.h"

namespace VexloEngine {

// The component that owns a profiler: calls pass only while its object is active, and each
// repaint closes the frame's tree, draws it in a translucent box and starts the next frame.
class DebugProfilerBase : public platform::Behaviour, public platform::IOnGUI {
public:
    static constexpr std::string_view LOG_TAG = "[DebugProfilerBase] ";

    int _maxSections = 128;
    platform::Rect _outputRectNorm{0.0f, 0.0f, 1.0f, 1.0f};  // screen fractions, y from the top

    bool _pIsEnabled() const;
    void _pIsEnabled(bool enabled);
    bool _pIsShowAccumulated() const { return _profiler && _profiler->IsShowAccumulated(); }
    void _pIsShowAccumulated(bool value) {
        if (_profiler) _profiler->IsShowAccumulated(value);
    }

    void BeginSection(std::string_view label, std::string_view firstSplitLabel = {}) {
        if (Active()) _profiler->BeginSection(label, firstSplitLabel);
    }
    void EndSection(bool isDumpToConsole = false) {
        if (Active()) _profiler->EndSection(isDumpToConsole);
    }
    void SplitSection(std::string_view splitLabel) {
        if (Active()) _profiler->SplitSection(splitLabel);
    }
    void SetInt(std::string_view data, int value) {
        if (Active()) _profiler->SetInt(data, value);
    }
    void Increment(std::string_view data) {
        if (Active()) _profiler->Increment(data);
    }
    std::string Dump() { return _profiler ? _profiler->Dump() : std::string(); }
    DebugProfiler* _pProfiler() const { return _profiler.get(); }
    const platform::Rect& _pOutputRectScreen() const { return _outputRectScreen; }

    void OnGUI() override;
    static void RegisterType();

protected:
    void Awake() override;
    void Start() override;

private:
    bool Active() const { return _profiler && _pIsEnabled(); }

    std::unique_ptr<DebugProfiler> _profiler;
    platform::Rect _outputRectScreen{};
};

// The one profiler made on demand, inactive (so disabled) until switched on; it persists
// across scene loads.
class MainProfiler : public DebugProfilerBase {
public:
    static constexpr std::string_view LOG_TAG = "[MainProfiler] ";
    static MainProfiler* _pInstance();
    static void RegisterType();

private:
    inline static platform::Ref<MainProfiler> _instance;
};

}  // namespace VexloEngine
