#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

// The enabled components of one kind, in enabling order, for a system that steps them every
// frame. A step may enable, disable or destroy any of them: one taken off during a pass leaves
// an empty slot, so the pass neither skips nor repeats anyone, and one added during a pass
// waits for the next. Nothing is copied or counted per item, so a pass costs only the steps.
template <typename T>
class StepList {
public:
    StepList() = default;
    StepList(const StepList&) = delete;
    StepList& operator=(const StepList&) = delete;

    void Add(T* item) {
        if (std::find(_items.begin(), _items.end(), item) == _items.end()) _items.push_back(item);
    }

    void Remove(T* item) {
        auto it = std::find(_items.begin(), _items.end(), item);
        if (it == _items.end()) return;
        if (_passes > 0) {
            *it = nullptr;
            _holes = true;
        } else {
            _items.erase(it);
        }
    }

    template <typename Step>
    void ForEach(Step&& step) {
        ++_passes;
        const std::size_t count = _items.size();
        for (std::size_t i = 0; i < count; ++i)
            if (T* item = _items[i]) step(*item);
        if (--_passes == 0 && _holes) {
            std::erase(_items, nullptr);
            _holes = false;
        }
    }

private:
    std::vector<T*> _items;
    int _passes = 0;
    bool _holes = false;
};

}  // namespace platform
