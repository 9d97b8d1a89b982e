// Perspective camera on a scene object: looks along its object's forward (+z), y up.
// Screen points are pixels with origin bottom-left; the screen size comes from World::input.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public ComponentBase<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.1f, 0.1f, 0.15f, 1.0f};
    float noiseAmplitude = 0;   // camera-shake strength, read by the renderer to jitter the view
    int depth = 0;              // draw order among cameras

    float aspect() const;  // screen width / height
    // World point under the screen point, `distance` units along the camera's forward axis.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;  // z = distance along forward
    Ray ScreenPointToRay(Vec2 screen) const;
    // OpenGL-style clip matrix of the perspective (view space looks down -z).
    Mat4 projectionMatrix() const;
    Mat4 worldToCameraMatrix() const;

    // The first enabled camera in the scene tagged as main (the one the game draws with).
    static Camera* Main();
    bool isMain = true;
};

}  // namespace eng
