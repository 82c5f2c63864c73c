#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/pools/object_pool.h"
#include "platform/gui/gui_style.h"
#include "platform/math/rect.h"

namespace VexloEngine {

// A per-frame profiler: named sections, nested to any depth and optionally split into phases,
// with integer counters; dumped as indented lines ("root:16.70ms"). Sections come from a fixed
// pool made up front, so a warm frame allocates nothing.
class DebugProfiler {
public:
    class Section {
    public:
        std::string _label;
        bool _isSplit = false;
        float _startTime = 0.0f;
        float _duration = 0.0f;
        std::vector<std::pair<std::string, int>> _intData;
        std::vector<std::pair<std::string, float>> _floatData;
        float _durationAcc = 0.0f;
        int _numIters = 0;
        Section* _parent = nullptr;
        Section* _firstChild = nullptr;
        Section* _nextSibling = nullptr;

        std::string _fullLabel() const;
        void AddChild(Section* child);
        void Init(std::string_view label, bool isSplit, Section* parent);
        void OnBegin();
        void OnEnd();
        void SetInt(std::string_view data, int value);
        void Increment(std::string_view data);
    };

    explicit DebugProfiler(int maxSections);

    bool IsShowAccumulated() const { return _isShowAccumulated; }
    void IsShowAccumulated(bool value) { _isShowAccumulated = value; }

    void BeginSection(std::string_view label, std::string_view firstSplitLabel = {});
    void EndSection(bool isDumpToConsole = false);
    void SplitSection(std::string_view splitLabel);
    void SetInt(std::string_view data, int value);
    void Increment(std::string_view data);
    void Reset();
    void FinalizeFrame();
    const std::string& Dump();
    void RenderGui(platform::Rect rect, const platform::GUIStyle* style = nullptr);

    const Section* _pRootSection() const { return _rootSection; }
    const Section* _pCurrSection() const { return _currSection; }
    static const platform::GUIStyle& DefaultGuiStyle();

private:
    Section* _FindSection(std::string_view label) const;
    Section* _NewSection(std::string_view label, bool isSplit);
    void _BeginSection(std::string_view label, bool isSplit);
    void _EndSection(bool isDumpToConsole);
    void _DumpSection(const Section& section, int depth, std::string& out) const;

    bool _isShowAccumulated = true;
    Section* _rootSection = nullptr;
    Section* _currSection = nullptr;
    // After the root has closed in a frame, begins are ignored until the next reset.
    bool _isClosed = false;
    std::vector<std::unique_ptr<Section>> _sections;
    ObjectPool<Section*> _sectionPool;
    std::string _outputString;
};

}  // namespace VexloEngine
