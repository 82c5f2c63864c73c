/*
 * Enters the mask in its object's rect transform on Awake and takes it out on destruction, so at
 * most one mask per object is in force.
 */
#include "platform/ui/rect_mask.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/types.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void RectMask::RegisterType() {
    Types::Class<RectMask, Behaviour>("platform.RectMask").Field("_softness", &RectMask::_softness);
}

void RectMask::SetSoftness(Vector2 softness) { _softness = Vector2::Max(softness, Vector2::Zero()); }

void RectMask::Awake() {
    RectTransform* rt = RectTransform::EnsureOn(*GetSceneObject());
    if (rt->_mask && rt->_mask != this) {
        Log::Error("[RectMask] Awake: the object already has a mask", this);
        return;
    }
    rt->_mask = this;
}

void RectMask::OnDestroy() {
    // A mask refused in Awake was never entered, so its destruction must leave the other one's
    // entry alone.
    if (RectTransform* rt = RectTransform::Of(GetTransform()); rt && rt->_mask == this) rt->_mask = nullptr;
}

}  // namespace platform
