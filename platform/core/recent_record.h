#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// What a stand-in records of the calls it answers: how many there were and the last few, so a
// program that runs for days keeps a record of the same size as one that runs for a second.
template <typename T, std::size_t Keep = 256>
class RecentRecord {
public:
    // The record holds up to twice what it keeps and drops the older half at once, so an
    // addition does not move every kept call.
    void Add(T item) {
        ++_count;
        if (_last.size() == 2 * Keep) DropOlderThanKept();
        _last.push_back(std::move(item));
    }
    // The last ones, oldest first.
    const std::vector<T>& Last() const {
        DropOlderThanKept();
        return _last;
    }
    std::int64_t Count() const { return _count; }
    void Clear() {
        _last.clear();
        _count = 0;
    }

private:
    void DropOlderThanKept() const {
        if (_last.size() > Keep) _last.erase(_last.begin(), _last.end() - static_cast<std::ptrdiff_t>(Keep));
    }

    mutable std::vector<T> _last;
    std::int64_t _count = 0;
};

}  // namespace platform
