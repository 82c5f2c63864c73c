#pragma once
#include "platform/core/component.h"
#include "platform/math/vector2.h"

namespace platform {

// Clips its UI subtree to its own rectangle: nothing outside is drawn, and pointers outside
// it miss everything inside. Softness fades the edges over that many pixels (x for the left and
// right edges, y for the top and bottom).
class RectMask : public Behaviour {
public:
    static void RegisterType();
    Vector2 Softness() const { return _softness; }
    // Negative values count as 0.
    void SetSoftness(Vector2 softness);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Vector2 _softness;
};

}  // namespace platform
