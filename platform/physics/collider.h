#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/math/bounds.h"
#include "platform/math/ray.h"
#include "platform/math/vector2.h"

namespace platform {

class Collider;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Transform* GetTransform() const;
};

// A shape ray casts can hit, on its object's layer. A ray that starts inside a box or a sphere
// does not hit it.
class Collider : public Component {
public:
    ~Collider() override;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger) { _isTrigger = trigger; }
    // The shape's box in world space.
    virtual Bounds GetBounds() const = 0;
    // The nearest hit at a distance up to maxDistance along the (normalised) ray.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    // Every collider that exists, in creation order.
    static const std::vector<Collider*>& All();
    // This class and the three shapes.
    static void RegisterTypes();

protected:
    Collider();

private:
    bool _enabled = true;
    bool _isTrigger = false;
};

// A box of `size` around `center`, both in the object's local space.
class BoxCollider final : public Collider {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center) { _center = center; }
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 size);
    Bounds GetBounds() const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    friend class Collider;
    Vector3 _center;
    Vector3 _size{1.0f, 1.0f, 1.0f};
};

// A sphere around a local centre; the radius grows with the object's largest scale.
class SphereCollider final : public Collider {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center) { _center = center; }
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    Bounds GetBounds() const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    friend class Collider;
    Vector3 _center;
    float _radius = 0.5f;
};

// The object's local XZ plane through its position: infinite, or a quad of `size` (local X by
// local Z) around the position. Hit from either side; the normal faces the ray.
class PlaneCollider final : public Collider {
public:
    bool Infinite() const { return _infinite; }
    void SetInfinite() { _infinite = true; }
    Vector2 QuadSize() const { return _size; }
    void SetQuad(Vector2 size);
    Bounds GetBounds() const override;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    friend class Collider;
    bool _infinite = true;
    Vector2 _size{10.0f, 10.0f};
};

}  // namespace platform
