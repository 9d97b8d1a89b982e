// A drawing hint: a soft glowing point of `radius` world units at its object's position, for the renderer to draw
// beside the object's other looks. The game sets it where something must shine by itself (a missile's
// head); the renderer knows only this, never which game object asked for it.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

namespace eng {

class GlowRenderer : public ComponentBase<GlowRenderer> {
public:
    Color color = Color::White();
    // While this lives, the glow takes its start colour instead of `color` (a head that matches its trail).
    Ref<ParticleSystem> colorFrom;
    float radius = 0.07f;

    Color CurrentColor() const {
        const ParticleSystem* ps = colorFrom.get();
        return ps ? ps->startColor : color;
    }
};

}  // namespace eng
