/*
 * Clears and counts a frame's draw list, and provides a backend that draws nothing but keeps the
 * last list and running totals for queries.
 */
#include "platform/render/render_backend.h"

#include <algorithm>

namespace platform {

void DrawList::Clear() {
    frame = 0;
    views.clear();
    items.clear();
    vertices.clear();
    lines.clear();
    mainView = -1;
}

int DrawList::Count(DrawItemKind kind) const {
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [kind](const DrawItem& i) { return i.kind == kind; }));
}

void HeadlessBackend::BeginFrame(int) {}

void HeadlessBackend::Submit(const DrawList& list) {
    // Copies the whole list, so the counts stay available after the caller reuses its own.
    _last = list;
    _totalDrawCalls += static_cast<long long>(list.items.size());
}

void HeadlessBackend::EndFrame() { ++_framesDrawn; }

int HeadlessBackend::ShapeCount(ShapeKind kind) const {
    return static_cast<int>(std::count_if(_last.items.begin(), _last.items.end(), [kind](const DrawItem& i) {
        return i.kind == DrawItemKind::Shape && i.shape == kind;
    }));
}

}  // namespace platform
