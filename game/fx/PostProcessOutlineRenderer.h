// Hands the outline settings to the outline shader for one frame: the sheet carries the colour, width and
// thresholds, and the matrix that turns the camera's clip space back into view space (to rebuild view rays).
#pragma once

#include "engine/Material.h"

namespace eng {
class Camera;
}
struct PostProcessOutline;

class PostProcessOutlineRenderer {
public:
    static constexpr const char* kShader = "Hidden/Wizard/Outline";

    // Fills `sheet` with the shader's properties for `camera`; the frontend then draws the shader's pass 0
    // over the whole screen.
    void Render(const PostProcessOutline& settings, const eng::Camera& camera, eng::Material& sheet) const;
    // The projection as the renderer uses it when drawing into a texture: rows run top to bottom and depth
    // runs 0 (near) to 1 (far).
    static eng::Mat4 TextureProjection(const eng::Mat4& projection);
};
