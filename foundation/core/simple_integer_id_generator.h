#pragma once
#include <climits>

namespace VexloEngine {

// Hands out consecutive ids from 0.
class SimpleIntegerIdGenerator {
public:
    // The next id; after INT_MAX the ids wrap round to INT_MIN.
    int _pNew() {
        const int id = _next;
        _next = _next == INT_MAX ? INT_MIN : _next + 1;
        return id;
    }
    void Reset() { _next = 0; }

private:
    int _next = 0;
};

}  // namespace VexloEngine
