/*
 * Writes two sines of one running phase, half a radian apart, into the renderer's material each
 * frame.
 */
#include "game/fx/LiquidShaderController.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"

void LiquidShaderController::Start() { rend = gameObject().GetComponent<eng::MeshRenderer>(); }

void LiquidShaderController::Update() {
    eng::MeshRenderer* r = rend.get();
    if (!r) return;
    // Its own material: bottles sharing one must not slosh in step.
    eng::Material& material = r->material();
    material.SetFloat(kWobbleX, std::sin(time) * waveHeight);
    material.SetFloat(kWobbleZ, std::sin(time + 0.5f) * waveHeight);
    // Adding to the phase, rather than multiplying total time by waveSpeed, lets the speed change
    // without a jump in the surface.
    time += world().time.deltaTime * waveSpeed;
}
