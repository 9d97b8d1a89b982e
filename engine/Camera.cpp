/*
 * Converts between screen pixels, world points and rays, and builds the view and projection
 * matrices of a perspective camera. The screen size is read from the world's input on each call,
 * so results follow a resize. ScreenPointToRay builds on ScreenToWorldPoint, which scales the view
 * direction by depth; WorldToScreenPoint undoes the same steps in reverse.
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace eng {

float Camera::aspect() const {
    const Input& in = world().input;
    return in.screenHeight > 0 ? static_cast<float>(in.screenWidth) / static_cast<float>(in.screenHeight) : 1.0f;
}

// Screen (pixels, bottom-left origin) to the camera's normalised view plane at unit distance.
static Vec3 ViewDirection(const Camera& cam, Vec2 screen) {
    const Input& in = cam.world().input;
    float w = static_cast<float>(in.screenWidth), h = static_cast<float>(in.screenHeight);
    // Maps 0..w to -1..1: x = 600 on an 800 pixel screen gives 0.5. A zero-sized screen yields the
    // centre instead of a division by zero.
    float ndcX = w > 0 ? (screen.x / w) * 2.0f - 1.0f : 0.0f;
    float ndcY = h > 0 ? (screen.y / h) * 2.0f - 1.0f : 0.0f;
    float tanHalf = std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
    return {ndcX * tanHalf * cam.aspect(), ndcY * tanHalf, 1.0f};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    // The direction has z = 1, so screen.z is depth along the forward axis, not the straight
    // distance from the camera.
    Vec3 v = ViewDirection(*this, {screen.x, screen.y}) * screen.z;
    const Transform& t = transform();
    return t.position() + t.rotation() * v;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 v = t.rotation().Inverse() * (world - t.position());
    const Input& in = this->world().input;
    float w = static_cast<float>(in.screenWidth), h = static_cast<float>(in.screenHeight);
    float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // A point in the camera's own plane has no projection. Points behind the camera do get
    // coordinates, but mirrored, so callers must check the sign of z.
    if (std::fabs(v.z) < 1e-6f) return {0, 0, v.z};
    float ndcX = v.x / (v.z * tanHalf * aspect());
    float ndcY = v.y / (v.z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * w, (ndcY + 1.0f) * 0.5f * h, v.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    // Rays start on the near plane, as the platform's camera rays do.
    Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Vec3 origin = transform().position();
    return {nearPoint, (nearPoint - origin).Normalized()};
}

Mat4 Camera::projectionMatrix() const {
    Mat4 p;
    float f = 1.0f / std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float n = nearClipPlane, fa = farClipPlane;
    for (auto& col : p.m)
        for (float& v : col) v = 0;
    p.At(0, 0) = f / aspect();
    p.At(1, 1) = f;
    // With the row below, this maps view z = -n to -1 and z = -fa to 1 after the divide by w. The
    // two planes must differ.
    p.At(2, 2) = -(fa + n) / (fa - n);
    p.At(2, 3) = -(2.0f * fa * n) / (fa - n);
    p.At(3, 2) = -1.0f;
    return p;
}

Mat4 Camera::worldToCameraMatrix() const {
    // View space is right-handed looking down -z, so the world's forward axis is flipped.
    const Transform& t = transform();
    Quat inv = t.rotation().Inverse();
    Vec3 pos = t.position();
    // Each world axis turned into camera space becomes one column of the matrix.
    Vec3 cx = inv * Vec3::Right(), cy = inv * Vec3::Up(), cz = inv * Vec3::Forward();
    Mat4 m;
    m.At(0, 0) = cx.x; m.At(0, 1) = cy.x; m.At(0, 2) = cz.x;
    m.At(1, 0) = cx.y; m.At(1, 1) = cy.y; m.At(1, 2) = cz.y;
    m.At(2, 0) = -cx.z; m.At(2, 1) = -cy.z; m.At(2, 2) = -cz.z;
    Vec3 tp = inv * pos;
    m.At(0, 3) = -tp.x;
    m.At(1, 3) = -tp.y;
    // The translation is the negated camera position in camera space; the flip of the z row
    // negates it again, hence the plus sign.
    m.At(2, 3) = tp.z;
    return m;
}

Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    std::vector<Camera*> cams;
    w->FindAll<Camera>(cams);
    for (Camera* c : cams)
        if (c->enabled() && c->isMain) return c;
    return nullptr;
}

}  // namespace eng
