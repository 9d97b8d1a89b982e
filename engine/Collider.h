// Colliders for ray casts: spheres and boxes in their object's space, on the object's named layer.
// Trigger colliders are never hit by ray casts. World bounds are axis-aligned boxes.
#pragma once

#include <string>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

struct Bounds {
    Vec3 center{};
    Vec3 extents{};  // half size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};  // in the object's local space
    // Axis-aligned world box around the collider.
    virtual Bounds bounds() const = 0;
    // Distance along the ray to the surface, or a negative value for a miss.
    virtual float Intersect(const Ray& ray) const = 0;
};

class SphereCollider : public ComponentBase<SphereCollider, Collider> {
public:
    float radius = 0.5f;
    Bounds bounds() const override;
    float Intersect(const Ray& ray) const override;
};

class BoxCollider : public ComponentBase<BoxCollider, Collider> {
public:
    Vec3 size{1, 1, 1};
    Bounds bounds() const override;
    float Intersect(const Ray& ray) const override;
};

struct RaycastHit {
    Vec3 point{};
    float distance = 0;
    Collider* collider = nullptr;
};

// Nearest hit within maxDistance against enabled, non-trigger colliders on active objects whose
// layer is `layer` (empty: every layer).
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, const std::string& layer);

}  // namespace eng
