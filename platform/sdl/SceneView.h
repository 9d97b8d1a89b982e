// What the main camera sees this frame, as a list of screen-space items sorted far to near: pictures of mesh
// renderers (posed by their animator's state), particles, trace lines and glows (eng::GlowRenderer). Reads the
// world's engine components only, never changes it, and knows nothing of SDL, so tests can check what is drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {
class Camera;
class World;
}  // namespace eng

namespace plat {

struct ViewItem {
    enum class Kind { Picture, Particle, Line, Glow, Shadow };
    Kind kind = Kind::Picture;
    float depth = 0;  // distance along the camera's forward axis; items are drawn far to near
    std::string look;
    eng::Color colour = eng::Color::White();  // may exceed 1: glow
    float flash = 0;                          // 0..1 of white laid over a hit picture
    float dissolve = 0;                       // 0..1 of a dying body's scattering into motes (0: whole)

    // Picture: a (n + 1) x (n + 1) grid of screen points (x, y in pixels from the top-left, z the depth) over the
    // picture, row by row from its bottom edge; uv gives the part of the picture shown (u0, v0, u1, v1, v up).
    int n = 1;
    std::vector<eng::Vec3> grid;
    float uv[4] = {0, 0, 1, 1};
    bool mirrored = false;  // seen from behind

    // A bottle drawn with the liquid shader: its liquid (the picture named `look` + "_liquid", tinted
    // `liquidColour`) fills it up to a surface tilted and rippled by the material's wobble.
    bool liquid = false;
    float wobbleX = 0, wobbleZ = 0, fill = 0;
    eng::Color liquidColour = eng::Color::White();

    // Shadow: a soft ellipse on the floor under an animated body, `radius` wide and `height` tall.
    float height = 0;

    // Particle and Glow: centre and radius in pixels. Line: points and their widths in pixels, with colours
    // running from `colour` at the first point to `endColour` at the last.
    eng::Vec2 centre{};
    float radius = 0;
    std::vector<eng::Vec2> points;
    std::vector<float> widths;
    eng::Color endColour = eng::Color::White();
};

class SceneView {
public:
    // Pixels per world unit at one unit's distance, for the camera and screen height.
    static float FocalLength(const eng::Camera& camera, int screenHeight);

    // Everything the camera sees, far to near. Widgets of a canvas (and renderers laid out in one) are not
    // included: they are the interface, drawn on top. `shake` is the jitter in pixels the camera's noise adds.
    static std::vector<ViewItem> Collect(const eng::World& world, const eng::Camera& camera, eng::Vec2 shake = {});

    // The jitter of a shaking camera at game time t: up to 14 pixels per unit of noise amplitude, in a pattern
    // of its own so that drawing never draws from the game's random generator.
    static eng::Vec2 Shake(float amplitude, float t, int screenHeight);
};

}  // namespace plat
