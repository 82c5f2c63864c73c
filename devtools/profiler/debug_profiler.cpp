/*
 * Times nested stretches of a frame and turns them into indented text for the log or a GUI box. A
 * begin finds or adds a child of the current section and steps into it; an end records the time
 * and steps back to the parent. Reset has to come first, since it opens the root, and once the
 * root closes further begins do nothing until the next Reset. Dump and RenderGui read the tree, so
 * they belong before that Reset.
 */
#include "devtools/profiler/debug_profiler.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/gui/gui.h"
#include "platform/text/number_format.h"
#include "platform/ui/screen.h"

namespace VexloEngine {

namespace {

float Now() { return platform::Time::RealtimeSinceStartup(); }

}  // namespace

std::string DebugProfiler::Section::_fullLabel() const {
    return _parent ? _parent->_fullLabel() + "/" + _label : _label;
}

// Appends at the tail, so siblings keep the order in which they were first begun, which is also
// the order of the dump.
void DebugProfiler::Section::AddChild(Section* child) {
    child->_firstChild = nullptr;
    child->_nextSibling = nullptr;
    child->_parent = this;
    Section** link = &_firstChild;
    while (*link) link = &(*link)->_nextSibling;
    *link = child;
}

// A pooled section still holds the values of its last use, so every field is set anew, the
// accumulated time and the links included.
void DebugProfiler::Section::Init(std::string_view label, bool isSplit, Section* parent) {
    _label.assign(label);
    _isSplit = isSplit;
    _startTime = _duration = _durationAcc = 0.0f;
    _numIters = 0;
    _intData.clear();
    _floatData.clear();
    _parent = parent;
    _firstChild = _nextSibling = nullptr;
}

// A repeated pass clears the counters but leaves _durationAcc and _numIters alone: after three
// passes the accumulated time covers all three, while the counters show just the last.
void DebugProfiler::Section::OnBegin() {
    _startTime = Now();
    _duration = 0.0f;
    _intData.clear();
    _floatData.clear();
}

void DebugProfiler::Section::OnEnd() {
    _duration = Now() - _startTime;
    _durationAcc += _duration;
    ++_numIters;
}

void DebugProfiler::Section::SetInt(std::string_view data, int value) {
    for (auto& [name, count] : _intData)
        if (name == data) {
            count = value;
            return;
        }
    _intData.emplace_back(std::string(data), value);
}

void DebugProfiler::Section::Increment(std::string_view data) {
    for (auto& [name, count] : _intData)
        if (name == data) {
            ++count;
            return;
        }
    _intData.emplace_back(std::string(data), 1);
}

DebugProfiler::DebugProfiler(int maxSections)
    : _sectionPool(maxSections, [this] {
          // The vector owns the sections and the pool hands out raw pointers to them. _sections
          // must stay declared before _sectionPool, so that it exists when the pool is filled.
          _sections.push_back(std::make_unique<Section>());
          return _sections.back().get();
      }) {}

const platform::GUIStyle& DebugProfiler::DefaultGuiStyle() {
    static const platform::GUIStyle style = [] {
        platform::GUIStyle s("DebugProfiler");
        s.normal.textColor = platform::Color::White();
        s.normal.background = platform::Color::White();
        s.richText = false;
        // Worked out once, on the first call, in integers: a height of 1080 gives 21, and a later
        // change of resolution does not alter it.
        s.fontSize = platform::Screen::Height() * 20 / 1000;
        return s;
    }();
    return style;
}

DebugProfiler::Section* DebugProfiler::_FindSection(std::string_view label) const {
    if (!_currSection) return nullptr;
    // Looks at direct children only, so a loop reuses its section while the same label under
    // another parent gets one of its own.
    for (Section* child = _currSection->_firstChild; child; child = child->_nextSibling)
        if (child->_label == label) return child;
    return nullptr;
}

DebugProfiler::Section* DebugProfiler::_NewSection(std::string_view label, bool isSplit) {
    Section* section = _sectionPool.Allocate();
    if (!section) return nullptr;
    section->Init(label, isSplit, _currSection);
    if (_currSection) _currSection->AddChild(section);
    if (!_rootSection) _rootSection = section;
    return section;
}

void DebugProfiler::_BeginSection(std::string_view label, bool isSplit) {
    if (_isClosed) return;
    Section* section = _FindSection(label);
    if (!section) section = _NewSection(label, isSplit);
    // With the pool used up the current section stays current, so the end paired with this begin
    // closes the enclosing section. The pool has to cover the frame's distinct sections, root
    // included.
    if (!section) return;
    section->OnBegin();
    _currSection = section;
}

void DebugProfiler::BeginSection(std::string_view label, std::string_view firstSplitLabel) {
    _BeginSection(label, false);
    if (!firstSplitLabel.empty()) _BeginSection(firstSplitLabel, true);
}

void DebugProfiler::_EndSection(bool isDumpToConsole) {
    Section* section = _currSection;
    section->OnEnd();
    if (isDumpToConsole) {
        std::string text;
        _DumpSection(*section, 0, text);
        size_t start = 0;
        while (start < text.size()) {
            // Relies on the dump ending in a newline: otherwise find would return npos, end + 1
            // would wrap to 0 and the loop would start over.
            const size_t end = text.find('\n', start);
            platform::Log::Info(std::string_view(text).substr(start, end - start));
            start = end + 1;
        }
    }
    _currSection = section->_parent;
    if (!_currSection) _isClosed = true;
}

void DebugProfiler::EndSection(bool isDumpToConsole) {
    if (!_currSection) return;
    // An open split closes first, then the section that owns it; only the owner is dumped, and its
    // text already contains the splits.
    if (_currSection->_isSplit) _EndSection(false);
    if (_currSection) _EndSection(isDumpToConsole);
}

void DebugProfiler::SplitSection(std::string_view splitLabel) {
    if (!_currSection || !_currSection->_isSplit) return;
    // Ending the old split makes its parent current again, so the new one becomes a sibling and
    // not a child.
    _EndSection(false);
    _BeginSection(splitLabel, true);
}

void DebugProfiler::SetInt(std::string_view data, int value) {
    if (_currSection) _currSection->SetInt(data, value);
}

void DebugProfiler::Increment(std::string_view data) {
    if (_currSection) _currSection->Increment(data);
}

void DebugProfiler::Reset() {
    _sectionPool.FreeAll();
    _rootSection = _currSection = nullptr;
    // Must be cleared before the begin below, which would otherwise return at once and leave no
    // root.
    _isClosed = false;
    _BeginSection("root", false);
}

void DebugProfiler::FinalizeFrame() {
    if (!_currSection) return;
    // A section left open keeps the root open too; the tree then stays as it is until Reset
    // discards it.
    if (_currSection != _rootSection) {
        platform::Log::Warning("[DebugProfiler] Finalize error");
        return;
    }
    _EndSection(false);
}

void DebugProfiler::_DumpSection(const Section& section, int depth, std::string& out) const {
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    out += indent;
    out += section._label;
    out += ':';
    // Times are held in seconds, so 0.0167 prints as 16.70ms. The accumulated figure covers
    // finished passes only.
    platform::text::AppendNumber(out, static_cast<double>(_isShowAccumulated ? section._durationAcc : section._duration) * 1000.0,
                                 "F2");
    out += "ms\n";
    const auto dumpData = [&](const auto& data) {
        for (const auto& [name, value] : data) {
            out += indent;
            out += "  ";
            out += name;
            out += ':';
            platform::text::AppendNumber(out, value);
            out += '\n';
        }
    };
    dumpData(section._intData);
    dumpData(section._floatData);
    for (const Section* child = section._firstChild; child; child = child->_nextSibling)
        _DumpSection(*child, depth + 1, out);
}

const std::string& DebugProfiler::Dump() {
    _outputString.clear();
    if (_rootSection) _DumpSection(*_rootSection, 0, _outputString);
    return _outputString;
}

void DebugProfiler::RenderGui(platform::Rect rect, const platform::GUIStyle* style) {
    const std::string& text = Dump();
    // The background colour is shared GUI state, so it is put back after the box is drawn.
    const platform::Color background = platform::GUI::BackgroundColor();
    platform::GUI::SetBackgroundColor(platform::Color(0.0f, 0.0f, 0.0f, 0.5f));
    platform::GUI::Box(rect, text, style ? *style : DefaultGuiStyle());
    platform::GUI::SetBackgroundColor(background);
}

}  // namespace VexloEngine
