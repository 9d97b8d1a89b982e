// The potion liquid's shader, in software: where the liquid's surface runs across its bottle. "_WobbleX" tilts
// the surface, "_WobbleZ" ripples it, "_Fill" is its height at rest; all in the bottle picture's unit square.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace plat {

class LiquidShader {
public:
    static constexpr float kTilt = 0.5f;     // rise across the bottle per unit of wobble
    static constexpr float kRipple = 0.04f;  // ripple height per unit of wobble
    static constexpr float kDefaultFill = 0.55f;

    // steps + 1 points (u, v) from the left edge to the right, v kept inside the bottle.
    static std::vector<eng::Vec2> Surface(float wobbleX, float wobbleZ, float fill, int steps);
};

}  // namespace plat
