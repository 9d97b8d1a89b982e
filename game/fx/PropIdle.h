// Keeps a still prop alive: it bobs, swells, flickers, or rises and fades on a loop, each on its own period and
// phase, about where and how large it was placed. It reads only the world's clock, so every shot is the same.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

class PropIdle : public eng::ComponentBase<PropIdle> {
public:
    eng::Vec2 bob{};    // how far it sways along its own right and up axes
    float pulse = 0;    // the share of its size it swells by
    float flicker = 0;  // the share of its opacity it flickers by
    float rise = 0;     // how far it rises over one period before it starts again, fading in and out
    float period = 2;   // seconds
    float phase = 0;    // seconds ahead of the clock, so neighbours move out of step

    void Start() override;
    void Update() override;

private:
    void Rest();

    eng::Vec3 restPosition_{};
    eng::Vec3 restScale_{1, 1, 1};
    float restAlpha_ = 1;
    bool rested_ = false;
};
