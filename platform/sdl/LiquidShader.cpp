#include "platform/sdl/LiquidShader.h"

#include <algorithm>
#include <cmath>

namespace plat {

std::vector<eng::Vec2> LiquidShader::Surface(float wobbleX, float wobbleZ, float fill, int steps) {
    steps = std::max(1, steps);
    std::vector<eng::Vec2> points;
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(steps);
        // The ripple is one and a quarter waves across, so its crests never sit at both walls at once.
        const float v = fill + kTilt * wobbleX * (u - 0.5f) + kRipple * wobbleZ * std::sin(2 * eng::kPi * 1.25f * u);
        points.push_back({u, eng::Clamp01(std::isfinite(v) ? v : fill)});
    }
    return points;
}

}  // namespace plat
