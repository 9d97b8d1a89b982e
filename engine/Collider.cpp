/*
 * Computes world bounds and ray distances for spheres and boxes, and finds the nearest hit among
 * the current world's colliders. Raycast filters by enabled state, trigger flag and layer, then
 * asks each remaining collider for its distance. A negative distance means a miss, and 0 means
 * that the ray starts inside. Ray directions must have unit length for these distances to be in
 * world units.
 */
#include "engine/Collider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace eng {

Bounds SphereCollider::bounds() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
    // (1, 2, 1) becomes 1.
    float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return {t.TransformPoint(center), {r, r, r}};
}

float SphereCollider::Intersect(const Ray& ray) const {
    Bounds b = bounds();
    float r = b.extents.x;
    Vec3 oc = ray.origin - b.center;
    float bq = Vec3::Dot(oc, ray.direction);
    float c = Vec3::Dot(oc, oc) - r * r;
    // Reduced quadratic, valid because the direction has length 1. Starting 5 units before the
    // centre of a sphere of radius 1: bq = -5, c = 24, disc = 1, so t0 = 4.
    float disc = bq * bq - c;
    if (disc < 0) return -1;
    float sq = std::sqrt(disc);
    float t0 = -bq - sq, t1 = -bq + sq;
    if (t0 >= 0) return t0;
    if (t1 >= 0) return 0;  // the ray starts inside
    return -1;
}

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    Vec3 half = Vec3::Scale(size * 0.5f, t.lossyScale());
    Quat r = t.rotation();
    // Extents of the rotated box along the world axes.
    Vec3 ax = r * Vec3{half.x, 0, 0}, ay = r * Vec3{0, half.y, 0}, az = r * Vec3{0, 0, half.z};
    // Summing absolute values covers every corner: a unit cube turned 45 degrees about y reaches
    // 0.354 + 0.354 = 0.707 along x.
    Vec3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
           std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {t.TransformPoint(center), e};
}

float BoxCollider::Intersect(const Ray& ray) const {
    // Slab test in the box's own space (rotation and scale undone).
    const Transform& t = transform();
    Quat inv = t.rotation().Inverse();
    Vec3 s = t.lossyScale();
    Vec3 half = Vec3::Scale(size * 0.5f, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    Vec3 c = t.TransformPoint(center);
    Vec3 o = inv * (ray.origin - c);
    // Only the rotation is undone here, while the scale goes into the half sizes. The direction
    // keeps its length, so the result is a world distance.
    Vec3 d = inv * ray.direction;
    float tmin = -1e30f, tmax = 1e30f;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ha[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        // The ray runs parallel to this pair of faces, so dividing would be meaningless: it either
        // lies between them or misses the box.
        if (std::fabs(da[i]) < 1e-9f) {
            if (oa[i] < -ha[i] || oa[i] > ha[i]) return -1;
            continue;
        }
        float t1 = (-ha[i] - oa[i]) / da[i], t2 = (ha[i] - oa[i]) / da[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        // The ray is inside the box only where all three intervals overlap; an empty overlap is a
        // miss.
        if (tmin > tmax) return -1;
    }
    if (tmax < 0) return -1;
    return tmin >= 0 ? tmin : 0;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, const std::string& layer) {
    World* w = World::CurrentOrNull();
    if (!w) return false;
    // Taps cast two rays each; the list keeps its storage so a burst of taps allocates nothing.
    static thread_local std::vector<Collider*> colliders;
    colliders.clear();
    w->FindAll<Collider>(colliders);
    bool found = false;
    float best = maxDistance;
    for (Collider* c : colliders) {
        if (!c->enabled() || c->isTrigger) continue;
        if (!layer.empty() && c->gameObject().layer() != layer) continue;
        float d = c->Intersect(ray);
        // Shrinking best keeps the nearest hit. A hit at exactly maxDistance counts, and of two
        // equal distances the later collider wins. Without a hit, the caller's struct is left
        // untouched.
        if (d < 0 || d > best) continue;
        best = d;
        hit.distance = d;
        hit.point = ray.GetPoint(d);
        hit.collider = c;
        found = true;
    }
    return found;
}

}  // namespace eng
