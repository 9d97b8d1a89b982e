// Keeps a potion's liquid moving: each frame the renderer's material gets "_WobbleX" = sin(time) × waveHeight and
// "_WobbleZ" = sin(time + 0.5) × waveHeight, and time runs on at waveSpeed; the liquid shader tilts the surface by
// the first and ripples it by the second. An object without a renderer is left still.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {
class MeshRenderer;
}

class LiquidShaderController : public eng::ComponentBase<LiquidShaderController> {
public:
    static constexpr const char* kShader = "Wizard/Liquid";  // the material shader that draws a bottle's liquid
    static constexpr const char* kWobbleX = "_WobbleX";
    static constexpr const char* kWobbleZ = "_WobbleZ";

    eng::Ref<eng::MeshRenderer> rend;  // taken at start
    float time = 0.5f;
    float waveSpeed = 1;
    float waveHeight = 1;

    void Start() override;
    void Update() override;
};
