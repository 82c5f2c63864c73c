/*
 * Gives objects their ids and shared control block, and starts destruction either through the
 * Runtime queue or on the spot.
 */
#include "platform/core/object.h"

#include "platform/core/runtime.h"

namespace platform {
namespace {
int NextInstanceId() {
    static int next = 0;
    return ++next;
}
}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name)
    : _instanceId(NextInstanceId()), _name(std::move(name)), _control(std::make_shared<detail::ObjectControl>()) {
    _control->object = this;
}

// Handles share the block and can outlive the object; clearing this pointer is what makes them
// read as null.
Object::~Object() { _control->object = nullptr; }

void Object::Destroy(Object* object, float delay) {
    if (!object || object->_destroyRequested) return;
    // The delayed path leaves the object unmarked, so IsAlive is still true when this returns.
    if (delay > 0.0f) {
        Runtime::QueueDestroy(object, delay);
        return;
    }
    object->MarkDestroyRequested();
    Runtime::QueueDestroy(object, 0.0f);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    object->MarkDestroyRequested();
    object->DestroyNow();
}

}  // namespace platform
